#pragma once
// Handing an address to the desktop: the program the user chose for its scheme opens it (the
// browser for web addresses, Steam for its own links). The answer comes back on the event loop.
#include <functional>
#include <string>

#include "result.h"

namespace vantor {

// `done` runs on the event loop with the outcome; a failure names why no program took the
// address (none is registered for its scheme, the program could not be started).
void openWithDesktop(const std::string& uri, std::function<void(Status)> done);

}  // namespace vantor
