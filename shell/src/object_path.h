#pragma once
#include <string>
#include <string_view>

namespace vantor {

// Bus object path from a bus name: "." becomes "/", "-" becomes "_", a leading "/" added when missing.
std::string objectPathFor(std::string_view name);

}  // namespace vantor
