#!/usr/bin/env bash
# The wizard at a display scale other than 100 %: a prefix whose screen is set to DPI (LogPixels,
# 144 by default). The window's client area must be the design's 500 x 300 at that scale, the text
# at 12 pixels at that scale, and no control may reach out of its parent on the welcome, type,
# destination and shortcut pages. A screenshot of each page goes to SHOTS_DIR (<DPI>dpi-*.png).
# usage: scale_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR] [DPI]
set -euo pipefail
build=$(readlink -m "$1")
packtool=$2
DPI=${4:-144}
export SHOTS_DIR=${3:-$build/screenshots}/scale
export UIDRIVER="$build/tools/uidriver/uidriver.exe"
program="$build/app/installer.exe"
examples=$(readlink -f "$(dirname "$0")/../../examples")
export WINE_LOGPIXELS=$DPI
source "$(dirname "$0")/harness.sh"
skip_unless_built "$UIDRIVER" "$program"
[ -x "$packtool" ] || { echo "missing $packtool: build the host preset first" >&2; exit 1; }
wine_setup

CAPTION="サンプル アプリ セットアップ"
APP="サンプル アプリ インストーラー"
px() { echo $((($1 * DPI + 48) / 96)); }  # design pixels at this scale, rounded as the program does
# check_page NAME: every control inside its parent, and the screenshot.
check_page() {
  local outside
  outside=$(ui outside "$main") || fail "controls reach out of their parents on the $1 page at $DPI DPI:"$'\n'"$outside"
  sleep 0.3
  wine_shot "${DPI}dpi-$1"
}

medium="$WINE_WORK/medium"
mkdir -p "$medium"
"$packtool" build --program "$program" --data "$examples" -o "$medium/Installer.exe" >/dev/null || fail "packtool build"
cp -r "$examples/Product/SampleApp" "$medium/SampleApp"
wine_start "$WINE_WORK/install.out" "$medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"

# The client area.
geometry=$(ui rect "$main")
client=$(cut -f2 <<<"$geometry")
[ "$client" = "$(px 500),$(px 300)" ] || fail "client area at $DPI DPI: $client, not $(px 500),$(px 300)"
check_page 01-welcome

click "$main" "次へ(N)"
TYPE_TEXT="インストールの種類を選んでください。"
wait_text "$main" Static "$TYPE_TEXT"
check_page 02-type
# The text as drawn: the dark pixels of the page's first line of text, measured on the
# screenshot. Its full-width characters fill most of the 12 design pixels of the font's
# character height at this scale; text left at 12 device pixels would fall short of it.
IFS=, read -r left top right bottom <<<"$(cut -f1 <<<"$geometry")"
IFS=, read -r cw ch <<<"$client"
border=$(((right - left - cw) / 2))
cx=$((left + border)) cy=$((bottom - border - ch))
label=$(ui list "$main" | T=$TYPE_TEXT awk -F'\t' '$2 == "Static" && $4 ~ /^visible/ && $6 == ENVIRON["T"] { print $5; exit }')
IFS=, read -r l t r b <<<"$label"
ink=$(convert "$SHOTS_DIR/${DPI}dpi-02-type.png" -crop "$((r - l))x$((b - t))+$((cx + l))+$((cy + t))" +repage \
  -colorspace gray -threshold 50% -negate -format '%@' info:)
ink_h=$(sed -E 's/^[0-9]+x([0-9]+).*/\1/' <<<"$ink")
echo "at $DPI DPI: client area $client, text $ink_h pixels high (font: $(px 12))"
[ "$ink_h" -ge $(($(px 12) * 3 / 4)) ] && [ "$ink_h" -le $(($(px 12) + 1)) ] ||
  fail "the text is $ink_h pixels high at $DPI DPI, not about $(px 12) ($ink)"
click "$main" "次へ(N)"
wait_text "$main" Static "インストール先のフォルダを指定してください。"
check_page 03-destination
click "$main" "次へ(N)"
dlg=$(ui wait-window --title "$APP" --class KitForm --timeout "$UI_TIMEOUT_MS") || fail "no make-folder question"
outside=$(ui outside "$dlg") || fail "the question's controls reach out of it at $DPI DPI:"$'\n'"$outside"
wine_shot "${DPI}dpi-04-question"
click "$dlg" "はい(Y)"
ui wait-gone "$dlg" --timeout "$UI_TIMEOUT_MS" || fail "the question stayed"
wait_text "$main" Static "作成するショートカットを選んでください。"
check_page 05-shortcuts
echo "scale under Wine ($DPI DPI): passed"
