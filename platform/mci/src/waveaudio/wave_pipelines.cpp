/*
 * Runs the GStreamer pipelines behind the wave device: decoding a file into a Sound, playing a
 * range of a Sound, and recording from the sound server into a byte buffer. A Stream owns each
 * pipeline and turns its bus messages into flags that threads can wait on, and Running passes
 * these on to the device. For playing and recording the samples move in callbacks, Feed handing
 * out frames when the source asks and Capture collecting them as they arrive. The callbacks hold
 * raw pointers, so the pipeline has to be stopped before Feed or Capture goes away.
 */
#include "wave_pipelines.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "audio_sink.h"
#include "owned.h"

namespace cinelark::mci::wave {

using namespace std::chrono_literals;
using gst::Owned;
using gst::Sunk;

// One pipeline, its bus read by a sync handler, and the flags the device waits on.
class Stream {
 public:
  explicit Stream(GstElement* pipeline) : pipeline_(Sunk(pipeline)) {
    // The system clock, as the mpegvideo device uses: an audio sink's clock can jump
    // just after a stream starts (see audio_sink.h).
    const Owned<GstClock> clock{gst_system_clock_obtain()};
    gst_pipeline_use_clock(GST_PIPELINE(pipeline_.get()), clock.get());
    const Owned<GstBus> bus{gst_element_get_bus(pipeline_.get())};
    // A sync handler runs in whichever thread posts the message, so no main loop is needed. It is
    // given the bare `this`, which is why a Stream must stay at one address.
    gst_bus_set_sync_handler(bus.get(), &Stream::OnMessage, this, nullptr);
  }
  ~Stream() {
    // Going to NULL first stops the streaming threads; the handler, which uses this object, is
    // taken off the bus after that.
    gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
    const Owned<GstBus> bus{gst_element_get_bus(pipeline_.get())};
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  GstElement* Element() const { return pipeline_.get(); }

  // Starts (or pauses) and waits, bounded, for the change to be done.
  bool Run(GstState state, std::chrono::milliseconds bound) {
    if (gst_element_set_state(Element(), state) == GST_STATE_CHANGE_FAILURE) return false;
    // A state change may go on in the background after set_state() returns; this waits for it up
    // to `bound`.
    const GstStateChangeReturn result = gst_element_get_state(
        Element(), nullptr, nullptr, static_cast<GstClockTime>(bound.count()) * GST_MSECOND);
    // Running out of time is not a failure here: the result is then still "async" and counts as
    // started. Only a refused change or an error seen on the bus gives false.
    return result != GST_STATE_CHANGE_FAILURE && !Failed();
  }

  void End(bool failed) {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      // A failure sticks: an end-of-stream that follows an error does not clear it.
      failed_ = failed_ || failed;
    }
    changed_.notify_all();
  }
  // Only marks the stream for its waiters; the pipeline goes on and Ended() keeps its answer.
  void Interrupt() {
    {
      std::lock_guard lock(mutex_);
      interrupted_ = true;
    }
    changed_.notify_all();
  }
  bool Ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  bool Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  bool Interrupted() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
  }
  void WaitForEnd(std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so an end that came before the call is not missed,
    // and a wake-up without cause goes back to waiting.
    changed_.wait_for(lock, bound, [this] { return ended_ || interrupted_; });
  }

 private:
  static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer self) {
    const Owned<GstMessage> dropped{message};  // a sync handler that drops owns it
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) static_cast<Stream*>(self)->End(false);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) static_cast<Stream*>(self)->End(true);
    // Nothing reads the bus queue, so each message is dropped once it has been looked at; passing
    // them on would pile them up.
    return GST_BUS_DROP;
  }

  Owned<GstElement> pipeline_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool ended_ = false, failed_ = false, interrupted_ = false;
};

namespace {

constexpr auto kStartBound = 3000ms;

Owned<GstCaps> CapsOf(const PcmFormat& format) {
  // 8-bit samples are unsigned and wider ones signed little-endian, as in a WAV file. S24LE is the
  // packed form of 3 bytes a sample, which matches the block size ReadFormat() asks for.
  GstAudioFormat sample = GST_AUDIO_FORMAT_U8;
  if (format.bits_per_sample == 16) sample = GST_AUDIO_FORMAT_S16LE;
  if (format.bits_per_sample == 24) sample = GST_AUDIO_FORMAT_S24LE;
  if (format.bits_per_sample == 32) sample = GST_AUDIO_FORMAT_S32LE;
  GstAudioInfo info;
  gst_audio_info_set_format(&info, sample, format.samples_per_sec, format.channels, nullptr);
  return Owned<GstCaps>(gst_audio_info_to_caps(&info));
}

// Gives an empty pointer and sets `error` when the element is missing. Callers may pass that null
// on to Chain(), which then returns false and leaves this message in place.
Owned<GstElement> Make(const char* factory, std::string& error) {
  Owned<GstElement> element = Sunk(gst_element_factory_make(factory, nullptr));
  if (!element) error = std::string("the GStreamer element ") + factory + " is not installed";
  return element;
}

// Adds `elements` (all made, or false) to `bin` and links them in order. The bin takes
// references of its own; the caller keeps (and releases) its own.
bool Chain(GstElement* bin, std::initializer_list<GstElement*> elements, std::string& error) {
  GstElement* before = nullptr;
  for (GstElement* element : elements) {
    if (!element) return false;
    gst_bin_add(GST_BIN(bin), element);
    if (before && !gst_element_link(before, element)) {
      error = "the audio elements cannot be linked";
      return false;
    }
    before = element;
  }
  return true;
}

// The GStreamer helper multiplies in more than 64 bits, so long times do not overflow. The result
// is rounded down: 2 s at 11025 Hz is 22050 frames.
std::int64_t FramesIn(GstClockTime time, std::int32_t rate) {
  return static_cast<std::int64_t>(
      gst_util_uint64_scale(time, static_cast<guint64>(rate), GST_SECOND));
}

GstClockTime TimeOf(std::int64_t frames, std::int32_t rate) {
  return gst_util_uint64_scale(static_cast<guint64>(frames), GST_SECOND,
                               static_cast<guint64>(rate));
}

}  // namespace

// ---- what players and recorders share ---------------------------------------------------

Running::Running(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}
Running::~Running() = default;
// Destroying the Stream shuts its pipeline down, so no callback runs afterwards. The other methods
// here use stream_ unchecked and must not be called after this.
void Running::Stop() { stream_.reset(); }

bool Running::SetPaused(bool paused) {
  return stream_->Run(paused ? GST_STATE_PAUSED : GST_STATE_PLAYING, kStartBound);
}

bool Running::Ended() const { return stream_->Ended(); }
bool Running::Failed() const { return stream_->Failed(); }
bool Running::Interrupted() const { return stream_->Interrupted(); }
void Running::WaitForEnd(std::chrono::milliseconds bound) const { stream_->WaitForEnd(bound); }
void Running::Interrupt() { stream_->Interrupt(); }

// ---- decoding ------------------------------------------------------------------------

Code DecodeFile(const std::string& path, Sound& sound) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  GError* error = nullptr;
  // The file name is set as a property, never written into the description.
  GstElement* pipeline = gst_parse_launch(
      "filesrc name=in ! decodebin ! audioconvert ! "
      "audio/x-raw,format=S16LE,layout=interleaved ! appsink name=out sync=false",
      &error);
  // The parser can report an error and still return a pipeline, so the message is dropped and the
  // checks below decide.
  g_clear_error(&error);
  if (!pipeline) return err::kInvalidFile;
  // From here on the Stream owns the pipeline, and every way out of the function shuts it down.
  Stream stream(pipeline);
  const Owned<GstElement> source{gst_bin_get_by_name(GST_BIN(pipeline), "in")};
  const Owned<GstElement> out{gst_bin_get_by_name(GST_BIN(pipeline), "out")};
  const bool linked = source != nullptr && out != nullptr;
  if (source) g_object_set(source.get(), "location", path.c_str(), nullptr);
  Code code = err::kInvalidFile;
  if (linked &&
      gst_element_set_state(stream.Element(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
    sound = {};
    bool have_format = false;
    auto last_progress = std::chrono::steady_clock::now();
    // The 5 s count from the last sample, not from the start, so a long file is not cut off while
    // data keeps coming. Giving up leaves `code` at kInvalidFile.
    while (!stream.Failed() && std::chrono::steady_clock::now() - last_progress < 5s) {
      GstSample* pulled = nullptr;
      g_signal_emit_by_name(out.get(), "try-pull-sample",
                            static_cast<GstClockTime>(100 * GST_MSECOND), &pulled);
      const Owned<GstSample> sample{pulled};
      // No sample can mean either that the 100 ms ran out or that the stream is over; the "eos"
      // property tells the two apart. An end before any format was seen is an invalid file.
      if (!sample) {
        gboolean eos = FALSE;
        g_object_get(out.get(), "eos", &eos, nullptr);
        if (eos) {
          code = have_format ? err::kOk : err::kInvalidFile;
          break;
        }
        continue;
      }
      last_progress = std::chrono::steady_clock::now();
      if (!have_format) {
        GstAudioInfo info;
        if (gst_audio_info_from_caps(&info, gst_sample_get_caps(sample.get()))) {
          // The depth is fixed at 16 because the pipeline's caps ask for S16LE; channels and rate
          // are the file's own.
          sound.format = {GST_AUDIO_INFO_CHANNELS(&info), GST_AUDIO_INFO_RATE(&info), 16};
          have_format = true;
        }
      }
      GstMapInfo map;
      GstBuffer* buffer = gst_sample_get_buffer(sample.get());
      if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // `code` doubles as the stop flag: the block that would pass the limit is not added, and
        // the loop is left only after the buffer has been unmapped.
        if (sound.data.size() + map.size > kMaxSoundBytes) code = err::kOutOfMemory;
        if (code != err::kOutOfMemory) {
          sound.data.insert(sound.data.end(), map.data, map.data + map.size);
        }
        gst_buffer_unmap(buffer, &map);
      }
      if (code == err::kOutOfMemory) break;
    }
  }
  if (code == err::kOk) {
    // Makes the size a multiple of the frame size, which code that divides by BlockAlign() counts
    // on.
    sound.data.resize(static_cast<std::size_t>(sound.Frames() * sound.format.BlockAlign()));
  }
  return code;
}

// ---- playing ---------------------------------------------------------------------------

struct Player::Feed {
  Feed(const Sound& played, std::int64_t first, std::int64_t end)
      : sound(played), from(first), to(end), next(first) {}

  // Held by reference: the sound must outlive the player and stay unchanged while it plays.
  const Sound& sound;
  std::int64_t from, to;
  std::mutex mutex;
  std::int64_t next;  // the next frame to hand to the pipeline

  static void NeedData(GstElement* source, guint, gpointer self) {
    auto* feed = static_cast<Feed*>(self);
    const PcmFormat& f = feed->sound.format;
    std::lock_guard lock(feed->mutex);
    // Hands out a tenth of a second at a time, 1102 frames at 11025 Hz, and less for the last
    // block. When `next` has reached `to` the count is 0 and the stream is ended; for an empty
    // range that is the very first request.
    const std::int64_t count =
        std::min<std::int64_t>(feed->to - feed->next, std::max(f.samples_per_sec / 10, 1));
    GstFlowReturn result = GST_FLOW_OK;
    if (count <= 0) {
      g_signal_emit_by_name(source, "end-of-stream", &result);
      return;
    }
    const auto align = static_cast<std::size_t>(f.BlockAlign());
    // The block is copied, so the buffer does not point into the sound once it is on its way
    // through the pipeline.
    const Owned<GstBuffer> buffer{gst_buffer_new_memdup(
        feed->sound.data.data() + static_cast<std::size_t>(feed->next) * align,
        static_cast<std::size_t>(count) * align)};
    // Time runs from 0 at `from`, not from the start of the sound; Player::Position() adds `from`
    // back.
    GST_BUFFER_PTS(buffer.get()) = TimeOf(feed->next - feed->from, f.samples_per_sec);
    // Taken as the difference of two times worked out from `from`, so each block ends exactly
    // where the next begins and rounding does not add up.
    GST_BUFFER_DURATION(buffer.get()) =
        TimeOf(feed->next - feed->from + count, f.samples_per_sec) - GST_BUFFER_PTS(buffer.get());
    feed->next += count;
    // The signal takes a reference of its own.
    g_signal_emit_by_name(source, "push-buffer", buffer.get(), &result);
  }
};

Player::Player(std::unique_ptr<Stream> stream, std::unique_ptr<Feed> feed)
    : Running(std::move(stream)), feed_(std::move(feed)) {}

// feed_ belongs to the derived class and would be destroyed before the base's stream_, while
// NeedData() could still be using it. Stop() turns that order round.
Player::~Player() { Stop(); }

std::unique_ptr<Player> Player::Start(const Sound& sound, std::int64_t from, std::int64_t to,
                                      std::string& error) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  // Made before the stream, so on an early return the stream is destroyed first and the feed
  // outlives its callbacks.
  auto feed = std::make_unique<Feed>(sound, from, to);
  auto stream = std::make_unique<Stream>(gst_pipeline_new(nullptr));
  const Owned<GstElement> source = Make("appsrc", error);
  if (!source) return nullptr;
  g_object_set(source.get(), "caps", CapsOf(sound.format).get(), "format", GST_FORMAT_TIME,
               "emit-signals", TRUE, nullptr);
  // The raw pointer stays valid when `feed` is moved into the Player, since the object itself does
  // not move.
  g_signal_connect(source.get(), "need-data", G_CALLBACK(&Feed::NeedData), feed.get());
  auto sink = audio::AudioSink::Create(error);
  if (!sink) return nullptr;
  // The converter is a temporary that lives until the whole condition has been evaluated; by then
  // the bin holds its own reference.
  if (!Chain(stream->Element(), {source.get(), Make("audioconvert", error).get(), sink->Bin()},
             error)) {
    return nullptr;
  }
  // The bin keeps the sink bin alive; the AudioSink object is only its volume control.
  std::unique_ptr<Player> player(new Player(std::move(stream), std::move(feed)));
  if (!player->stream_->Run(GST_STATE_PLAYING, kStartBound)) {
    error = "the sound output does not start";
    return nullptr;
  }
  return player;
}

std::int64_t Player::Position() const {
  // After the end the pipeline is not asked any more; the answer is the end of the range.
  if (stream_->Ended()) return feed_->to;
  gint64 time = 0;
  if (!gst_element_query_position(stream_->Element(), GST_FORMAT_TIME, &time) || time < 0) {
    return feed_->from;
  }
  // With `from` at 22050 and 1 s played at 11025 Hz this gives 33075. The clamp keeps a clock that
  // runs a little past the last sample inside the range.
  const std::int64_t at =
      feed_->from + FramesIn(static_cast<GstClockTime>(time), feed_->sound.format.samples_per_sec);
  return std::clamp(at, feed_->from, feed_->to);
}

std::vector<std::int32_t> Player::Peaks() const {
  const std::int64_t at = Position();
  // Looks at the twentieth of a second that starts at the position being heard, 551 frames at
  // 11025 Hz.
  return feed_->sound.Peaks(at, at + feed_->sound.format.samples_per_sec / 20);
}

// ---- recording -------------------------------------------------------------------------

struct Recorder::Capture {
  PcmFormat format;
  // In frames, while `room` is in bytes; NewSample() converts before it compares them. Without a
  // limit only `room` ends the recording.
  std::optional<std::int64_t> limit;
  std::size_t room = 0;  // bytes
  // Borrowed from the Recorder, which destroys the Stream before this object.
  Stream* stream = nullptr;
  mutable std::mutex mutex;
  std::vector<std::uint8_t> data;
  std::vector<std::int32_t> peaks;

  std::int64_t FramesLocked() const {
    return static_cast<std::int64_t>(data.size()) / format.BlockAlign();
  }

  static GstFlowReturn NewSample(GstElement* sink, gpointer self) {
    auto* capture = static_cast<Capture*>(self);
    GstSample* pulled = nullptr;
    g_signal_emit_by_name(sink, "pull-sample", &pulled);
    const Owned<GstSample> sample{pulled};
    if (!sample) return GST_FLOW_EOS;
    bool full = false;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      std::lock_guard lock(capture->mutex);
      std::size_t size = map.size;
      const auto align = static_cast<std::size_t>(capture->format.BlockAlign());
      std::size_t room = capture->room;
      if (capture->limit) room = std::min(room, static_cast<std::size_t>(*capture->limit) * align);
      // What is left after the bytes already stored; the min() keeps it from wrapping below 0. A
      // limit of 1000 frames of 4 bytes with 3900 bytes stored leaves 100, so of 400 arriving
      // bytes 100 are kept and the recording is full.
      room -= std::min(room, capture->data.size());
      // An exact fit counts as full, so the recording ends now and not one buffer later. A limit
      // of 0 ends at the first buffer with nothing kept.
      full = size >= room;
      size = std::min(size, room);
      capture->data.insert(capture->data.end(), map.data, map.data + size);
      // Measured over the whole buffer, including a part that no longer fitted, and replaced with
      // every buffer: the level is that of the latest input.
      capture->peaks = PeaksOf(capture->format, map.data, map.size);
      gst_buffer_unmap(buffer, &map);
    }
    if (!full) return GST_FLOW_OK;
    // Sets the end directly, so waiters need not depend on an end-of-stream message. The capture's
    // mutex has been released by now.
    capture->stream->End(false);
    return GST_FLOW_EOS;
  }
};

Recorder::Recorder(std::unique_ptr<Stream> stream, std::unique_ptr<Capture> capture)
    : Running(std::move(stream)), capture_(std::move(capture)) {}

Recorder::~Recorder() { Stop(); }

std::unique_ptr<Recorder> Recorder::Start(const PcmFormat& format,
                                          std::optional<std::int64_t> limit, std::size_t room,
                                          std::string& error) {
  if (!gst_is_initialized()) gst_init(nullptr, nullptr);
  auto capture = std::make_unique<Capture>();
  capture->format = format;
  capture->limit = limit;
  capture->room = room;
  auto stream = std::make_unique<Stream>(gst_pipeline_new(nullptr));
  capture->stream = stream.get();
  const Owned<GstElement> source = Make("pulsesrc", error);
  const Owned<GstElement> filter = Make("capsfilter", error);
  const Owned<GstElement> sink = Make("appsink", error);
  // The caps filter sits right before the sink, so the bytes that arrive are already in the
  // sound's own format and can be merged as they are.
  if (filter) g_object_set(filter.get(), "caps", CapsOf(format).get(), nullptr);
  if (source) g_object_set(source.get(), "client-name", "Cinelark", nullptr);
  if (sink) {
    // With "sync" off, samples are handed over as they arrive instead of being held until their
    // time on the clock.
    g_object_set(sink.get(), "emit-signals", TRUE, "sync", FALSE, nullptr);
    g_signal_connect(sink.get(), "new-sample", G_CALLBACK(&Capture::NewSample), capture.get());
  }
  if (!Chain(stream->Element(),
             {source.get(), Make("audioconvert", error).get(), Make("audioresample", error).get(),
              filter.get(), sink.get()},
             error)) {
    return nullptr;
  }
  std::unique_ptr<Recorder> recorder(new Recorder(std::move(stream), std::move(capture)));
  if (!recorder->stream_->Run(GST_STATE_PLAYING, kStartBound)) {
    error = "the sound server's input does not start";
    return nullptr;
  }
  return recorder;
}

std::int64_t Recorder::Frames() const {
  std::lock_guard lock(capture_->mutex);
  return capture_->FramesLocked();
}

std::vector<std::int32_t> Recorder::Peaks() const {
  std::lock_guard lock(capture_->mutex);
  // Before the first buffer there is one 0 for each channel, so the caller can tell mono from
  // stereo from the start.
  return capture_->peaks.empty()
             ? std::vector<std::int32_t>(static_cast<std::size_t>(capture_->format.channels), 0)
             : capture_->peaks;
}

std::vector<std::uint8_t> Recorder::Take() {
  // Has to come before the lock: shutting down waits for the streaming thread, which may be in
  // NewSample() waiting for this same mutex.
  gst_element_set_state(stream_->Element(), GST_STATE_NULL);
  std::lock_guard lock(capture_->mutex);
  std::vector<std::uint8_t> data = std::move(capture_->data);
  // Input may stop in the middle of a frame: with 4-byte frames, 4098 bytes are cut to 4096. The
  // buffer has been moved out, so a recorder can be emptied this way only once.
  data.resize(data.size() - data.size() % static_cast<std::size_t>(capture_->format.BlockAlign()));
  return data;
}

}  // namespace cinelark::mci::wave
