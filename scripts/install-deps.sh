#!/usr/bin/env bash
# Installs everything owpg needs to build and test on Debian: the native
# toolchain and libraries, the i386 multilib set for the 32-bit build, the
# fuzzing toolchain and the fonts that text rendering resolves to.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
apt-get update -qq

native=(
  build-essential g++ cmake pkg-config ninja-build
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libfontconfig-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev
  fontconfig fonts-liberation fonts-liberation2
  clang libclang-rt-dev llvm
  poppler-utils python3 file
  librsvg2-bin libxml2-utils chromium
)
i386=(
  g++-multilib
  libcairo2-dev:i386 libfontconfig-dev:i386 libfreetype-dev:i386
  libpng-dev:i386 libjpeg62-turbo-dev:i386 libgtest-dev:i386 libgmock-dev:i386
)
apt-get install -y -qq --no-install-recommends "${native[@]}" "${i386[@]}"
