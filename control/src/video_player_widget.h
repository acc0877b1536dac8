// The widget of a cVideoPlayer: the user-control surface the host places, and its only
// child, the black native window `pPictureBox` that the video window goes into.
//
// Size. The widget starts at the design size 5850 x 3555 twips and pPictureBox at
// 5295 x 2775 twips, both at 0, 0; pixels are twips divided by the screen's twips per
// pixel (1440 / logical DPI) per axis, rounded to the nearest, ties to even. Whenever the
// widget is resized, pPictureBox takes exactly its width and height; no command is sent.
//
// Window handle. pPictureBox is a native window (Qt::WA_NativeWindow); SurfaceHandle()
// gives its X11 window id as the signed 32-bit number the open commands carry. The id
// may change when Qt recreates the window (for example on reparenting into another
// top-level): the widget follows QEvent::WinIdChange to a window that exists (not the
// id 0 of a window destroyed, as when the host's window closes), and every open reads
// the current id. Making one child native would make its siblings native too; the widget sets
// Qt::AA_DontCreateNativeWidgetSiblings before it creates pPictureBox, so the host's
// other widgets stay non-native.
//
// Threading: the Qt user-interface thread only.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

namespace cinelark {

class VideoPlayerWidget final : public QWidget {
 public:
  static constexpr int kDesignWidthTwips = 5850;
  static constexpr int kDesignHeightTwips = 3555;
  static constexpr int kSurfaceWidthTwips = 5295;
  static constexpr int kSurfaceHeightTwips = 2775;

  VideoPlayerWidget();

  QWidget* pPictureBox() const { return picture_box_; }
  std::int32_t SurfaceHandle();
  // How many times the surface's native window id changed after it was first made.
  int WindowIdChanges() const { return id_changes_; }
  // Called on each such change, once the new id exists.
  void OnSurfaceChange(std::function<void()> handler) { on_surface_change_ = std::move(handler); }

  // Pixels for a length in twips at `dpi` dots per inch: twips / (1440 / dpi), rounded
  // half to even.
  static int TwipsToPixels(int twips, double dpi);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* picture_box_;
  int id_changes_ = 0;
  std::function<void()> on_surface_change_;
};

}  // namespace cinelark
