// The window shell's decisions that need no display: tray menu and click rules, where the window
// may navigate and where new-window links go, and the drawn default icon.
#include <gtest/gtest.h>

#include "default_icon.h"
#include "navigation_rules.h"
#include "tray_rules.h"

namespace vantor {
namespace {

TEST(TrayRules, MenuHasShowThenQuitWithTheirTexts) {
  ASSERT_EQ(tray::kMenu.size(), 2u);
  EXPECT_EQ(tray::kMenu[0].id, "show");
  EXPECT_EQ(tray::kMenu[0].text, "Открыть Вантор");
  EXPECT_EQ(tray::kMenu[1].id, "quit");
  EXPECT_EQ(tray::kMenu[1].text, "Выйти");
}

TEST(TrayRules, MenuIdsAreComparedAsWholeTexts) {
  const struct {
    const char* id;
    tray::MenuAction action;
  } cases[] = {
      {"show", tray::MenuAction::RevealMain}, {"quit", tray::MenuAction::Quit},  {"Show", tray::MenuAction::Ignore},
      {"show ", tray::MenuAction::Ignore},    {"quitting", tray::MenuAction::Ignore}, {"", tray::MenuAction::Ignore},
      {"main-tray", tray::MenuAction::Ignore},
  };
  for (const auto& c : cases) EXPECT_EQ(tray::menuAction(c.id), c.action) << '"' << c.id << '"';
}

TEST(TrayRules, OnlyACompletedLeftClickTogglesTheWindow) {
  using tray::ButtonState;
  using tray::EventKind;
  using tray::IconAction;
  using tray::MouseButton;
  const struct {
    tray::IconEvent event;
    std::optional<bool> visible;  // empty: no window, or the visibility query failed
    IconAction action;
  } cases[] = {
      {{EventKind::Click, MouseButton::Left, ButtonState::Up}, true, IconAction::Hide},
      {{EventKind::Click, MouseButton::Left, ButtonState::Up}, false, IconAction::Reveal},
      {{EventKind::Click, MouseButton::Left, ButtonState::Up}, std::nullopt, IconAction::Ignore},
      {{EventKind::Click, MouseButton::Left, ButtonState::Down}, true, IconAction::Ignore},
      {{EventKind::Click, MouseButton::Right, ButtonState::Up}, false, IconAction::Ignore},
      {{EventKind::Click, MouseButton::Middle, ButtonState::Up}, false, IconAction::Ignore},
      {{EventKind::DoubleClick, MouseButton::Left, ButtonState::Up}, false, IconAction::Ignore},
      {{EventKind::Enter, MouseButton::Left, ButtonState::Up}, false, IconAction::Ignore},
      {{EventKind::Move, MouseButton::Left, ButtonState::Up}, true, IconAction::Ignore},
      {{EventKind::Leave, MouseButton::Left, ButtonState::Up}, true, IconAction::Ignore},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(tray::iconAction(cases[i].event, cases[i].visible), cases[i].action) << "case " << i;
}

TEST(NavigationRules, NewWindowLinksGoToTheBrowserOnlyForWebAddresses) {
  using navigation::NewWindowAction;
  const struct {
    const char* uri;
    NewWindowAction action;
  } cases[] = {
      {"https://example.org/a", NewWindowAction::OpenInBrowser},
      {"http://127.0.0.1:8765/", NewWindowAction::OpenInBrowser},
      {"HTTPS://EXAMPLE.ORG/", NewWindowAction::OpenInBrowser},
      {"vantor://localhost/games", NewWindowAction::Ignore},
      {"file:///etc/passwd", NewWindowAction::Ignore},
      {"mailto:a@example.org", NewWindowAction::Ignore},
      {"javascript:alert(1)", NewWindowAction::Ignore},
      {"ftp://example.org/", NewWindowAction::Ignore},
      {"about:blank", NewWindowAction::Ignore},
      {"httpx://example.org/", NewWindowAction::Ignore},
      {"http:", NewWindowAction::Ignore},
      {"", NewWindowAction::Ignore},
  };
  for (const auto& c : cases) EXPECT_EQ(navigation::newWindowAction(c.uri), c.action) << c.uri;
}

TEST(NavigationRules, TheWindowNeverLoadsFilesAndFollowsRedirectsBackToTheApp) {
  using navigation::NavigationAction;
  const struct {
    const char* uri;
    bool redirect;
    NavigationAction action;
  } cases[] = {
      {"vantor://localhost/auth/callback?code=c&state=s", true, NavigationAction::LoadFromShell},
      {"vantor://localhost", true, NavigationAction::LoadFromShell},
      {"vantor://localhost/auth/callback?code=c&state=s", false, NavigationAction::Allow},
      {"https://sso.example.org/login", true, NavigationAction::Allow},
      {"http://127.0.0.1:8765/api/auth/sso/page", false, NavigationAction::Allow},
      // Another host of the scheme is not the app; WebKit's own refusal stands.
      {"vantor://localhost.example.org/", true, NavigationAction::Allow},
      {"vantor://localhostx/", true, NavigationAction::Allow},
      {"file:///home/user/picture.png", false, NavigationAction::Block},
      {"FILE:///etc/passwd", true, NavigationAction::Block},
      {"about:blank", false, NavigationAction::Allow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation::navigationAction(c.uri, c.redirect), c.action) << c.uri << " redirect=" << c.redirect;
}

TEST(DefaultIcon, IsA32By32RgbaTileWithTransparentCornersAndAWhiteGlyph) {
  const IconPixels icon = drawDefaultIcon();
  ASSERT_EQ(icon.size(), 4096u);
  auto pixel = [&](int x, int y) { return &icon[(y * kIconSize + x) * 4]; };
  for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(pixel(x, y)[3], 0) << x << "," << y;
  // The tile: opaque and violet (blue strongest) away from the glyph.
  const std::uint8_t* tile = pixel(16, 3);
  EXPECT_EQ(tile[3], 255);
  EXPECT_GT(tile[2], tile[1]);
  EXPECT_GT(tile[2], 150);
  // The glyph's stroke near the bottom point of the "V" is white.
  const std::uint8_t* stroke = pixel(15, 21);
  EXPECT_EQ(stroke[3], 255);
  EXPECT_GT(stroke[0], 240);
  EXPECT_GT(stroke[1], 240);
  EXPECT_GT(stroke[2], 240);
  EXPECT_EQ(drawDefaultIcon(), icon) << "drawing must be deterministic";
}

}  // namespace
}  // namespace vantor
