// The operator of a benchmark: answers every question alike (Yes to the one that holds
// `yesTo`), types the same text into every input box, takes the first item of a list, and
// tells each error box (and, when asked, each message) on stderr, so that a run that went
// wrong shows why.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/prompt.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "shell/state.h"

namespace zol::bench {

class BenchOperator final : public PromptService {
 public:
  // `yesTo`: a question holding this text is answered Yes, every other `ask`; `typed`: what
  // goes into every input box (nothing: the box is cancelled).
  BenchOperator(Answer ask, std::string yesTo, std::optional<std::string> typed, bool tellMessages = false)
      : ask_(ask), yesTo_(std::move(yesTo)), typed_(std::move(typed)), tellMessages_(tellMessages) {}

  void error(const std::string& text) override { std::fprintf(stderr, "error box: %s\n", text.c_str()); }
  int message(const std::string& text, int, const std::string&) override {
    if (tellMessages_) std::fprintf(stderr, "message box: %s\n", text.c_str());
    return 1;
  }
  Answer ask(const std::string& question, int, int, bool) override {
    if (!yesTo_.empty() && question.find(yesTo_) != std::string::npos) return Answer::Yes;
    return ask_;
  }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
    return typed_;
  }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }

 private:
  Answer ask_;
  std::string yesTo_;
  std::optional<std::string> typed_;
  bool tellMessages_;
};

// Seeds the benchmark's program folder `path` from the source tree's data, lets `answers`
// answer its boxes, puts its settings there and gives it a console nobody types on, which
// it returns (for the keys a benchmark plays).
inline console::HeadlessBackend* startBenchProgram(const std::string& path, PromptService& answers) {
  if (!initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data")) std::abort();
  setPrompts(&answers);
  auto backend = std::make_unique<console::HeadlessBackend>();
  console::HeadlessBackend* keys = backend.get();
  console::install(std::move(backend));
  shell::settings.SettingsPath = path + "WIN-ZOL.INI";
  return keys;
}

}  // namespace zol::bench
