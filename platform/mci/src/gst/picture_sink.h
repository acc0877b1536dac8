// The device's X11 video sink where the screen takes 32-bit pixels: a GStreamer sink
// that converts each frame (I420, YV12, or the screen's own 32-bit RGB) straight into
// one image of the screen's format (x11/image.h, shared memory where the server can
// read it) and puts that into its window. ximagesink behind a converter holds two such
// images, the one shown and the one being written; this sink writes the next frame into
// the same image once the server has read it, so at 4K it holds 33 MB less.
//
// Conversion and scaling: PictureConverter (yuv_to_rgb.h), to the size SetPictureSize
// asked for, or the frames' own size before that (0 x 0 asks for it again). A change
// applies from the next frame; the device shows a paused frame again itself.
//
// Window: given through GstVideoOverlay. When the caps are set and no window is known
// the sink asks for one (prepare-window-handle); without one frames are not shown. The
// picture sits in the window's middle where it is smaller, with black around it, and is
// cut at the right and bottom where it is larger. Expose reads the window's size again
// and puts the last picture again. A window that went away only makes the puts fail:
// nothing reaches a process-wide X error handler.
//
// Threading: frames arrive on the streaming thread, the overlay calls and
// SetPictureSize come from any thread; one lock in the element guards its state, and it
// is never held while the sink asks for a window (the answer comes on the same thread).
#pragma once

#include <gst/gst.h>

#include <optional>

#include "video_window.h"

namespace cinelark::mci::gst {

// A new sink (floating reference); null where the screen's pixels are not a layout it
// writes (x11::ScreenLayout()) or there is no display.
GstElement* MakePictureSink();

// Whether `element` is a sink MakePictureSink() made.
bool IsPictureSink(GstElement* element);

// Stream time of the frame the sink shows now, as basesink's last sample would give it
// (which this sink does not keep); none before the first frame, after a flush and once
// stopped.
std::optional<GstClockTime> PictureSinkShownTime(GstElement* sink);

// While set, every frame is shown black: the image is painted black once, and no frame
// is converted (video off). Applies from the next frame.
void SetPictureBlack(GstElement* sink, bool black);

// The size the frames are drawn at from the next one on; 0 x 0 for their own.
void SetPictureSize(GstElement* sink, x11::Size size);

}  // namespace cinelark::mci::gst
