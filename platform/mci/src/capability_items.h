// Every item of the `capability` verb, declared once, with the answer of each device
// type: ROW(item, phrase, digitalvideo, waveaudio, cdaudio). An answer is the reply
// text; "?" means the device answers from its media (mpegvideo: "has video" and
// "maximum play rate"); nullptr means the item is not one of that type's (274).
// mpegvideo and avivideo are digital-video devices.
#pragma once

// NOLINTBEGIN(bugprone-macro-parentheses): the columns are names and texts, not values.
#define CINELARK_MCI_CAPABILITY_ITEMS(ROW)                                \
  ROW(kCanEject, "can eject", "false", "false", "true")                   \
  ROW(kCanPlay, "can play", "true", "true", "false")                      \
  ROW(kCanRecord, "can record", "false", "true", "false")                 \
  ROW(kCanSave, "can save", "false", "true", "false")                     \
  ROW(kCompoundDevice, "compound device", "true", "true", "false")        \
  ROW(kDeviceType, "device type", "digitalvideo", "waveaudio", "cdaudio") \
  ROW(kHasAudio, "has audio", "true", "true", "true")                     \
  ROW(kHasVideo, "has video", "?", "false", "false")                      \
  ROW(kUsesFiles, "uses files", "true", "true", "false")                  \
  ROW(kCanFreeze, "can freeze", "false", nullptr, nullptr)                \
  ROW(kCanLock, "can lock", "false", nullptr, nullptr)                    \
  ROW(kCanReverse, "can reverse", "false", nullptr, nullptr)              \
  ROW(kCanStretch, "can stretch", "true", nullptr, nullptr)               \
  ROW(kCanStretchInput, "can stretch input", "false", nullptr, nullptr)   \
  ROW(kCanTest, "can test", "true", nullptr, nullptr)                     \
  ROW(kHasStill, "has still", "false", nullptr, nullptr)                  \
  ROW(kMaximumPlayRate, "maximum play rate", "?", nullptr, nullptr)       \
  ROW(kMinimumPlayRate, "minimum play rate", "0", nullptr, nullptr)       \
  ROW(kUsesPalettes, "uses palettes", "false", nullptr, nullptr)          \
  ROW(kWindows, "windows", "1", nullptr, nullptr)                         \
  ROW(kInputs, "inputs", nullptr, "1", nullptr)                           \
  ROW(kOutputs, "outputs", nullptr, "1", nullptr)
// NOLINTEND(bugprone-macro-parentheses)
