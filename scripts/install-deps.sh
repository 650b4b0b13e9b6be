#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# As root it runs apt-get; otherwise it prints the command to run.
# With the argument `bench` it also installs what the benchmarks in bench/
# compare against (ImageMagick's convert, Poppler's pdftoppm); nothing
# else in the project needs them.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libpng-dev libfreetype-dev libfontconfig-dev
  libpoppler-private-dev libtiff-dev poppler-utils
  fonts-liberation fonts-wqy-microhei
  clang libclang-rt-14-dev
  cups cups-client
)
if [ "${1:-}" = "bench" ]; then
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
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
