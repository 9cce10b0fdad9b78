#!/bin/bash
# Runs every fuzzer for SECONDS (default 60) on a scratch copy of its corpus
# in the repository, FUZZ_JOBS of them at a time (default 1: a fuzzer keeps
# one core busy), on one Xvfb display since the numeric edits are real
# widgets. Prints each one's executions; fails if any finds something, whose
# input is left in build-fuzz/ (crash-*, leak-*, timeout-*).
set -uo pipefail
cd "$(dirname "$0")/.."
if [ -z "${VESMER_FUZZ_ON_XVFB:-}" ]; then
    exec env VESMER_FUZZ_ON_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
SECONDS_EACH=${1:-60}
JOBS=${FUZZ_JOBS:-1}
NAMES=(sample_block device numeric_edit recording settings)

# One fuzzer; its summary (and its exit code, last) goes to fuzz_NAME.summary.
RunOne()
{
    local Name=$1
    local Work Log Leaks Result Runs
    Work=$(mktemp -d)
    Log=build-fuzz/fuzz_$Name.log
    # The toolkit keeps caches until exit; only the widget fuzzer skips leaks.
    Leaks=1
    [ "$Name" = numeric_edit ] && Leaks=0
    ASAN_OPTIONS=detect_leaks=$Leaks \
        build-fuzz/fuzz/fuzz_$Name -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
        -detect_leaks=$Leaks -rss_limit_mb=4096 -artifact_prefix=build-fuzz/ \
        "$Work" "fuzz/corpus/$Name" >"$Log" 2>&1
    Result=$?
    Runs=$(grep -m1 '^stat::number_of_executed_units' "$Log" | awk '{print $2}')
    {
        echo "fuzz_$Name: ${Runs:-?} executions in $SECONDS_EACH s, exit $Result"
        if [ $Result -ne 0 ]; then
            grep -E 'ERROR|runtime error|reads back|SUMMARY' "$Log" | head -20
        fi
        echo "$Result"
    } >"build-fuzz/fuzz_$Name.summary"
    rm -rf "$Work"
}

rm -f build-fuzz/fuzz_*.summary
for Name in "${NAMES[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
        wait -n
    done
    RunOne "$Name" &
done
wait

Status=0
for Name in "${NAMES[@]}"; do
    Summary=build-fuzz/fuzz_$Name.summary
    if [ ! -f "$Summary" ]; then
        echo "fuzz_$Name: did not run"
        Status=1
        continue
    fi
    head -n -1 "$Summary"
    [ "$(tail -1 "$Summary")" = 0 ] || Status=1
    rm -f "$Summary"
done
exit $Status
