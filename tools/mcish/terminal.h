// Lines typed at a terminal: a prompt, line editing, Tab completion of verbs, keywords
// and file names, and a history of the lines entered in this session (BSD editline;
// ~/.editrc may bind keys, under the name "mcish").
#pragma once

#include <string>

namespace cinelark::mcish {

// Shows the prompt and reads one edited line into `line`. Returns false at the end of
// input (Ctrl-D on an empty line).
bool ReadTerminalLine(std::string& line);

}  // namespace cinelark::mcish
