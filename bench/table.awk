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
# The goal of figure f for subject s, as text, and whether the value meets it ("yes",
# "no", or "?" when a figure it needs is missing).
function goal(f, s) {
  if (f ~ /^10 s 1080p playback: CPU/ && s ~ /mcish/) return "<= 0.9x gst-play-1.0, <= 0.5x mpv"
  if (f ~ /^10 s 1080p playback: CPU/) return "<= 1.0x gst-play-1.0"
  if (f ~ /^20 s 4K.*: CPU/) return "<= 0.9x gst-play-1.0"
  if (f ~ /^20 s 4K.*: peak RSS/) return "<= 250 MB"
  if (f ~ /peak RSS/) return "<= gst-play-1.0 + 15 MB"
  if (f ~ /per extra 720p device/) return "<= 25 MB"
  if (f ~ /^accurate seek, paused, clip1080/) return "<= 30 ms"
  if (f ~ /^accurate seek, .*gop10s/) return "<= 0.8x mpv"
  if (f ~ /round trip/ && s ~ /dispatch/) return "<= 2.5 us"
  if (f ~ /round trip/) return "<= 2x playbin query"
  return "<= " reference(f)
}
function at_most(f, s, ref, factor) {
  if (!known(value[f, s]) || !known(value[f, ref])) return "?"
  return value[f, s] <= factor * value[f, ref] ? "yes" : "no"
}
function below(f, s, bound) {
  if (!known(value[f, s])) return "?"
  return value[f, s] <= bound ? "yes" : "no"
}
function both(a, b) { return a == "no" || b == "no" ? "no" : (a == "?" || b == "?" ? "?" : "yes") }
function met(f, s) {
  if (f ~ /^10 s 1080p playback: CPU/ && s ~ /mcish/) {
    return both(at_most(f, s, "gst-play-1.0", 0.9), at_most(f, s, "mpv", 0.5))
  }
  if (f ~ /^10 s 1080p playback: CPU/) return at_most(f, s, "gst-play-1.0", 1.0)
  if (f ~ /^20 s 4K.*: CPU/) return at_most(f, s, "gst-play-1.0", 0.9)
  if (f ~ /^20 s 4K.*: peak RSS/) return below(f, s, 250)
  if (f ~ /peak RSS/) {
    if (!known(value[f, s]) || !known(value[f, "gst-play-1.0"])) return "?"
    return value[f, s] - value[f, "gst-play-1.0"] <= 15 ? "yes" : "no"
  }
  if (f ~ /per extra 720p device/) return below(f, s, 25)
  if (f ~ /^accurate seek, paused, clip1080/) return below(f, s, 30)
  if (f ~ /^accurate seek, .*gop10s/) return at_most(f, s, "mpv", 0.8)
  if (f ~ /round trip/ && s ~ /dispatch/) return below(f, s, 2.5)
  if (f ~ /round trip/) return at_most(f, s, "playbin", 2)
  return at_most(f, s, reference(f), 1)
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
        cell(f, "playbin"), ratio(f, s, "playbin"), goal(f, s), met(f, s)
    }
  }
}
