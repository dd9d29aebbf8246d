/*
 * Checks that objectPathFor turns dots into slashes and hyphens into underscores, adds a leading
 * slash only where none results, and maps an empty name to the root path.
 */
#include <gtest/gtest.h>

#include "object_path.h"

namespace vantor {
namespace {

TEST(ObjectPath, DerivedFromTheBusName) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"com.vantor.desktop.SingleInstance", "/com/vantor/desktop/SingleInstance"},
      {"vantor-desktop.Single-Instance", "/vantor_desktop/Single_Instance"},
      {"/com/vantor/desktop", "/com/vantor/desktop"},
      {".com.vantor", "/com/vantor"},  // the replaced dot already supplies the leading "/"
      {"plain", "/plain"},
      {"", "/"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(objectPathFor(name), expected) << name;
}

}  // namespace
}  // namespace vantor
