// Once the program is being ended, a field, the list key reader and the boxes close at once
// without a key. A caller that takes that for "stay" and opens them again must not spin
// for ever: a loop around any of them still meets the program's last resort, as a loop
// around a wait does, and a field's ending reads as Esc.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/console_kit.h"
#include "platform/console/console.h"
#include "shell/fieldend.h"
#include "shell/listkey.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {
namespace {

struct ClosingCase {
  const char* name;
  std::function<void()> open;  // one opening; the loop opens it again and again
};

std::ostream& operator<<(std::ostream& out, const ClosingCase& c) { return out << c.name; }

class Closing : public testing::HeadlessScreen, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(Closing, ALoopThatOpensItAgainAfterTheEndMeetsTheLastResort) {
  con->setShutdownHandler([](console::ShutdownReason) {});
  int lastResorts = 0;
  con->setLastResort([&] { ++lastResorts; });
  script->hangup();
  con->poll(0);
  ASSERT_TRUE(con->shuttingDown());
  const std::int64_t began = con->nowMs();
  // Far more openings than the grace time takes when each of them looks at the input once.
  int openings = 0;
  for (; openings < 20 * console::SHUTDOWN_GRACE_MS && lastResorts == 0; ++openings) GetParam().open();
  EXPECT_EQ(lastResorts, 1) << openings << " openings";
  EXPECT_GE(con->nowMs() - began, console::SHUTDOWN_GRACE_MS);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, Closing,
    ::testing::Values(
        ClosingCase{"Field",
                    [] {
                      std::string text = "K9XYZ";
                      editor.ActionCode = 1;
                      EDITFIELD(5, 10, text);
                    }},
        ClosingCase{"ListKey",
                    [] {
                      std::int16_t current = 5, key = 0, overflow = 0;
                      LISTKEY(5, 1, 9, current, key, overflow);
                    }},
        ClosingCase{"MessageBox", [] { ConsoleMessageBox("Send the spot?", 4, " Question"); }},
        ClosingCase{"InputBox", [] { ConsoleInputBox(" Bearing", "Drive to:", "090"); }},
        ClosingCase{"ListBox", [] { ConsoleListBox({"ONE", "TWO"}, "Choose:", " List"); }}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

// A field closed by the end of the program reads as left with Esc, whatever the field
// before it ended with: a caller that goes back into a field it sees not left (an Up out
// of it) would otherwise ask for a key again and again.
using FieldAtTheEnd = testing::HeadlessScreen;

TEST_F(FieldAtTheEnd, AFieldClosedByTheEndReadsAsLeftWithEsc) {
  script->key("Up");  // the first field is left backwards
  std::string first = "K9XYZ";
  editor.ActionCode = 2;
  EDITFIELD(5, 10, first);
  ASSERT_EQ(fieldEnd().key, exitcode::PREVIOUS);
  con->setShutdownHandler([](console::ShutdownReason) {});
  script->hangup();
  con->poll(0);
  ASSERT_TRUE(con->shuttingDown());
  for (const std::int32_t base : {0, 1, 3}) {
    std::string text = "W1AW";
    editor.ActionCode = base;
    EDITFIELD(6, 10, text);
    EXPECT_EQ(fieldEnd().key, exitcode::ESC) << "field " << base;
    EXPECT_EQ(text, "W1AW");  // as it stood
  }
}

}  // namespace
}  // namespace zol::shell
