// The control's widget: design size, the surface following the control's size, the
// native surface window, and the widget's lifetime against the object's.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#define CINELARK_SCRIPTED_HOST
#include "scripted_service.h"
#include "test_host.h"

namespace cinelark::testing {
namespace {

using com::Result;
using com::Variant;

::testing::Environment* const kHost = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

QWidget* Surface(QWidget* widget) {
  return widget->findChild<QWidget*>(QStringLiteral("pPictureBox"));
}

TEST_F(ControlTest, StartsAtTheDesignSizeWithABlackNativeSurface) {
  QWidget* widget = Widget();
  ASSERT_NE(widget, nullptr);
  const double twips_x = 1440.0 / widget->logicalDpiX();
  const double twips_y = 1440.0 / widget->logicalDpiY();
  EXPECT_EQ(widget->width(), static_cast<int>(std::nearbyint(5850 / twips_x)));
  EXPECT_EQ(widget->height(), static_cast<int>(std::nearbyint(3555 / twips_y)));
  QWidget* surface = Surface(widget);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->parentWidget(), widget);
  EXPECT_EQ(widget->findChildren<QWidget*>().size(), 1);
  EXPECT_EQ(surface->pos(), QPoint(0, 0));
  EXPECT_TRUE(surface->testAttribute(Qt::WA_NativeWindow));
  EXPECT_EQ(surface->palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_TRUE(surface->autoFillBackground());
}

struct Size {
  int width;
  int height;
  friend void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
};

// The design size in pixels at the DPIs the test runs under (QT_FONT_DPI sets it); at
// 120 DPI the width is exactly halfway, 487.5 pixels, and rounds to the even 488.
struct DesignSize {
  int dpi;
  int width;
  int height;
};
constexpr DesignSize kDesignSizes[] = {{96, 390, 237}, {120, 488, 296}, {144, 585, 356}};

TEST_F(ControlTest, DesignSizeInPixelsFollowsTheLogicalDpi) {
  QWidget* widget = Widget();
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(widget->logicalDpiX(), widget->logicalDpiY());
  const DesignSize* row = nullptr;
  for (const DesignSize& d : kDesignSizes) {
    if (d.dpi == widget->logicalDpiX()) row = &d;
  }
  ASSERT_NE(row, nullptr) << "no expected size for " << widget->logicalDpiX() << " DPI";
  EXPECT_EQ(widget->size(), QSize(row->width, row->height));
}

class SurfaceSizeTest : public ControlTest, public ::testing::WithParamInterface<Size> {};

TEST_P(SurfaceSizeTest, SurfaceTakesTheControlsSize) {
  QWidget* widget = Widget();
  ASSERT_NE(widget, nullptr);
  widget->show();
  widget->resize(GetParam().width, GetParam().height);
  QWidget* surface = Surface(widget);
  EXPECT_EQ(surface->geometry(), QRect(QPoint(0, 0), widget->size()));
  EXPECT_TRUE(Scripted::Commands().empty());
  widget->hide();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceSizeTest,
                         ::testing::Values(Size{390, 237}, Size{1, 1}, Size{640, 480},
                                           Size{1920, 1080}, Size{353, 289}));

TEST_F(ControlTest, SurfaceTakesTheSizeAtTheFirstShowToo) {
  QWidget* widget = Widget();
  widget->resize(300, 200);  // hidden: the resize reaches the widget when it is shown
  widget->show();
  EXPECT_EQ(Surface(widget)->size(), QSize(300, 200));
  widget->hide();
}

TEST_F(ControlTest, HostsOtherWidgetsStayNonNative) {
  QWidget window;
  QPushButton button(QStringLiteral("Play"), &window);
  Widget()->setParent(&window);
  window.show();
  CallLong(member_id::OpenMovieWindow, {Variant::FromString(u"a.mp4"), Variant::FromBoolean(0)});
  EXPECT_NE(Surface(Widget())->internalWinId(), 0u);
  EXPECT_FALSE(button.testAttribute(Qt::WA_NativeWindow));
  EXPECT_EQ(button.internalWinId(), 0u);
  Widget()->setParent(nullptr);
}

TEST_F(ControlTest, WidgetDeletedByItsParentFirstLeavesTheObjectUsable) {
  QPointer<QWidget> widget;
  {
    QWidget parent;
    widget = Widget();
    widget->setParent(&parent);
  }
  EXPECT_TRUE(widget.isNull());
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(control_.As<com::IWindowedControl>()->GetWidget(&none), Result::kFail);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(com::CallMethod(control_.Get(), member_id::OpenMovieWindow,
                            {Variant::FromString(u"a.mp4"), Variant::FromBoolean(0)}),
            Result::kOk);
  EXPECT_EQ(Scripted::Commands().back(),
            "open \"a.mp4\" type mpegvideo alias movie parent 0 style child ");
  (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
  control_.Reset();  // must not touch the deleted widget
}

TEST_F(ControlTest, ReleasingTheObjectDeletesItsWidget) {
  QPointer<QWidget> widget = Widget();
  QWidget parent;
  widget->setParent(&parent);
  (void)com::Unadvise(control_.Get(), __cVideoPlayer::kIid, cookie_);
  control_.Reset();
  EXPECT_TRUE(widget.isNull());
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
}

TEST_F(ControlTest, ReparentingKeepsTheSurfaceHandleCurrent) {
  QWidget first;
  QWidget second;
  QWidget* widget = Widget();
  widget->setParent(&first);
  first.show();
  CallLong(member_id::OpenMovieWindow, {Variant::FromString(u"a"), Variant::FromBoolean(0)});
  widget->setParent(&second);
  second.show();
  CallLong(member_id::OpenMovieWindow, {Variant::FromString(u"a"), Variant::FromBoolean(0)});
  const auto handle =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(Surface(widget)->winId()));
  EXPECT_EQ(Scripted::Commands().back(), "open \"a\" type mpegvideo alias movie parent " +
                                             std::to_string(handle) + " style child ");
  widget->setParent(nullptr);
}

// When Qt makes the surface's window anew (it tells the surface with WinIdChange), the
// movie opened into it is told the current id at once, without a new open. The event is
// sent here: whether Qt makes the window anew on a reparent depends on the platform.
TEST_F(ControlTest, ASurfaceWindowChangeReachesTheOpenMovie) {
  QWidget window;
  QWidget* widget = Widget();
  widget->setParent(&window);
  window.show();
  CallLong(member_id::OpenMovieWindow, {Variant::FromString(u"a"), Variant::FromBoolean(0)});
  const std::size_t sent = Scripted::Commands().size();
  QEvent change(QEvent::WinIdChange);
  QCoreApplication::sendEvent(Surface(widget), &change);
  const auto handle =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(Surface(widget)->winId()));
  ASSERT_EQ(Scripted::Commands().size(), sent + 1);
  EXPECT_EQ(Scripted::Commands().back(), "window movie parent " + std::to_string(handle));
  CallLong(member_id::CloseMovie, {});
  QCoreApplication::sendEvent(Surface(widget), &change);
  EXPECT_EQ(Scripted::Commands().back(), "close movie") << "nothing open follows";
  widget->setParent(nullptr);
}

// A host that closes its window destroys the surface's native window with it. That is no
// new surface: asking Qt for its id would make a native window anew inside the one being
// destroyed, and the movie would be moved into it and drawn again, for nothing.
TEST_F(ControlTest, ASurfaceDestroyedWithItsWindowIsNotGivenToTheMovie) {
  auto* window = new QWidget;
  QWidget* widget = Widget();
  widget->setParent(window);
  window->show();
  CallLong(member_id::OpenMovieWindow, {Variant::FromString(u"a"), Variant::FromBoolean(0)});
  const std::size_t sent = Scripted::Commands().size();
  delete window;  // and the control's widget with it
  for (std::size_t i = sent; i < Scripted::Commands().size(); ++i) {
    EXPECT_EQ(Scripted::Commands()[i].rfind("window movie", 0), std::string::npos)
        << Scripted::Commands()[i];
  }
}

}  // namespace
}  // namespace cinelark::testing
