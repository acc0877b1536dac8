/*
 * Turns a QSlider's value changes and mouse events into the Scroll, MouseDown, MouseUp and Click
 * signals. The constructor installs this object as the view's event filter and makes the view its
 * parent. SetValue raises a flag around its change, and the valueChanged handler reads it to stay
 * silent.
 */
#include "slider.h"

#include <QMouseEvent>
#include <QSlider>

namespace cinelark::host {

Slider::Slider(QSlider* view) : QObject(view), view_(view) {
  view_->installEventFilter(this);
  connect(view_, &QSlider::valueChanged, this, [this] {
    if (!setting_value_) emit Scroll();
  });
}

int Slider::Max() const { return view_->maximum(); }
void Slider::SetMax(int value) { view_->setMaximum(value); }
int Slider::TickFrequency() const { return view_->tickInterval(); }

void Slider::SetTickFrequency(int value) {
  view_->setTickInterval(value);
  view_->setTickPosition(value > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
}

int Slider::Value() const { return view_->value(); }

void Slider::SetValue(int value) {
  // setValue emits valueChanged before it returns, so the flag needs to cover just this call.
  setting_value_ = true;
  view_->setValue(value);
  setting_value_ = false;
}

bool Slider::SetById(std::int32_t id, int value) {
  if (id != kLargeChangeId) return false;
  view_->setPageStep(value);
  return true;
}

bool Slider::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    emit MouseDown();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // QSlider moves the thumb on the press; the release ends the gesture. Let it finish
    // first so that Click and MouseUp see the final value.
    view_->event(event);
    emit MouseUp();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (view_->rect().contains(mouse->position().toPoint())) emit Click();
    // The view has already handled this release above; returning false would deliver it twice.
    return true;
  }
  return false;
}

}  // namespace cinelark::host
