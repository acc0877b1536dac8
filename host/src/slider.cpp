#include "slider.h"

#include <QMouseEvent>
#include <QSlider>

namespace cinelark::host {

Slider::Slider(QSlider* view) : QObject(view), view_(view) {
  view_->installEventFilter(this);
  connect(view_, &QSlider::valueChanged, this, [this] {
    if (!settingValue_) emit scroll();
  });
}

int Slider::Max() const { return view_->maximum(); }
void Slider::setMax(int value) { view_->setMaximum(value); }
int Slider::TickFrequency() const { return view_->tickInterval(); }

void Slider::setTickFrequency(int value) {
  view_->setTickInterval(value);
  view_->setTickPosition(value > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
}

int Slider::Value() const { return view_->value(); }

void Slider::setValue(int value) {
  settingValue_ = true;
  view_->setValue(value);
  settingValue_ = false;
}

bool Slider::setById(std::int32_t id, int value) {
  if (id != kLargeChangeId) return false;
  view_->setPageStep(value);
  return true;
}

bool Slider::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_) return false;
  if (event->type() == QEvent::MouseButtonPress) {
    emit mouseDown();
  } else if (event->type() == QEvent::MouseButtonRelease) {
    // QSlider moves the thumb on the press; the release ends the gesture. Let it finish
    // first so that Click and MouseUp see the final value.
    view_->event(event);
    emit mouseUp();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (view_->rect().contains(mouse->position().toPoint())) emit click();
    return true;
  }
  return false;
}

}  // namespace cinelark::host
