// The help library with a fake viewer on PATH that records what it was asked to show.
#include "helplib/helpzol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "testsupport/temp_folder.h"

namespace {

namespace stdfs = std::filesystem;

class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    stdfs::create_directories(root / "bin");
    record = (root / "shown").string();
    const stdfs::path viewer = root / "bin/xdg-open";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record << ".part\"\nmv \"" << record
                          << ".part\" \"" << record << "\"\n";
    stdfs::permissions(viewer, stdfs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    path.emplace("PATH", (root / "bin").string() + ":" + (oldPath ? oldPath : ""));
  }
  // The help of a program folder: Help/WIN-ZOL.html in it.
  std::string programFolder(const stdfs::path& folder) {
    stdfs::create_directories(folder / "Help");
    std::ofstream(folder / "Help/WIN-ZOL.html") << "<html></html>";
    return folder.string() + "/";
  }
  std::string shown() {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(record);
      if (in) return std::string(std::istreambuf_iterator<char>(in), {});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "<nothing shown>";
  }
  zol::testing::TempFolder temp{"help"};
  stdfs::path root = stdfs::path(temp.path()).parent_path();
  std::string record;
  std::optional<zol::testing::ScopedEnv> path;  // PATH, set back afterwards
};

TEST_F(Help, TheHelpFileOpensItsHtmlPageInTheViewerWhateverTheLengthOfItsPath) {
  stdfs::path deep = root / "home";
  while (deep.string().size() < 300) deep /= "a-folder-with-a-long-name";
  const std::string home = programFolder(deep);
  ASSERT_GT(home.size(), 300u);
  char message[200] = "untouched";
  EXPECT_EQ(OPENHELP((home + "WIN-ZOL.CHM").c_str(), message, sizeof message), OPENHELP_STARTED);
  EXPECT_STREQ(message, "");
  EXPECT_EQ(shown(), "file://" + home + "Help/WIN-ZOL.html#index\n");
}

// The help file opens at the index of its page, as a help viewer opens with its index
// tab; a page named as it is opens as it is. The address of the page is encoded.
TEST_F(Help, TheHelpFileOpensAtItsIndex) {
  const std::string home = programFolder(root / "my help 100%");
  EXPECT_EQ(OPENHELP((home + "WIN-ZOL.CHM").c_str(), nullptr, 0), OPENHELP_STARTED);
  EXPECT_EQ(shown(), "file://" + root.string() + "/my%20help%20100%25/Help/WIN-ZOL.html#index\n");
  stdfs::remove(record);
  EXPECT_EQ(OPENHELP((home + "Help/WIN-ZOL.html").c_str(), nullptr, 0), OPENHELP_STARTED);
  EXPECT_EQ(shown(), home + "Help/WIN-ZOL.html\n");
}

TEST_F(Help, AMissingHelpFileOrViewerIsTold) {
  char message[400] = "";
  EXPECT_EQ(OPENHELP((root.string() + "/nowhere/WIN-ZOL.CHM").c_str(), message, sizeof message), OPENHELP_NO_FILE);
  EXPECT_EQ(std::string(message), "The help file " + root.string() + "/nowhere/Help/WIN-ZOL.html is not installed.");
  EXPECT_EQ(OPENHELP(nullptr, nullptr, 0), OPENHELP_NO_FILE);

  const std::string home = programFolder(root / "home");
  ::setenv("PATH", (root / "none").string().c_str(), 1);
  EXPECT_EQ(OPENHELP((home + "win-zol.chm").c_str(), message, 12), OPENHELP_NO_VIEWER);
  EXPECT_STREQ(message, "The help fi");  // cut to the buffer
  EXPECT_FALSE(stdfs::exists(record));

  // xdg-open without a desktop finds no viewer and ends with an error.
  stdfs::create_directories(root / "nodesktop");
  std::ofstream(root / "nodesktop/xdg-open") << "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n";
  stdfs::permissions(root / "nodesktop/xdg-open", stdfs::perms::owner_all);
  ::setenv("PATH", (root / "nodesktop").string().c_str(), 1);
  EXPECT_EQ(OPENHELP((home + "WIN-ZOL.CHM").c_str(), message, sizeof message), OPENHELP_NOT_SHOWN);
  EXPECT_EQ(std::string(message), "No viewer of the desktop could show the help (xdg-open ended with 3). Open " + home +
                                      "Help/WIN-ZOL.html in a web browser.");
}

}  // namespace
