// Every item of the `status` verb, declared once.
//
// A row is ROW(item, phrase, getter, form): the item's enumerator of `Item`, the words
// that name it in a command, the call on the mpegvideo device that answers it, and how
// the answer is written (mpegvideo_binding.cpp: Number, OnOff, TrueFalse, ModeWord,
// TimeFormatWord, Text). The grammar makes its `status` rows and `Item` its enumerators
// from this list, and the binding its answers, so a new item is one row here plus the
// device's getter.
//
// Items that `set` and `setaudio` share with `status` (time format, speed, volumes,
// audio, video) take their enumerators from here too.
#pragma once

// NOLINTBEGIN(bugprone-macro-parentheses): the columns are names and calls, not values.
#define CINELARK_MCI_STATUS_ITEMS(ROW)                                          \
  ROW(kMode, "mode", CurrentMode(), ModeWord)                                   \
  ROW(kReady, "ready", Ready(), TrueFalse)                                      \
  ROW(kLength, "length", Length(), Number)                                      \
  ROW(kPosition, "position", Position(), Number)                                \
  ROW(kTimeFormat, "time format", CurrentTimeFormat(), TimeFormatWord)          \
  ROW(kSpeed, "speed", Speed(), Number)                                         \
  ROW(kVolume, "volume", Volume(Channel::kAll), Number)                         \
  ROW(kLeftVolume, "left volume", Volume(Channel::kLeft), Number)               \
  ROW(kRightVolume, "right volume", Volume(Channel::kRight), Number)            \
  ROW(kAudio, "audio", AudioOn(), OnOff)                                        \
  ROW(kVideo, "video", VideoOn(), OnOff)                                        \
  ROW(kBitsPerPel, "bitsperpel", BitsPerPixel(), Number)                        \
  ROW(kFrameRate, "frame rate", FrameRate(), Number)                            \
  ROW(kNominalFrameRate, "nominal frame rate", NominalFrameRate(), Number)      \
  ROW(kMonitorInput, "monitor input", MonitorInput(), Text)                     \
  ROW(kMonitorOutput, "monitor output", MonitorOutput(), Text)                  \
  ROW(kMediaPresent, "media present", MediaPresent(), TrueFalse)                \
  ROW(kNumberOfTracks, "number of tracks", NumberOfTracks(), Number)            \
  ROW(kCurrentTrack, "current track", CurrentTrack(), Number)                   \
  ROW(kStartPosition, "start position", StartPosition(), Number)                \
  ROW(kForward, "forward", Forward(), TrueFalse)                                \
  ROW(kSeekExactly, "seek exactly", SeekExactly(), OnOff)                       \
  ROW(kMonitor, "monitor", MonitorInput(), Text)                                \
  ROW(kUnsaved, "unsaved", Unsaved(), TrueFalse)                                \
  ROW(kFramesSkipped, "frames skipped", FramesSkipped(), Number)                \
  ROW(kAudioStream, "audio stream", AudioStream(), Number)                      \
  ROW(kAudioSamplesPerSec, "audio samplespersec", AudioSamplesPerSec(), Number) \
  ROW(kAudioBitsPerSample, "audio bitspersample", AudioBitsPerSample(), Number) \
  ROW(kAudioBytesPerSec, "audio bytespersec", AudioBytesPerSec(), Number)       \
  ROW(kAudioAlignment, "audio alignment", AudioAlignment(), Number)             \
  ROW(kVideoStream, "video stream", VideoStream(), Number)                      \
  ROW(kAspect, "aspect", CurrentAspect(), AspectWord)

// The items only the waveaudio device answers (waveaudio/wave_device.h, its binding
// waveaudio_binding.cpp); `set` shares the format ones.
#define CINELARK_MCI_WAVE_STATUS_ITEMS(ROW)                              \
  ROW(kBitsPerSample, "bitspersample", Format().bits_per_sample, Number) \
  ROW(kSamplesPerSec, "samplespersec", Format().samples_per_sec, Number) \
  ROW(kChannels, "channels", Format().channels, Number)                  \
  ROW(kFormatTag, "format tag", Format().tag, TagWord)                   \
  ROW(kAlignment, "alignment", Format().block_align, Number)             \
  ROW(kBytesPerSec, "bytespersec", Format().bytes_per_sec, Number)       \
  ROW(kLevel, "level", Level(), Number)
// NOLINTEND(bugprone-macro-parentheses)
