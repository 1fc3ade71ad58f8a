#!/usr/bin/env bash
# Prints what a new contributor waits for: the README's test command (or the
# demo's build) run cold, with ccache off, in a fresh clone of HEAD: wall and
# CPU time, the build folder's size and the costliest build steps.
#
#   scripts/cold-build-figures.sh [--cpus LIST] [--demo] [--warm] [--keep]
#
#   --cpus LIST  run under `taskset -c LIST` (0,1 gives the 2-core figure)
#   --demo       build what `scripts/run-demo.sh` builds, and stop there
#   --warm       what CI meets instead: the caches on, filled by a first run
#                in one fresh clone (not timed), the figures of a second run
#                in another clone, in another folder
#   --keep       keep the clone (its build folder's .ninja_log has every step)
#
# Figures are worth comparing only from an otherwise idle machine.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

cpus=""
demo=0
warm=0
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus="$2"; shift 2 ;;
    --demo) demo=1; shift ;;
    --warm) warm=1; shift ;;
    --keep) keep=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

work="$(mktemp -d)"
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; fi
git clone -q "$repo" "$work/checkout"
cd "$work/checkout"

runner=()
if [ -n "$cpus" ]; then runner=(taskset -c "$cpus"); fi
if [ "$demo" -eq 1 ]; then
  command=(bash scripts/run-demo.sh --build-only)
  build_dir=build-demo
else
  command=(bash scripts/test.sh)
  build_dir=build
fi

if [ "$warm" -eq 1 ]; then
  git clone -q "$repo" "$work/first"
  (cd "$work/first" && "${command[@]}" > "$work/first-output" 2>&1) || {
    tail -n 40 "$work/first-output"
    exit 1
  }
  rm -rf "$work/first"
else
  export CCACHE_DISABLE=1
fi
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
"${runner[@]}" /usr/bin/time -f '%U %S' -o "$work/times" "${command[@]}" > "$work/output" 2>&1 || {
  tail -n 40 "$work/output"
  exit 1
}
wall=$(( $(date +%s) - start ))
read -r user sys < "$work/times"

echo "command: ${command[*]}"
echo "cores: $("${runner[@]}" nproc)"
echo "wall: $((wall / 60)) min $((wall % 60)) s"
awk -v u="$user" -v s="$sys" 'BEGIN { printf "cpu: user %.1f min, system %.1f min\n", u / 60, s / 60 }'
echo "build folder: $(du -sh "$build_dir" | cut -f1)"
grep -E "tests passed|tests failed" "$work/output" || true
python3 "$repo/scripts/ninja-log-costs.py" "$build_dir/.ninja_log"
if [ "$keep" -eq 1 ]; then echo "kept: $work/checkout"; fi
