# Sourced by the content tool's script tests: a scratch folder $work and a server job $server (a PID, once one
# runs), both cleaned up on exit, and fail MESSAGE.
work=$(mktemp -d)
server=""
cleanup() {
    if [ -n "$server" ]; then kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
