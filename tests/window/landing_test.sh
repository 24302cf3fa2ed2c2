#!/bin/bash
# The last part of the mission in the real window: the committed script, found by the pilot
# (tools/pilot), starts at the story picture of part 5, flies to the landing and goes on
# through both endings, which end the program. Its ticks carry their LagCount, so the run
# is unpaced and takes a few seconds.
#   landing_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
script=$(dirname "$(realpath "$0")")/../fixtures/part5_landing.txt
start_x 1024x768
start_program landing --windowed --no-settings --tick-rate 0 --script "$script" --trace -
end_game
grep -q '"Screen":12,' "$trace" || fail "the flight never reached the landing: $(tail -n 1 "$trace" | cut -c1-200)"
[ $failed = 0 ] && echo "the scripted flight landed in the window"
exit $failed
