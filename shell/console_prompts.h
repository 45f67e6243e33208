// The console's boxes behind the prompt service (common/prompt.h): what start-up
// installs, and what the tests that drive whole screens on the headless console install.
#pragma once

#include "common/prompt.h"

namespace zol::shell {

// The console implementation. Every box keeps the background tick quiet while it is up.
PromptService& consolePrompts();

}  // namespace zol::shell
