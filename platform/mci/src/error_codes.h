// Error codes of the media command service.
//
// The numbers are those of the classic media command interface (base 256), so code
// written against it keeps its comparisons. Each code has one message text, kept in
// the interpreter's error table; devices return only the code.
#pragma once

#include <cstdint>

namespace cinelark::mci {

using Code = std::int32_t;

namespace err {
// Zero is success and every other code here is positive. Each constant has an entry in kTexts of
// error_text.cpp. A code added here without one still compiles, but FindErrorText then returns
// nullptr for it and CopyErrorText writes the generic text and returns 0.
inline constexpr Code kOk = 0;
// Codes count up from the base: this one is 256 + 1. The sequence has holes, such as 258 and 260,
// and a number in a hole is treated as unknown by the text lookup.
inline constexpr Code kInvalidDeviceId = 257;
inline constexpr Code kUnrecognizedKeyword = 259;
inline constexpr Code kUnrecognizedCommand = 261;
inline constexpr Code kHardware = 262;
inline constexpr Code kInvalidDeviceName = 263;
inline constexpr Code kOutOfMemory = 264;
inline constexpr Code kDeviceOpen = 265;
inline constexpr Code kCannotLoadDriver = 266;
inline constexpr Code kMissingCommandString = 267;
inline constexpr Code kParamOverflow = 268;
inline constexpr Code kMissingStringArgument = 269;
inline constexpr Code kBadInteger = 270;
inline constexpr Code kParserInternal = 271;
inline constexpr Code kDriverInternal = 272;
// Also the answer when a verb whose table sets needs_item comes without an item.
inline constexpr Code kMissingParameter = 273;
inline constexpr Code kUnsupportedFunction = 274;
inline constexpr Code kFileNotFound = 275;
inline constexpr Code kDeviceNotReady = 276;
inline constexpr Code kInternal = 277;
inline constexpr Code kDriver = 278;
inline constexpr Code kCannotUseAll = 279;
inline constexpr Code kMultiple = 280;
inline constexpr Code kExtensionNotFound = 281;
inline constexpr Code kOutOfRange = 282;
inline constexpr Code kFlagsNotCompatible = 284;
inline constexpr Code kFileNotSaved = 286;
inline constexpr Code kDeviceTypeRequired = 287;
inline constexpr Code kDeviceLocked = 288;
inline constexpr Code kDuplicateAlias = 289;
// The word sets in grammar.cpp carry this code for a word outside the set, except the time
// formats, which carry kBadTimeFormat.
inline constexpr Code kBadConstant = 290;
inline constexpr Code kMustUseShareable = 291;
inline constexpr Code kMissingDeviceName = 292;
// Kept apart from kBadConstant so that the message can list the formats each kind of device takes.
inline constexpr Code kBadTimeFormat = 293;
inline constexpr Code kNoClosingQuote = 294;
inline constexpr Code kDuplicateFlags = 295;
inline constexpr Code kInvalidFile = 296;
inline constexpr Code kNullParameterBlock = 297;
inline constexpr Code kUnnamedResource = 298;
inline constexpr Code kNewRequiresAlias = 299;
inline constexpr Code kNotifyOnAutoOpen = 300;
inline constexpr Code kNoElementAllowed = 301;
inline constexpr Code kNonapplicableFunction = 302;
inline constexpr Code kIllegalForAutoOpen = 303;
inline constexpr Code kFilenameRequired = 304;
inline constexpr Code kExtraCharacters = 305;
inline constexpr Code kDeviceNotInstalled = 306;
inline constexpr Code kGetCd = 307;
inline constexpr Code kSetCd = 308;
inline constexpr Code kSetDrive = 309;
inline constexpr Code kDeviceLength = 310;
inline constexpr Code kDeviceOrdLength = 311;
inline constexpr Code kNoInteger = 312;
// The numbers jump from 312 to 346 here. Code 320, for example, has no text.
inline constexpr Code kNoWindow = 346;
inline constexpr Code kCreateWindow = 347;
inline constexpr Code kFileRead = 348;
inline constexpr Code kFileWrite = 349;
inline constexpr Code kNoIdentity = 350;
}  // namespace err

}  // namespace cinelark::mci
