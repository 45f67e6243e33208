#include "platform/spawn/web_address.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zol::spawn {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* address;
    bool accepted;
  };
  const Case cases[] = {
      {"https://www.example.org/db/Q1AAA", true},
      {"HTTP://example.org/?call=Q1AAA&mt=roadmap", true},
      {"http://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"ftp://example.org/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.address), c.accepted) << c.address;
}

// The browser starter gets the address as its one argument; a refused address starts
// nothing at all.
TEST(WebAddress, XdgOpenGetsTheAddressAsItsOneArgument) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zol_web_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path seen = dir / "seen.txt";
  {
    std::ofstream fake(dir / "xdg-open");
    fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << seen.string() << ".part'\nmv '" << seen.string()
         << ".part' '" << seen.string() << "'\n";
  }
  ::chmod((dir / "xdg-open").c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);

  EXPECT_FALSE(openWebAddress("file:///etc/passwd").started);
  const std::string address = "https://example.org/?call=Q1AAA&mt=roadmap&z=11;x=$(id)";
  const Result r = openWebAddress(address);
  EXPECT_TRUE(r.started) << r.error;
  std::string text;
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(seen);
  std::stringstream all;
  all << in.rdbuf();
  ::setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(all.str(), "1\n" + address + "\n");
}

// Where xdg-open finds no browser it ends with an error at once: the page counts as not
// opened, and the caller can say so.
TEST(WebAddress, AnXdgOpenThatFindsNoBrowserIsAFailure) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zol_web3_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nexit 3\n";
  ::chmod((dir / "xdg-open").c_str(), 0755);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);
  const Result r = openWebAddress("https://example.org/");
  ::setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("xdg-open ended with 3"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace zol::spawn
