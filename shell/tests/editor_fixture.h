// A headless console and a program state without settings, logbook or station, for the
// tests of the field editor, the list key reader and the menus: the program's floors are
// linked as at start-up, and the open logbook holds ten QSOs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "logbook/state.h"
#include "platform/console/console.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::shell::testing {

class HeadlessScreen : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    useConsolePrompts();
    wireProgram();
    con = &console::current();
    settings.DateFormatName = "dd-mm-yyyy";
    logbook::book.QsoCount = 10;
  }

  // Edits `text` at (row, col) with the keys scripted so far; returns the edited text.
  std::string edit(std::string text, int row = 5, int col = 10) {
    EDITFIELD(row, col, text);
    return text;
  }
  // What the screen shows on `row` from `col`, `count` characters.
  std::string shown(int row, int col, int count) { return con->shownRow(row).substr(col - 1, count); }
  using ProgramTest::shown;

  console::Console* con = nullptr;
};

}  // namespace zol::shell::testing
