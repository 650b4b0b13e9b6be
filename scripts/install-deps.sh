#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# With "i386" also what the 32-bit build (preset i386) needs: the multilib
# compiler and the i386 packages of the libraries the user interface parts
# link, through Debian's multiarch. With "bench" also what the benchmarks in
# bench/ compare against (ImageMagick's convert, Poppler's pdftoppm); nothing
# else in the project needs them. As root it runs apt-get; otherwise it
# prints the command to run.
set -euo pipefail

set_name=${1:-}
case "$set_name" in
  "" | i386 | bench) ;;
  *) echo "install-deps.sh: unknown package set '$set_name' (known: i386, bench)" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpng-dev libfreetype-dev libfontconfig-dev
  libpoppler-private-dev libtiff-dev poppler-utils
  libjpeg62-turbo-dev librsvg2-dev libcairo2-dev
  fonts-liberation fonts-wqy-microhei
  clang libclang-rt-14-dev
  cups cups-client
)
if [ "$set_name" = i386 ]; then
  packages+=(
    g++-multilib
    libfreetype-dev:i386 libfontconfig-dev:i386 libpng-dev:i386
    libgtest-dev:i386 libgmock-dev:i386
  )
fi
if [ "$set_name" = bench ]; then
  packages+=(imagemagick poppler-utils time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  if [ "$set_name" = i386 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
else
  echo "Missing packages: ${missing[*]}" >&2
  if [ "$set_name" = i386 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Run: sudo dpkg --add-architecture i386" >&2
  fi
  echo "Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
