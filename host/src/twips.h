// Twips, the unit of the window's geometry, and their conversion to pixels.
//
// A twip is 1/1440 inch. The screen's twips per pixel come from its logical DPI, one
// value per axis; a pixel count is the twips divided by that value, rounded to the
// nearest whole number with ties to even.
#pragma once

#include <QRect>

class QWidget;

namespace cinelark::host {

// Rounds to the nearest whole number, ties to even (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A rectangle in twips: left, top, width, height.
struct TwipsRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The screen's twips per pixel for each axis.
struct TwipsScale {
  double per_pixel_x = 15;
  double per_pixel_y = 15;

  // The scale of the screen that `widget` is on (1440 / logical DPI per axis).
  static TwipsScale Of(const QWidget& widget);

  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  QRect Pixels(const TwipsRect& rect) const;
};

}  // namespace cinelark::host
