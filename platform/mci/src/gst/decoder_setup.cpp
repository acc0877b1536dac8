#include "decoder_setup.h"

#include <gst/video/gstvideodecoder.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

#include "owned.h"

namespace cinelark::mci::gst {
namespace {

// Decoders that start a thread per core are capped: memory would grow with the core
// count for no gain in speed at the sizes played here.
constexpr gint kDecoderThreads = 4;

// Above 1080p each frame thread keeps pictures of its own alive (about 50 MB at 4K), so
// fewer threads are started there: 2 for H.264 and 3 for other codecs still decode 4K60
// at 1.5 to 2.3 times real time on a loaded machine, for about 100 MB less at the peak.
constexpr gint kLargeFramePixels = 1920 * 1088;
constexpr gint kLargeFrameThreadsH264 = 2;
constexpr gint kLargeFrameThreads = 3;

// playsink's video queue, between the decoder and the conversion, holds 3 frames. libav
// still holds most frames it gives out as references, so the decoder's base class copies
// each one, and every frame waiting in the queue is a copy of its own. Up to 1080p the
// decoder keeps ahead of the sink by several times, and one frame there is enough: an
// extra 720p device takes about 3 MB less. Above 1080p so is one for H.264 (about 25 MB
// less at 4K); other codecs keep the 3: HEVC's uneven pace at 4K makes frames late with
// fewer.
constexpr guint kShortQueue = 1;

bool IsLarge(const GstCaps* caps) {
  const GstStructure* format = gst_caps_get_structure(caps, 0);
  gint width = 0, height = 0;
  return format && gst_structure_get_int(format, "width", &width) &&
         gst_structure_get_int(format, "height", &height) &&
         static_cast<gint64>(width) * height > kLargeFramePixels;
}

bool IsH264(const GstCaps* caps) {
  return gst_structure_has_name(gst_caps_get_structure(caps, 0), "video/x-h264");
}

// The frame threads a video decoder of this format would start: the most it takes.
gint DecoderThreadsFor(const GstCaps* caps) {
  if (!IsLarge(caps)) return kDecoderThreads;
  return IsH264(caps) ? kLargeFrameThreadsH264 : kLargeFrameThreads;
}

// The fewest it takes when other decoders hold the process's threads: one decodes
// 1080p several times faster than it plays; above that, all it would start.
gint FewestDecoderThreadsFor(const GstCaps* caps) {
  const gint most = DecoderThreadsFor(caps);
  return most == kDecoderThreads ? 1 : most;
}

// The threads every open pipeline's video decoders hold, under `threads_mutex`.
std::mutex threads_mutex;
gint threads_held = 0;

bool HasProperty(GstElement* element, const char* name, GType type) {
  GParamSpec* param = g_object_class_find_property(G_OBJECT_GET_CLASS(element), name);
  return param && param->value_type == type;
}

// What a pipeline's video decoders and its video queue share: whether the video decoded
// last was H.264 (the decoder's input is set before its pictures reach the queue).
struct PipelineVideo {
  std::shared_ptr<DecoderThreadShare> share;
  std::shared_ptr<std::atomic<bool>> h264 = std::make_shared<std::atomic<bool>>(false);
};

// One video decoder's input, as its probe has seen it.
struct VideoInput {
  VideoInput(GstVideoDecoder* watched, std::shared_ptr<DecoderThreadShare> threads_from,
             std::shared_ptr<std::atomic<bool>> h264_flag)
      : decoder(watched), share(std::move(threads_from)), h264(std::move(h264_flag)) {}
  ~VideoInput() {
    if (share) share->Give(threads);
  }
  VideoInput(const VideoInput&) = delete;
  VideoInput& operator=(const VideoInput&) = delete;

  GstVideoDecoder* decoder;  // the probe goes with the decoder's pad
  // The pipeline's hold on the process's threads; none for a decoder without a
  // thread count.
  std::shared_ptr<DecoderThreadShare> share;
  gint threads = 0;                         // taken of the share
  std::shared_ptr<std::atomic<bool>> h264;  // the pipeline's
  // The start of a forward time segment whose frames before it are still coming in;
  // none once the input has reached it.
  GstClockTime drop_before = GST_CLOCK_TIME_NONE;
};

void OnCaps(VideoInput& input, GstEvent* event) {
  GstCaps* caps = nullptr;
  gst_event_parse_caps(event, &caps);
  if (caps) input.h264->store(IsH264(caps), std::memory_order_relaxed);
  // The decoder reads its thread count when its format is set, from this event.
  if (caps && input.share) {
    input.threads =
        input.share->Take(input.threads, DecoderThreadsFor(caps), FewestDecoderThreadsFor(caps));
    g_object_set(input.decoder, "max-threads", input.threads, nullptr);
  }
}

void OnSegment(VideoInput& input, GstEvent* event) {
  const GstSegment* segment = nullptr;
  gst_event_parse_segment(event, &segment);
  const bool forward = segment->format == GST_FORMAT_TIME && segment->rate > 0;
  input.drop_before = forward && segment->start > 0 ? segment->start : GST_CLOCK_TIME_NONE;
}

bool EndsBefore(const GstVideoCodecFrame& frame, GstClockTime start) {
  return GST_CLOCK_TIME_IS_VALID(frame.pts) && GST_CLOCK_TIME_IS_VALID(frame.duration) &&
         frame.pts + frame.duration <= start;
}

// Marks the frames waiting in the decoder that the segment drops. Input comes in decode
// order, so once a buffer is decoded at or after the segment start, no later frame can
// end before it.
void MarkFramesBefore(VideoInput& input, const GstBuffer& incoming) {
  GList* frames = gst_video_decoder_get_frames(input.decoder);
  for (GList* link = frames; link; link = link->next) {
    auto& frame = *static_cast<GstVideoCodecFrame*>(link->data);
    if (EndsBefore(frame, input.drop_before)) {
      // libav's frame threads clear the flag on their own threads when they take a
      // picture for the frame (gst-libav does, in its get_buffer2). An atomic OR loses
      // none of their flags; a frame they take after the mark loses it, and is copied
      // and dropped as before.
      std::atomic_ref<guint32>(frame.flags)
          .fetch_or(GST_VIDEO_CODEC_FRAME_FLAG_DECODE_ONLY, std::memory_order_relaxed);
    }
  }
  g_list_free_full(frames, reinterpret_cast<GDestroyNotify>(gst_video_codec_frame_unref));
  const GstClockTime decoded = GST_BUFFER_DTS_OR_PTS(&incoming);
  if (GST_CLOCK_TIME_IS_VALID(decoded) && decoded >= input.drop_before) {
    input.drop_before = GST_CLOCK_TIME_NONE;
  }
}

GstPadProbeReturn OnVideoInput(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto& input = *static_cast<VideoInput*>(data);
  if ((GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
    if (GST_CLOCK_TIME_IS_VALID(input.drop_before)) {
      MarkFramesBefore(input, *GST_PAD_PROBE_INFO_BUFFER(info));
    }
    return GST_PAD_PROBE_OK;
  }
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) OnCaps(input, event);
  if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) OnSegment(input, event);
  return GST_PAD_PROBE_OK;
}

void WatchVideoInput(GstVideoDecoder* decoder, std::shared_ptr<DecoderThreadShare> share,
                     std::shared_ptr<std::atomic<bool>> h264) {
  const Owned<GstPad> sink{gst_element_get_static_pad(GST_ELEMENT(decoder), "sink")};
  if (!sink) return;
  gst_pad_add_probe(
      sink.get(),
      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
      &OnVideoInput, new VideoInput(decoder, std::move(share), std::move(h264)),
      [](gpointer data) { delete static_cast<VideoInput*>(data); });
}

// playsink's video queue: the length it was made with, and the pipeline's codec.
struct VideoQueue {
  guint frames;
  std::shared_ptr<std::atomic<bool>> h264;
};

// Sets the length of playsink's video queue by the size of the frames that come in and
// the codec they were decoded from.
GstPadProbeReturn OnQueueInput(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  GstCaps* caps = nullptr;
  if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) gst_event_parse_caps(event, &caps);
  if (caps) {
    const auto& queue = *static_cast<const VideoQueue*>(data);
    const bool is_short = !IsLarge(caps) || queue.h264->load(std::memory_order_relaxed);
    g_object_set(GST_PAD_PARENT(pad), "max-size-buffers", is_short ? kShortQueue : queue.frames,
                 nullptr);
  }
  return GST_PAD_PROBE_OK;
}

bool IsVideoQueue(GstElement* element) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "queue") != 0) return false;
  const Owned<gchar> name{gst_element_get_name(element)};
  return std::strcmp(name.get(), "vqueue") == 0;
}

void WatchVideoQueue(GstElement* queue, std::shared_ptr<std::atomic<bool>> h264) {
  guint frames = 0;
  g_object_get(queue, "max-size-buffers", &frames, nullptr);
  if (frames <= kShortQueue) return;
  const Owned<GstPad> sink{gst_element_get_static_pad(queue, "sink")};
  if (!sink) return;
  gst_pad_add_probe(sink.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnQueueInput,
                    new VideoQueue{frames, std::move(h264)},
                    [](gpointer data) { delete static_cast<VideoQueue*>(data); });
}

// The handler of playbin's "element-setup" signal; `data` is the pipeline's
// PipelineVideo.
void SetUpElement(GstElement*, GstElement* element, gpointer data) {
  const auto& video = *static_cast<const PipelineVideo*>(data);
  if (IsVideoQueue(element)) {
    WatchVideoQueue(element, video.h264);
    return;
  }
  const bool max_threads = HasProperty(element, "max-threads", G_TYPE_INT);
  if (max_threads) g_object_set(element, "max-threads", kDecoderThreads, nullptr);
  if (!GST_IS_VIDEO_DECODER(element)) return;
  if (!max_threads && HasProperty(element, "threads", G_TYPE_UINT)) {
    g_object_set(element, "threads", static_cast<guint>(kDecoderThreads), nullptr);
  }
  WatchVideoInput(GST_VIDEO_DECODER(element), max_threads ? video.share : nullptr, video.h264);
}

}  // namespace

DecoderThreadShare::~DecoderThreadShare() { Release(); }

gint DecoderThreadShare::Take(gint held, gint most, gint fewest) {
  std::lock_guard lock(threads_mutex);
  if (released_) return fewest;
  threads_held -= held;
  held_ -= held;
  const gint threads = std::max(fewest, std::min(most, kDecoderThreads - threads_held));
  threads_held += threads;
  held_ += threads;
  return threads;
}

void DecoderThreadShare::Give(gint held) {
  std::lock_guard lock(threads_mutex);
  if (released_) return;
  threads_held -= held;
  held_ -= held;
}

void DecoderThreadShare::Release() {
  std::lock_guard lock(threads_mutex);
  threads_held -= held_;
  held_ = 0;
  released_ = true;
}

void SetUpDecoders(GstElement* playbin, std::shared_ptr<DecoderThreadShare> share) {
  g_signal_connect_data(
      playbin, "element-setup", G_CALLBACK(SetUpElement), new PipelineVideo{std::move(share)},
      [](gpointer data, GClosure*) { delete static_cast<PipelineVideo*>(data); }, GConnectFlags{});
}

}  // namespace cinelark::mci::gst
