// Links that open the app: which client address a link names, and which links are refused.
#include <gtest/gtest.h>

#include "app_link.h"

namespace vantor::links {
namespace {

struct LinkCase {
  const char* link;
  const char* address;  // nullptr: refused
};

TEST(AppLink, TakesOnlyAddressesOfTheClient) {
  const LinkCase cases[] = {
      {"vantor-hub://games/42/achivements", "/games/42/achivements"},
      {"vantor-hub:///games/42/achivements", "/games/42/achivements"},
      {"VANTOR-HUB://games/42", "/games/42"},
      {"vantor-hub:games/42", "/games/42"},
      {"vantor-hub://user/library?status=playing&sort=-rating", "/user/library?status=playing&sort=-rating"},
      {"vantor-hub://games?search=%D0%B2%D0%B5%D0%B4%D1%8C%D0%BC%D0%B0%D0%BA", "/games?search=%D0%B2%D0%B5%D0%B4%D1%8C%D0%BC%D0%B0%D0%BA"},
      {"vantor-hub://games/42/", "/games/42/"},
      {"vantor-hub://", "/"},
      {"vantor-hub://user/friends?", "/user/friends"},
      {"vantor-hub://search?q=a/b?c", "/search?q=a/b?c"},
      // Another host, or a user and a port in its place.
      {"vantor-hub:////evil.example/games", nullptr},
      {"vantor-hub://player@evil.example/games", nullptr},
      {"vantor-hub://evil.example:443/games", nullptr},
      // A scheme inside, as written or escaped.
      {"vantor-hub://javascript:alert(1)", nullptr},
      {"vantor-hub://games?next=https://evil.example", nullptr},
      {"vantor-hub://games?next=https%3A%2F%2Fevil.example", nullptr},
      // Leaving the client's paths.
      {"vantor-hub://games/../../etc/passwd", nullptr},
      {"vantor-hub://games/%2e%2E/x", nullptr},
      {"vantor-hub://games/.", nullptr},
      {"vantor-hub://games%2F..%2Fx", nullptr},
      {"vantor-hub://games//42", nullptr},
      {"vantor-hub://games/%252e%252e", nullptr},
      {"vantor-hub://games\\..\\x", nullptr},
      // Not an address at all, or broken.
      {"vantor-hub://games/42#top", nullptr},
      {"vantor-hub://games/4 2", nullptr},
      {"vantor-hub://games/%4", nullptr},
      {"vantor-hub://games/%zz", nullptr},
      {"vantor-hub://games/%0a", nullptr},
      {"vantor-hub://games/\"><script>", nullptr},
      {"vantor-hub://игры", nullptr},
      {"vantor-hubx://games", nullptr},
      {"https://vantor.example/games", nullptr},
      {"games/42", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const auto address = clientAddress(c.link);
    if (c.address) {
      ASSERT_TRUE(address) << address.error();
      EXPECT_EQ(*address, c.address);
    } else {
      ASSERT_FALSE(address) << "accepted as " << *address;
      EXPECT_FALSE(address.error().empty());
    }
  }
  EXPECT_FALSE(clientAddress("vantor-hub://games/" + std::string(2000, 'a')));
}

TEST(AppLink, ALaunchTakesItsFirstGoodLinkAndTheHiddenFlag) {
  const std::vector<std::string> arguments = {"--hidden", "vantor-hub://evil.example:80/x", "vantor-hub://games/7",
                                              "vantor-hub://games/8", "--other"};
  const LaunchRequest request = readLaunchArguments(arguments);
  EXPECT_TRUE(request.hidden);
  EXPECT_EQ(request.clientAddress, "/games/7");
  ASSERT_EQ(request.refused.size(), 1u);
  EXPECT_NE(request.refused[0].find("vantor-hub://evil.example:80/x"), std::string::npos);

  EXPECT_EQ(readLaunchArguments(std::vector<std::string>{"--some", "argument"}).clientAddress, "");
  EXPECT_FALSE(readLaunchArguments(std::vector<std::string>{"--hidden=no"}).hidden);
  // A restart starts the window shown and where the client was, not where the first launch pointed.
  EXPECT_EQ(argumentsForRestart(arguments), (std::vector<std::string>{"--other"}));
}

}  // namespace
}  // namespace vantor::links
