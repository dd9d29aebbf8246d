#pragma once
// The bridge between the pages of one window and the shell. Pages post a call (command name and
// one JSON argument record) and get a promise; the shell checks the caller against the permission
// list, runs the operation and answers with a JSON result or an error text. Channel messages go
// back into the page through runCallback. Everything here runs on the event-loop thread, except
// ChannelWriter, which background tasks use.
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "channel.h"
#include "glib_ptr.h"
#include "resource_table.h"

namespace vantor::bridge {

// The answer to one call, given at most once. A reply dropped unanswered rejects the call, so a
// page never waits for an operation that was lost.
class Reply {
 public:
  Reply() = default;
  Reply(WebKitScriptMessageReply* reply, JSCContext* context);
  Reply(Reply&& other) noexcept;
  Reply& operator=(Reply&& other) noexcept;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();

  void resolve(const nlohmann::json& value);
  void reject(std::string_view error);
  // Leaves the call unanswered for good: for operations that do not return (exit, restart).
  void abandon();

 private:
  void answer(const nlohmann::json& envelope);
  WebKitScriptMessageReply* reply_ = nullptr;
  GObjectPtr<JSCContext> context_;
};

struct Call {
  std::string command;
  nlohmann::json args;     // null when the page passed none
  std::uint64_t page = 0;  // the page load that made the call
  Reply reply;
};

class Bridge : public std::enable_shared_from_this<Bridge> {
 public:
  using Operation = std::function<void(Call call)>;

  // Puts the scripts into every page `view` loads from now on and starts answering its calls.
  static std::shared_ptr<Bridge> attach(WebKitWebView* view, std::string windowLabel);
  struct Passkey {};
  Bridge(Passkey, WebKitWebView* view, std::string windowLabel);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Registers the implementation of a command of the permission list.
  void add(std::string command, Operation operation);

  const std::string& label() const { return label_; }
  WebKitWebView* view() const { return view_; }
  ResourceTable& resources() { return resources_; }

  // Runs the page's callback `callbackId` with `record`, but only while the page load that made
  // the call is still shown and is the app's own: another site never gets our callbacks run.
  void deliver(std::uint64_t page, std::uint32_t callbackId, const nlohmann::json& record);

 private:
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);
  bool pageIsOurs(std::uint64_t page) const;
  static gboolean onScriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

  WebKitWebView* view_;
  GObjectPtr<WebKitUserContentManager> manager_;
  std::string label_;
  std::string token_;
  std::string committedOrigin_;
  std::uint64_t page_ = 0;
  std::map<std::string, Operation, std::less<>> operations_;
  ResourceTable resources_;
  std::vector<SignalConnection> connections_;
};

// Numbered records for one channel of one call, from any thread; each reaches the page through
// the event loop in the order sent. The page reorders anyway, so nothing depends on that order.
class ChannelWriter {
 public:
  ChannelWriter(std::weak_ptr<Bridge> bridge, std::uint64_t page, std::uint32_t callbackId);
  void send(nlohmann::json message);
  void end();

 private:
  void post(nlohmann::json record);
  std::weak_ptr<Bridge> bridge_;
  std::uint64_t page_;
  std::shared_ptr<channel::Sender> sender_;
};

}  // namespace vantor::bridge
