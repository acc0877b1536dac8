#!/usr/bin/env bash
# The benchmark table's verdicts: each case is the goal lines, the rows measured, and
# what the Met column must say for figure "f" (or "not measured" for a goal nothing met).
#   table_test.sh bench/table.awk
set -euo pipefail
table=${1:?usage: table_test.sh TABLE.awk}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
t=$'\t'

# check NAME EXPECTED GOALS ROWS: GOALS and ROWS are lines, fields split by TAB.
check() {
  local name=$1 expected=$2 got
  printf '%s\n' "$3" >"$dir/goals"
  printf '%s\n' "$4" >"$dir/rows"
  got=$(awk -v goals="$dir/goals" -f "$table" "$dir/rows" |
    awk -F' [|] ' '$1 == "| f" || $NF == "not measured |" { v = $NF; sub(/ [|]$/, "", v); print v }')
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: expected \"$expected\", got \"$got\"" >&2
    failures=$((failures + 1))
  fi
}

bound="goal$t^f\$$t.$t<= 25 MB"
check "bound met" met "$bound" "f${t}cinelark${t}20${t}MB"
check "bound not met" "not met" "$bound" "f${t}cinelark${t}30${t}MB"
check "bound, figure failed" "?" "$bound" "f${t}cinelark${t}failed${t}MB"

peers="goal$t^f\$$t.$t<= 0.9x gst-play-1.0, <= 0.5x mpv"
check "both relative clauses met" met "$peers" \
  "f${t}gst-play-1.0${t}10${t}s"$'\n'"f${t}mpv${t}20${t}s"$'\n'"f${t}cinelark${t}9${t}s"
check "one relative clause not met" "not met" "$peers" \
  "f${t}gst-play-1.0${t}10${t}s"$'\n'"f${t}mpv${t}17${t}s"$'\n'"f${t}cinelark${t}9${t}s"
check "a peer missing" "?" "$peers" "f${t}gst-play-1.0${t}10${t}s"$'\n'"f${t}cinelark${t}9${t}s"

above="goal$t^f\$$t.$t<= gst-play-1.0 + 15 MB"
check "at most 15 above" met "$above" "f${t}gst-play-1.0${t}100${t}MB"$'\n'"f${t}cinelark${t}115${t}MB"
check "more than 15 above" "not met" "$above" \
  "f${t}gst-play-1.0${t}100${t}MB"$'\n'"f${t}cinelark${t}115.5${t}MB"

threads="goal$t^f\$$t.$t>= min(4, cores/2) x one thread"
cores="cores the benchmarks ran on${t}cinelark"
check "5 cores: 2.5x is enough" met "$threads" "$cores${t}5${t}cores"$'\n'"f${t}cinelark${t}2.5${t}x"
check "15 cores: 4x is needed" "not met" "$threads" "$cores${t}15${t}cores"$'\n'"f${t}cinelark${t}3.9${t}x"
check "core count missing" "?" "$threads" "f${t}cinelark${t}3.9${t}x"

first="goal$t^f\$${t}demo$t<= 1 s"$'\n'"goal$t^f\$$t.$t<= 3 s"
check "the first matching goal line judges" "not met"$'\n'"not measured" "$first" "f${t}cinelark (demo)${t}2${t}s"
check "the subject pattern picks the line" met$'\n'"not measured" "$first" "f${t}cinelark (mcish)${t}2${t}s"

ratio="ratio${t}f${t}cinelark${t}a${t}b${t}x"$'\n'"goal$t^f\$$t.$t>= 3 x"
check "a ratio row, judged" met "$ratio" "a${t}cinelark${t}6${t}us"$'\n'"b${t}cinelark${t}2${t}us"
check "a ratio row of a failed figure" "?" "$ratio" "a${t}cinelark${t}6${t}us"$'\n'"b${t}cinelark${t}failed${t}us"
check "a goal that no row matched" "not measured" "$bound" "g${t}cinelark${t}1${t}MB"

[ "$failures" -eq 0 ] || exit 1
echo "all table cases passed"
