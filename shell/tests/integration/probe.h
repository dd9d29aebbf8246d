#pragma once
// Reading what the test program's probe script answered: after every finished page load it
// prints "vantor-probe: <JSON>" (or "vantor-probe-error: <text>").
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "harness.h"

namespace vantor::test {

inline std::vector<nlohmann::json> probeAnswers(const Process& app) {
  std::vector<nlohmann::json> answers;
  std::istringstream lines(app.output());
  constexpr std::string_view kPrefix = "vantor-probe: ";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kPrefix, 0) != 0) continue;
    auto parsed = nlohmann::json::parse(line.substr(kPrefix.size()), nullptr, false);
    if (!parsed.is_discarded()) answers.push_back(std::move(parsed));
  }
  return answers;
}

// The first answer that `wanted` accepts (any answer when none is given).
inline std::optional<nlohmann::json> waitForProbe(
    const Process& app, Millis timeout = 30s,
    const std::function<bool(const nlohmann::json&)>& wanted = [](const nlohmann::json&) { return true; }) {
  std::optional<nlohmann::json> found;
  waitUntil(
      [&] {
        for (auto& answer : probeAnswers(app))
          if (wanted(answer)) {
            found = std::move(answer);
            return true;
          }
        return app.output().find("vantor-probe-error:") != std::string::npos;
      },
      timeout);
  return found;
}

// A probe body that runs `body` (an async function body using `I`, the bridge, and `call`, which
// answers ["ok", value] or ["err", text] instead of throwing).
inline std::string probeScript(const std::string& body) {
  return "const I = window.__DESKAPP_INTERNALS__;\n"
         "const call = async (command, args) => { try { return ['ok', await I.invoke(command, args)]; }"
         " catch (e) { return ['err', e]; } };\n" +
         body;
}

}  // namespace vantor::test
