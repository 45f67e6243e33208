// The fixture of the tests of common/ and the floors just above it, without the program:
// a temporary program folder, a headless console, the scripted prompts, only the
// program's own clipboard, and common's caches and open files as at start, before and
// after each test. Header only: it uses no more than common/ and the platform layers
// that the test links already.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/reset.h"
#include "common/textcodepage.h"
#include "common/timing.h"
#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "testsupport/scripted_prompts.h"
#include "testsupport/temp_folder.h"

namespace zol::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<console::HeadlessBackend>();
    script = backend.get();
    script->setIdleLimit(2000);
    console::install(std::move(backend));
    resetCommonState();
    setPrompts(&prompts);
    clipboard::reset();
  }
  void TearDown() override {
    resetCommonState();
    clipboard::reset();
    console::uninstall();
  }

  // The program folder (its path ends in "/"): WINZOL_HOME while the test runs, and
  // XDG_DATA_HOME inside it, so that the trash stays there.
  TempFolder folder{"test"};
  ScriptedPrompts prompts;
  console::HeadlessBackend* script = nullptr;

 private:

  ScopedEnv home_{"WINZOL_HOME", folder.path()};
  ScopedEnv xdg_{"XDG_DATA_HOME", folder.path() + "xdg"};
  // Only the program's own clipboard: no desktop tools are asked.
  ScopedEnv wayland_{"WAYLAND_DISPLAY", std::nullopt};
  ScopedEnv display_{"DISPLAY", std::nullopt};
};

}  // namespace zol::testing
