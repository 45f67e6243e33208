// The fixture of LogSender's tests: a temporary program folder with its Output folder,
// the scripted prompts, window links whose file dialogs play queued answers, an
// in-memory keyring (off unless a test turns it on), the fake tqsl on PATH, and the test
// CA trusted by the web and mail layers.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/secret/secret.h"
#include "testsupport/program_folder.h"
#include "testsupport/scripted_prompts.h"

namespace zol::uploader::testing {

class MemoryKeyring final : public secret::Keyring {
 public:
  bool on = false;
  std::map<std::string, std::string> items;  // "program/setting" -> password
  bool available() override { return on; }
  std::optional<std::string> load(const secret::Place& p) override;
  bool store(const secret::Place& p, const std::string& label, const std::string& password) override;
  bool erase(const secret::Place& p) override;
};

// One start of the fake tqsl as it recorded it.
struct TqslCall {
  std::string folder;             // the folder it ran in
  std::vector<std::string> args;  // its arguments
};

class LogSenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // LOGSENDERSTARTUP and MAINFORMCREATE with these arguments.
  void start(const std::vector<std::string>& arguments);
  // Writes a file into the Output folder; its full path.
  std::string output(const std::string& name, const std::string& bytes) const;
  std::string outputPath(const std::string& name) const { return folder.path() + "Output/" + name; }
  // The fake tqsl's starts so far.
  std::vector<TqslCall> tqslCalls() const;
  // The fake tqsl's folder (as PATH has it).
  static std::string fakeTqslFolder();
  // PATH without the fake tqsl (for the cases where TQSL is missing).
  void hideTqsl() const;
  // LOGSENDER.INI as text.
  std::string ini() const { return folder.read("LOGSENDER.INI"); }
  // The last box shown, as "title|text".
  std::string lastBox() const;
  bool shownBox(const std::string& title) const;

  zol::testing::TempProgramFolder folder;
  zol::testing::ScriptedPrompts prompts;
  MemoryKeyring keyring;
  std::deque<std::optional<std::string>> openAnswers, saveAnswers;
  std::vector<std::string> openTitles;  // the title of each open dialog
  std::vector<std::string> offeredSaveNames;  // folder + default name of each save dialog
  int refreshes = 0;

 private:
  std::string oldPath_;
};

}  // namespace zol::uploader::testing
