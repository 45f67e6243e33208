#include "shell/listkey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "common/screen.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {
namespace {

using ListKeys = testing::HeadlessScreen;

TEST_F(ListKeys, ListKeyMovesTheSelection) {
  std::int16_t current = 5, key = 0, overflow = 0;
  const auto read = [&] { LISTKEY(5, 1, 14, current, key, overflow); };
  script->keys("3");
  read();
  EXPECT_EQ(current, 7);
  EXPECT_EQ(key, 13);
  current = 14;
  script->key("Down");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(key, 80);
  current = 7;
  script->key("PgDn");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(overflow, 3);
  current = 6;
  script->key("Up");
  read();
  EXPECT_EQ(current, 5);
  EXPECT_EQ(overflow, 0);
  script->key("Up");
  read();
  EXPECT_EQ(overflow, -1);
  script->key("End");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(key, 79);
  // A short list compares letters by number: "P" moves down like the Down key.
  current = 5;
  script->keys("P");
  read();
  EXPECT_EQ(current, 6);
  // Tab moves by the step.
  script->keys("\t");
  read();
  EXPECT_EQ(current, 7);
}

TEST_F(ListKeys, ListKeyInALongListGivesLettersNegated) {
  std::int16_t current = 3, key = 0, overflow = 0;
  for (const auto& [typed, code] : std::vector<std::pair<std::string, int>>{{"a", -97}, {"\r", 13}, {"\x1b", 27}, {"\b", 8}}) {
    script->keys(typed);
    LISTKEY(3, 2, 33, current, key, overflow);
    EXPECT_EQ(key, code) << code;
  }
  script->keys("\t");
  LISTKEY(3, 2, 33, current, key, overflow);
  EXPECT_EQ(current, 5);
}

TEST_F(ListKeys, ListKeyClicks) {
  std::int16_t current = 5, key = 0, overflow = 0;
  const auto click = [&](int row) {
    script->click(row, 10);
    LISTKEY(5, 1, 14, current, key, overflow);
  };
  click(8);
  EXPECT_EQ(current, 8);
  EXPECT_EQ(key, 0);
  click(8);
  EXPECT_EQ(key, 13);
  click(9);
  EXPECT_EQ(key, 0);
  click(10);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(current, 10);
  click(10);
  EXPECT_EQ(key, 13);
  // A click outside the list is forgotten; the read goes on to the next key.
  click(9);
  script->click(20, 10).key("Esc");
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
  click(9);
  EXPECT_EQ(key, 0);  // the outside click made it start over
  // Key names on the screen.
  con->write(36, 1, "<PgUp> <F2> <Esc>");
  script->click(36, 2);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 73);
  script->click(36, 9);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 60);
  script->click(36, 14);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
  // The program ends: Esc.
  loop.quitFlag = -1;
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
}

// An idle list sleeps until a key or the timer's tick; in the data terminal and the spot
// window a read without a key ends with the tick, so that those screens keep receiving.
TEST_F(ListKeys, AnIdleListSleepsUntilAKeyOrATick) {
  int ticks = 0;
  con->setTimer(50, [&] { ++ticks; });
  std::int16_t current = 5, key = 0, overflow = 0;
  script->pause(1000).key("Down");
  const int before = script->waits();
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(current, 6);
  EXPECT_EQ(ticks, 20);
  EXPECT_LE(script->waits() - before, ticks + 2);

  loop.ScreenState = SCREEN_DATA_TERMINAL;
  script->pause(1000);
  const auto start = con->nowMs();
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(ticks, 21);
  EXPECT_LE(con->nowMs() - start, 50);
}

}  // namespace
}  // namespace zol::shell
