// libFuzzer links its own main and calls LLVMFuzzerTestOneInput (command_checks.cpp);
// this file only makes the target's entry visible to the linker.
#include "../fuzz/command_checks.h"

[[maybe_unused]] static auto* const kEntry = &LLVMFuzzerTestOneInput;
