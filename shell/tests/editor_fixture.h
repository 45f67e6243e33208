// A headless console and a program state without settings, logbook or station, for the
// tests of the field editor, the mouse maps and the menus.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/console_kit.h"
#include "logbook/state.h"
#include "lookup/state.h"
#include "platform/clipboard/clipboard.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::shell::testing {

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<console::HeadlessBackend>();
    script = backend.get();
    script->setIdleLimit(2000);
    con = &console::install(std::move(backend));
    resetConsoleKit();
    resetEditorState();
    resetSettingsState();
    station::resetState();
    lookup::resetState();
    DateFormatName = "dd-mm-yyyy";
    logbook::QsoCount = 10;
    logbook::LogSortField = 0;
    logbook::LogName = "LOGBOOK";
    // Only the program's own clipboard.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    clipboard::reset();
  }
  void TearDown() override {
    clipboard::reset();
    resetEditorState();
    resetConsoleKit();
    console::uninstall();
  }

  // Edits `text` at (row, col) with the keys scripted so far; returns the edited text.
  std::string edit(std::string text, int row = 5, int col = 10) {
    EDITFIELD(row, col, text);
    return text;
  }
  // What the screen shows on `row` from `col`, `count` characters.
  std::string shown(int row, int col, int count) { return con->shownRow(row).substr(col - 1, count); }

  console::HeadlessBackend* script = nullptr;
  console::Console* con = nullptr;
};

}  // namespace zol::shell::testing
