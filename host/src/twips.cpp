#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cfenv>
#include <cmath>

namespace cinelark::host {

namespace {

constexpr double kTwipsPerInch = 1440;

int toInt(double value) { return static_cast<int>(roundHalfEven(value)); }

}  // namespace

double roundHalfEven(double value) {
  // nearbyint rounds in the current mode; the default mode is to nearest, ties to even.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  return rounded;
}

TwipsScale TwipsScale::of(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  return {kTwipsPerInch / screen->logicalDotsPerInchX(),
          kTwipsPerInch / screen->logicalDotsPerInchY()};
}

int TwipsScale::pixelsX(double twips) const { return toInt(twips / perPixelX); }
int TwipsScale::pixelsY(double twips) const { return toInt(twips / perPixelY); }

QRect TwipsScale::pixels(const TwipsRect& rect) const {
  return {pixelsX(rect.left), pixelsY(rect.top), pixelsX(rect.width), pixelsY(rect.height)};
}

}  // namespace cinelark::host
