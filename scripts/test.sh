#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, all of it under AddressSanitizer and
# UndefinedBehaviorSanitizer (one build keeps CI short; the sanitizers catch what a plain run would not). The ci
# preset is the asan one with every warning an error, in its own folder (build/ci).
# The display tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
. scripts/compiler-cache.sh
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
export ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# The display suites (names ending in Gui) load GL drivers that leak by design and unload before the leak check
# can name them, so only they run without it.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --preset ci -j "$jobs" -E 'Gui\.'
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "${xvfb[@]}" ctest --preset ci -j "$jobs" -R 'Gui\.'
# The browser build in headless Chromium, on the packaged data and the content tool of the build above.
TILTWISE_NATIVE_PRESET=ci TILTWISE_JOBS="$jobs" scripts/web.sh build
python3 tests/web/browser_e2e.py build/web/site build/ci/tools/tiltwise-content build/ci/packaged content
# Every fuzz target, built with clang, runs clean for a short while on its seeds and regressions.
scripts/fuzz.sh 20
echo "All tests passed."
