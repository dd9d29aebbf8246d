// Start-up on a bad day: the service the client talks to takes connections and never answers.
// Nothing of the shell's start-up waits for it, and the window shows the client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "harness.h"
#include "navigation_rules.h"
#include "probe.h"

namespace vantor::test {
namespace {

// The service origin the built client talks to, read from its entry page.
std::optional<std::string> clientServiceOrigin() {
  std::ifstream in(std::filesystem::path(VANTOR_CLIENT_DIR) / "index.html");
  std::stringstream html;
  html << in.rdbuf();
  return navigation::serviceOriginOfEntryPage(html.str());
}

// Listens on the address and never accepts: connections complete in the kernel, and every
// request waits for an answer that does not come.
class SilentService {
 public:
  explicit SilentService(const std::string& origin) {
    const auto colon = origin.rfind(':');
    const std::string host = origin.substr(origin.find("://") + 3, colon - origin.find("://") - 3);
    const int port = std::stoi(origin.substr(colon + 1));
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    listening_ = inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1 &&
                 bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 128) == 0;
  }
  ~SilentService() { close(fd_); }
  bool listening() const { return listening_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

TEST(OfflineStart, TheWindowShowsTheClientWhileTheServiceNeverAnswers) {
  const auto origin = clientServiceOrigin();
  ASSERT_TRUE(origin) << "the built client names no service";
  ASSERT_EQ(origin->rfind("http://127.0.0.1:", 0), 0u) << "the test build's service is not on this machine: " << *origin;
  SilentService service(*origin);
  if (!service.listening()) GTEST_SKIP() << "something else serves " << *origin << " (a local service left running?)";

  TempHome home;
  // The client's frame with something drawn in it, and how long after the page's start it came.
  const std::string body = R"JS(
    await new Promise((resolve) => {
      const look = setInterval(() => {
        if (document.querySelector('.layout') && document.body.innerText.trim()) { clearInterval(look); resolve(); }
      }, 50);
    });
    return { shownAfterMs: Math.round(performance.now()), text: document.body.innerText.trim().slice(0, 80) };
  )JS";
  Process app(home, {.program = automationProgram(), .env = {{"VANTOR_TEST_PROBE_SCRIPT", probeScript(body)}}});
  XDisplay x;
  ASSERT_TRUE(x.waitForWindow(kTitle)) << app.errors();
  auto shown = waitForProbe(app, 30s);
  ASSERT_TRUE(shown) << "the client never showed\n" << app.output() << app.errors();
  // Well before any request could have given up on the silent service.
  EXPECT_LT((*shown)["shownAfterMs"].get<int>(), 10000) << shown->dump();
  EXPECT_FALSE((*shown)["text"].get<std::string>().empty());
  EXPECT_TRUE(app.running());
}

}  // namespace
}  // namespace vantor::test
