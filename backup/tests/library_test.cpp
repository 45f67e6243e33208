// The backup library as another program sees it: C calls on its own copy of the code.
#include "backup/library/backupzol.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/program_test.h"

namespace zol::backup {
namespace {

TEST(BackupLibrary, TheQuietBackupAndTheStoredNameComeBackCutToTheCallersBuffers) {
  testing::TempProgramFolder folder;
  folder.write("Logs/N0CALL.LOG", "K1ABC");
  folder.write("WIN-ZOL.INI", "[General]\r\n");
  const std::string logs = folder / "Logs/";
  const std::string archive = folder / "N0CALL.ZIP";

  char result[200];
  ::ZIPLOGQUIET(archive.c_str(), logs.c_str(), "N0CALL", result, sizeof result);
  EXPECT_EQ(std::string(result), " BACKUP of N0CALL files stored in " + archive + ".");

  char name[20];
  ::UNZIPNAME(archive.c_str(), name, sizeof name);
  EXPECT_STREQ(name, "N0CALL.LOG");
  char cut[5];
  ::UNZIPNAME(archive.c_str(), cut, sizeof cut);
  EXPECT_STREQ(cut, "N0CA");
  ::UNZIPNAME((folder / "NONE.ZIP").c_str(), name, sizeof name);
  EXPECT_STREQ(name, "");
  ::UNZIPNAME(archive.c_str(), nullptr, 0);  // nowhere to put it: nothing written

  char small[8];
  ::ZIPLOGQUIET((folder / "missing/X").c_str(), logs.c_str(), "N0CALL", small, sizeof small);
  EXPECT_STREQ(small, " ERROR ");
}

// A program without a terminal learns from standard error how a restore ended, where the
// boxes of WIN-ZOL would tell it.
TEST(BackupLibrary, ARestoreCalledWithoutATerminalTellsItsEndOnStandardError) {
  testing::TempProgramFolder folder;
  folder.write("Logs/N0CALL.LOG", "K1ABC");
  folder.write("WIN-ZOL.INI", "[General]\r\nLast Mode=CW\r\n");
  const std::string archive = folder / "N0CALL.ZIP";
  char result[200];
  ::ZIPLOGQUIET(archive.c_str(), (folder / "Logs/").c_str(), "N0CALL", result, sizeof result);
  folder.write("WIN-ZOL.INI", "[General]\r\nLast Mode=USB\r\n");

  ::testing::internal::CaptureStderr();
  ::UNZIPINI(archive.c_str(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Win-ZOL* Settings Restore: Restore of Win-ZOL* INI files complete.\n");
  EXPECT_EQ(folder.read("WIN-ZOL.INI"), "[General]\r\nLast Mode=CW\r\n");

  ::testing::internal::CaptureStderr();
  ::UNZIPINI((folder / "NONE.ZIP").c_str(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("Win-ZOL* Settings Restore: Restore of Win-ZOL* INI files failed.\n", 0), 0u);
}

}  // namespace
}  // namespace zol::backup
