#include "video_window.h"

namespace cinelark::mci::x11 {

struct Window::Impl {};

const char* describe(Error) { return "no X display"; }
bool displayAvailable() { return false; }
Error screenSize(Size&) { return Error::kNoDisplay; }
Error windowGeometry(std::uint64_t, Rect&) { return Error::kNoDisplay; }

Error Window::createChild(std::uint64_t, Size, std::unique_ptr<Window>&) {
  return Error::kNoDisplay;
}
Error Window::createTopLevel(const std::string&, Size, std::unique_ptr<Window>&) {
  return Error::kNoDisplay;
}
Error Window::createFullScreen(InputHandler, std::unique_ptr<Window>&) {
  return Error::kNoDisplay;
}
Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;
Window::Kind Window::kind() const { return Kind::kChild; }
std::uint64_t Window::id() const { return 0; }
Error Window::show() { return Error::kNoDisplay; }
Error Window::hide() { return Error::kNoDisplay; }
Error Window::minimize() { return Error::kNoDisplay; }
Error Window::restore() { return Error::kNoDisplay; }
bool Window::minimized() const { return false; }
Error Window::move(std::int32_t, std::int32_t) { return Error::kNoDisplay; }
Error Window::resize(Size) { return Error::kNoDisplay; }
Error Window::setGeometry(const Rect&) { return Error::kNoDisplay; }
Error Window::setTitle(const std::string&) { return Error::kNoDisplay; }
Error Window::geometry(Rect&) const { return Error::kNoDisplay; }
Error Window::mapState(MapState&) const { return Error::kNoDisplay; }
std::optional<InputEvent> Window::takeInput() { return std::nullopt; }

}  // namespace cinelark::mci::x11
