# Sourced by scripts/test, scripts/fuzz and scripts/tsan-camera: `stage NAME COMMAND...` runs the
# command and, when VORLO_TIMES_FILE names a file, appends the stage's name and wall time in seconds
# to it. Returns the command's status.
stage() {
  local name=$1
  shift
  local start
  start=$(date +%s.%N)
  local status=0
  "$@" || status=$?
  if [ -n "${VORLO_TIMES_FILE:-}" ]; then
    awk -v name="$name" -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%s\t%.1f\n", name, e - s }' >>"$VORLO_TIMES_FILE"
  fi
  return $status
}

# Prints the stages recorded in VORLO_TIMES_FILE and their sum.
print_stage_times() {
  [ -n "${VORLO_TIMES_FILE:-}" ] && [ -s "$VORLO_TIMES_FILE" ] || return 0
  echo "stage times (s) on $(nproc) cores:"
  awk -F '\t' '{ printf "  %-24s %8.1f\n", $1, $2; total += $2 } END { printf "  %-24s %8.1f\n", "total", total }' "$VORLO_TIMES_FILE"
}
