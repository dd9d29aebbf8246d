// The main window as a user meets it: its title and size, close hiding it, a second launch
// bringing it back, links that ask for a new window.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"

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
  TempHome home;
  Process first(home, {});
  XDisplay x;
  auto window = x.waitForWindow(kTitle);
  ASSERT_TRUE(window) << first.errors();
  ASSERT_TRUE(waitUntil([] { return nameHasOwner(kBusName); }, 10s));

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

// Links that want a new window go to the desktop's browser when they are web addresses and
// nowhere otherwise; no second window is made. The "browser" here is a desktop entry that records
// what it was asked to open.
TEST(MainWindow, NewWindowLinksOpenWebAddressesInTheBrowserOnly) {
  TempHome home;
  const auto opened = home.root() / "opened.txt";
  const auto recorder = home.root() / "record-browser";
  {
    std::ofstream script(recorder);
    script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  }
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(home.dataDir() / "applications");
  {
    std::ofstream entry(home.dataDir() / "applications" / "test-browser.desktop");
    entry << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << recorder.string()
          << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/ftp;"
             "x-scheme-handler/mailto;\n";
    std::ofstream defaults(home.root() / "config" / "mimeapps.list");
    defaults << "[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n"
                "x-scheme-handler/https=test-browser.desktop\nx-scheme-handler/ftp=test-browser.desktop\n"
                "x-scheme-handler/mailto=test-browser.desktop\n";
  }
  // Links clicked from the page (a click is what lets a page open a window at all).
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
    }
    return 'clicked';
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probe}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  ASSERT_TRUE(app.waitForOutput("vantor-probe: \"clicked\"")) << app.output() << app.errors();

  auto lines = [&] {
    std::ifstream in(opened);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  };
  ASSERT_TRUE(waitUntil([&] { return lines().size() >= 2; }, 10s)) << "the browser was not asked to open anything";
  pump(1500ms);  // anything else would have arrived by now
  auto got = lines();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"http://example.org/plain", "https://example.org/secure"}));
  EXPECT_EQ(x.windowsTitled(kTitle).size(), 1u);
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace vantor::test
