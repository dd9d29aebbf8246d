/*
 * Connects pages in the web view to native operations. onScriptMessage hands a page's JSON call to
 * receive, which checks the token and the permission for the command, then runs the operation
 * registered with add and gives it a Reply to settle the call. Results that come over time go
 * through a ChannelWriter, which posts records to the main loop for deliver to run as script. The
 * counter page_, raised at each committed load, ties calls and callbacks to the page that made
 * them.
 */
#include "bridge.h"

#include <random>

#include "app_protocol.h"
#include "background.h"
#include "bridge_script.h"
#include "log.h"
#include "permissions.h"

namespace vantor::bridge {
namespace {

using nlohmann::json;

constexpr std::string_view kTarget = "bridge";

// Eight 32-bit words give eight hex digits each, 64 in all. The lowest digit comes first: 0x1f
// adds "f1000000".
std::string randomToken() {
  std::random_device device;  // the kernel's random source
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t word = device();
    for (int j = 0; j < 8; ++j, word >>= 4) token += kHex[word & 0xf];
  }
  return token;
}

void addScript(WebKitUserContentManager* manager, const std::string& source, const char* const* allow,
               const char* const* block) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, block);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace

Reply::Reply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(reply ? webkit_script_message_reply_ref(reply) : nullptr),
      context_(GObjectPtr<JSCContext>::retain(context)) {}

Reply::Reply(Reply&& other) noexcept
    : reply_(std::exchange(other.reply_, nullptr)), context_(std::move(other.context_)) {}

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (reply_) reject("the call was abandoned");
    reply_ = std::exchange(other.reply_, nullptr);
    context_ = std::move(other.context_);
  }
  return *this;
}

// Settles a call whose operation dropped it unanswered, so the page does not wait forever.
Reply::~Reply() {
  if (reply_) reject("the call was abandoned");
}

void Reply::answer(const json& envelope) {
  if (!reply_) return;
  // Cleared before sending, so a second answer and the destructor find nothing left to do; the
  // reference held since construction is released below.
  WebKitScriptMessageReply* reply = std::exchange(reply_, nullptr);
  JSCValue* value =
      jsc_value_new_string(context_.get(), envelope.dump(-1, ' ', false, json::error_handler_t::replace).c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(reply);
}

void Reply::resolve(const json& value) { answer({{"ok", true}, {"value", value}}); }

void Reply::reject(std::string_view error) { answer({{"ok", false}, {"error", std::string(error)}}); }

void Reply::abandon() {
  // Kept referenced until the process ends; never answered.
  reply_ = nullptr;
}

std::shared_ptr<Bridge> Bridge::attach(WebKitWebView* view, std::string windowLabel) {
  return std::make_shared<Bridge>(Passkey{}, view, std::move(windowLabel));
}

Bridge::Bridge(Passkey, WebKitWebView* view, std::string windowLabel)
    : view_(view),
      manager_(GObjectPtr<WebKitUserContentManager>::retain(webkit_web_view_get_user_content_manager(view))),
      label_(std::move(windowLabel)),
      token_(randomToken()) {
  // The app's own pages get the token; every other page gets a bridge whose calls are refused.
  const std::string appPages = std::string(kAppOrigin) + "/*";
  // The same pattern serves as the allow list of the first script and the block list of the
  // second, so a page gets exactly one of the two.
  const char* const appOnly[] = {appPages.c_str(), nullptr};
  addScript(manager_.get(), bridgeScript(label_, token_), appOnly, nullptr);
  addScript(manager_.get(), bridgeScript(label_, ""), nullptr, appOnly);
  addScript(manager_.get(), std::string(notificationScript()), nullptr, nullptr);

  const std::string signal = "script-message-with-reply-received::" + std::string(kHandlerName);
  // Connected before the handler is registered, so that a message cannot arrive with nobody
  // listening.
  connections_.push_back(SignalConnection(
      manager_.get(), g_signal_connect(manager_.get(), signal.c_str(), G_CALLBACK(onScriptMessage), this)));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager_.get(),
                                                                         std::string(kHandlerName).c_str(), nullptr);
  connections_.push_back(connectSignal(view_, "load-changed", onLoadChanged, this));
}

Bridge::~Bridge() {
  // Disconnected first, because the callbacks hold a raw pointer to this bridge.
  connections_.clear();
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), std::string(kHandlerName).c_str());
}

void Bridge::add(std::string command, Operation operation) { operations_[std::move(command)] = std::move(operation); }

void Bridge::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* bridge = static_cast<Bridge*>(self);
  const char* uri = webkit_web_view_get_uri(view);
  // Callbacks and calls of the page that was shown before belong to it alone.
  ++bridge->page_;
  bridge->committedOrigin_ = permissions::originOf(uri ? uri : "");
}

// Exceptions stop here, as they must not unwind through the C callers. TRUE tells WebKit that the
// message is handled, even when the answer comes later.
gboolean Bridge::onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                 gpointer self) {
  try {
    static_cast<Bridge*>(self)->receive(value, reply);
  } catch (const std::exception& e) {
    log::error(kTarget, std::string("A bridge call failed: ") + e.what());
  } catch (...) {
    log::error(kTarget, "A bridge call failed");
  }
  return TRUE;
}

void Bridge::receive(JSCValue* value, WebKitScriptMessageReply* raw) {
  Reply reply(raw, jsc_value_get_context(value));
  json message;
  if (jsc_value_is_string(value)) {
    GCharsPtr text(jsc_value_to_string(value));
    // Text that is not JSON gives a discarded value instead of throwing, and a message that is no
    // string leaves null; both fail the object test below.
    message = json::parse(text.get(), nullptr, /*allow_exceptions=*/false);
  }
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) {
    reply.reject("invalid bridge call");
    return;
  }
  const std::string command = message["cmd"].get<std::string>();
  const json token = message.value("token", json());
  // Pages outside the app were given an empty token, which cannot equal token_.
  const bool fromAppPage = token.is_string() && !token_.empty() && token.get<std::string>() == token_;
  // Without our token the call cannot come from one of the app's pages, whatever the view shows.
  const std::string origin = fromAppPage ? committedOrigin_ : std::string();
  const permissions::Decision decision = permissions::decide(origin, label_, command);
  if (!decision.allowed()) {
    if (origin != kAppOrigin) log::warn(kTarget, "Refused " + command + " from a page outside the app");
    reply.reject(decision.error);
    return;
  }
  auto operation = operations_.find(command);
  if (operation == operations_.end()) {
    reply.reject("Command " + command + " not found");
    return;
  }
  json args = message.value("args", json());
  // page_ is recorded now, so that results delivered after a navigation can be told apart from
  // those for the current page.
  operation->second(Call{command, std::move(args), page_, std::move(reply)});
}

// With page_ at 3, work begun on page 2 fails the first test; the origin test refuses the current
// page when it is not the app's.
bool Bridge::pageIsOurs(std::uint64_t page) const { return page == page_ && committedOrigin_ == kAppOrigin; }

void Bridge::deliver(std::uint64_t page, std::uint32_t callbackId, const json& record) {
  if (!pageIsOurs(page)) return;
  const std::string script = "window.__DESKAPP_INTERNALS__.runCallback(" + std::to_string(callbackId) + ", " +
                             record.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

ChannelWriter::ChannelWriter(std::weak_ptr<Bridge> bridge, std::uint64_t page, std::uint32_t callbackId)
    : bridge_(std::move(bridge)), page_(page), sender_(std::make_shared<channel::Sender>(callbackId)) {}

void ChannelWriter::send(json message) { post(sender_->message(std::move(message))); }

void ChannelWriter::end() { post(sender_->end()); }

// Holds the bridge weakly, so a waiting record does not keep it alive and is dropped once the
// bridge is gone. Locking and delivery both happen on the main loop, where the web view has to be
// used.
void ChannelWriter::post(json record) {
  background::toMainLoop([bridge = bridge_, page = page_, id = sender_->id(), record = std::move(record)] {
    if (auto alive = bridge.lock()) alive->deliver(page, id, record);
  });
}

}  // namespace vantor::bridge
