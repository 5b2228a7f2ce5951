#!/usr/bin/env bash
# The wizard at a display scale other than 100 %: a prefix whose screen is set to DPI (LogPixels,
# 144 by default). The window's client area must be the design's 500 x 300 at that scale, the text
# at 12 pixels at that scale, and no control may reach out of its parent on the welcome, type,
# destination and shortcut pages; the make-folder question's buttons show their whole border, the
# line above them drawn clear of it. A screenshot of each page goes to SHOTS_DIR (<DPI>dpi-*.png).
# usage: scale_under_wine.sh WIN64_BUILD_DIR PACKTOOL [SHOTS_DIR] [DPI]
set -euo pipefail
DPI=${4:-144}
export WINE_LOGPIXELS=$DPI
source "$(dirname "$0")/harness.sh"
use_build "$1" scale "${3:-}"
skip_unless_built "$UIDRIVER" "$program"
use_packtool "$2"
wine_setup

px() { echo $((($1 * DPI + 48) / 96)); }  # design pixels at this scale, rounded as the program does
# check_page NAME: every control inside its parent, and the screenshot.
check_page() {
  local outside
  outside=$(ui outside "$main") || fail "controls reach out of their parents on the $1 page at $DPI DPI:"$'\n'"$outside"
  sleep 0.3
  wine_shot "${DPI}dpi-$1"
}

# on_page PAGE: what the walk checks on each page of the wizard.
on_page() {
  case $1 in
    welcome)
      client=$(ui rect "$main" | cut -f2)
      [ "$client" = "$(px 500),$(px 300)" ] || fail "client area at $DPI DPI: $client, not $(px 500),$(px 300)"
      check_page 01-welcome
      ;;
    type)
      check_page 02-type
      check_text_height
      ;;
    destination) check_page 03-destination ;;
    question)
      outside=$(ui outside "$QUESTION") || fail "the question's controls reach out of it at $DPI DPI:"$'\n'"$outside"
      wine_shot "${DPI}dpi-04-question"
      check_button_borders "$QUESTION" "$SHOTS_DIR/${DPI}dpi-04-question.png"
      ;;
    shortcuts) check_page 05-shortcuts ;;
  esac
}

# The text as drawn: the dark pixels of the type page's first line of text, measured on the
# screenshot. Its full-width characters fill most of the 12 design pixels of the font's
# character height at this scale; text left at 12 device pixels would fall short of it.
check_text_height() {
  local cx cy label l t r b ink ink_h
  read -r cx cy <<<"$(client_origin "$main")"
  label=$(ui list "$main" | T=$TYPE_TEXT awk -F'\t' '$2 == "Static" && $4 ~ /^visible/ && $6 == ENVIRON["T"] { print $5; exit }')
  IFS=, read -r l t r b <<<"$label"
  ink=$(convert "$SHOTS_DIR/${DPI}dpi-02-type.png" -crop "$((r - l))x$((b - t))+$((cx + l))+$((cy + t))" +repage \
    -colorspace gray -threshold 50% -negate -format '%@' info:)
  ink_h=$(sed -E 's/^[0-9]+x([0-9]+).*/\1/' <<<"$ink")
  echo "at $DPI DPI: client area $client, text $ink_h pixels high (font: $(px 12))"
  [ "$ink_h" -ge $(($(px 12) * 3 / 4)) ] && [ "$ink_h" -le $(($(px 12) + 1)) ] ||
    fail "the text is $ink_h pixels high at $DPI DPI, not about $(px 12) ($ink)"
}

# check_button_borders DIALOG PNG: on the screenshot, each button of the dialog shows its border on
# all four sides: every side's outermost row or column is one even colour that is not the
# dialog's face (a side painted over by the line above the buttons shows the face instead). The
# corners, where two sides meet and the border is shaded, are left out.
check_button_borders() {
  local dlg=$1 shot=$2 ox oy face hwnd rect l t r b side geometry colours buttons=0 corner
  corner=$(px 4)  # a rounded corner's shading reaches 3 pixels into the sides at 100 %
  read -r ox oy <<<"$(client_origin "$dlg")"
  while IFS=$'\t' read -r hwnd rect; do
    IFS=, read -r l t r b <<<"$rect"
    # The face: beside the button, halfway down.
    face=$(convert "$shot" -crop "1x1+$((ox + l - 3))+$((oy + (t + b) / 2))" -depth 8 txt: | awk 'NR == 2 { print $3 }')
    for side in top bottom left right; do
      case $side in
        top) geometry="$((r - l - 2 * corner))x1+$((ox + l + corner))+$((oy + t))" ;;
        bottom) geometry="$((r - l - 2 * corner))x1+$((ox + l + corner))+$((oy + b - 1))" ;;
        left) geometry="1x$((b - t - 2 * corner))+$((ox + l))+$((oy + t + corner))" ;;
        right) geometry="1x$((b - t - 2 * corner))+$((ox + r - 1))+$((oy + t + corner))" ;;
      esac
      colours=$(convert "$shot" -crop "$geometry" +repage -unique-colors -depth 8 txt: | awk 'NR > 1 { print $3 }')
      [ "$(wc -l <<<"$colours")" = 1 ] && [ "$colours" != "$face" ] ||
        fail "the $side edge of the button $rect is not drawn whole at $DPI DPI: ${colours//$'\n'/ } (face $face)"
    done
    buttons=$((buttons + 1))
  done < <(ui list "$dlg" | awk -F'\t' '$2 == "Button" && $4 ~ /^visible/ { print $1 "\t" $5 }')
  [ "$buttons" -gt 0 ] || fail "no buttons on the dialog: $(ui list "$dlg")"
}

medium="$WINE_WORK/medium"
make_medium "$medium"
wine_start "$WINE_WORK/install.out" "$medium/Installer.exe"
main=$(ui wait-window --title "$CAPTION" --timeout "$UI_TIMEOUT_MS") || fail "no welcome page"
wizard_walk "$main" "" on_page
echo "scale under Wine ($DPI DPI): passed"
