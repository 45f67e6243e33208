// How the field editor waits: it sleeps until a key or the timer's tick instead of polling,
// and a typed character reaches the terminal before the editor does its other work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/headless.h"
#include "shell/links.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {
namespace {

using EditorWait = testing::HeadlessScreen;

// An idle field wakes once per tick, and the ticks keep coming while it waits.
TEST_F(EditorWait, AnIdleFieldWakesOnlyForTicksAndKeys) {
  int ticks = 0;
  con->setTimer(50, [&] { ++ticks; });
  script->pause(2000).keys("K\r");
  const int before = script->waits();
  EXPECT_EQ(edit("", 5, 10), "K");
  EXPECT_EQ(ticks, 40);
  EXPECT_LE(script->waits() - before, ticks + 5);
}

// The menu states are brought up to date after each typed key; by then the key is on the
// terminal, whatever that update costs.
TEST_F(EditorWait, ATypedCharacterIsShownBeforeTheMenuStatesAreUpdated) {
  std::vector<std::string> shownAtUpdate;
  links.updateMenuStates = [&] {
    std::string cells;
    for (int col = 10; col < 12; ++col) cells += static_cast<char>(script->lastPresented().at(5, col).ch);
    shownAtUpdate.push_back(cells);
  };
  script->keys("W1\r");
  EXPECT_EQ(edit("", 5, 10), "W1");
  ASSERT_GE(shownAtUpdate.size(), 2u);
  EXPECT_EQ(shownAtUpdate[0], "W ");
  EXPECT_EQ(shownAtUpdate[1], "W1");
}

}  // namespace
}  // namespace zol::shell
