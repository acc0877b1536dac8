# Prints the benchmark rows ("figure<TAB>subject<TAB>value<TAB>unit") as one Markdown
# table: each Cinelark figure beside the same figure of gst-play-1.0, mpv and the bare
# GStreamer pipeline (playbin) measured in the same run, with the ratios and the goal.
BEGIN { FS = "\t" }
NF == 4 {
  if (!($1 in seen)) { seen[$1] = 1; order[++figures] = $1 }
  value[$1, $2] = $3
  unit[$1] = $4
  if ($2 ~ /^cinelark/) ours[$1] = ours[$1] SUBSEP $2
}

function known(x) { return x != "" && x != "failed" }
function cell(f, s) { return known(value[f, s]) ? sprintf("%.2f %s", value[f, s], unit[f]) : (value[f, s] == "" ? "-" : "failed") }
function ratio(f, s, ref) {
  if (!known(value[f, s]) || !known(value[f, ref]) || value[f, ref] == 0) return "-"
  return sprintf("%.2fx", value[f, s] / value[f, ref])
}
# The reference that a figure's goal is judged against: gst-play-1.0 where it was
# measured, otherwise the bare pipeline doing the same calls.
function reference(f) { return known(value[f, "gst-play-1.0"]) ? "gst-play-1.0" : "playbin" }
function goal(f) {
  if (f ~ /peak RSS/) return "<= gst-play-1.0 + 15 MB"
  if (f ~ /round trip/) return "<= 2x playbin query"
  return "<= " reference(f)
}
function met(f, s,    ref) {
  ref = f ~ /round trip/ ? "playbin" : reference(f)
  if (!known(value[f, s]) || !known(value[f, ref])) return "?"
  if (f ~ /peak RSS/) return value[f, s] - value[f, ref] <= 15 ? "yes" : "no"
  if (f ~ /round trip/) return value[f, s] <= 2 * value[f, ref] ? "yes" : "no"
  return value[f, s] <= value[f, ref] ? "yes" : "no"
}

END {
  print "| Figure | Cinelark | Value | gst-play-1.0 | ratio | mpv | ratio | playbin | ratio | Goal | Met |"
  print "|---|---|---|---|---|---|---|---|---|---|---|"
  for (i = 1; i <= figures; ++i) {
    f = order[i]
    n = split(substr(ours[f], 2), subjects, SUBSEP)
    if (n == 0) { n = 1; subjects[1] = "cinelark" }
    for (j = 1; j <= n; ++j) {
      s = subjects[j]
      printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", f, s, cell(f, s),
        cell(f, "gst-play-1.0"), ratio(f, s, "gst-play-1.0"), cell(f, "mpv"), ratio(f, s, "mpv"),
        cell(f, "playbin"), ratio(f, s, "playbin"), goal(f), met(f, s)
    }
  }
}
