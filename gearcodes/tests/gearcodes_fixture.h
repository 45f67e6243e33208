// The fixture of GearCodes' tests: a temporary program folder, the scripted prompts and
// the state set back before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/prompt.h"
#include "gearcodes/state.h"
#include "testsupport/program_folder.h"
#include "testsupport/scripted_prompts.h"

namespace zol::gearcodes::testing {

class GearCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetState();
    setPrompts(&prompts);
  }
  void TearDown() override {
    setPrompts(nullptr);
    resetState();
  }
  void writeIni(const std::string& bytes) const { folder.write("EQUIPMENT.INI", bytes); }
  std::string ini() const { return folder.read("EQUIPMENT.INI"); }

  zol::testing::TempProgramFolder folder;
  zol::testing::ScriptedPrompts prompts;
};

}  // namespace zol::gearcodes::testing
