/*
 * Maps error codes to message texts through one table, sorted by code and fixed at compile time. A
 * lookup is a binary search, so the order of the table is a condition for correct results, and the
 * build stops if it is broken. CopyErrorText builds on that lookup: it puts a generic text in
 * place of a missing one and cuts the result to the caller's area. The texts are string literals,
 * so the pointers handed out stay valid for the whole run and must not be freed.
 */
#include "error_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace cinelark::mci {
namespace {

using namespace err;

// The array takes its size and element type from the entries, so each one is written out as
// ErrorText{...} and no count needs updating. Insert a new entry at its place by code, not at the
// end. kOk has an entry too, so looking up 0 succeeds like any other known code.
constexpr std::array kTexts{
    ErrorText{kOk, "The command completed without error."},
    ErrorText{kInvalidDeviceId, "The device identifier does not name an open device."},
    ErrorText{kUnrecognizedKeyword,
              "A word in the command is not a keyword of this command. Check the spelling."},
    ErrorText{kUnrecognizedCommand,
              "The first word is not a known command (open, play, status, ...)."},
    ErrorText{kHardware, "The device hardware reported a fault. Check the drive and retry."},
    ErrorText{kInvalidDeviceName,
              "No device is open under that name. Open it first, or check the alias."},
    ErrorText{kOutOfMemory, "There is not enough memory to carry out the command."},
    ErrorText{kDeviceOpen, "A device is already open under that name."},
    ErrorText{kCannotLoadDriver, "The driver for this device type could not be loaded."},
    ErrorText{kMissingCommandString, "The command is empty."},
    ErrorText{kParamOverflow, "The reply does not fit the reply area given. Pass a larger area."},
    ErrorText{kMissingStringArgument, "A keyword that needs a text is not followed by one."},
    ErrorText{kBadInteger,
              "A number is missing or malformed: use decimal digits with an optional minus."},
    ErrorText{kParserInternal, "The command parser failed internally."},
    ErrorText{kDriverInternal, "The device failed internally. Close it and open it again."},
    ErrorText{kMissingParameter,
              "The command lacks a required item or value. See the command's keywords."},
    ErrorText{kUnsupportedFunction, "This device cannot carry out that command."},
    ErrorText{kFileNotFound, "The file does not exist or cannot be read. Check its name."},
    ErrorText{kDeviceNotReady,
              "The device is not ready. For a CD drive: no drive was found or it is busy."},
    ErrorText{kInternal, "The media command service failed internally."},
    ErrorText{kDriver, "The device reported an unspecified problem."},
    ErrorText{kCannotUseAll,
              "The device name \"all\" cannot be used with this command; name one device."},
    ErrorText{kMultiple, "Several devices reported errors."},
    ErrorText{kExtensionNotFound, "No device type is known for this file's extension."},
    ErrorText{kOutOfRange, "A value lies outside the range this command accepts."},
    ErrorText{kFlagsNotCompatible, "The command combines keywords that cannot go together."},
    ErrorText{kFileNotSaved,
              "The file could not be saved: check that its folder exists and is writable."},
    ErrorText{kDeviceTypeRequired, "The device type is required and could not be found."},
    ErrorText{kDeviceLocked, "The device is closing. Wait a moment and retry."},
    ErrorText{kDuplicateAlias,
              "The alias is already in use. Close that device first or choose another alias."},
    ErrorText{kBadConstant, "A keyword is followed by a word that is not one of its values."},
    ErrorText{kMustUseShareable, "The device is already in use."},
    ErrorText{kMissingDeviceName,
              "The command names no device. Put a device name or alias after the command."},
    ErrorText{kBadTimeFormat,
              "Unknown time format for this device: video takes ms or frames, wave audio ms, "
              "bytes or samples."},
    ErrorText{kNoClosingQuote, "A quoted text has no closing quote."},
    ErrorText{kDuplicateFlags, "A keyword is given twice in the command."},
    ErrorText{kInvalidFile,
              "The file is not media this device can play: unknown, damaged or truncated."},
    ErrorText{kNullParameterBlock, "A required parameter block was missing."},
    ErrorText{kUnnamedResource, "A new recording has no file yet: give a file name to save it to."},
    ErrorText{kNewRequiresAlias, "A new device must be given an alias."},
    ErrorText{kNotifyOnAutoOpen,
              "Notification is not available for an automatically opened device."},
    ErrorText{kNoElementAllowed, "This device type does not take a file name."},
    ErrorText{kNonapplicableFunction, "The command does not apply in the device's present state."},
    ErrorText{kIllegalForAutoOpen,
              "The command is not allowed for an automatically opened device."},
    ErrorText{kFilenameRequired, "A file name is required: give a non-empty file name."},
    ErrorText{
        kExtraCharacters,
        "Unexpected text: put a blank after each closing quote and a keyword before each value."},
    ErrorText{kDeviceNotInstalled,
              "No device of that type is installed. The type for media files is mpegvideo."},
    ErrorText{kGetCd, "The file, folder or device was not found."},
    ErrorText{kSetCd, "The file or folder cannot be accessed."},
    ErrorText{kSetDrive, "The drive cannot be accessed."},
    ErrorText{kDeviceLength, "The device or driver name is too long."},
    ErrorText{kDeviceOrdLength, "The device name with its number is too long."},
    ErrorText{kNoInteger, "The command does not return a number."},
    ErrorText{kNoWindow,
              "There is no display window: the media has no video or there is no X display."},
    ErrorText{kCreateWindow, "The display window could not be created or used."},
    ErrorText{kFileRead, "Reading the file failed."},
    ErrorText{kFileWrite, "Writing the file failed."},
    ErrorText{kNoIdentity, "The device cannot report an identity."}};

// Compares each entry with the one before it, which is why the loop starts at 1. The test is >=,
// so a repeated code fails as well as a swapped pair: 262 followed by 262 gives false, just as 263
// followed by 262 does.
constexpr bool Ascending() {
  for (std::size_t i = 1; i < kTexts.size(); ++i) {
    if (kTexts[i - 1].code >= kTexts[i].code) return false;
  }
  return true;
}
// Evaluated by the compiler and free at run time. Without it, a misplaced entry could make the
// binary search miss codes that are in the table.
static_assert(Ascending(), "error texts must be sorted by code");

// Kept out of kTexts because it belongs to no code. FindErrorText therefore never returns it, and
// callers can tell a known code from an unknown one.
constexpr const char* kUnknown =
    "Unknown error code: the media command service has no text for it.";

}  // namespace

// A view of the static table, not a copy; it stays valid for the whole run.
std::span<const ErrorText> ErrorTexts() { return kTexts; }

// Finds the first entry whose code is not below the one asked for, then checks that it is an exact
// match. Code 258 lands on the entry for 259 and gives nullptr; -1 lands on the entry for 0 and
// gives nullptr too.
const char* FindErrorText(Code code) {
  // The comparison takes an entry on the left and a bare code on the right, so no dummy ErrorText
  // has to be built for the search.
  const auto* it = std::lower_bound(kTexts.begin(), kTexts.end(), code,
                                    [](const ErrorText& e, Code c) { return e.code < c; });
  // The end test must come first: for a code above 350 the search returns end(), which must not be
  // dereferenced.
  return it != kTexts.end() && it->code == code ? it->text : nullptr;
}

// Gives callers the same wording that CopyErrorText writes for an unknown code.
const char* UnknownErrorText() { return kUnknown; }

// The return value depends on the code alone. A known code gives 1 even if its text was cut or
// nothing was written, so the result does not tell the caller whether the area was large enough.
std::int32_t CopyErrorText(Code code, char* text, std::uint32_t capacity) {
  const char* found = FindErrorText(code);
  // The capacity test also protects the subtraction below: capacity is unsigned, so 0 - 1 would
  // wrap to 4294967295 and the whole text would be copied into an area of no bytes.
  if (text != nullptr && capacity > 0) {
    const char* source = found != nullptr ? found : kUnknown;
    // One byte is held back for the NUL. With code 267 and capacity 12, the text has 21 bytes, so
    // length is 11 and the caller gets "The command". The explicit size_t is needed because strlen
    // and capacity - 1 can differ in type, which std::min cannot deduce from.
    const std::size_t length = std::min<std::size_t>(std::strlen(source), capacity - 1);
    std::memcpy(text, source, length);
    // memcpy copied no terminator, so it is added here. The index is at most capacity - 1; with
    // capacity 1 the result is an empty string.
    text[length] = '\0';
  }
  return found != nullptr ? 1 : 0;
}

}  // namespace cinelark::mci
