// The Player that goes through the component model: CreateObject, Invoke by member ID,
// and an event sink on the control's connection point.
#include <QWidget>
#include <array>
#include <vector>

#include "cinelark/com.h"
#include "cinelark/video_player_ids.h"
#include "player.h"

namespace cinelark::host {

namespace {

namespace c = cinelark::com;

// The event interface `__cVideoPlayer` of "Cinelark.cVideoPlayer".
constexpr c::Guid kEventIid = c::Guid::Parse(cinelark::event_id::kInterfaceId).value();

// The run-time error a failed call stands for, where the component model itself
// refused it (the member's own errors come with their number).
struct FailureRow {
  c::Result result;
  std::int32_t number;
};
constexpr std::array kFailures{
    FailureRow{c::Result::kTypeMismatch, 13},
    FailureRow{c::Result::kOverflow, 6},
    FailureRow{c::Result::kMemberNotFound, 438},
    FailureRow{c::Result::kParameterNotOptional, 449},
    FailureRow{c::Result::kBadParameterCount, 450},
};
constexpr std::int32_t kAutomationError = 440;
constexpr std::int32_t kCannotCreateObject = 429;

QString FromUtf16(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
std::u16string ToUtf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A member's own error keeps its number and description. Any other result is looked up in
// kFailures, so kOverflow gives 6, and one without a row keeps 440; the text then comes from
// DescribeResult.
MemberError Failure(c::Result result, const c::ExceptionInfo& exception) {
  if (result == c::Result::kExceptionOccurred) {
    return {exception.number, FromUtf16(exception.description)};
  }
  std::int32_t number = kAutomationError;
  for (const FailureRow& row : kFailures) {
    if (row.result == result) number = row.number;
  }
  return {number, QString::fromStdString(c::DescribeResult(result))};
}

// The alternative held decides the type, with no conversion between them: true becomes a Boolean,
// not a Long of 1. What is neither number nor flag must be a QString, or std::get throws.
c::Variant ToVariant(const Argument& arg) {
  if (const auto* number = std::get_if<std::int32_t>(&arg)) return c::Variant::FromLong(*number);
  if (const auto* flag = std::get_if<bool>(&arg)) return c::Variant::FromBool(*flag);
  return c::Variant::FromString(ToUtf16(std::get<QString>(arg)));
}

// Long and Boolean as int, Double as double, String as QString; Empty as an invalid one.
QVariant ToQVariant(const c::Variant& value) {
  switch (value.Type()) {
    case c::VariantType::kLong:
    case c::VariantType::kBoolean:
    case c::VariantType::kLongRef: {
      std::int32_t number = 0;
      (void)value.ToLong(&number);
      return number;
    }
    case c::VariantType::kDouble: {
      double number = 0;
      (void)value.ToDouble(&number);
      return number;
    }
    case c::VariantType::kString:
    case c::VariantType::kStringRef: {
      std::u16string text;
      (void)value.ToString(&text);
      return FromUtf16(text);
    }
    case c::VariantType::kEmpty:
    case c::VariantType::kOmitted:
      break;
  }
  return {};
}

// Holds a counted reference to the control and a plain pointer to its widget, which the control
// owns, so the widget is usable only while object_ is held. A cookie_ of 0 means that no sink is
// connected.
class ComPlayer final : public Player {
 public:
  ComPlayer(c::ComPtr<c::IDispatch> object, QWidget* widget)
      : object_(std::move(object)), widget_(widget) {}

  ~ComPlayer() override {
    // The sink is released before the object, so no cycle keeps either alive.
    if (cookie_ != 0) (void)c::Unadvise(object_.Get(), kEventIid, cookie_);
  }

  QWidget* Widget() const override { return widget_; }

  QVariant Call(std::int32_t member, const QList<Argument>& args) override {
    std::vector<c::Variant> values;
    values.reserve(static_cast<std::size_t>(args.size()));
    for (const Argument& arg : args) values.push_back(ToVariant(arg));
    return Invoke(member, values);
  }

  QString CheckError(std::int32_t code) override {
    // The code is passed by reference, so the member gets the address of this local copy; whatever
    // it writes there is dropped and only the returned text is used.
    std::int32_t l_err = code;
    const std::array values{c::Variant::RefLong(&l_err)};
    return Invoke(member_id::CheckError, values).toString();
  }

  void OnEvent(EventHandler handler) override {
    auto sink = c::MakeObject<c::FunctionSink>(
        [handler = std::move(handler)](c::MemberId event, std::span<const c::Variant> args) {
          // The arguments are copied out, so a handler cannot write back through a by-ref
          // argument.
          QVariantList values;
          for (const c::Variant& arg : args) values.append(ToQVariant(arg));
          handler(event, values);
          return c::Result::kOk;
        });
    // The old sink is disconnected before the new one is connected, so a new handler replaces the
    // earlier one instead of joining it. The spent cookie is cleared before Advise is tried.
    if (cookie_ != 0) (void)c::Unadvise(object_.Get(), kEventIid, cookie_);
    cookie_ = 0;
    const c::Result result = c::Advise(object_.Get(), kEventIid, sink.Get(), &cookie_);
    if (c::Failed(result)) throw Failure(result, {});
  }

 private:
  // Call and CheckError both end here. A failed result leaves as a thrown MemberError, so an
  // invalid QVariant returned from here means that the call succeeded without a value.
  QVariant Invoke(std::int32_t member, std::span<const c::Variant> values) {
    c::Variant result;
    c::ExceptionInfo exception;
    const c::Result code =
        object_->Invoke(member, c::InvokeKind::kMethod, values, &result, &exception);
    if (c::Failed(code)) throw Failure(code, exception);
    return ToQVariant(result);
  }

  c::ComPtr<c::IDispatch> object_;
  QWidget* widget_;
  c::Cookie cookie_ = 0;
};

// The two-argument arg() fills both places in one pass, so a "%2" inside prog_id stays as it is.
MemberError CannotCreate(const QString& prog_id, const QString& why) {
  return {kCannotCreateObject,
          QStringLiteral("Cannot create the control \"%1\": %2").arg(prog_id, why)};
}

}  // namespace

std::unique_ptr<Player> Player::Create(const QString& prog_id) {
  c::Result result = c::Result::kOk;
  c::ComPtr<c::IDispatch> object = c::CreateObject(prog_id.toStdString(), &result);
  if (!object) throw CannotCreate(prog_id, QString::fromStdString(c::LastErrorText()));
  auto windowed = object.As<c::IWindowedControl>();
  void* widget = nullptr;
  // The order matters: GetWidget is called only on an interface that was found, and the pointer is
  // tested only after the call succeeded.
  if (!windowed || c::Failed(windowed->GetWidget(&widget)) || widget == nullptr) {
    throw CannotCreate(prog_id, QStringLiteral("it is not a windowed control."));
  }
  // The cast back from void* is valid only because GetWidget promises a QWidget*. Moving object
  // hands its reference to the ComPlayer, which keeps the widget's owner alive.
  return std::make_unique<ComPlayer>(std::move(object), static_cast<QWidget*>(widget));
}

}  // namespace cinelark::host
