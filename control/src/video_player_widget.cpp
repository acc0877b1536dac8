#include "video_player_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QResizeEvent>
#include <cmath>

namespace cinelark {

int VideoPlayerWidget::TwipsToPixels(int twips, double dpi) {
  const double twips_per_pixel = 1440.0 / dpi;
  return static_cast<int>(std::nearbyint(twips / twips_per_pixel));
}

VideoPlayerWidget::VideoPlayerWidget() {
  // Process-wide and harmless to repeat; it must be set before the first native child.
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  picture_box_ = new QWidget(this);
  picture_box_->setObjectName(QStringLiteral("pPictureBox"));
  picture_box_->setAttribute(Qt::WA_NativeWindow);
  QPalette black = picture_box_->palette();
  black.setColor(QPalette::Window, Qt::black);
  picture_box_->setPalette(black);
  picture_box_->setAutoFillBackground(true);
  picture_box_->installEventFilter(this);

  const double dpi_x = logicalDpiX();
  const double dpi_y = logicalDpiY();
  resize(TwipsToPixels(kDesignWidthTwips, dpi_x), TwipsToPixels(kDesignHeightTwips, dpi_y));
  picture_box_->setGeometry(0, 0, TwipsToPixels(kSurfaceWidthTwips, dpi_x),
                            TwipsToPixels(kSurfaceHeightTwips, dpi_y));
}

// X11 window ids fit in 29 bits; the cast keeps any id as the same 32-bit pattern.
std::int32_t VideoPlayerWidget::SurfaceHandle() {
  const auto id = static_cast<std::uint32_t>(picture_box_->winId());
  return static_cast<std::int32_t>(id);
}

void VideoPlayerWidget::resizeEvent(QResizeEvent* event) {
  picture_box_->setGeometry(0, 0, event->size().width(), event->size().height());
  QWidget::resizeEvent(event);
}

bool VideoPlayerWidget::eventFilter(QObject* watched, QEvent* event) {
  // A window destroyed (its id now 0, as when the host's window closes) is no new
  // surface: asking for its id would make a native window anew inside the dying one.
  if (watched == picture_box_ && event->type() == QEvent::WinIdChange &&
      picture_box_->internalWinId() != 0) {
    ++id_changes_;
    if (on_surface_change_) on_surface_change_();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace cinelark
