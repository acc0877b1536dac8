/*
 * Converts twips to whole pixels: Of takes the scale from the widget's screen, and the pixel
 * methods divide by it and round through RoundHalfEven.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cfenv>
#include <cmath>

namespace cinelark::host {

namespace {

constexpr double kTwipsPerInch = 1440;

int ToInt(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

double RoundHalfEven(double value) {
  // nearbyint rounds in the current mode; the default mode is to nearest, ties to even.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  return rounded;
}

TwipsScale TwipsScale::Of(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  // At 96 DPI this gives 15 twips per pixel, so 1440 twips become 96 pixels.
  return {kTwipsPerInch / screen->logicalDotsPerInchX(),
          kTwipsPerInch / screen->logicalDotsPerInchY()};
}

int TwipsScale::PixelsX(double twips) const { return ToInt(twips / per_pixel_x); }
int TwipsScale::PixelsY(double twips) const { return ToInt(twips / per_pixel_y); }

// Width is rounded by itself, not from the right edge: at 15 twips per pixel, left 7 and width 7
// both give 0, though 14 would give 1.
QRect TwipsScale::Pixels(const TwipsRect& rect) const {
  return {PixelsX(rect.left), PixelsY(rect.top), PixelsX(rect.width), PixelsY(rect.height)};
}

}  // namespace cinelark::host
