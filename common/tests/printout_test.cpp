// A finished printout with Print Preview: shown by the desktop's viewer, or, where none
// shows it, kept and its path told.
#include "common/printout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "common/shellsound.h"
#include "testsupport/headless_test.h"

namespace zol {
namespace {

class Printout : public testing::HeadlessTest {
 protected:
  // A folder for PATH holding an xdg-open made of `script` (none when empty).
  std::string opener(const std::string& name, const std::string& script) {
    const std::string bin = folder.path() + name + "/";
    ::mkdir(bin.c_str(), 0755);
    if (!script.empty()) {
      std::ofstream(bin + "xdg-open") << "#!/bin/sh\n" << script;
      ::chmod((bin + "xdg-open").c_str(), 0755);
    }
    return bin;
  }
  testing::ScopedEnv display{"DISPLAY", ":99"};
};

TEST_F(Printout, WithNoViewerThePathIsTold) {
  const std::string pdf = folder.path() + "Output/PRINT.pdf";
  const std::string shown = folder.path() + "shown.txt";
  struct Case {
    const char* name;
    std::string script;  // the opener; none when empty
    std::string told;    // what the box begins with; no box when empty
  };
  const Case cases[] = {
      {"missing", "", "The printout cannot be shown: there is no viewer (xdg-open, of the package xdg-utils)."},
      {"refused", "echo 'xdg-open: no method available' >&2\nexit 3\n",
       "No viewer of the desktop could show the printout (xdg-open ended with 3)."},
      {"refused late", "/bin/sleep 1\nexit 4\n", "No viewer of the desktop could show the printout (xdg-open ended with 4)."},
      {"shown", "echo \"$1\" > '" + shown + "'\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.messages.clear();
    const testing::ScopedEnv path("PATH", opener(c.name, c.script));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(deliverPrintout(pdf, "Log", "", true));
    // Nothing waits for the opener: what it says is told from the tick.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    const auto answered = [&] { return !prompts.messages.empty() || (c.told.empty() && std::ifstream(shown).good()); };
    while (!answered() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      tellWhatOpened();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (c.told.empty()) {
      EXPECT_TRUE(prompts.messages.empty());
      EXPECT_EQ(testing::fileBytes(shown), pdf + "\n");
    } else {
      ASSERT_EQ(prompts.messages.size(), 1u);
      EXPECT_EQ(prompts.messages[0], c.told + "\\nIt is kept as " + pdf);
      EXPECT_EQ(prompts.messageTitles[0], " Log");
    }
  }
}

}  // namespace
}  // namespace zol
