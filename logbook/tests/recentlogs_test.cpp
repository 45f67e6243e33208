#include "logbook/recentlogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ini.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logbook {
namespace {

namespace fsys = std::filesystem;

class RecentLogsTest : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    home_ = folder.path();
    shell::settings.StoreRecentLogs = -1;
  }
  void store(const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      ASSERT_TRUE(SETINI(shell::settings.SettingsPath, "Recent Logs", "Log " + std::to_string(i + 1), entries[i]));
  }
  std::vector<std::string> stored() {
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i) out.push_back(GETINI(shell::settings.SettingsPath, "Recent Logs", "Log " + std::to_string(i), "?"));
    return out;
  }
  void opened(const std::string& folder, const std::string& name) {
    logbook::book.LogFolder = folder;
    logbook::book.LogName = name;
    ADDRECENTLOG();
  }
  std::string readIni() {
    std::ifstream in(shell::settings.SettingsPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fsys::path home_;
};

TEST_F(RecentLogsTest, AddKeepsNewestFirst) {
  struct Case {
    std::vector<std::string> before;
    std::string opened;
    std::vector<std::string> after;  // keys 1 to 8, "?" = not written
  };
  const Case cases[] = {
      {{}, "/L/A", {"/L/A", "?", "?", "?", "?", "?", "?", "?"}},
      {{"/L/A", "/L/B", "/L/C"}, "/L/C", {"/L/C", "/L/A", "/L/B", "", "?", "?", "?", "?"}},
      {{"/L/A", "/L/B", "/L/C"}, "/L/D", {"/L/D", "/L/A", "/L/B", "/L/C", "?", "?", "?", "?"}},
      // A ninth logbook drops the oldest.
      {{"/L/1", "/L/2", "/L/3", "/L/4", "/L/5", "/L/6", "/L/7", "/L/8"},
       "/L/9",
       {"/L/9", "/L/1", "/L/2", "/L/3", "/L/4", "/L/5", "/L/6", "/L/7"}},
      // The same logbook in other letter case: one entry, in the case just given.
      {{"/L/a", "/l/MyLog", "/L/b"}, "/L/MYLOG", {"/L/MYLOG", "/L/a", "/L/b", "", "?", "?", "?", "?"}},
  };
  for (const auto& c : cases) {
    fsys::remove(shell::settings.SettingsPath);
    store(c.before);
    const std::size_t slash = c.opened.rfind('/');
    opened(c.opened.substr(0, slash + 1), c.opened.substr(slash + 1));
    EXPECT_EQ(stored(), c.after) << c.opened;
    EXPECT_EQ(book.RecentLogs[1], c.opened);
  }
}

TEST_F(RecentLogsTest, RemoveTakesOutOneEntry) {
  store({"/L/A", "/L/B", "/L/C"});
  opened("/L/", "A");
  std::string name = "/l/b.log";
  REMOVERECENTLOG(name);
  EXPECT_EQ(name, "/l/b");
  EXPECT_EQ(stored(), (std::vector<std::string>{"/L/A", "/L/C", "", "", "", "", "", ""}));
  EXPECT_EQ(book.RecentLogs[2], "/L/C");

  // A logbook that is not in the list writes nothing.
  const std::string before = readIni();
  std::string other = "/L/NOTHERE";
  REMOVERECENTLOG(other);
  EXPECT_EQ(readIni(), before);
}

TEST_F(RecentLogsTest, OffKeepsTheStoredList) {
  store({"/L/A", "/L/B"});
  shell::settings.StoreRecentLogs = 0;
  const std::string before = readIni();
  opened("/L/", "NEW");
  EXPECT_EQ(book.RecentLogs[1], "/L/NEW");
  EXPECT_EQ(book.RecentLogs[2], "");
  std::string name = "/L/NEW";
  REMOVERECENTLOG(name);
  EXPECT_EQ(book.RecentLogs[1], "");
  EXPECT_EQ(readIni(), before);
}

}  // namespace
}  // namespace zol::logbook
