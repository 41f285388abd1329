#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what owpg needs on Debian, by what it is for:
#   run    the libraries and fonts the programs and plug-ins use
#   build  compilers, CMake and the development packages (both plug-ins
#          are built by default)
#   test   GoogleTest, benchmarks, the fuzzing and i386 toolchains and the
#          tools the tests run, the package group included
#   package  what building and checking the Debian packages takes besides
#          the build group (debhelper, lintian, devscripts' hardening-check)
# Usage: scripts/install-deps.sh [run] [build] [test] [package]   (default: all)
# Add a package to the group that needs it; the sanitizer, i386 and fuzz
# stages of scripts/test-all.sh need "test".
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E bash "$0" "$@"
fi

run=(
  libcairo2 libfontconfig1 libfreetype6 libpng16-16 libjpeg62-turbo libdeflate0
  fontconfig fonts-liberation fonts-liberation2
  shared-mime-info libgdk-pixbuf-2.0-0 libqt6gui6 libqt5gui5
)
build=(
  build-essential g++ cmake pkg-config ninja-build
  libcairo2-dev libfontconfig-dev libfreetype-dev libpng-dev libjpeg62-turbo-dev libjpeg-dev libdeflate-dev
  libgdk-pixbuf-2.0-dev qt6-base-dev qtbase5-dev libgimp2.0-dev
  libkf5kio-dev
)
test=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev libagg-dev
  clang libclang-rt-dev llvm
  poppler-utils python3 file
  librsvg2-bin libxml2-utils chromium parallel jq
  libgdk-pixbuf2.0-bin
  python3-pytest python3-pil imagemagick gimp kio kio-extras
)
# Building the Debian packages and checking them (scripts/package.sh).
package=(
  build-essential dpkg-dev debhelper dh-python devscripts lintian pkgconf
)
# The 32-bit build of the i386 test stage (the plug-ins stay native there).
test_i386=(
  g++-multilib
  libcairo2-dev:i386 libfontconfig-dev:i386 libfreetype-dev:i386
  libpng-dev:i386 libjpeg62-turbo-dev:i386 libdeflate-dev:i386 libgtest-dev:i386 libgmock-dev:i386
)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(run build test package)
packages=()
for group in "${groups[@]}"; do
  case $group in
    run) packages+=("${run[@]}") ;;
    build) packages+=("${build[@]}") ;;
    test) packages+=("${test[@]}" "${test_i386[@]}" "${package[@]}") ;;
    package) packages+=("${package[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (run, build, test or package)" >&2; exit 1 ;;
  esac
done

export DEBIAN_FRONTEND=noninteractive
case " ${groups[*]} " in *" test "*) dpkg --add-architecture i386 ;; esac
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${packages[@]}"
