#!/usr/bin/env bash
# Installs what is missing, builds Quennet with warnings as errors and runs the
# whole test suite; then runs it once more under AddressSanitizer/UBSan unless
# QUENNET_SKIP_SANITIZE=1 or the machine has fewer than 4 cores (there the
# second build would not fit CI's time; set QUENNET_SANITIZE=1 to force it).
# QUENNET_TSAN=1 adds a pass under ThreadSanitizer (built with clang, in
# build-tsan; the suppressions in scripts/tsan.supp cover the libraries that
# are not instrumented). It takes a third build and a slow run, so CI leaves
# it out; run it after changing what threads share.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
jobs="${QUENNET_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

bash scripts/build.sh build -DQUENNET_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

sanitize=1
[ "${QUENNET_SKIP_SANITIZE:-0}" = "1" ] && sanitize=0
if [ "$(nproc)" -lt 4 ] && [ "${QUENNET_SANITIZE:-0}" != "1" ]; then
  echo "== sanitizer pass skipped: $(nproc) cores (set QUENNET_SANITIZE=1 to run it) =="
  sanitize=0
fi
if [ "$sanitize" = "1" ]; then
  echo "== again under AddressSanitizer + UndefinedBehaviorSanitizer =="
  bash scripts/build.sh build-asan -DQUENNET_WERROR=ON -DQUENNET_SANITIZE=ON \
       -DQUENNET_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
fi

if [ "${QUENNET_TSAN:-0}" = "1" ]; then
  echo "== again under ThreadSanitizer =="
  # The build runs the instrumented skin generator too: it needs the suppressions as well.
  export TSAN_OPTIONS="suppressions=$here/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
  CC=clang CXX=clang++ bash scripts/build.sh build-tsan -DQUENNET_TSAN=ON \
       -DQUENNET_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 900
fi
