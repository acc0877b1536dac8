// The fuzz target's one entry: runs each line of `data` as a command through the parser
// and through a fresh interpreter whose devices are fakes, and traps (so that libFuzzer,
// or the replay test, reports it) when a rule of the service is broken:
//  - Parse() and the interpreter return 0 or a code that has a message text;
//  - a command that does not parse fails in the interpreter too, and does nothing;
//  - a failed command writes the empty text and nothing after it;
//  - a successful one writes a NUL-ended reply inside the capacity and nothing past it.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
