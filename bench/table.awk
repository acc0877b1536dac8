# Prints the benchmark rows ("figure<TAB>subject<TAB>value<TAB>unit") as one Markdown
# table: each Cinelark figure beside the same figure of gst-play-1.0, mpv and the bare
# GStreamer pipeline (playbin) measured in the same run, with the ratios, its goal and
# whether the goal is met. The goals, and the rows worked out from other rows, are read
# from the file named by -v goals=FILE (bench/goals.tsv, which says how to write them):
#   awk -v goals=bench/goals.tsv -f bench/table.awk build-bench/bench-results.tsv
BEGIN {
  FS = "\t"
  if (goals == "") goals = "bench/goals.tsv"
  kCores = "cores the benchmarks ran on"
  kNumber = "^((min|max)\\([^)]*\\)|cores(/[0-9.]+)?|[0-9]+(\\.[0-9]+)?)"
  while ((status = (getline line < goals)) > 0) {
    if (line ~ /^#/ || line ~ /^[ \t]*$/) continue
    n = split(line, field, "\t")
    if (field[1] == "goal" && n == 4) {
      ++goal_count
      goal_figure[goal_count] = field[2]
      goal_subject[goal_count] = field[3]
      goal_text[goal_count] = field[4]
    } else if (field[1] == "ratio" && n == 6) {
      ++ratio_count
      ratio_figure[ratio_count] = field[2]
      ratio_subject[ratio_count] = field[3]
      ratio_a[ratio_count] = field[4]
      ratio_b[ratio_count] = field[5]
      ratio_unit[ratio_count] = field[6]
    } else {
      printf "table.awk: %s: not a goal or ratio line: %s\n", goals, line > "/dev/stderr"
    }
  }
  if (status < 0) printf "table.awk: cannot read %s; no goals\n", goals > "/dev/stderr"
  close(goals)
}

NF == 4 { add($1, $2, $3, $4) }

function add(f, s, v, u) {
  if (!(f in seen)) { seen[f] = 1; order[++figures] = f; position[f] = figures }
  value[f, s] = v
  unit[f] = u
  if (s ~ /^cinelark/ && !((f, s) in listed)) { listed[f, s] = 1; ours[f] = ours[f] SUBSEP s }
  if (f == kCores && known(v)) cores = v + 0
}

function known(x) { return x != "" && x != "failed" }
function cell(f, s, v) {
  v = value[f, s]
  if (!known(v)) return v == "" ? "-" : "failed"
  # Whole numbers as they are, values below 1 to three figures, others to two decimals.
  if (v ~ /^[0-9]+$/) return v " " unit[f]
  return sprintf(v + 0 < 1 && v + 0 > -1 && v + 0 != 0 ? "%.3g" : "%.2f", v) " " unit[f]
}
function ratio(f, s, ref) {
  if (!known(value[f, s]) || !known(value[f, ref]) || value[f, ref] == 0) return "-"
  return sprintf("%.2fx", value[f, s] / value[f, ref])
}

# A number of a goal: 2.5, cores, cores/2, min(A, B), max(A, B); "" when it needs the
# core count and the run has none.
function number(t, inner, k, a, b) {
  gsub(/^ +| +$/, "", t)
  if (t ~ /^(min|max)\(.*\)$/) {
    inner = substr(t, 5, length(t) - 5)
    k = index(inner, ",")
    a = number(substr(inner, 1, k - 1))
    b = number(substr(inner, k + 1))
    if (a == "" || b == "") return ""
    if (t ~ /^min/) return a < b ? a : b
    return a > b ? a : b
  }
  if (t ~ /^cores/) {
    if (cores == "") return ""
    return t ~ /\// ? cores / substr(t, index(t, "/") + 1) : cores
  }
  return t + 0
}

# One clause of a goal for the value of figure f, subject s: "met", "not met", or "?"
# when a figure it needs is missing or the clause cannot be read.
function clause(f, s, c, op, rest, bound, tail, ref, k, extra, mine) {
  op = substr(c, 1, 2)
  rest = substr(c, 4)
  if ((op != "<=" && op != ">=") || !known(value[f, s])) return "?"
  mine = value[f, s] + 0
  if (match(rest, kNumber)) {
    bound = number(substr(rest, 1, RLENGTH))
    tail = substr(rest, RLENGTH + 1)
    if (bound == "") return "?"
    if (tail ~ /^x /) {  # relative to a subject of the same figure
      ref = substr(tail, 3)
      if (!known(value[f, ref])) return "?"
      bound *= value[f, ref]
    } else if (tail != "" && tail !~ /^ /) {
      return "?"
    }
  } else {  # SUBJECT, or SUBJECT + N UNIT
    ref = rest
    extra = 0
    if ((k = index(rest, " + ")) > 0) {
      ref = substr(rest, 1, k - 1)
      tail = substr(rest, k + 3)
      if (!match(tail, kNumber)) return "?"
      extra = number(substr(tail, 1, RLENGTH))
      if (extra == "") return "?"
    }
    if (!known(value[f, ref])) return "?"
    bound = value[f, ref] + extra
  }
  if (op == "<=") return mine <= bound ? "met" : "not met"
  return mine >= bound ? "met" : "not met"
}

function judge(f, s, text, n, i, clauses, verdict, one) {
  gsub(/, <=/, "\n<=", text)
  gsub(/, >=/, "\n>=", text)
  n = split(text, clauses, "\n")
  verdict = "met"
  for (i = 1; i <= n; ++i) {
    one = clause(f, s, clauses[i])
    if (one == "not met" || (one == "?" && verdict == "met")) verdict = one
  }
  return verdict
}

# The first goal line for figure f, subject s (0 when none).
function goal_of(f, s, g) {
  for (g = 1; g <= goal_count; ++g) {
    if (f ~ goal_figure[g] && s ~ goal_subject[g]) return g
  }
  return 0
}
function shown(g, text) {
  text = goal_text[g]
  if (text ~ /cores/ && cores != "") text = text " (" cores " cores)"
  return text
}

function print_figure(f, n, j, s, subjects, g, verdict) {
  n = split(substr(ours[f], 2), subjects, SUBSEP)
  if (n == 0) { n = 1; subjects[1] = "cinelark" }
  for (j = 1; j <= n; ++j) {
    s = subjects[j]
    g = goal_of(f, s)
    verdict = "-"
    if (g > 0) {
      used[g] = 1
      verdict = judge(f, s, goal_text[g])
      ++verdicts[verdict]
    }
    printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", f, s, cell(f, s),
      cell(f, "gst-play-1.0"), ratio(f, s, "gst-play-1.0"), cell(f, "mpv"), ratio(f, s, "mpv"),
      cell(f, "playbin"), ratio(f, s, "playbin"), (g > 0 ? shown(g) : "-"), verdict
  }
}

# The rows of goals.tsv's ratio lines whose two figures were measured (a failed one
# makes the ratio failed), each printed after the later of its two figures.
function derive(r, f, s, a, b, later) {
  for (r = 1; r <= ratio_count; ++r) {
    f = ratio_figure[r]
    s = ratio_subject[r]
    a = value[ratio_a[r], s]
    b = value[ratio_b[r], s]
    if (a == "" && b == "") continue
    later = position[ratio_a[r]] > position[ratio_b[r]] ? ratio_a[r] : ratio_b[r]
    after[later] = after[later] SUBSEP f
    unit[f] = ratio_unit[r]
    value[f, s] = known(a) && known(b) && b != 0 ? sprintf("%.6g", a / b) : "failed"
    if (s ~ /^cinelark/) ours[f] = ours[f] SUBSEP s
  }
}

function readable(pattern) {
  gsub(/^\^|\$$/, "", pattern)
  gsub(/\.\*|\[[^\]]*\][*+]?/, "...", pattern)
  gsub(/\\/, "", pattern)
  return pattern
}

END {
  derive()
  print "| Figure | Cinelark | Value | gst-play-1.0 | ratio | mpv | ratio | playbin | ratio | Goal | Met |"
  print "|---|---|---|---|---|---|---|---|---|---|---|"
  for (i = 1; i <= figures; ++i) {
    print_figure(order[i])
    n = split(substr(after[order[i]], 2), derived, SUBSEP)
    for (j = 1; j <= n; ++j) print_figure(derived[j])
  }
  for (g = 1; g <= goal_count; ++g) {
    if (used[g]) continue
    ++verdicts["not measured"]
    printf "| %s | %s | - | - | - | - | - | - | - | %s | not measured |\n", readable(goal_figure[g]),
      goal_subject[g] == "." ? "cinelark" : readable(goal_subject[g]), shown(g)
  }
  printf "\nGoals: %d met, %d not met, %d not known (a figure missing), %d not measured.\n",
    verdicts["met"], verdicts["not met"], verdicts["?"], verdicts["not measured"]
}
