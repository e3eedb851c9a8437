#!/usr/bin/env bash
# Installs what is missing, builds Quennet with warnings as errors and runs the
# whole test suite; then runs it once more under AddressSanitizer/UBSan unless
# QUENNET_SKIP_SANITIZE=1.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
jobs="${QUENNET_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

bash scripts/build.sh build -DQUENNET_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 300

if [ "${QUENNET_SKIP_SANITIZE:-0}" != "1" ]; then
  echo "== again under AddressSanitizer + UndefinedBehaviorSanitizer =="
  bash scripts/build.sh build-asan -DQUENNET_WERROR=ON -DQUENNET_SANITIZE=ON \
       -DQUENNET_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600
fi
