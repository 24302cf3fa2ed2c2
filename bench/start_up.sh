#!/bin/bash
# Start-up to the first frame of each PROGRAM, run in turn (so that a change in the
# machine's load falls on all alike) on the cores given, and its peak memory:
#   bench/start_up.sh CORES RUNS DATA_DIR PROGRAM[=ITS_DATA_DIR]...
# e.g. bench/start_up.sh 0,1 21 build/data build/brizolan /tmp/old/build/brizolan=/tmp/old/build/data
# Each run is "PROGRAM --headless --max-ticks 1": process start to its end after the first
# presented frame, with DATA_DIR's files or, where given, the program's own (an older build
# measured with the data files it made). Prints the median milliseconds and the median peak
# resident memory.
set -eu
cores=$1 runs=$2 data=$3
shift 3
declare -A times peaks
# /usr/bin/time's report, in a folder of this run under $TMPDIR (or /tmp), removed at the end.
work=$(mktemp -d "${TMPDIR:-/tmp}/brizolan-start-up.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/peak
for _ in $(seq "$runs"); do
    for program in "$@"; do
        files=$data
        [[ $program == *=* ]] && files=${program#*=}
        start=$(date +%s%N)
        taskset -c "$cores" /usr/bin/time -f %M -o "$out" "${program%%=*}" --headless --max-ticks 1 \
            --data-dir "$files" >/dev/null 2>&1
        end=$(date +%s%N)
        times[$program]+="$(((end - start) / 1000)) "
        peaks[$program]+="$(cat "$out") "
    done
done
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for program in "$@"; do
    ms=$(echo "${times[$program]}" | median)
    kb=$(echo "${peaks[$program]}" | median)
    printf '%-50s cores %-5s %7.1f ms  peak %6.1f MB\n' "$program" "$cores" "$(echo "$ms / 1000" | bc -l)" "$(echo "$kb / 1024" | bc -l)"
done
