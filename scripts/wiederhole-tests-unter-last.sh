#!/usr/bin/env bash
# Runs the whole test set of a built tree again and again on two cores while stress-ng keeps the
# other cores (and the disk) busy, the way a shared CI machine is loaded. A test that fails in
# any run is named with the runs it failed in, and the script fails.
#
#   scripts/wiederhole-tests-unter-last.sh [runs] [build-folder] [regex]
#
# runs defaults to 10, build-folder to build (made by `make build`), regex (ctest -R) to all.
# LW_TEST_KERNE names the cores of the tests (default 0,1), LW_LAST_KERNE those of the load
# (default: the rest). Each run's output is kept in <build-folder>/wiederholung/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-10}"
build="${2:-build}"
regex="${3:-}"
test_kerne="${LW_TEST_KERNE:-0,1}"

if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "wiederholung: $build holds no built tree (make build)" >&2
  exit 2
fi
command -v stress-ng >/dev/null || { echo "wiederholung: stress-ng is missing (scripts/install-deps.sh)" >&2; exit 2; }

kerne=$(nproc)
if [ -z "${LW_LAST_KERNE:-}" ]; then
  if [ "$kerne" -gt 2 ]; then LW_LAST_KERNE="2-$((kerne - 1))"; else LW_LAST_KERNE="0-$((kerne - 1))"; fi
fi
last_anzahl=$(( kerne > 2 ? kerne - 2 : 1 ))

ablage="$build/wiederholung"
mkdir -p "$ablage"
rm -f "$ablage"/lauf-*.log "$ablage"/fehler-*.txt

# The load: processor, memory and disk work beside the tests, for as long as the runs last.
taskset -c "$LW_LAST_KERNE" stress-ng --cpu "$last_anzahl" --vm 1 --vm-bytes 512M \
  --hdd 1 --hdd-bytes 256M --temp-path "$ablage" --timeout 0 --quiet &
last_pid=$!
trap 'kill "$last_pid" 2>/dev/null || true; wait "$last_pid" 2>/dev/null || true' EXIT

filter=()
if [ -n "$regex" ]; then filter=(-R "$regex"); fi

fehlgeschlagen=0
for lauf in $(seq 1 "$runs"); do
  start=$SECONDS
  if taskset -c "$test_kerne" ctest --test-dir "$build" -j 2 --timeout 600 --output-on-failure \
       "${filter[@]}" > "$ablage/lauf-$lauf.log" 2>&1; then
    echo "wiederholung: run $lauf of $runs passed ($((SECONDS - start)) s)"
  else
    fehlgeschlagen=$((fehlgeschlagen + 1))
    # ctest names the failed tests after "The following tests FAILED:".
    sed -n '/The following tests FAILED:/,$p' "$ablage/lauf-$lauf.log" | grep -E '^\s+[0-9]+ - ' \
      | sed -E 's/^\s+[0-9]+ - ([^ ]+).*/\1/' > "$ablage/fehler-$lauf.txt" || true
    echo "wiederholung: run $lauf of $runs FAILED ($((SECONDS - start)) s): $(tr '\n' ' ' < "$ablage/fehler-$lauf.txt")"
  fi
done

if [ "$fehlgeschlagen" -eq 0 ]; then
  echo "wiederholung: $runs of $runs runs passed"
  exit 0
fi
echo "wiederholung: $fehlgeschlagen of $runs runs failed; tests and the runs they failed in:"
for f in "$ablage"/fehler-*.txt; do
  lauf=${f##*/fehler-}; lauf=${lauf%.txt}
  sed "s/\$/ $lauf/" "$f"
done | awk '{runs[$1] = runs[$1] " " $2} END {for (t in runs) print "  " t ":" runs[t]}' | sort
exit 1
