#pragma once
// The shell's own page for a client that keeps crashing: a short explanation and a button that
// starts the client again.
#include <string>

namespace vantor {

std::string crashPageHtml();

}  // namespace vantor
