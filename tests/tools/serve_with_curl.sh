#!/usr/bin/env bash
# End-to-end check of the content tool with curl: build the shipped content, publish it, serve the release on
# loopback and fetch it plainly and with every fault. Usage: serve_with_curl.sh TILTWISE_CONTENT_BINARY
set -euo pipefail

tool=$1
content=$(cd "$(dirname "$0")/../../content" && pwd)
source "$(dirname "$0")/scratch.sh"


"$tool" -q build "$content" "$work/packaged"
"$tool" -q publish --previous "$work/packaged" --content "$content" --out "$work/release"
path=game/tiltwise/res/zh_window/V1/reboot/xml/language/lang/en.jsn
expected="$work/release/$path"
[ -f "$expected" ] || fail "publish did not write $path"
size=$(stat -c %s "$expected")

# Starts the server with extra options; reads its first line (no polling) to learn the port.
start() {
    mkfifo "$work/out"
    "$tool" serve "$work/release" --port 0 --max-seconds 30 --hang-ms 3000 "$@" >"$work/out" &
    server=$!
    exec 3<"$work/out"
    rm "$work/out"
    IFS= read -r -t 10 -u 3 line || fail "the server did not start"
    port=${line##*127.0.0.1:}
    port=${port%/}
}

stop() {
    kill -TERM "$server"
    wait "$server" || fail "the server did not exit cleanly"
    server=""
    log=$(cat <&3)
    exec 3<&-
}

# fetch EXTRA_CURL_ARGS... -> "<http code> <bytes>" and the body in $work/got; curl's exit code in $rc
fetch() {
    rc=0
    result=$(curl -s -o "$work/got" -w '%{http_code} %{size_download}' "$@" "http://127.0.0.1:$port/$path") || rc=$?
}

start
fetch
[ "$result" = "200 $size" ] || fail "plain GET gave $result"
cmp -s "$work/got" "$expected" || fail "plain GET gave other bytes"
stop
grep -q "GET /$path 200 $size bytes" <<<"$log" || fail "request not logged: $log"

start --latency-ms 200
fetch
[ "$result" = "200 $size" ] || fail "latency GET gave $result"
stop

for fault in 404 500; do
    start --fault "$fault" --fault-path /V1/
    fetch
    [ "${result%% *}" = "$fault" ] || fail "fault $fault gave $result"
    stop
    grep -q "fault=$fault" <<<"$log" || fail "fault $fault not logged"
done

start --fault garbage
fetch
[ "${result%% *}" = 200 ] || fail "garbage gave $result"
cmp -s "$work/got" "$expected" && fail "garbage gave the real bytes"
stop

start --fault truncate
fetch
[ "$rc" = 18 ] || fail "truncate: curl exit $rc, expected 18 (partial file); $result"
[ "$result" = "200 $((size / 2))" ] || fail "truncate gave $result"
stop

start --fault hang
fetch --max-time 1
[ "$rc" = 28 ] || fail "hang: curl exit $rc, expected 28 (time-out)"
stop

echo "serve_with_curl: all checks passed"
