#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the debug build (display tests under Xvfb), then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
export ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

build debug
"${xvfb[@]}" ctest --preset debug -j "$jobs"

build asan
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# The display suites (names ending in Gui) load GL drivers that leak by design and unload before the leak check
# can name them, so only they run without it.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --preset asan -j "$jobs" -E 'Gui\.'
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "${xvfb[@]}" ctest --preset asan -j "$jobs" -R 'Gui\.'
echo "All tests passed."
