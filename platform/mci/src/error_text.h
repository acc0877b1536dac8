// The message text of every error code, and the copy rules of mciGetErrorStringA.
//
// Texts are our own words: each says what went wrong and, where it helps, what to do.
// Every text is at most 127 bytes, so it fits the classic 128-byte text area.
#pragma once

#include <cstdint>
#include <span>

#include "error_codes.h"

namespace cinelark::mci {

struct ErrorText {
  Code code;
  const char* text;
};

// Every known code with its text, in ascending order of code.
std::span<const ErrorText> ErrorTexts();
// The text of `code`, or nullptr when the code is not one of ours.
const char* FindErrorText(Code code);
// The text written for a code we do not know.
const char* UnknownErrorText();

// mciGetErrorStringA: writes the code's text (or the generic text) cut to fit
// `capacity - 1` bytes and NUL-ended; returns 1 for a known code, 0 for an unknown one.
// With capacity 0 or a null `text` it writes nothing.
std::int32_t CopyErrorText(Code code, char* text, std::uint32_t capacity);

}  // namespace cinelark::mci
