// The frame threads that the video decoders of one process share: the first device
// decodes with all of them, each further device open at once with one, and a device
// that closes gives its threads back. And the video queue behind the decoder, whose
// length follows the size of the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "decoder_setup.h"
#include "device_fixture.h"
#include "owned.h"
#include "pipeline.h"

namespace cinelark::mci::test {
namespace {

using namespace std::chrono_literals;

// A pipeline on `file` with discarding sinks, paused on its first frame.
struct Prerolled {
  explicit Prerolled(const std::string& file) {
    if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    pipeline = gst::Pipeline::Create(gst::FileUri(Media(file)),
                                     gst_element_factory_make("fakesink", nullptr),
                                     gst_element_factory_make("fakesink", nullptr), events, {});
    EXPECT_TRUE(pipeline && pipeline->SetState(GST_STATE_PAUSED) && pipeline->WaitSettled(5000ms))
        << file << " did not preroll";
  }

  // The thread count its video decoder was given; -1 when it has none.
  gint DecoderThreads() const {
    gint threads = -1;
    if (!pipeline) return threads;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline->Element()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      auto* element = GST_ELEMENT(g_value_get_object(&item));
      const auto* klass = gst_element_get_metadata(element, GST_ELEMENT_METADATA_KLASS);
      if (klass && std::string(klass).find("Decoder/Video") != std::string::npos &&
          g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads")) {
        g_object_get(element, "max-threads", &threads, nullptr);
      }
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return threads;
  }

  // The length of playsink's video queue; -1 when there is none.
  gint VideoQueueFrames() const {
    if (!pipeline) return -1;
    const gst::Owned<GstElement> queue{gst_bin_get_by_name(GST_BIN(pipeline->Element()), "vqueue")};
    guint frames = 0;
    if (!queue) return -1;
    g_object_get(queue.get(), "max-size-buffers", &frames, nullptr);
    return static_cast<gint>(frames);
  }

  gst::EventBox events;
  std::unique_ptr<gst::Pipeline> pipeline;
};

struct QueueCase {
  const char* file;
  gint frames;
  friend void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.file; }
};

class VideoQueue : public testing::TestWithParam<QueueCase> {};

// Every frame waiting there is a copy of one libav still holds: one is enough where the
// decoder keeps well ahead or an even pace (H.264 at any size), the usual 3 for other
// codecs above 1080p.
TEST_P(VideoQueue, HoldsOneFrameUpTo1080pOrForH264AndThreeAbove) {
  const Prerolled prerolled(GetParam().file);
  EXPECT_EQ(prerolled.VideoQueueFrames(), GetParam().frames) << GetParam().file;
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoQueue,
                         testing::Values(QueueCase{"clip320.mp4", 1}, QueueCase{"clip320.webm", 1},
                                         QueueCase{"clip1080.mp4", 1}, QueueCase{"large.mp4", 1},
                                         QueueCase{"large.webm", 3}),
                         [](const auto& test) {
                           std::string name = test.param.file;
                           name = name.substr(0, name.find('.')) +
                                  (name.ends_with(".webm") ? "Vp8" : "");
                           return name;
                         });

TEST(DecoderThreads, FurtherDevicesTakeWhatTheFirstLeavesAndClosingGivesItBack) {
  auto first = std::make_unique<Prerolled>("clip320.mp4");
  EXPECT_EQ(first->DecoderThreads(), 4) << "alone, a device decodes with all the threads";
  auto second = std::make_unique<Prerolled>("clip320.mp4");
  auto third = std::make_unique<Prerolled>("clip320.mp4");
  EXPECT_EQ(second->DecoderThreads(), 1);
  EXPECT_EQ(third->DecoderThreads(), 1);

  first.reset();
  auto fourth = std::make_unique<Prerolled>("clip320.mp4");
  EXPECT_EQ(fourth->DecoderThreads(), 2) << "the first device's threads, less the others' two";

  second.reset();
  third.reset();
  fourth.reset();
  const Prerolled fifth("clip320.mp4");
  EXPECT_EQ(fifth.DecoderThreads(), 4) << "every device closed, the threads are free again";
}

// A large picture takes the threads it needs to keep up however many the others hold; a
// decoder whose format changes counts its own threads as free.
TEST(DecoderThreads, ShareCountsWhatEachDecoderHolds) {
  gst::DecoderThreadShare small, large, late;
  EXPECT_EQ(small.Take(0, 4, 1), 4);
  EXPECT_EQ(large.Take(0, 2, 2), 2);
  EXPECT_EQ(small.Take(4, 4, 1), 2) << "its own 4 count as free, the other's 2 do not";
  large.Give(2);
  EXPECT_EQ(late.Take(0, 4, 1), 2);
  small.Release();
  large.Release();
  late.Release();
  EXPECT_EQ(late.Take(0, 4, 1), 1) << "a released share counts nothing";
  gst::DecoderThreadShare after;
  EXPECT_EQ(after.Take(0, 4, 1), 4);
}

}  // namespace
}  // namespace cinelark::mci::test
