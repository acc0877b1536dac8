// The device builds xvimagesink only where the X server lists an XVideo adaptor for
// images. That answer must agree with xvimagesink itself: a "no" where the sink works
// would lose its scaling, a "yes" where it fails would cost every first open a sink
// that cannot open. Checked against whatever the test run's display offers.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "video_window.h"

namespace cinelark::mci::gst {
namespace {

TEST(XvChoice, AdaptorQueryAgreesWithXvimagesink) {
  if (!x11::DisplayAvailable()) GTEST_SKIP() << "no X display";
  gst_init(nullptr, nullptr);
  GstElement* sink = gst_element_factory_make("xvimagesink", nullptr);
  if (!sink) GTEST_SKIP() << "xvimagesink is not installed";
  gst_object_ref_sink(sink);
  const bool opens = gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
  gst_element_set_state(sink, GST_STATE_NULL);
  gst_object_unref(sink);
  EXPECT_EQ(x11::VideoAdaptorsPresent(), opens);
  EXPECT_EQ(x11::VideoAdaptorsPresent(), opens) << "asking again must not change the answer";
}

}  // namespace
}  // namespace cinelark::mci::gst
