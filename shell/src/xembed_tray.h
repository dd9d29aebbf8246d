#pragma once
// Apart from the rest of the shell: the X headers define names (Status, None, Bool) of their own.

namespace vantor {

// Whether an XEmbed system tray runs on the default display (always false off X11).
bool xembedTrayPresent();

}  // namespace vantor
