// Owning pointers for GStreamer and GLib references: each reference taken is released
// exactly once, when its pointer goes, on every path out of a function.
//
//   Owned<GstPad> pad{gst_element_get_static_pad(sink, "sink")};
//   Owned<GstCaps> caps{gst_pad_get_current_caps(pad.get())};
//
// Any GstObject (element, pad, bus, clock) is released with gst_object_unref; the other
// kinds have their own ReleaseRef below. Floating references are sunk first (Sunk),
// unless an Owned holds a new element only until a call that takes the floating
// reference (gst_bin_add) gets it from release(); on a path that fails before, the
// element goes with its pointer.
#pragma once

#include <gst/gst.h>

#include <memory>
#include <type_traits>

namespace cinelark::mci::gst {

inline void ReleaseRef(GstCaps* caps) { gst_caps_unref(caps); }
inline void ReleaseRef(GstSample* sample) { gst_sample_unref(sample); }
inline void ReleaseRef(GstBuffer* buffer) { gst_buffer_unref(buffer); }
inline void ReleaseRef(GstBufferList* list) { gst_buffer_list_unref(list); }
inline void ReleaseRef(GstMessage* message) { gst_message_unref(message); }
inline void ReleaseRef(GError* error) { g_error_free(error); }
inline void ReleaseRef(gchar* text) { g_free(text); }
// A GstObject kind: its first member is the GstObject it derives from.
template <typename T>
requires std::is_same_v<decltype(T::object), GstObject>
void ReleaseRef(T* object) { gst_object_unref(object); }

struct Release {
  template <typename T>
  void operator()(T* object) const {
    ReleaseRef(object);
  }
};

template <typename T>
using Owned = std::unique_ptr<T, Release>;

// Takes a new object that may be floating (gst_element_factory_make) and owns it.
template <typename T>
Owned<T> Sunk(T* object) {
  if (object) gst_object_ref_sink(object);
  return Owned<T>(object);
}

// Another reference to an object owned elsewhere too.
template <typename T>
Owned<T> Reffed(T* object) {
  if (object) gst_object_ref(object);
  return Owned<T>(object);
}

}  // namespace cinelark::mci::gst
