/*
 * Tests how Decoder turns raw terminal bytes into key, mouse and focus events, and how keyByName
 * and text() describe keys. Every event is flattened by describe into one string that names all of
 * its fields, so whole events can be compared and printed by gtest. Expected values are built
 * through the same describe, either from a KeyEvent spelled out as ch, scan, vk and mods or from a
 * name given to keyByName. One test decodes a table of complete inputs, one feeds partial input
 * step by step, and one checks the text a program reads for named keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keys.h"

using namespace zol::console;

namespace {

// Key events fall through to the shared return at the end. The mouse action is used as an index
// into the actions array, so the array's order must follow MouseAction's numeric values.
std::string describe(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::FocusIn: return "focus-in";
    case InputEvent::Type::FocusOut: return "focus-out";
    case InputEvent::Type::Mouse: {
      static const char* actions[] = {"press", "release", "move", "wheel-up", "wheel-down"};
      return std::string("mouse ") + actions[static_cast<int>(e.mouse.action)] + " b" +
             std::to_string(e.mouse.button) + " r" + std::to_string(e.mouse.row) + " c" +
             std::to_string(e.mouse.col) + " m" + std::to_string(e.mouse.mods);
    }
    case InputEvent::Type::Key: break;
  }
  return "key ch" + std::to_string(e.key.ch) + " sc" + std::to_string(e.key.scan) + " vk" +
         std::to_string(e.key.vk) + " m" + std::to_string(e.key.mods);
}

// Calling timeout before draining settles any trailing input instead of holding it. A lone Esc
// becomes the Esc key, "\x1bO" becomes Alt-O, and an unfinished sequence is dropped.
std::vector<std::string> decodeAll(std::string_view bytes) {
  Decoder d;
  d.feed(bytes);
  d.timeout();
  std::vector<std::string> out;
  while (auto e = d.next()) out.push_back(describe(*e));
  return out;
}

// key, named and mouse build expected strings through describe, so each case compares every field.
// named dereferences keyByName's result without a check, so only names it knows may be used here.
std::string key(const KeyEvent& k) { return describe(InputEvent::ofKey(k)); }
std::string named(std::string_view name) { return key(*keyByName(name)); }
std::string mouse(MouseAction a, std::uint8_t button, int row, int col, std::uint32_t mods = 0) {
  return describe(InputEvent::ofMouse(MouseEvent{row, col, a, button, mods}));
}

// what labels a failing case. An empty expected list means the bytes must yield no event at all,
// as with a UTF-8 character that has no CP850 counterpart.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> expected;
};

}  // namespace

TEST(Decoder, ByteSequencesToKeys) {
  // Escapes followed by a hex digit are split into separate literals, as in "\x1b" "f". Without
  // the split, "\x1bf" would parse as a single hex escape. Alt keys report ch 0 with the letter's
  // scan code, so Alt-F gives scan 33 and vk 'F'.
  const std::vector<Case> cases = {
      {"letter", "a", {key(KeyEvent{'a', 30, 'A', 0})}},
      {"capital with shift", "A", {key(KeyEvent{'A', 30, 'A', MOD_SHIFT})}},
      {"digit of the main keys", "5", {key(KeyEvent{'5', 6, '5', 0})}},
      {"main-key star is not the keypad", "*", {key(KeyEvent{'*', 9, '8', MOD_SHIFT})}},
      {"Enter", "\r", {key(KeyEvent{13, SC_ENTER, VK_RETURN, 0})}},
      {"Tab", "\t", {key(KeyEvent{9, SC_TAB, VK_TAB, 0})}},
      {"Backspace (DEL byte)", "\x7f", {key(KeyEvent{8, SC_BACKSPACE, VK_BACK, 0})}},
      {"Ctrl-H", "\x08", {key(KeyEvent{8, 35, 'H', MOD_CTRL})}},
      {"Ctrl-J (line feed)", "\n", {key(KeyEvent{10, 36, 'J', MOD_CTRL})}},
      {"Ctrl-A", "\x01", {key(KeyEvent{1, 30, 'A', MOD_CTRL})}},
      {"Ctrl-2 (NUL)", std::string(1, '\0'), {key(KeyEvent{0, 3, '2', MOD_CTRL})}},
      {"Ctrl-minus", "\x1f", {key(KeyEvent{0, 12, 0xBD, MOD_CTRL})}},
      {"lone Esc after the time-out", "\x1b", {key(KeyEvent{27, SC_ESC, VK_ESCAPE, 0})}},
      {"Alt-F", "\x1b" "f", {key(KeyEvent{0, 33, 'F', MOD_ALT})}},
      {"Alt-x", "\x1bx", {key(KeyEvent{0, 45, 'X', MOD_ALT})}},
      {"Alt-1", "\x1b" "1", {key(KeyEvent{0, 2, '1', MOD_ALT})}},
      {"Alt-=", "\x1b=", {key(KeyEvent{0, 13, 0xBB, MOD_ALT})}},
      {"Alt-O after the time-out", "\x1bO", {key(KeyEvent{0, 24, 'O', MOD_ALT | MOD_SHIFT})}},
      {"Up, normal mode", "\x1b[A", {named("Up")}},
      {"Up, application mode", "\x1bOA", {named("Up")}},
      {"Ctrl-Left", "\x1b[1;5D", {named("Ctrl+Left")}},
      {"Alt-Up with an Esc prefix", "\x1b\x1b[A", {named("Alt+Up")}},
      {"Home in three forms", "\x1b[H\x1b[1~\x1bOH", {named("Home"), named("Home"), named("Home")}},
      {"End", "\x1b[4~", {named("End")}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {named("PgUp"), named("PgDn"), named("Ins"), named("Del")}},
      {"Shift-Del", "\x1b[3;2~", {named("Shift+Del")}},
      {"Shift-Tab", "\x1b[Z", {key(KeyEvent{0, SC_TAB, VK_TAB, MOD_SHIFT})}},
      {"F1 (SS3)", "\x1bOP", {key(KeyEvent{0, 59, VK_F1, 0})}},
      {"F1 (linux console)", "\x1b[[A", {named("F1")}},
      {"F4 (CSI form)", "\x1b[14~", {named("F4")}},
      {"F5", "\x1b[15~", {key(KeyEvent{0, 63, VK_F1 + 4, 0})}},
      {"F10", "\x1b[21~", {key(KeyEvent{0, 68, VK_F1 + 9, 0})}},
      {"F11", "\x1b[23~", {key(KeyEvent{0, SC_F11, VK_F1 + 10, 0})}},
      {"F12", "\x1b[24~", {key(KeyEvent{0, SC_F12, VK_F12, 0})}},
      {"Shift-F3", "\x1b[1;2R", {key(KeyEvent{0, 61, VK_F1 + 2, MOD_SHIFT})}},
      {"Ctrl-F1", "\x1b[1;5P", {named("Ctrl+F1")}},
      {"Ctrl-F10", "\x1b[21;5~", {key(KeyEvent{0, 68, VK_F1 + 9, MOD_CTRL})}},
      {"Alt-F12", "\x1b[24;3~", {named("Alt+F12")}},
      {"Shift-F1 (SS3 with modifier)", "\x1bO2P", {named("Shift+F1")}},
      {"SS3 parameter too long for any modifier", "\x1bO99999999999A" "q",
       {key(KeyEvent{0, SC_UP, VK_UP, MOD_ALT | MOD_CTRL}), named("q")}},
      {"keypad 0", "\x1bOp", {key(KeyEvent{'0', 82, VK_NUMPAD0, MOD_KEYPAD})}},
      {"keypad 9", "\x1bOy", {key(KeyEvent{'9', 73, VK_NUMPAD0 + 9, MOD_KEYPAD})}},
      {"keypad star", "\x1bOj", {key(KeyEvent{'*', SC_KP_MULTIPLY, VK_MULTIPLY, MOD_KEYPAD})}},
      {"keypad plus minus slash point", "\x1bOk\x1bOm\x1bOo\x1bOn",
       {named("KP+"), named("KP-"), named("KP/"), named("KP.")}},
      {"keypad Enter", "\x1bOM", {named("KPEnter")}},
      {"modified key report: Ctrl-1", "\x1b[27;5;49~", {key(KeyEvent{0, 2, '1', MOD_CTRL})}},
      {"modified key report: Ctrl-Tab", "\x1b[27;5;9~", {key(KeyEvent{9, SC_TAB, VK_TAB, MOD_CTRL})}},
      {"modified key report: Ctrl-Enter", "\x1b[27;5;13~", {key(KeyEvent{10, SC_ENTER, VK_RETURN, MOD_CTRL})}},
      {"CSI u report: Ctrl-0", "\x1b[48;5u", {key(KeyEvent{0, 11, '0', MOD_CTRL})}},
      {"UTF-8 e acute to CP850", "\xc3\xa9", {key(KeyEvent{0x82, 0, 0, 0})}},
      {"UTF-8 without a CP850 character", "\xe4\xb8\xad", {}},
      {"unknown CSI sequence dropped", "\x1b[?62;c" "q", {named("q")}},
      {"focus", "\x1b[O\x1b[I", {"focus-out", "focus-in"}},
      {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m",
       {mouse(MouseAction::Press, BUTTON_LEFT, 5, 10), mouse(MouseAction::Release, BUTTON_LEFT, 5, 10)}},
      {"SGR right release", "\x1b[<2;80;36m", {mouse(MouseAction::Release, BUTTON_RIGHT, 36, 80)}},
      {"SGR move without button", "\x1b[<35;3;1M", {mouse(MouseAction::Move, BUTTON_NONE, 1, 3)}},
      {"SGR drag with left held", "\x1b[<32;4;2M", {mouse(MouseAction::Move, BUTTON_LEFT, 2, 4)}},
      {"SGR wheel", "\x1b[<64;1;1M", {mouse(MouseAction::WheelUp, BUTTON_NONE, 1, 1)}},
      {"SGR ctrl click", "\x1b[<16;2;2M", {mouse(MouseAction::Press, BUTTON_LEFT, 2, 2, MOD_CTRL)}},
      {"X10 press and release", "\x1b[M\x22\x2a\x25\x1b[M\x23\x2a\x25",
       {mouse(MouseAction::Press, BUTTON_RIGHT, 5, 10), mouse(MouseAction::Release, BUTTON_RIGHT, 5, 10)}},
  };
  // The streamed what names the failing case, since all cases share one test.
  for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.expected) << c.what;
}

// After a lone Esc the decoder reports incomplete and yields nothing. It keeps holding "\x1b[1;5"
// until the final "A" completes Ctrl+Up, after which nothing is left pending.
TEST(Decoder, WaitsForTheRestOfASequence) {
  Decoder d;
  d.feed("\x1b");
  EXPECT_TRUE(d.incomplete());
  EXPECT_FALSE(d.next());
  d.feed("[1;5");
  EXPECT_FALSE(d.next());
  d.feed("A");
  ASSERT_TRUE(d.hasEvents());
  EXPECT_EQ(describe(*d.next()), named("Ctrl+Up"));
  EXPECT_FALSE(d.incomplete());

  // A character split over two reads.
  d.feed("\xc3");
  // A UTF-8 lead byte alone yields no event. Once the continuation byte arrives, é comes out as
  // 0x82, followed in order by the x from the same feed.
  EXPECT_FALSE(d.next());
  d.feed("\xa9x");
  EXPECT_EQ(describe(*d.next()), key(KeyEvent{0x82, 0, 0, 0}));
  EXPECT_EQ(describe(*d.next()), named("x"));

  // A sequence that never ends is dropped at the time-out; what follows decodes normally.
  d.feed("\x1b[12");
  // The timeout discards "\x1b[12" without emitting anything. The decoder is left clean, so the
  // next byte "z" decodes as a plain key.
  d.timeout();
  EXPECT_FALSE(d.next());
  d.feed("z");
  EXPECT_EQ(describe(*d.next()), named("z"));
}

// Plain keys read as their character. Extended keys read as NUL followed by their scan code: F1
// has scan 59 (0x3b), F12 has 88 (0x58), Alt+F has 33 (0x21) and Ctrl+3 has 4. KP* reads as "*",
// and Ctrl+Enter reads as "\n", matching its ch of 10.
TEST(Keys, TextAsTheProgramsReadIt) {
  EXPECT_EQ(keyByName("a")->text(), "a");
  EXPECT_EQ(keyByName("F1")->text(), std::string("\0\x3b", 2));
  EXPECT_EQ(keyByName("F12")->text(), std::string("\0\x58", 2));
  EXPECT_EQ(keyByName("Alt+F")->text(), std::string("\0\x21", 2));
  EXPECT_EQ(keyByName("Ctrl+3")->text(), std::string("\0\x04", 2));
  EXPECT_EQ(keyByName("KP*")->text(), "*");
  EXPECT_EQ(keyByName("Ctrl+Enter")->text(), "\n");
  EXPECT_EQ(keyByName("Esc")->text(), "\x1b");
  // A name with an unknown modifier or key gives an empty result rather than a guess.
  EXPECT_FALSE(keyByName("Hyper+Q"));
  EXPECT_FALSE(keyByName("F13"));
}
