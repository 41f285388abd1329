#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds owpg and runs every test in three configurations: native (with the
# benchmarks built), i386 (-m32, which proves the 32-bit record layouts) and
# native under AddressSanitizer and UndefinedBehaviorSanitizer; then runs
# every fuzz target for a short fixed time, side by side (scripts/fuzz.sh),
# and pixwright with the filter as its module under clang's UBSan
# (scripts/ubsan-module.sh);
# then builds the Debian packages from a clean copy, checks them with
# lintian, runs their autopkgtests installed and checks that purging them
# leaves no file (scripts/package.sh --install), and checks the
# Containerfile's steps (scripts/container-check.sh). Each stage builds and
# tests with as many jobs as there are cores (OWPG_JOBS to choose) and
# prints its time; the times are listed again at the end. Usage:
#   scripts/test-all.sh [native|i386|sanitize|fuzz|package ...]   (default: all five)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${OWPG_JOBS:-$(nproc 2>/dev/null || echo 2)}
export OWPG_JOBS=$jobs
times=()
configs=("$@")
[ ${#configs[@]} -eq 0 ] && configs=(native i386 sanitize fuzz package)

stage() {  # stage NAME CMAKE-ARGS... : configure, build, test; print the time taken
  local name=$1; shift
  local dir=build/$name start=$SECONDS
  echo "== $name: configure and build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOWPG_WERROR=ON "$@" \
    >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
  echo "== $name: test"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
  echo "== $name: done in $((SECONDS - start)) s"
  times+=("$name $((SECONDS - start)) s")
}

mkdir -p build
for config in "${configs[@]}"; do
  case $config in
    native)
      stage native -DOWPG_BUILD_BENCH=ON ;;
    i386)
      PKG_CONFIG_LIBDIR=/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig \
        stage i386 -DCMAKE_C_FLAGS=-m32 -DCMAKE_CXX_FLAGS=-m32 \
        -DCMAKE_LIBRARY_ARCHITECTURE=i386-linux-gnu \
        -DCMAKE_PREFIX_PATH=/usr/lib/i386-linux-gnu \
        -DOWPG_BUILD_PIXBUF_LOADER=OFF -DOWPG_BUILD_QT_PLUGIN=OFF -DOWPG_BUILD_QT5_PLUGIN=OFF \
        -DOWPG_BUILD_GIMP_PLUGIN=OFF -DOWPG_BUILD_KIO_THUMBNAILER=OFF -DOWPG_BUILD_PYTHON=OFF ;;
    sanitize)
      ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        stage sanitize -DOWPG_SANITIZE=ON ;;
    fuzz)
      start=$SECONDS
      bash scripts/fuzz.sh
      # The filter as a module under clang's UBSan (-fsanitize=function).
      bash scripts/ubsan-module.sh
      times+=("fuzz $((SECONDS - start)) s") ;;
    package)
      # Installs the packages system-wide for a moment (the autopkgtests),
      # so it runs while no other stage's tests load plug-ins.
      start=$SECONDS
      bash scripts/package.sh --install
      bash scripts/container-check.sh
      echo "== package: done in $((SECONDS - start)) s"
      times+=("package $((SECONDS - start)) s") ;;
    *)
      echo "unknown configuration: $config" >&2; exit 1 ;;
  esac
done
echo "== stage times:"
printf '   %s\n' "${times[@]}"
