// The fixture of every test that touches the program's shared state: a temporary
// program folder, the one full reset before and after, a headless console and the
// scripted prompts (or, for tests that drive whole screens, the console's own boxes).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/console/headless.h"
#include "testsupport/program_folder.h"
#include "testsupport/scripted_prompts.h"

namespace zol::testing {

class ProgramTest : public ::testing::Test {
 protected:
  // `seeded` copies the shipped reference libraries into the program folder.
  explicit ProgramTest(bool seeded = false) : folder(seeded) {}
  void SetUp() override;
  void TearDown() override;

  // The boxes of the console on the headless screen instead of the scripted prompts.
  void useConsolePrompts();
  // The program's floors linked and the console's boxes installed, as start-up does.
  void wireProgram();
  // WIN-ZOL.INI of the program folder with this text.
  void writeIni(const std::string& text) const { folder.write("WIN-ZOL.INI", text); }
  // What the screen shows: all rows, one row, or `count` characters from (row, col).
  std::string shown() const;
  std::string row(int r) const;
  std::string text(int r, int c, int n) const;
  // Watches the screen at each wait of the program from the script's end on (a long job
  // looks for Esc between its QSOs): the flag becomes true once `text` stands on it.
  std::shared_ptr<bool> watchScreenFor(const std::string& text);

  TempProgramFolder folder;
  ScriptedPrompts prompts;
  console::HeadlessBackend* script = nullptr;

 private:
  bool consolePrompts_ = false;
};

}  // namespace zol::testing
