#include "audio_sink.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "owned.h"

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

// ---- losing and regaining the sound server -------------------------------------
//
// When the sound server goes away, the output sink posts an error and fails every
// buffer, and playbin would stop. The bin keeps that from the pipeline: the output's
// errors never leave the bin, a flush lets go of the buffer the failed sink holds, and
// on the streaming thread, as soon as that buffer is out (or before the next one goes
// in), the bin swaps the sink for a fakesink that keeps to the clock, as autoaudiosink
// does when there is no server at all, so playback goes on in real time.
// While it discards, the bin tries every kRetryInterval to make a sink of the lost
// kind that reaches the server; once one does, it takes the fakesink's place and the
// audio is heard again. Swaps happen only on the streaming thread between two buffers,
// with the ghost pad's stream lock held, so no buffer is ever inside the output then.
//
// A server that goes while nothing plays (the device paused or stopped) leaves the
// output's stream dead without a word. Such an output must never render again: the
// audio base sink starts its ring buffer at the first render after a pause with its
// object lock held, and pulsesink, failing to uncork the dead stream, posts an error
// there, which needs that same lock and so blocks the streaming thread for good. So
// before the first buffer after a flush (every play starts with a flushing seek) the
// bin asks the output's sink for its stream volume and time, which makes a sink of a
// dead server post its error; the bin then swaps in the discarding sink before the
// buffer goes on, and tries the server at once (it may have restarted already). A
// server that goes between that buffer and the start of the play is not caught.
//
// Without a server when the device opened, autoaudiosink has fallen back to a
// discarding sink of its own. The bin sees that at the first buffer and from then on
// tries the kind of sink autoaudiosink tries first, as after a loss.

constexpr gint64 kRetryInterval = G_USEC_PER_SEC / 2;
constexpr const char* kOutputName = "sink";

struct Output {
  GstElement* bin = nullptr;   // borrowed: the bin owns this record
  GstElement* feed = nullptr;  // the chain's last element, owned by the bin
  bool own = false;            // the output is the bin's own autoaudiosink, not a given sink
  std::atomic<bool> failed{false};
  std::atomic<bool> check{true};  // look at the output before the next buffer
  std::mutex mutex;               // guards lost_factory
  std::string lost_factory;       // the kind of sink that lost its server; "" for none
  bool discarding = false;        // the output is the stand-in fakesink
  gint64 next_try = 0;            // monotonic time of the next try to reach the server
};

constexpr const char* kOutputKey = "cinelark-output";

Output* OutputOf(GstElement* bin) {
  return static_cast<Output*>(g_object_get_data(G_OBJECT(bin), kOutputKey));
}

// The child of `bin` that `object` is or lies inside, or null.
GstObject* ChildOf(GstElement* bin, GstObject* object) {
  while (object) {
    GstObject* parent = GST_OBJECT_PARENT(object);
    if (parent == GST_OBJECT(bin)) return object;
    object = parent;
  }
  return nullptr;
}

// Lets a buffer that waits inside the failed sink return. Only a flush: a state change
// here would race the streaming thread, which may be posting an error from inside the
// sink right now; the sink is taken down on that thread once the buffer is out.
void FlushFailedOutput(GstElement* sink, gpointer) {
  if (gst::Owned<GstPad> pad{gst_element_get_static_pad(sink, "sink")}) {
    gst_pad_send_event(pad.get(), gst_event_new_flush_start());
  }
}

// Errors of the output sink stay in the bin and mark it failed; everything else goes
// the bin's usual way.
GstBusSyncReply OnChildMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* output = static_cast<Output*>(data);
  gst::Owned<GstMessage> owned{message};  // this handler drops it or hands it on
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GstObject* child = ChildOf(output->bin, GST_MESSAGE_SRC(message));
    if (child && g_strcmp0(GST_OBJECT_NAME(child), kOutputName) == 0) {
      if (GstElementFactory* f = gst_element_get_factory(GST_ELEMENT(GST_MESSAGE_SRC(message)))) {
        std::lock_guard lock(output->mutex);
        if (output->lost_factory.empty()) output->lost_factory = GST_OBJECT_NAME(f);
      }
      // The failed sink may hold the streaming thread (it waits as if paused).
      if (!output->failed.exchange(true)) {
        gst_element_call_async(GST_ELEMENT(child), FlushFailedOutput, nullptr, nullptr);
      }
      return GST_BUS_DROP;
    }
  }
  GstBinClass* klass = GST_BIN_GET_CLASS(output->bin);
  if (klass->handle_message) {
    klass->handle_message(GST_BIN(output->bin), owned.release());  // takes it
  }
  return GST_BUS_DROP;
}

// Hands a sink the stream's sticky events (caps, segment) at once: a sink without a
// segment answers 0 to a position query, which would be the play's position until the
// next buffer reaches the new output.
gboolean SendSticky(GstPad*, GstEvent** event, gpointer sink_pad) {
  gst_pad_send_event(static_cast<GstPad*>(sink_pad), gst_event_ref(*event));
  return TRUE;
}

// Puts `sink` in place of the bin's output and brings it to the bin's state. The new
// sink starts without waiting for a preroll buffer (the pipeline is already past its
// preroll), and waits for one again from then on.
bool ReplaceOutput(Output& output, GstElement* sink) {
  GstBin* bin = GST_BIN(output.bin);
  if (gst::Owned<GstElement> old{gst_bin_get_by_name(bin, kOutputName)}) {
    gst_element_unlink(output.feed, old.get());
    gst_element_set_locked_state(old.get(), TRUE);
    gst_element_set_state(old.get(), GST_STATE_NULL);
    gst_bin_remove(bin, old.get());
  }
  gst_object_set_name(GST_OBJECT(sink), kOutputName);
  const bool waits = g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "async") != nullptr;
  if (waits) g_object_set(sink, "async", FALSE, nullptr);
  gst_bin_add(bin, sink);  // takes the floating reference; copies the clock and base time
  const bool linked = gst_element_link(output.feed, sink);
  const bool started = linked && gst_element_sync_state_with_parent(sink);
  if (started) {
    const gst::Owned<GstPad> from{gst_element_get_static_pad(output.feed, "src")};
    const gst::Owned<GstPad> to{gst_element_get_static_pad(sink, "sink")};
    if (from && to) gst_pad_sticky_events_foreach(from.get(), SendSticky, to.get());
  }
  if (waits) g_object_set(sink, "async", TRUE, nullptr);
  return started;
}

GstElement* MakeDiscardingSink() {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

// A sink of the lost kind that reaches the server now, or null.
gst::Owned<GstElement> TryServer(const std::string& factory) {
  gst::Owned<GstElement> sink = gst::Sunk(gst_element_factory_make(factory.c_str(), nullptr));
  if (!sink) return nullptr;
  if (gst_element_set_state(sink.get(), GST_STATE_READY) != GST_STATE_CHANGE_SUCCESS) {
    gst_element_set_state(sink.get(), GST_STATE_NULL);
    return nullptr;
  }
  return sink;  // a full reference; gst_bin_add adds the bin's
}

bool IsFakesink(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  return factory && g_strcmp0(GST_OBJECT_NAME(factory), "fakesink") == 0;
}

bool IsAudioBaseSink(GstElement* element) { return GST_IS_AUDIO_BASE_SINK(element); }

// `element` itself or the first sink inside it, at any depth, that `match` accepts; or
// null.
gst::Owned<GstElement> FindSink(GstElement* element, bool (*match)(GstElement*)) {
  if (match(element)) return gst::Owned<GstElement>(GST_ELEMENT(gst_object_ref(element)));
  if (!GST_IS_BIN(element)) return nullptr;
  gst::Owned<GstElement> found;
  GstIterator* it = gst_bin_iterate_sinks(GST_BIN(element));
  GValue item = G_VALUE_INIT;
  for (bool more = true; more && !found;) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK:
        found = FindSink(GST_ELEMENT(g_value_get_object(&item)), match);
        g_value_reset(&item);
        break;
      case GST_ITERATOR_RESYNC:
        gst_iterator_resync(it);
        break;
      default:
        more = false;
        break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return found;
}

// The kind of sink autoaudiosink tries first: the highest-ranked audio sink.
// Looked up once per process: every open of a device asks, and the list of installed
// plugins does not change while it runs.
const std::string& FirstAudioSinkKind() {
  static const std::string kKind = [] {
    GList* factories = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
    std::string kind = factories ? GST_OBJECT_NAME(factories->data) : "";
    gst_plugin_feature_list_free(factories);
    return kind;
  }();
  return kKind;
}

// The bin's own output: a sink of the kind autoaudiosink tries first, which reached its
// server here, or else autoaudiosink itself, which tries the other kinds and falls back
// to a discarding sink. autoaudiosink alone would open that first sink to test it, close
// it and open it again: a second connection to the sound server on every open, made
// while playbin goes to READY, before the file is even read. The sink opened here is
// held by `opened` until the bin takes its own reference.
GstElement* MakeOwnSink(gst::Owned<GstElement>& opened, std::string& error) {
  if (const std::string& kind = FirstAudioSinkKind(); !kind.empty()) {
    opened = TryServer(kind);
    if (opened) return opened.get();
  }
  GstElement* made = gst_element_factory_make("autoaudiosink", "sink");
  if (!made) error = "the GStreamer element autoaudiosink is not installed";
  return made;
}

// Called on the streaming thread before each buffer goes in.
void TryToRegainServer(Output& output) {
  if (!output.discarding || g_get_monotonic_time() < output.next_try) return;
  output.next_try = g_get_monotonic_time() + kRetryInterval;
  std::string factory;
  {
    std::lock_guard lock(output.mutex);
    factory = output.lost_factory;
  }
  if (factory.empty() || factory == "fakesink") return;
  gst::Owned<GstElement> sink = TryServer(factory);
  if (!sink) return;
  output.failed = false;
  if (ReplaceOutput(output, sink.get())) {
    output.discarding = false;
    std::lock_guard lock(output.mutex);
    output.lost_factory.clear();
  }
}

void DiscardFromNowOn(Output& output) {
  output.failed = false;
  if (GstElement* sink = MakeDiscardingSink(); sink && ReplaceOutput(output, sink)) {
    output.discarding = true;
    output.next_try = g_get_monotonic_time() + kRetryInterval;
  }
}

// Makes an audio sink of a sound server find out whether its server is still there; a
// sink whose server went away posts its error. Reading the stream volume is a round
// trip to the server, which fails also when the sink's connection has not yet noticed
// that the server is gone (just after it went); reading the stream time fails when
// the connection already knows.
void AskServer(GstElement* audio) {
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(audio), "volume")) {
    gdouble volume = 0;
    g_object_get(audio, "volume", &volume, nullptr);
  }
  if (const gst::Owned<GstClock> clock{gst_element_provide_clock(audio)}) {
    gst_clock_get_internal_time(clock.get());
  }
}

// Looks at the output before the first buffer after a flush (see above): a sink of a
// server that went away posts its error when asked (AskServer), and the
// discarding sink takes its place; the bin's own autoaudiosink that found no server
// counts as discarding. Either way the server is tried at once.
void CheckOutput(Output& output) {
  if (output.discarding) return;
  const gst::Owned<GstElement> sink{gst_bin_get_by_name(GST_BIN(output.bin), kOutputName)};
  if (!sink) return;
  if (output.own && FindSink(sink.get(), IsFakesink)) {
    std::string kind = FirstAudioSinkKind();
    std::lock_guard lock(output.mutex);
    output.lost_factory = std::move(kind);
    output.discarding = true;
    output.next_try = 0;
    return;
  }
  if (const gst::Owned<GstElement> audio = FindSink(sink.get(), IsAudioBaseSink)) {
    AskServer(audio.get());
  }
  if (output.failed) {
    DiscardFromNowOn(output);
    output.next_try = 0;  // the server may be back already
  }
}

GstFlowReturn ChainOne(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
  Output* output = parent ? OutputOf(GST_ELEMENT(parent)) : nullptr;
  if (!output) return gst_proxy_pad_chain_default(pad, parent, buffer);
  if (output->check.exchange(false)) CheckOutput(*output);
  if (output->failed) DiscardFromNowOn(*output);  // it failed between two buffers
  TryToRegainServer(*output);
  const GstFlowReturn result = gst_proxy_pad_chain_default(pad, parent, buffer);
  // The failed output may have taken the buffer or refused it: either way it is lost,
  // and the next one goes to the stand-in.
  if (output->failed) {
    DiscardFromNowOn(*output);
    return GST_FLOW_OK;
  }
  return result;
}

GstFlowReturn ChainList(GstPad* pad, GstObject* parent, GstBufferList* list) {
  const gst::Owned<GstBufferList> owned{list};  // a chain function owns what it is given
  GstFlowReturn result = GST_FLOW_OK;
  const guint n = gst_buffer_list_length(list);
  for (guint i = 0; i < n && result == GST_FLOW_OK; ++i) {
    result = ChainOne(pad, parent, gst_buffer_ref(gst_buffer_list_get(list, i)));
  }
  return result;
}

// A new floating ghost pad "sink" for the sink pad of `first`.
GstPad* GhostSinkPad(GstElement* first) {
  const gst::Owned<GstPad> target{gst_element_get_static_pad(first, "sink")};
  return gst_ghost_pad_new("sink", target.get());
}

// A flush through the bin: the next buffer looks at the output first.
GstPadProbeReturn OnFlush(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_FLUSH_STOP)
    return GST_PAD_PROBE_OK;
  GstObject* parent = GST_OBJECT_PARENT(pad);
  if (Output* output = parent ? OutputOf(GST_ELEMENT(parent)) : nullptr) output->check = true;
  return GST_PAD_PROBE_OK;
}

// Makes the bin survive the loss of its output's server (see above).
void WatchOutput(GstElement* bin, GstElement* feed, GstPad* ghost, bool own) {
  auto* output = new Output;
  output->bin = bin;
  output->feed = feed;
  output->own = own;
  g_object_set_data_full(G_OBJECT(bin), kOutputKey, output,
                         [](gpointer data) { delete static_cast<Output*>(data); });
  gst_bus_set_sync_handler(GST_BIN(bin)->child_bus, nullptr, nullptr, nullptr);
  gst_bus_set_sync_handler(GST_BIN(bin)->child_bus, OnChildMessage, output, nullptr);
  gst_pad_set_chain_function(ghost, ChainOne);
  gst_pad_set_chain_list_function(ghost, ChainList);
  gst_pad_add_probe(ghost, GST_PAD_PROBE_TYPE_EVENT_FLUSH, OnFlush, nullptr, nullptr);
}

}  // namespace

std::unique_ptr<AudioSink> AudioSink::Create(std::string& error, GstElement* sink) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  gst::Owned<GstElement> bin = gst::Sunk(gst_bin_new("cinelark-audio-sink"));
  // Also reaches the sink autoaudiosink picks when it leaves NULL.
  g_signal_connect(bin.get(), "deep-element-added", G_CALLBACK(StopSlaving), nullptr);
  // New elements, each held by its floating reference until the bin takes that.
  std::array<gst::Owned<GstElement>, kChain.size()> chain;
  for (std::size_t i = 0; i < kChain.size(); ++i) {
    chain[i].reset(gst_element_factory_make(kChain[i].factory, kChain[i].name));
    if (!chain[i]) {
      error = std::string("the GStreamer element ") + kChain[i].factory + " is not installed";
      gst::Sunk(sink);  // a floating given sink goes; a sink with an owner stays its owner's
      return nullptr;
    }
  }
  gst::Owned<GstElement> opened;
  GstElement* output = sink ? sink : MakeOwnSink(opened, error);
  if (!output) return nullptr;
  gst_object_set_name(GST_OBJECT(output), kOutputName);
  std::array<GstElement*, kChain.size() + 1> elements{};  // owned by the bin from here
  for (std::size_t i = 0; i < kChain.size(); ++i) elements[i] = chain[i].get();
  elements.back() = output;
  for (gst::Owned<GstElement>& piece : chain) {
    gst_bin_add(GST_BIN(bin.get()), piece.release());  // takes the floating reference
  }
  gst_bin_add(GST_BIN(bin.get()), output);  // takes a floating one, or adds its own
  opened.reset();                           // the bin holds the sink opened above

  const gst::Owned<GstCaps> caps{gst_caps_from_string(
      "audio/x-raw,format=F32LE,channels=2,channel-mask=(bitmask)0x3,layout=interleaved")};
  g_object_set(elements[1], "caps", caps.get(), nullptr);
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
      return nullptr;
    }
  }
  GstPad* ghost = GhostSinkPad(elements[0]);
  gst_element_add_pad(bin.get(), ghost);  // takes the floating reference
  WatchOutput(bin.get(), elements[kChain.size() - 1], ghost, sink == nullptr);

  return std::unique_ptr<AudioSink>(new AudioSink(std::move(bin), matrix));
}

AudioSink::AudioSink(gst::Owned<GstElement> bin, GstElement* matrix)
    : bin_(std::move(bin)), matrix_(matrix) {}

AudioSink::~AudioSink() {
  // A bin that no pipeline took (a device whose open failed after making it) still
  // holds the sink it opened, connected to the sound server: closed here, since an
  // element must be in NULL when its last reference goes. A bin still inside a pipeline
  // is the pipeline's to stop.
  if (!GST_OBJECT_PARENT(bin_.get())) gst_element_set_state(bin_.get(), GST_STATE_NULL);
}

GstElement* AudioSink::Bin() const { return bin_.get(); }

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
