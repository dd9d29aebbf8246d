#pragma once
// The scripts the shell puts into every page of a window before the page's own scripts: the
// bridge object and the replacement of the web view's Notification interface.
#include <string>
#include <string_view>

namespace vantor::bridge {

// The name pages post their calls under (window.webkit.messageHandlers.<name>).
inline constexpr std::string_view kHandlerName = "vantorBridge";

// `__DESKAPP_INTERNALS__` with invoke, transformCallback, runCallback, unregisterCallback and
// metadata.currentWindow.label. Every call carries `token`: the shell answers only calls with the
// token it gave the app's own pages; other pages get the script with an empty token.
std::string bridgeScript(std::string_view windowLabel, std::string_view token);

// `Notification` backed by the notification operations; needs the bridge script before it.
std::string_view notificationScript();

}  // namespace vantor::bridge
