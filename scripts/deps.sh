#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent: quiet and quick when
# everything is already there. Runs as root (apt-get). Only wine64 is installed for Wine, never
# wine32: these machines cannot execute 32-bit code.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-i686-win32 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  wine wine64 xvfb x11-utils fonts-ipafont-gothic imagemagick
  osslsigncode openssl zstd
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: missing packages: ${missing[*]}; run as root to install them" >&2
  exit 1
fi

echo "deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
