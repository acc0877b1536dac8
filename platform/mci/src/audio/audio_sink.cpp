#include "audio_sink.h"

#include <algorithm>
#include <array>

namespace cinelark::mci::audio {
namespace {

constexpr std::int32_t kMaxVolume = 1000;

// Makes `row` a GstValueArray of `values`: one row of audiomixmatrix's matrix, whose
// cells are doubles in -1..1.
void FillRow(GValue* row, std::initializer_list<double> values) {
  g_value_init(row, GST_TYPE_ARRAY);
  for (double v : values) {
    GValue cell = G_VALUE_INIT;
    g_value_init(&cell, G_TYPE_DOUBLE);
    g_value_set_double(&cell, v);
    gst_value_array_append_and_take_value(row, &cell);
  }
}

// Sets audiomixmatrix's 2x2 matrix to diag(left, right): no crosstalk.
void SetDiagonal(GstElement* matrix, double left, double right) {
  GValue rows = G_VALUE_INIT;
  g_value_init(&rows, GST_TYPE_ARRAY);
  GValue row = G_VALUE_INIT;
  FillRow(&row, {left, 0.0});
  gst_value_array_append_and_take_value(&rows, &row);
  GValue row2 = G_VALUE_INIT;
  FillRow(&row2, {0.0, right});
  gst_value_array_append_and_take_value(&rows, &row2);
  g_object_set_property(G_OBJECT(matrix), "matrix", &rows);
  g_value_unset(&rows);
}

struct Piece {
  const char* factory;
  const char* name;
};

// The chain in front of the sink, in order; "caps" is the stereo F32 capsfilter.
constexpr std::array<Piece, 5> kChain{{
    {"audioconvert", "convert-in"},
    {"capsfilter", "stereo"},
    {"audiomixmatrix", "gains"},
    {"audioconvert", "convert-out"},
    {"audioresample", "resample"},
}};

// An audio sink that slaves to the pipeline's clock reads the sound server's stream time
// on every buffer, also in the moment after an uncork when PulseAudio 16's client library
// can report a time centuries ahead; the sink would then write its samples that far
// ahead and never drain. Without slaving it reads that time once per playback start,
// while its stream is still corked, and then plays at the device's own rate.
void StopSlaving(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (!GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK)) return;
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(element), "slave-method")) return;
  gst_util_set_object_arg(G_OBJECT(element), "slave-method", "none");
}

GstElement* MakeSink(GstElement* sink, std::string& error) {
  if (sink) return sink;
  GstElement* made = gst_element_factory_make("autoaudiosink", "sink");
  if (!made) error = "the GStreamer element autoaudiosink is not installed";
  return made;
}

}  // namespace

std::unique_ptr<AudioSink> AudioSink::Create(std::string& error, GstElement* sink) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GstElement* bin = gst_bin_new("cinelark-audio-sink");
  gst_object_ref_sink(bin);
  // Also reaches the sink autoaudiosink picks when it leaves NULL.
  g_signal_connect(bin, "deep-element-added", G_CALLBACK(StopSlaving), nullptr);
  std::array<GstElement*, kChain.size() + 1> elements{};
  for (std::size_t i = 0; i < kChain.size(); ++i) {
    elements[i] = gst_element_factory_make(kChain[i].factory, kChain[i].name);
    if (!elements[i]) {
      error = std::string("the GStreamer element ") + kChain[i].factory + " is not installed";
      for (std::size_t j = 0; j < i; ++j) gst_object_unref(elements[j]);
      if (sink) gst_object_unref(gst_object_ref_sink(sink));
      gst_object_unref(bin);
      return nullptr;
    }
  }
  elements.back() = MakeSink(sink, error);
  if (!elements.back()) {
    for (std::size_t j = 0; j < kChain.size(); ++j) gst_object_unref(elements[j]);
    gst_object_unref(bin);
    return nullptr;
  }
  for (GstElement* e : elements) gst_bin_add(GST_BIN(bin), e);  // takes the floating refs

  GstCaps* caps = gst_caps_from_string(
      "audio/x-raw,format=F32LE,channels=2,channel-mask=(bitmask)0x3,layout=interleaved");
  g_object_set(elements[1], "caps", caps, nullptr);
  gst_caps_unref(caps);
  GstElement* matrix = elements[2];
  g_object_set(matrix, "in-channels", 2u, "out-channels", 2u, "channel-mask",
               static_cast<guint64>(0x3), nullptr);
  // In manual mode audiomixmatrix refuses every format until it has a matrix, so it
  // needs one before it is linked.
  SetDiagonal(matrix, 1.0, 1.0);

  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    if (!gst_element_link(elements[i], elements[i + 1])) {
      error = std::string("cannot link ") + GST_ELEMENT_NAME(elements[i]) + " to " +
              GST_ELEMENT_NAME(elements[i + 1]);
      gst_object_unref(bin);
      return nullptr;
    }
  }
  GstPad* target = gst_element_get_static_pad(elements[0], "sink");
  GstPad* ghost = gst_ghost_pad_new("sink", target);
  gst_object_unref(target);
  gst_element_add_pad(bin, ghost);

  return std::unique_ptr<AudioSink>(new AudioSink(bin, matrix));
}

AudioSink::AudioSink(GstElement* bin, GstElement* matrix) : bin_(bin), matrix_(matrix) {}

AudioSink::~AudioSink() { gst_object_unref(bin_); }

GstElement* AudioSink::Bin() const { return bin_; }

void AudioSink::SetVolume(Channel channel, std::int32_t volume) {
  const std::int32_t clamped = std::clamp(volume, 0, kMaxVolume);
  std::lock_guard lock(mutex_);
  switch (channel) {
    case Channel::kAll:
      master_ = clamped;
      break;
    case Channel::kLeft:
      left_ = clamped;
      break;
    case Channel::kRight:
      right_ = clamped;
      break;
  }
  ApplyLocked();
}

std::int32_t AudioSink::Volume(Channel channel) const {
  std::lock_guard lock(mutex_);
  switch (channel) {
    case Channel::kLeft:
      return left_;
    case Channel::kRight:
      return right_;
    case Channel::kAll:
      break;
  }
  return master_;
}

void AudioSink::SetOn(Channel channel, bool on) {
  std::lock_guard lock(mutex_);
  if (channel != Channel::kRight) left_on_ = on;
  if (channel != Channel::kLeft) right_on_ = on;
  ApplyLocked();
}

bool AudioSink::On(Channel channel) const {
  std::lock_guard lock(mutex_);
  switch (channel) {
    case Channel::kLeft:
      return left_on_;
    case Channel::kRight:
      return right_on_;
    case Channel::kAll:
      break;
  }
  return left_on_ || right_on_;
}

double AudioSink::Gain(Channel channel) const {
  std::lock_guard lock(mutex_);
  const double master = master_ / double{kMaxVolume};
  const double left = left_on_ ? left_ / double{kMaxVolume} : 0.0;
  const double right = right_on_ ? right_ / double{kMaxVolume} : 0.0;
  switch (channel) {
    case Channel::kLeft:
      return master * left;
    case Channel::kRight:
      return master * right;
    case Channel::kAll:
      break;
  }
  return master;
}

// Called with mutex_ held, so two setters on different threads cannot apply their
// matrices in the opposite order to their state changes.
void AudioSink::ApplyLocked() {
  const double master = master_ / double{kMaxVolume};
  const double left = left_on_ ? master * left_ / double{kMaxVolume} : 0.0;
  const double right = right_on_ ? master * right_ / double{kMaxVolume} : 0.0;
  SetDiagonal(matrix_, left, right);
}

}  // namespace cinelark::mci::audio
