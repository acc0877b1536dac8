// Fixed numbers of calls, for counting instructions: `cinelark-bench-micro --calls KIND N`
// opens clip320.mp4, plays it and makes N calls of one kind inside CountedCalls(), the
// function that callgrind's --toggle-collect names (cinelark::bench::CountedCalls*);
// Google Benchmark does not run. The README's benchmark section shows the command.
#pragma once

#include <string>

#include "session.h"

namespace cinelark::bench {

// The calls of KIND, `count` times; false when one fails.
bool CountedCalls(const std::function<bool()>& call, long count);

// KIND: status (`status movie position` through mciSendStringA), set (`set movie time
// format ms`, the format the device already has, through mciSendStringA) or dispatch
// (GetPositionInMS through the control's dispatch interface; `dispatch` makes that
// subject, null when the control is not there). Returns the exit status of the program.
int RunCalls(const std::string& kind, long count, const SubjectFactory& dispatch);

}  // namespace cinelark::bench
