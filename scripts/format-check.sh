#!/usr/bin/env bash
# Every C++ file of the tree is formatted with .clang-format; prints the ones that are not and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:fuzz/corpus/*' ':!:fuzz/regressions/*')
clang-format --dry-run --Werror "${files[@]}"
