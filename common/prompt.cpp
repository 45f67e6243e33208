#include "common/prompt.h"

namespace zol {

namespace {

class SilentPrompts final : public PromptService {
 public:
  void error(const std::string&) override {}
  int message(const std::string&, int, const std::string&) override { return 1; }
  Answer ask(const std::string&, int, int, bool) override { return Answer::No; }
  std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
};

SilentPrompts silent;
PromptService* installed = &silent;

}  // namespace

PromptService& prompts() { return *installed; }

void setPrompts(PromptService* service) { installed = service ? service : &silent; }

}  // namespace zol
