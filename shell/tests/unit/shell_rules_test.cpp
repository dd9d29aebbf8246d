// The window shell's decisions that need no display: tray menu and click rules, where the window
// may navigate and where everything else goes, when a crashing page stops being reloaded, and the
// drawn default icon.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "crash_limit.h"
#include "crash_page.h"
#include "default_icon.h"
#include "navigation_rules.h"
#include "tray_rules.h"

namespace vantor {
namespace {

TEST(TrayRules, MenuHasShowTheStartWithTheSessionCheckThenQuit) {
  ASSERT_EQ(tray::kMenu.size(), 3u);
  EXPECT_EQ(tray::kMenu[0].id, "show");
  EXPECT_EQ(tray::kMenu[0].text, "Открыть Вантор");
  EXPECT_FALSE(tray::kMenu[0].check);
  EXPECT_EQ(tray::kMenu[1].id, "autostart");
  EXPECT_EQ(tray::kMenu[1].text, "Запускать при входе");
  EXPECT_TRUE(tray::kMenu[1].check);
  EXPECT_EQ(tray::kMenu[2].id, "quit");
  EXPECT_EQ(tray::kMenu[2].text, "Выйти");
  EXPECT_FALSE(tray::kMenu[2].check);
}

TEST(TrayRules, MenuIdsAreComparedAsWholeTexts) {
  const struct {
    const char* id;
    tray::MenuAction action;
  } cases[] = {
      {"show", tray::MenuAction::RevealMain}, {"quit", tray::MenuAction::Quit},  {"Show", tray::MenuAction::Ignore},
      {"show ", tray::MenuAction::Ignore},    {"quitting", tray::MenuAction::Ignore}, {"", tray::MenuAction::Ignore},
      {"main-tray", tray::MenuAction::Ignore}, {"autostart", tray::MenuAction::ToggleAutostart},
      {"Autostart", tray::MenuAction::Ignore},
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

TEST(NavigationRules, WebOriginsAreComparedAsBrowsersDo) {
  const struct {
    const char* uri;
    std::optional<std::string> origin;
  } cases[] = {
      {"http://127.0.0.1:8765/sso/authorize?state=s", "http://127.0.0.1:8765"},
      {"HTTPS://SSO.Example.ORG:443/login", "https://sso.example.org"},
      {"http://example.org:80", "http://example.org"},
      {"https://example.org:8443#x", "https://example.org:8443"},
      // The host is what follows the user information, not what precedes it.
      {"http://127.0.0.1:8765@evil.example/", "http://evil.example"},
      {"http://evil.example\\@127.0.0.1:8765/", "http://evil.example"},
      {"http://[::1]:8765/x", "http://[::1]:8765"},
      {"http://example.org:99999/", std::nullopt},
      {"http://example.org:80a/", std::nullopt},
      {"http:///path", std::nullopt},
      {"http:", std::nullopt},
      {"ftp://example.org/", std::nullopt},
      {"vantor://localhost/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(navigation::webOrigin(c.uri), c.origin) << c.uri;
}

TEST(NavigationRules, TheWindowShowsOnlyTheAppTheSignOnSiteAndBlankPages) {
  using navigation::Decision;
  const navigation::Allowed allowed{{"http://127.0.0.1:8765"}};
  enum Way { Script, Click, Redirect, NewWindow };
  const struct {
    const char* uri;
    Way way;
    Decision decision;
  } cases[] = {
      {"vantor://localhost/games", Script, Decision::Allow},
      {"vantor://localhost", Click, Decision::Allow},
      {"vantor://localhost/auth/callback?code=c&state=s", Redirect, Decision::LoadFromShell},
      {"about:blank", Script, Decision::Allow},
      {"about:srcdoc", Script, Decision::Allow},
      {"http://127.0.0.1:8765/sso/authorize?state=s", Click, Decision::Allow},
      {"http://127.0.0.1:8765/sso/authorize?state=s", Redirect, Decision::Allow},
      // Another port or scheme of the same host is another site.
      {"http://127.0.0.1:8766/", Click, Decision::OpenInBrowser},
      {"https://127.0.0.1:8765/", Click, Decision::OpenInBrowser},
      {"http://127.0.0.1:8765@evil.example/", Click, Decision::OpenInBrowser},
      {"https://example.org/news", Click, Decision::OpenInBrowser},
      // Asked for by script or by a frame: the response tells which frame it is for.
      {"https://example.org/news", Script, Decision::DecideOnResponse},
      {"https://example.org/news", Redirect, Decision::DecideOnResponse},
      // Another host of the app's scheme is not the app.
      {"vantor://localhost.example.org/", Redirect, Decision::Refuse},
      {"file:///home/user/picture.png", Click, Decision::Refuse},
      {"FILE:///etc/passwd", Redirect, Decision::Refuse},
      {"data:text/html,<h1>x</h1>", Script, Decision::Refuse},
      {"blob:vantor://localhost/1234", Script, Decision::Refuse},
      {"about:config", Script, Decision::Refuse},
      {"javascript:alert(1)", Click, Decision::Refuse},
      {"ftp://example.org/file", Click, Decision::Refuse},
      {"", Script, Decision::Refuse},
      // New windows: web addresses (even the sign-on site) go to the browser, the rest nowhere.
      {"https://example.org/a", NewWindow, Decision::OpenInBrowser},
      {"http://127.0.0.1:8765/", NewWindow, Decision::OpenInBrowser},
      {"HTTPS://EXAMPLE.ORG/", NewWindow, Decision::OpenInBrowser},
      {"vantor://localhost/games", NewWindow, Decision::Refuse},
      {"mailto:a@example.org", NewWindow, Decision::Refuse},
      {"about:blank", NewWindow, Decision::Refuse},
      {"httpx://example.org/", NewWindow, Decision::Refuse},
  };
  for (const auto& c : cases) {
    navigation::NavigationRequest request;
    request.uri = c.uri;
    request.linkClicked = c.way == Click;
    request.redirect = c.way == Redirect;
    request.newWindow = c.way == NewWindow;
    EXPECT_EQ(navigation::decide(request, allowed), c.decision) << c.uri << " way " << c.way;
  }
}

TEST(NavigationRules, AResponseReplacesTheClientOnlyFromTheAppOrTheSignOnSite) {
  using navigation::Decision;
  const navigation::Allowed allowed{{"https://sso.example.org"}};
  const struct {
    const char* uri;
    bool mainFrame;
    Decision decision;
  } cases[] = {
      {"https://example.org/", true, Decision::OpenInBrowser},
      {"https://example.org/", false, Decision::Allow},
      {"https://sso.example.org/login", true, Decision::Allow},
      {"vantor://localhost/", true, Decision::Allow},
      {"about:blank", true, Decision::Allow},
      {"data:text/html,x", true, Decision::Refuse},
  };
  for (const auto& c : cases)
    EXPECT_EQ(navigation::decideOnResponse(c.uri, c.mainFrame, allowed), c.decision) << c.uri << " " << c.mainFrame;
  EXPECT_EQ(navigation::decideOnResponse("https://sso.example.org/", true, {}), Decision::OpenInBrowser)
      << "no sign-on site configured";
}

TEST(NavigationRules, TheSignOnSiteIsTheServiceTheEntryPageIsConfiguredWith) {
  const struct {
    const char* html;
    std::optional<std::string> origin;
  } cases[] = {
      {R"(<script>window.__VANTOR_CONFIG__={"public":{"apiBase":"http://127.0.0.1:8765","cdnUrl":"x"}};</script>)",
       "http://127.0.0.1:8765"},
      {R"(<script>window.__VANTOR_CONFIG__={"public":{"apiBase" : "https:\/\/api.vantor.example\/v1"}}</script>)",
       "https://api.vantor.example"},
      {R"(<script>window.__VANTOR_CONFIG__={"public":{"apiBase":""}}</script>)", std::nullopt},
      {R"(<script>window.__VANTOR_CONFIG__={"public":{"apiBase":"http://a.example)", std::nullopt},
      {R"(<p>"apiBase":"http://127.0.0.1:8765"</p>)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(navigation::serviceOriginOfEntryPage(c.html), c.origin) << c.html;
}

TEST(CrashLimit, ReloadsUntilTheThirdCrashWithinAMinute) {
  using namespace std::chrono_literals;
  using Action = CrashLimit::Action;
  const CrashLimit::Clock::time_point t0{};
  const struct {
    const char* name;
    std::vector<CrashLimit::Clock::duration> crashes;  // after t0
    Action last;
  } cases[] = {
      {"one crash", {0s}, Action::Reload},
      {"two quick crashes", {0s, 1s}, Action::Reload},
      {"three within a minute", {0s, 20s, 59s}, Action::ShowErrorPage},
      {"three at once", {0s, 0s, 0s}, Action::ShowErrorPage},
      {"the first has aged out", {0s, 30s, 60s}, Action::Reload},
      {"spread over hours", {0s, 1h, 2h, 3h, 4h}, Action::Reload},
      {"a burst after calm", {0s, 2h, 2h + 5s, 2h + 10s}, Action::ShowErrorPage},
  };
  for (const auto& c : cases) {
    CrashLimit limit;
    Action last = Action::Reload;
    for (auto at : c.crashes) last = limit.onCrash(t0 + at);
    EXPECT_EQ(last, c.last) << c.name;
  }

  // Starting again by hand forgets the crashes before it.
  CrashLimit limit;
  limit.onCrash(t0);
  limit.onCrash(t0 + 1s);
  ASSERT_EQ(limit.onCrash(t0 + 2s), Action::ShowErrorPage);
  limit.reset();
  EXPECT_EQ(limit.onCrash(t0 + 3s), Action::Reload);
  EXPECT_EQ(limit.onCrash(t0 + 4s), Action::Reload);
}

TEST(CrashLimit, TheErrorPageOffersToStartTheClientAgain) {
  const std::string page = crashPageHtml();
  EXPECT_NE(page.find(">Перезапустить</a>"), std::string::npos);
  EXPECT_NE(page.find("href=\"vantor://localhost/\""), std::string::npos);
  // Nothing from the app protocol or the network: it must show when they are what fails.
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);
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
