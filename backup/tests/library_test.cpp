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

}  // namespace
}  // namespace zol::backup
