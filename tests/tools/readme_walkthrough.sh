#!/usr/bin/env bash
# The README's content walk-through, command by command: each line is taken from the README as it is written
# and run from a scratch "repository root" whose build/release is this build and whose content/ is a copy of the
# repository's; the server gets a free port and the game runs headless against it.
# Usage: readme_walkthrough.sh BINARY_DIR
set -euo pipefail

binary=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
readme="$repo/README.md"
source "$(dirname "$0")/scratch.sh"

# The walk-through: the indented lines after "A new level, from the repository's root" up to the blank line.
mapfile -t commands < <(awk '/A new level, from the repository.s root/ {found=1; next}
                             found && /^    / {print substr($0, 5); started=1; next}
                             found && started {exit}' "$readme")
[ "${#commands[@]}" -eq 6 ] || fail "expected the six commands of the walk-through, found ${#commands[@]}"

mkdir -p "$work/root/build"
ln -s "$binary" "$work/root/build/release"
cp -r "$repo/content" "$work/root/content"
cd "$work/root"

run() { echo "+ $*"; bash -c "$*" >"$work/out" 2>&1 || { cat "$work/out"; fail "$* failed"; }; cat "$work/out"; }

for command in "${commands[@]}"; do
    case "$command" in
    *" serve "*"&")
        # A free port instead of the fixed one; its first line tells which.
        mkfifo "$work/serve"
        # exec: the server itself is the background job, so that the clean-up stops it.
        eval "exec ${command% --port 8480 &} --port 0 --max-seconds 120" >"$work/serve" &
        server=$!
        exec 3<"$work/serve"
        rm "$work/serve"
        IFS= read -r -t 20 -u 3 line || fail "the server did not start"
        port=${line##*127.0.0.1:}
        port=${port%/}
        ;;
    *"/tiltwise --level"*)
        run "$command --headless --app-data '$work/appdata' --content-server http://127.0.0.1:$port"
        ;;
    *)
        run "$command"
        ;;
    esac
    case "$command" in
    cp*) [ -f content/levels/21.txt ] || fail "no level 21 source" ;;
    *" build "*) [ -f build/content-check/game.json ] || fail "build wrote no game.json" ;;
    *" publish "*)
        grep -q "^+ V1/reboot/levels/maze_21.maze" "$work/out" || fail "publish did not add level 21"
        [ -f release/game/tiltwise/res/zh_window/game.json ] || fail "publish wrote no release" ;;
    *" diff "*)
        grep -q "^+ reboot/levels/maze_21.maze  V1" "$work/out" || fail "diff does not name the new level"
        grep -q "^    + 21: " "$work/out" || fail "diff does not show the level table's new record" ;;
    esac
done

# The game showed level 21: its maze came from the server into the cache, and nothing failed to load.
ls "$work"/appdata/V*/reboot/levels/maze_21.maze >/dev/null 2>&1 || fail "the game did not fetch level 21"
grep -q "关卡模型加载失败" "$work/appdata/tiltwise.log" && fail "a level failed to load"
grep -q "Http获取远程参数请求失败" "$work/appdata/tiltwise.log" && fail "the game did not reach the server"
echo "readme_walkthrough: every command of the README's walk-through ran as written"
