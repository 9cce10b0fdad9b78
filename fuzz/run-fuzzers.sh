#!/bin/bash
# Runs every fuzzer for SECONDS (default 60) on a scratch copy of its corpus
# in the repository, under Xvfb since the numeric edits are real widgets.
# Prints each one's executions; fails on the first finding, whose input is
# left in build-fuzz/ (crash-*, leak-*, timeout-*).
set -uo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
Status=0
for Name in sample_block device numeric_edit recording settings; do
    Work=$(mktemp -d)
    Log=build-fuzz/fuzz_$Name.log
    # The toolkit keeps caches until exit; only the widget fuzzer skips leaks.
    Leaks=1
    [ "$Name" = numeric_edit ] && Leaks=0
    ASAN_OPTIONS=detect_leaks=$Leaks xvfb-run -a -s "-screen 0 1280x1024x24" \
        build-fuzz/fuzz/fuzz_$Name -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
        -detect_leaks=$Leaks -rss_limit_mb=4096 -artifact_prefix=build-fuzz/ \
        "$Work" "fuzz/corpus/$Name" >"$Log" 2>&1
    Result=$?
    Runs=$(grep -m1 '^stat::number_of_executed_units' "$Log" | awk '{print $2}')
    echo "fuzz_$Name: ${Runs:-?} executions in $SECONDS_EACH s, exit $Result"
    if [ $Result -ne 0 ]; then
        grep -E 'ERROR|runtime error|reads back|SUMMARY' "$Log" | head -20
        Status=1
    fi
    rm -rf "$Work"
done
exit $Status
