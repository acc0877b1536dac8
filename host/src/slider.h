// The slider surface the window uses, over a QSlider.
//
// The window speaks to its sliders in the terms of a classic slider component: the
// properties `Max`, `TickFrequency` and `Value`, and the property with member ID 1, the
// large change (how far a click on the track moves the thumb). Its events are MouseDown
// and MouseUp (a mouse button pressed and released over the slider), Click (after a
// release over the slider) and Scroll (the user moved the value, by mouse or key).
// Setting `Value` from the program raises no event.
#pragma once

#include <QObject>
#include <cstdint>

class QSlider;

namespace cinelark::host {

class Slider : public QObject {
  Q_OBJECT

 public:
  // The member ID of the large-change property.
  static constexpr std::int32_t kLargeChangeId = 1;

  // Watches `view` (not owned; it outlives this object as its parent).
  explicit Slider(QSlider* view);

  QSlider* View() const { return view_; }

  int Max() const;
  void SetMax(int value);
  int TickFrequency() const;
  // A frequency of 0 or less draws no ticks.
  void SetTickFrequency(int value);
  int Value() const;
  // Values outside 0..Max are clamped into the range.
  void SetValue(int value);
  // Sets the property with member ID `id`; returns false for an ID the slider lacks.
  bool SetById(std::int32_t id, int value);

 signals:
  void Click();
  void MouseDown();
  void MouseUp();
  void Scroll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSlider* view_;
  bool setting_value_ = false;
};

}  // namespace cinelark::host
