/*
 * Trims the lead-in of a seek where the demuxer's output leaves it. Attach starts a chain of
 * callbacks: playbin's element setup finds an mpegpsdemux, its new source pads each get a probe,
 * and the probe rewrites segment events. SeekEvent and the probe meet in the stored sequence
 * number and target, so Attach has to come before playbin sets up the demuxer.
 */
#include "program_stream_seek.h"

#include <cstring>

namespace cinelark::mci::gst {
namespace {

using Shared = std::shared_ptr<ProgramStreamSeek>;

// Every connection and probe owns its own heap-allocated shared_ptr, deleted here when it is
// dropped.
void DeleteShared(gpointer data, GClosure* = nullptr) { delete static_cast<Shared*>(data); }

}  // namespace

std::shared_ptr<ProgramStreamSeek> ProgramStreamSeek::Attach(GstElement* playbin) {
  auto self = std::make_shared<ProgramStreamSeek>();
  g_signal_connect_data(playbin, "element-setup", G_CALLBACK(&OnElementSetup), new Shared(self),
                        &DeleteShared, GConnectFlags{});
  return self;
}

void ProgramStreamSeek::OnElementSetup(GstElement*, GstElement* element, gpointer self) {
  GstElementFactory* factory = gst_element_get_factory(element);
  const gchar* name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
  if (name == nullptr || std::strcmp(name, "mpegpsdemux") != 0) return;
  const Shared& shared = *static_cast<Shared*>(self);
  {
    std::lock_guard lock(shared->mutex_);
    shared->demuxer_ = true;
  }
  g_signal_connect_data(element, "pad-added", G_CALLBACK(&OnPadAdded), new Shared(shared),
                        &DeleteShared, GConnectFlags{});
}

void ProgramStreamSeek::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
  if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) return;
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnEvent,
                    new Shared(*static_cast<Shared*>(self)),
                    [](gpointer data) { DeleteShared(data); });
}

GstPadProbeReturn ProgramStreamSeek::OnEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
  GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
  if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
  ProgramStreamSeek& seek = **static_cast<Shared*>(self);
  GstClockTime target = GST_CLOCK_TIME_NONE;
  {
    std::lock_guard lock(seek.mutex_);
    // Segments of any other seek, or of the initial play, leave the target unset and pass
    // unchanged.
    if (gst_event_get_seqnum(event) == seek.seqnum_) target = seek.target_;
  }
  const GstSegment* segment = nullptr;
  gst_event_parse_segment(event, &segment);
  if (target == GST_CLOCK_TIME_NONE || segment->format != GST_FORMAT_TIME ||
      segment->start >= target ||
      (GST_CLOCK_TIME_IS_VALID(segment->stop) && segment->stop <= target)) {
    return GST_PAD_PROBE_OK;
  }
  GstSegment moved;
  gst_segment_copy_into(segment, &moved);
  // Time advances as far as start, so buffers keep their stream time: with start and time at 8 s
  // and a target of 10 s, both become 10 s. This needs the old start, hence the order.
  moved.time += target - moved.start;
  moved.start = moved.position = target;
  GstEvent* replaced = gst_event_new_segment(&moved);
  gst_event_set_seqnum(replaced, gst_event_get_seqnum(event));
  // The parsed segment belongs to this event, so it is released only after the copy.
  gst_event_unref(event);
  GST_PAD_PROBE_INFO_DATA(info) = replaced;
  return GST_PAD_PROBE_OK;
}

GstEvent* ProgramStreamSeek::SeekEvent(double rate, GstSeekFlags flags, GstClockTime start,
                                       gint64 stop) {
  std::lock_guard lock(mutex_);
  const bool lead = demuxer_ && start > 0 && rate > 0;
  // The comparison keeps the unsigned subtraction from wrapping: 5 s gives 3 s, 1.5 s gives 0.
  const GstClockTime from = lead ? (start > kLead ? start - kLead : 0) : start;
  GstEvent* event = gst_event_new_seek(rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                       static_cast<gint64>(from), GST_SEEK_TYPE_SET, stop);
  // Recorded before the caller can send the event, so the probe knows the number by the time a
  // segment answers.
  seqnum_ = lead ? gst_event_get_seqnum(event) : GST_SEQNUM_INVALID;
  target_ = start;
  return event;
}

}  // namespace cinelark::mci::gst
