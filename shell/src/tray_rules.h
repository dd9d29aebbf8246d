#pragma once
// What the tray's menu items and clicks do, decided without a display so the rules can be tested
// on their own. The tray and the application only carry the decisions out.
#include <array>
#include <optional>
#include <string_view>

namespace vantor::tray {

inline constexpr std::string_view kTrayId = "main-tray";
inline constexpr std::string_view kTooltip = "Вантор";

struct MenuItem {
  std::string_view id;
  std::string_view text;
  bool check = false;  // a check item, whose mark shows a setting
};
inline constexpr std::string_view kAutostartItem = "autostart";
// In menu order; all enabled, no accelerators, no separators.
inline constexpr std::array<MenuItem, 3> kMenu{
    {{"show", "Открыть Вантор"}, {kAutostartItem, "Запускать при входе", true}, {"quit", "Выйти"}}};

enum class MenuAction { Ignore, RevealMain, ToggleAutostart, Quit };

// Item ids are compared as whole texts.
constexpr MenuAction menuAction(std::string_view itemId) {
  if (itemId == "show") return MenuAction::RevealMain;
  if (itemId == kAutostartItem) return MenuAction::ToggleAutostart;
  if (itemId == "quit") return MenuAction::Quit;
  return MenuAction::Ignore;
}

enum class EventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };

struct IconEvent {
  EventKind kind = EventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Up;
};

// A completed left click: the left button released. Presses, other buttons, double clicks and
// pointer movement are not clicks the tray acts on.
constexpr bool isCompletedLeftClick(const IconEvent& event) {
  return event.kind == EventKind::Click && event.button == MouseButton::Left && event.state == ButtonState::Up;
}

enum class IconAction { Ignore, Hide, Reveal };

// `visible` is empty when the window does not exist or the visibility query failed: then nothing
// happens, as the window cannot be toggled reliably.
constexpr IconAction iconAction(const IconEvent& event, std::optional<bool> visible) {
  if (!isCompletedLeftClick(event) || !visible) return IconAction::Ignore;
  return *visible ? IconAction::Hide : IconAction::Reveal;
}

}  // namespace vantor::tray
