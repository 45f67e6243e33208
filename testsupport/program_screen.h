// The headless screen of the program kit, for the tests of the floors above the front end
// that drive the field editor on the logging screen: the program's floors linked as at
// start-up, the console's own boxes, and an open logbook of ten QSOs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "logbook/state.h"
#include "platform/console/console.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::testing {

class ProgramScreen : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    useConsolePrompts();
    wireProgram();
    con = &console::current();
    shell::settings.DateFormatName = "dd-mm-yyyy";
    logbook::book.QsoCount = 10;
  }

  // Edits `text` at (row, col) with the keys scripted so far; returns the edited text.
  std::string edit(std::string text, int row = 5, int col = 10) {
    shell::EDITFIELD(row, col, text);
    return text;
  }
  // What the screen shows on `row` from `col`, `count` characters.
  std::string shown(int row, int col, int count) { return con->shownRow(row).substr(col - 1, count); }
  using ProgramTest::shown;

  console::Console* con = nullptr;
};

}  // namespace zol::testing
