// The main window as a user meets it: its title and size, close hiding it, a second launch
// bringing it back, links that ask for a new window, and the pages it may show.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <signal.h>
#include <sstream>

#include "harness.h"
#include "local_services.h"

namespace vantor::test {
namespace {

TEST(MainWindow, OpensTitledAt1280x800AndWillNotShrinkBelow960x600) {
  TempHome home;
  Process app(home, {});
  XDisplay x;
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << "no window titled " << kTitle << "\n" << app.errors();
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
  EXPECT_EQ(x.size(*window), std::make_pair(1280, 800));
  EXPECT_EQ(x.minimumSizeHint(*window), std::make_optional(std::make_pair(960, 600)));

  // With no window manager to apply the hint, the toolkit itself must refuse the smaller size.
  x.resize(*window, 500, 400);
  pump(300ms);
  EXPECT_TRUE(waitUntil(
      [&] {
        auto [w, h] = x.size(*window);
        return w >= 960 && h >= 600;
      },
      5s))
      << "window is " << x.size(*window).first << "x" << x.size(*window).second;
}

TEST(MainWindow, CloseHidesItAndASecondLaunchBringsItBackWithoutAWindowOfItsOwn) {
  FakeTrayHost host;
  TempHome home;
  Process first(home, {});
  XDisplay x;
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << first.errors();
  ASSERT_TRUE(waitUntil([] { return nameHasOwner(kBusName); }, 10s));
  ASSERT_TRUE(host.waitForItem()) << first.errors();

  x.requestClose(*window);
  ASSERT_TRUE(waitUntil([&] { return !x.isViewable(*window); }, 10s)) << "close request did not hide the window";
  pump(1s);
  EXPECT_TRUE(first.running()) << "closing the window ended the program\n" << first.output() << first.errors();

  Process second(home, {.args = {"--some", "argument"}});
  EXPECT_EQ(second.waitExit(20s), std::make_optional(0)) << second.errors();
  EXPECT_TRUE(waitUntil([&] { return x.isViewable(*window); }, 10s)) << "the first window was not shown again";
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u) << "the second launch made a window";
  EXPECT_TRUE(first.running());
  EXPECT_NE(first.output().find("Another launch of the program"), std::string::npos);
}

// The "browser" of these tests: a desktop entry for web addresses that records what it was asked
// to open, one address a line.
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const TempHome& home) : opened_(home.root() / "opened.txt") {
    const auto recorder = home.root() / "record-browser";
    {
      std::ofstream script(recorder);
      script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_.string() << "'\n";
    }
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home.dataDir() / "applications");
    std::ofstream entry(home.dataDir() / "applications" / "test-browser.desktop");
    entry << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << recorder.string()
          << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/ftp;"
             "x-scheme-handler/mailto;\n";
    std::ofstream defaults(home.root() / "config" / "mimeapps.list");
    defaults << "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
                "x-scheme-handler/https=test-browser.desktop\nx-scheme-handler/ftp=test-browser.desktop\n"
                "x-scheme-handler/mailto=test-browser.desktop\n";
  }

  std::vector<std::string> opened() const {
    std::ifstream in(opened_);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  std::filesystem::path opened_;
};

// Links that want a new window go to the desktop's browser when they are web addresses and
// nowhere otherwise; no second window is made.
TEST(MainWindow, NewWindowLinksOpenWebAddressesInTheBrowserOnly) {
  TempHome home;
  RecordingBrowser browser(home);
  // Links clicked from the page, and windows its script opens (after a service's answer, say, when
  // the click that led to them is long past): web addresses go to the browser, nothing else opens.
  const std::string probe = R"JS(
    if (!window.__linksClicked) {
      window.__linksClicked = true;
      for (const href of ['mailto:someone@example.org', 'ftp://example.org/file', 'https://example.org/secure',
                          'http://example.org/plain']) {
        const a = document.createElement('a');
        a.href = href; a.target = '_blank'; a.rel = 'noopener noreferrer';
        document.body.appendChild(a); a.click(); a.remove();
      }
      window.open('https://example.org/opened', '_blank');
      window.open('ftp://example.org/scripted', '_blank');
    }
    return 'clicked';
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(app.waitForOutput("vantor-probe: \"clicked\"")) << app.output() << app.errors();

  ASSERT_TRUE(waitUntil([&] { return browser.opened().size() >= 3; }, 10s)) << "the browser was not asked to open everything";
  pump(1500ms);  // anything else would have arrived by now
  EXPECT_EQ(browser.opened(),
            (std::vector<std::string>{"http://example.org/plain", "https://example.org/opened", "https://example.org/secure"}));
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
  EXPECT_TRUE(app.running());
}

// The window has no address bar, so it shows only the app, the sign-on site and blank pages. A
// foreign page the client is sent to, by a link or by script, opens in the browser; a foreign
// frame inside the page stays; other schemes are refused and logged.
TEST(MainWindow, OnlyTheAppAndTheSignOnSiteMayHoldTheWindow) {
  TempHome home;
  RecordingBrowser browser(home);
  WebServer foreign, signOn;
  const WebServer::Canned page{200, "<!doctype html><title>page</title><p>page</p>", "text/html"};
  for (const char* path : {"/clicked", "/scripted", "/framed"}) foreign.serve(path, {page});
  signOn.serve("/sign-on", {page});

  // On the app's page: a foreign frame, a clicked link, a data: address and a scripted foreign
  // address, then the sign-on site. On any other page: where the window is.
  const std::string probe = "const foreign = '" + foreign.base() + "', signOn = '" + signOn.base() + "';\n" + R"JS(
    if (location.protocol !== 'vantor:') return location.href;
    if (window.__sent) return 'again';
    window.__sent = true;
    const frame = document.createElement('iframe');
    frame.src = foreign + '/framed';
    document.body.appendChild(frame);
    const a = document.createElement('a');
    a.href = foreign + '/clicked';
    document.body.appendChild(a); a.click(); a.remove();
    setTimeout(() => { location.href = 'data:text/html,<h1>not the client</h1>'; }, 300);
    setTimeout(() => { location.href = foreign + '/scripted'; }, 600);
    setTimeout(() => { location.href = signOn + '/sign-on'; }, 2500);
    return 'app';
  )JS";
  Process app(home, {.program = automationProgram(),
                     .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}, {"VANTOR_TEST_SIGN_ON_ORIGINS", signOn.base()}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(app.waitForOutput("vantor-probe: \"app\"")) << app.output() << app.errors();

  // The sign-on site is the one foreign page that replaces the client.
  EXPECT_TRUE(app.waitForOutput("vantor-probe: \"" + signOn.base() + "/sign-on\"", 20s)) << app.output();
  EXPECT_TRUE(waitUntil([&] { return browser.opened().size() >= 2; }, 10s));
  pump(1s);
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{foreign.base() + "/clicked", foreign.base() + "/scripted"}));
  EXPECT_EQ(foreign.requestsFor("/framed"), 1) << "the frame inside the client's page was not loaded";
  EXPECT_EQ(app.output().find("vantor-probe: \"" + foreign.base()), std::string::npos)
      << "a foreign page replaced the client\n" << app.output();
  EXPECT_NE(app.output().find("[WARN] Refused to open data:text/html,"), std::string::npos) << app.output();
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
}

// A link the desktop has no program for: the user is told beside the window, the program goes on.
TEST(MainWindow, ALinkNoProgramOpensGetsAMessage) {
  TempHome home;
  // No desktop entries at all: neither the system's browsers nor a test's.
  const auto noApplications = home.root() / "no-applications";
  std::filesystem::create_directories(noApplications);
  const std::string probe = R"JS(
    if (!window.__clicked) {
      window.__clicked = true;
      const a = document.createElement('a');
      a.href = 'https://example.org/nowhere'; a.target = '_blank'; a.rel = 'noopener noreferrer';
      document.body.appendChild(a); a.click(); a.remove();
    }
    return 'clicked';
  )JS";
  Process app(home, {.program = automationProgram(),
                     .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}, {"XDG_DATA_DIRS", noApplications.string()}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(app.waitForOutput("vantor-probe: \"clicked\"")) << app.output() << app.errors();
  EXPECT_TRUE(x.waitForWindow("Ссылка не открылась", 10s)) << "no message about the link\n" << app.output();
  EXPECT_TRUE(app.waitForOutput("[WARN] Could not open a link in the browser")) << app.output();
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
  EXPECT_TRUE(app.running());
}

// The web processes below `root`: the window's page runs in one of them.
std::vector<pid_t> webProcessesOf(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  std::map<pid_t, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    const pid_t pid = std::stoi(name);
    children[parent].push_back(pid);
    names[pid] = text.substr(text.find('(') + 1, close - text.find('(') - 1);
  }
  std::vector<pid_t> found, queue{root};
  while (!queue.empty()) {
    const pid_t pid = queue.back();
    queue.pop_back();
    if (names[pid] == "WebKitWebProces") found.push_back(pid);
    for (pid_t child : children[pid]) queue.push_back(child);
  }
  return found;
}

// A page that keeps crashing is not reloaded for ever: the third crash within a minute shows the
// shell's own page, and its button starts the client again.
TEST(MainWindow, AWebProcessThatKeepsCrashingGetsTheShellsErrorPage) {
  TempHome home;
  const std::string probe = R"JS(
    if (location.protocol === 'vantor:') return 'app';
    const restart = document.querySelector('a');
    if (!restart) return 'blank';
    setTimeout(() => restart.click(), 300);
    return restart.textContent;
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  auto appLoads = [&] {
    const std::string out = app.output();
    int count = 0;
    for (auto at = out.find("vantor-probe: \"app\""); at != std::string::npos; at = out.find("vantor-probe: \"app\"", at + 1))
      ++count;
    return count;
  };
  for (int crash = 1; crash <= 3; ++crash) {
    ASSERT_TRUE(waitUntil([&] { return appLoads() >= crash; }, 30s)) << "load " << crash << "\n" << app.output();
    const auto web = webProcessesOf(app.pid());
    ASSERT_FALSE(web.empty());
    for (pid_t pid : web) kill(pid, SIGKILL);
  }
  ASSERT_TRUE(app.waitForOutput("vantor-probe: \"Перезапустить\"", 30s)) << app.output();
  EXPECT_NE(app.output().find("times within a minute; showing the error page instead of reloading"), std::string::npos);
  // The button, and only the button, brought the client back.
  EXPECT_TRUE(waitUntil([&] { return appLoads() == 4; }, 30s)) << app.output();
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace vantor::test
