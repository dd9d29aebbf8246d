/*
 * Fills in the bridge script for one window and hands out the fixed notification script, which
 * relies on the object the first one defines. In the page, invoke packs token, command and
 * arguments into one JSON string, posts it and parses the string that comes back: `ok` true
 * resolves the promise with `value`, anything else rejects it. Callbacks stay in a map inside the
 * page, where runCallback finds them by number. The notification script sends its calls through
 * invoke and keeps the permission state itself.
 */
#include "bridge_script.h"

#include <nlohmann/json.hpp>

namespace vantor::bridge {
namespace {

// Everything the bridge uses is taken when the script runs, before any page script, so a page
// that later replaces JSON, Promise or the message handler cannot see or change what is sent.
constexpr std::string_view kBridgeTemplate = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__DESKAPP_INTERNALS__')) return;
  var TOKEN = @TOKEN@;
  var LABEL = @LABEL@;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlers && handlers.@HANDLER@;
  var post = handler ? handler.postMessage.bind(handler) : null;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseType = Promise;
  var freeze = Object.freeze;
  var random = crypto.getRandomValues.bind(crypto);
  var warn = console.warn.bind(console);
  var callbacks = new Map();

  function transformCallback(callback, once) {
    var id;
    do {
      id = random(new Uint32Array(1))[0];
    } while (callbacks.has(id));
    callbacks.set(id, { callback: callback, once: once === true });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    var entry = callbacks.get(id);
    if (!entry) {
      warn('[bridge] No callback with id ' + id + ': the page was reloaded or the callback was removed.');
      return;
    }
    if (entry.once) callbacks.delete(id);
    if (typeof entry.callback === 'function') entry.callback(data);
  }

  function invoke(command, args, options) {
    return new PromiseType(function (resolve, reject) {
      if (!post) {
        reject('the desktop shell does not answer this page');
        return;
      }
      var message;
      try {
        message = stringify({ token: TOKEN, cmd: String(command), args: args === undefined ? null : args });
      } catch (error) {
        reject('command ' + command + ': the arguments cannot be sent: ' + error);
        return;
      }
      post(message).then(
        function (answer) {
          var parsed;
          try {
            parsed = parse(answer);
          } catch (error) {
            reject('command ' + command + ': unreadable answer from the desktop shell');
            return;
          }
          if (parsed && parsed.ok === true) resolve(parsed.value);
          else reject(parsed && typeof parsed.error === 'string' ? parsed.error : 'unknown error');
        },
        function (error) {
          reject(error && error.message ? error.message : String(error));
        }
      );
    });
  }

  Object.defineProperty(window, '__DESKAPP_INTERNALS__', {
    value: freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      runCallback: runCallback,
      unregisterCallback: unregisterCallback,
      metadata: freeze({
        currentWindow: freeze({ label: LABEL }),
        currentWebview: freeze({ windowLabel: LABEL, label: LABEL })
      })
    }),
    enumerable: false,
    configurable: false,
    writable: false
  });
})();
)JS";

// The permission state starts "default"; the shell is asked once at page start and answers true
// on this desktop, so it becomes "granted" without a prompt.
constexpr std::string_view kNotificationScript = R"JS((function () {
  'use strict';
  var internals = window.__DESKAPP_INTERNALS__;
  if (!internals) return;
  var invoke = internals.invoke;
  var assign = Object.assign;
  var freeze = Object.freeze;
  var warn = console.warn.bind(console);
  var permission = 'default';

  function Notification(title, options) {
    if (!new.target) throw new TypeError("Failed to construct 'Notification': use the 'new' operator.");
    var record = freeze(assign({}, options && typeof options === 'object' ? options : {}, { title: title }));
    invoke('notification.notify', { options: record }).catch(function (error) {
      warn('[notification] not shown:', error);
    });
  }

  Object.defineProperty(Notification, 'permission', {
    get: function () {
      return permission;
    },
    enumerable: true,
    configurable: false
  });

  Notification.requestPermission = function (callback) {
    return invoke('notification.requestNotificationPermission').then(function (answer) {
      permission = answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer;
      if (typeof callback === 'function') callback(answer);
      return answer;
    });
  };

  Object.defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });

  if (permission === 'default') {
    invoke('notification.notificationPermissionGranted').then(
      function (granted) {
        permission = granted === true ? 'granted' : granted === false ? 'denied' : 'default';
      },
      function () {}
    );
  }
})();
)JS";

void replace(std::string& text, std::string_view marker, const std::string& value) {
  // The next search starts behind the inserted value, so a value that contains its own marker
  // cannot loop for ever. With a 7-character marker at 100 and a 6-character value, the search
  // goes on at 106.
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
}

}  // namespace

// A second run in the same page returns at once and so keeps the callbacks of the first. Without
// the message handler the object is still defined, and invoke rejects instead of throwing.
// Callback ids are drawn again until one is free, so no live callback is overwritten; a `once`
// callback leaves the map before it runs.
std::string bridgeScript(std::string_view windowLabel, std::string_view token) {
  std::string script(kBridgeTemplate);
  // JSON string literals are JavaScript string literals; ASCII-only so nothing can end the line.
  replace(script, "@TOKEN@", nlohmann::json(std::string(token)).dump(-1, ' ', true));
  // The label main becomes "main" with its quotes, so the template has none around the marker.
  // dump throws if the text is not valid UTF-8.
  replace(script, "@LABEL@", nlohmann::json(std::string(windowLabel)).dump(-1, ' ', true));
  // Goes in without quotes: the marker follows a dot as a property name, so kHandlerName must be a
  // valid JavaScript identifier.
  replace(script, "@HANDLER@", std::string(kHandlerName));
  return script;
}

// A view of static storage, so it stays valid while the program runs. In the script the title
// argument is merged last and wins: new Notification('A', { title: 'B' }) sends A. If the
// permission query fails, the state stays as it was.
std::string_view notificationScript() { return kNotificationScript; }

}  // namespace vantor::bridge
