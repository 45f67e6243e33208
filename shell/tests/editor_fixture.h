// A headless console and a front end without settings, for the tests of the field
// editor, the boxes and the list key reader. The front end's links to the program above
// it are played by the fixture: an open logbook of `qsoCount` QSOs (ten), a keyer when
// `keyer` is set, the logging screen's popup and its fields under the pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/console_kit.h"
#include "platform/console/console.h"
#include "shell/console_prompts.h"
#include "shell/fieldeditor.h"
#include "shell/links.h"
#include "shell/state.h"
#include "testsupport/headless_test.h"

namespace zol::shell::testing {

class HeadlessScreen : public zol::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    resetState();
    links = Links{};
    setPrompts(&consolePrompts());
    settings.SettingsPath = folder.path() + "WIN-ZOL.INI";
    linkTheProgram();
    con = &console::current();
    settings.DateFormatName = "dd-mm-yyyy";
  }
  void TearDown() override {
    resetState();
    links = Links{};
    HeadlessTest::TearDown();
  }

  // Edits `text` at (row, col) with the keys scripted so far; returns the edited text.
  std::string edit(std::string text, int row = 5, int col = 10) {
    EDITFIELD(row, col, text);
    return text;
  }
  // What the screen shows on `row` from `col`, `count` characters.
  std::string shown(int row, int col, int count) { return con->shownRow(row).substr(col - 1, count); }
  // All rows of the screen.
  std::string shown() const {
    std::string all;
    for (int r = 1; r <= console::ROWS; ++r) all += console::current().shownRow(r) + "\n";
    return all;
  }
  // The program's menu bar, as the pointer finds it on the first row.
  void defineMenuBar() {
    MenuDefinition(1, "&File>2|&Edit>3|&Help>4");
    MenuDefinition(2, "&Open logbook=201|E&xit=208");
    MenuDefinition(3, "Cu&t=88|&Paste=86");
    MenuDefinition(4, "&Contents=3201|&About=3203");
    ASSERT_EQ(MenuSystemCreate(1, 50), 0);
  }

  console::Console* con = nullptr;
  // What the links report of the program: the open logbook's QSO count and last callsign,
  // and whether a keyer is set up for the station.
  std::int32_t qsoCount = 10;
  std::string lastLogCallsign;
  bool keyer = false;

 private:
  static constexpr int POPUP = 60;

  void linkTheProgram() {
    links.qsoCount = [this] { return qsoCount; };
    links.lastLogCallsign = [this] { return lastLogCallsign; };
    links.keyerActive = [this] { return keyer; };
    // The logging screen's popup: its first item saves the QSO, as F1 in the field does.
    links.logPopupMenu = [] {
      MenuDefinition(POPUP, "Save QSO in Logbook=400|Clear Screen=403");
      if (PopUpSystemCreate(POPUP, 50) == 0 && PopUpMenu(POPUP, 4, 8) == 400)
        editor.ActionCode = exitcode::fKey(1) + editor.returnField;
      PopUpSystemDestroy(POPUP);
    };
    // The logging screen's fields under the pointer: row 8 holds the CITY field (5).
    links.fieldAtMouse = [] {
      if (console::current().mouseRow() == 8) editor.ActionCode = 5;
    };
  }
};

}  // namespace zol::shell::testing
