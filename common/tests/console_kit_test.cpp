// The console kit, the Screen and the Dialogs families on the headless console.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/ini.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "platform/console/headless.h"
#include "testsupport/headless_test.h"

namespace stdfs = std::filesystem;
using namespace zol;
using zol::console::HeadlessBackend;

namespace {

const std::string NUL(1, '\0');

class Kit : public zol::testing::HeadlessTest {
 protected:
  console::Console* con = nullptr;
  stdfs::path home;

  void SetUp() override {
    HeadlessTest::SetUp();
    home = stdfs::path(folder.path()).parent_path();  // without the trailing "/"
    con = &console::current();
    con->setTextColour(31);
    con->clear();
  }
  std::string row(int r) { return con->shownRow(r); }
  bool screenHas(const std::string& text) {
    for (int r = 1; r <= 36; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // The row and column where `text` is shown first; {0, 0} when it is not.
  std::pair<int, int> find(const std::string& text) {
    for (int r = 1; r <= 36; ++r)
      if (auto c = row(r).find(text); c != std::string::npos) return {r, static_cast<int>(c) + 1};
    return {0, 0};
  }
  void defineMenus() {
    MenuDefinition(1, "&File>2|&Edit>3|&Help>4");
    MenuDefinition(2, "-|&Open logbook=201|&Create logbook=202|&Print...>13|-|E&xit=208");
    MenuDefinition(3, "Cu&t\\t Ctrl-X=88|&Paste\\t Ctrl-V=86|&Copy \\t Ctrl-C=67");
    MenuDefinition(4, "&Contents=3201|&About=3203");
    MenuDefinition(13, "Print &Logbook=1401|Print La&bels=1501");
    ASSERT_EQ(MenuSystemCreate(1, 50), 0);
  }
};

}  // namespace

// ---- message, input and list boxes ---------------------------------------------------

TEST_F(Kit, MessageBoxLinesButtonsAndResults) {
  con->write(12, 1, "under the box", 31);
  bool shown = false;
  script->then([&] {
    shown = screenHas("First line") && screenHas("Second line") && screenHas("[ Yes  ]") && screenHas(" Question ");
  });
  script->keys("n");
  EXPECT_EQ(ConsoleMessageBox("First line\\nSecond line", mb::YESNO, "Question"), mb::IDNO);
  EXPECT_TRUE(shown);
  EXPECT_EQ(row(12).substr(0, 13), "under the box");  // the screen is back

  struct Case {
    const char* keys;
    int style;
    int expected;
  };
  const Case cases[] = {
      {"\r", mb::OK, mb::IDOK},
      {"\x1b", mb::OK, mb::IDOK},
      {"\x1b", mb::YESNO, mb::IDCANCEL},
      {"\r", mb::YESNO | mb::DEFBUTTON2, mb::IDNO},
      {"\t\r", mb::YESNOCANCEL, mb::IDNO},
      {"c", mb::RETRYCANCEL, mb::IDCANCEL},
      {"r", mb::RETRYCANCEL, mb::IDRETRY},
  };
  for (const Case& c : cases) {
    script->keys(c.keys);
    EXPECT_EQ(ConsoleMessageBox("text", c.style, "t"), c.expected) << c.keys << " " << c.style;
  }
  // A click on a button.
  script->then([&] {
    const auto [r, col] = find("[  No  ]");
    script->click(r, col + 2);
  });
  EXPECT_EQ(ConsoleMessageBox("Click me", mb::YESNO, "t"), mb::IDNO);
  EXPECT_EQ(script->starvedReads(), 0);
}

// A text longer than the screen holds is shown a part at a time: PgDn and PgUp (Down and
// Up in a box of one button) bring every line of it, and the box says where it stands.
TEST_F(Kit, AMessageLongerThanTheScreenShowsEveryLine) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += (i > 1 ? "\\n" : "") + std::string("report line ") + std::to_string(i) + ".";
  struct Seen {
    bool first, last, where;
  };
  std::vector<Seen> seen;
  const auto look = [&](const char* where) {
    seen.push_back({screenHas("report line 1."), screenHas("report line 40."), screenHas(where)});
  };
  script->then([&] { look("lines 1-25 of 40"); }).key("PgDn");
  script->then([&] { look("lines 16-40 of 40"); }).key("PgUp");
  script->then([&] { look("lines 1-25 of 40"); }).key("Down");
  script->then([&] { look("lines 2-26 of 40"); }).keys("\r");
  EXPECT_EQ(ConsoleMessageBox(text, mb::OK, "Report"), mb::IDOK);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen[0].first && !seen[0].last && seen[0].where);
  EXPECT_TRUE(!seen[1].first && seen[1].last && seen[1].where);
  EXPECT_TRUE(seen[2].first && !seen[2].last && seen[2].where);
  EXPECT_TRUE(!seen[3].first && !seen[3].last && seen[3].where);
  // A text that fits has no such line.
  bool plain = false;
  script->then([&] { plain = screenHas("report line 1.") && !screenHas("PgDn"); }).keys("\r");
  EXPECT_EQ(ConsoleMessageBox("report line 1.", mb::OK, "Report"), mb::IDOK);
  EXPECT_TRUE(plain);
  EXPECT_EQ(script->starvedReads(), 0);
}

TEST_F(Kit, InputBoxWithTwoFieldsAndNulConventions) {
  bool captions = false;
  script->then([&] { captions = screenHas("[  OK  ]") && screenHas("[ CANCEL ]") && screenHas("Start QSO Number:"); });
  script->keys("5").keys("\t").key("End").keys("0").keys("\r");
  const std::string answer = ConsoleInputBox(" Range of QSO numbers" + NUL + "OK" + NUL + "CANCEL",
                                             "Start QSO Number:" + NUL + "End QSO Number:", "1" + NUL + "12");
  EXPECT_TRUE(captions);
  EXPECT_EQ(answer, "5" + NUL + "120");  // typing replaces a proposed text; End keeps it
  EXPECT_EQ(ConsoleInputBoxCancel(), 0);

  script->keys("abc\x1b");
  EXPECT_EQ(ConsoleInputBox("Title", "Prompt", "default"), "");
  EXPECT_EQ(ConsoleInputBoxCancel(), -1);

  // Editing keys, and the kit's own buttons when the title carries none.
  bool ownButtons = false;
  script->then([&] { ownButtons = screenHas("[ Cancel ]"); });
  script->key("Home").key("Del").keys("X").key("End").key("Backspace").keys("\r");
  EXPECT_EQ(ConsoleInputBox("Title", "Prompt", "W1AW"), "X1A");
  EXPECT_TRUE(ownButtons);

  // A long proposed text (a large entity's prefix list) can still be added to.
  const std::string longList = std::string(600, 'K') + ",";
  script->key("End").keys("DL0TEST=\r");
  EXPECT_EQ(ConsoleInputBox("Title", "Prompt", longList), longList + "DL0TEST=");

  // A password field shows only mask characters; the answer holds what was typed.
  bool masked = false;
  script->keys("q1abc\t").keys("sesame");
  script->then([&] { masked = screenHas("q1abc") && screenHas("******") && !screenHas("sesame"); });
  script->keys("\r");
  EXPECT_EQ(ConsoleInputBox("Login", "Username:" + NUL + "Password:", "", INPUT_BOX_SECRET), "q1abc" + NUL + "sesame");
  EXPECT_TRUE(masked);

  // In a box that ends in a password, Enter in the user name goes on to the password,
  // which the next keys fill, and Enter there accepts; from the password field Tab leads
  // to OK (Enter accepts) and CANCEL (Enter cancels).
  const std::string login = "Login" + NUL + "OK" + NUL + "CANCEL";
  const std::string fields = "Username:" + NUL + "Password:";
  script->keys("q1abc\r").keys("sesame\r");
  EXPECT_EQ(ConsoleInputBox(login, fields, "", INPUT_BOX_SECRET), "q1abc" + NUL + "sesame");
  EXPECT_EQ(ConsoleInputBoxCancel(), 0);
  script->keys("q1abc\r").keys("\t\r");
  EXPECT_EQ(ConsoleInputBox(login, fields, "", INPUT_BOX_SECRET), "q1abc" + NUL);
  EXPECT_EQ(ConsoleInputBoxCancel(), 0);
  script->keys("q1abc\r").keys("\t\t\r");
  EXPECT_EQ(ConsoleInputBox(login, fields, "", INPUT_BOX_SECRET), "");
  EXPECT_EQ(ConsoleInputBoxCancel(), -1);
}

TEST_F(Kit, ListBoxKeysLettersAndClicks) {
  const std::vector<std::string> items = {"NONE", "Built-In Keyer", "WinKey"};
  script->key("Down").keys("\r");
  EXPECT_EQ(ConsoleListBox(items, "Pick a CW KEYER", "CW Keyer Selection"), "2");
  script->keys("w\r");
  EXPECT_EQ(ConsoleListBox(items, "", "t"), "3");
  script->keys("\x1b");
  EXPECT_EQ(ConsoleListBox(items, "", "t", 0, 0x7FFF, 2), "");
  // Two clicks on an item choose it.
  script->then([&] {
    const auto [r, c] = find(" WinKey");
    script->click(r, c + 1).click(r, c + 1);
  });
  EXPECT_EQ(ConsoleListBox(items, "", "t"), "3");
}

// A list longer than the box marks on its right-hand frame that there is more below, then
// above; where there is no more the frame stays, with nothing drawn beside it.
TEST_F(Kit, ListBoxMarksMoreOnItsFrame) {
  std::vector<std::string> items;
  for (int i = 1; i <= 40; ++i) items.push_back("Site " + std::to_string(i));
  // The right-hand frame's characters on the first and the last row of the list, and the
  // character inside each of them.
  const auto marks = [&] {
    const int top = find(" Site ").first, bottom = top + 23;
    const std::size_t frame = row(top + 1).rfind('\xBA');
    return std::vector<std::string>{row(top).substr(frame - 1, 2), row(bottom).substr(frame - 1, 2)};
  };
  std::vector<std::string> atStart, atEnd;
  script->then([&] { atStart = marks(); }).key("End").then([&] { atEnd = marks(); }).keys("\x1b");
  EXPECT_EQ(ConsoleListBox(items, "", "t"), "");
  EXPECT_EQ(atStart, (std::vector<std::string>{" \xBA", " \x19"}));
  EXPECT_EQ(atEnd, (std::vector<std::string>{" \x18", " \xBA"}));
}

TEST_F(Kit, SplashBoxStaysUntilHidden) {
  SplashBoxShow(34, 1, 32766, 32766, "STATION #1 selected", "WinKey", "", 2, 0);
  EXPECT_TRUE(screenHas("STATION #1 selected"));
  con->write(20, 1, "work goes on", 31);
  EXPECT_TRUE(SplashBoxShown());
  SplashBoxHide();
  EXPECT_FALSE(screenHas("STATION #1 selected"));
  EXPECT_FALSE(SplashBoxShown());
}

// ---- menus -----------------------------------------------------------------------------

TEST_F(Kit, MenuBarDrawnOpenedWithAltLetterAndChosen) {
  defineMenus();
  MAINMENUDRAW();
  EXPECT_EQ(row(1).substr(0, 20), "  File  Edit  Help  ");
  EXPECT_EQ(con->shownAttr(1, 3), 0x74);  // the accelerator letter

  // Alt-F read by the program, then the pull-down: the File menu is open at once.
  script->key("Alt+F");
  con->wait();
  bool fileOpen = false;
  script->then([&] { fileOpen = screenHas("Open logbook") && screenHas("Exit"); });
  script->key("Down").keys("\r");  // the first item is marked on opening
  EXPECT_EQ(PullDownMenu(1, 0, 0), 202);
  EXPECT_TRUE(fileOpen);
  EXPECT_FALSE(screenHas("Open logbook"));  // closed again

  // Right moves to the next menu; an accelerator letter chooses.
  script->key("Alt+F");
  con->wait();
  script->key("Right").keys("p");
  EXPECT_EQ(PullDownMenu(1, 0, 0), 86);

  // A submenu, Esc back out of it and out of the bar.
  script->key("Alt+F");
  con->wait();
  script->keys("p").keys("\x1b").keys("\x1b");
  EXPECT_EQ(PullDownMenu(1, 0, 0), 27);
  script->key("Alt+F");
  con->wait();
  script->keys("p").keys("b");
  EXPECT_EQ(PullDownMenu(1, 0, 0), 1501);
}

// An item too long for the widest drop-down gives up the blanks of its runs and then the
// end of its caption; its shortcut stays whole and its accelerator on its letter.
TEST_F(Kit, ALongItemKeepsItsShortcutAndAccelerator) {
  const std::string caption = "Stock      Alpha, B&ravo, Charlie, Delta, Echo (and a remark of many words)";
  MenuDefinition(1, "&File>2");
  MenuDefinition(2, "&Short=202|" + caption + "\\t 2 across,       99.1 x 33.8 mm=201");
  ASSERT_EQ(MenuSystemCreate(1, 50), 0);
  MAINMENUDRAW();
  std::pair<int, int> stock{0, 0}, layout{0, 0};
  bool remark = true;
  int accelAttr = 0;
  script->click(1, 3).then([&] {
    stock = find("Stock Alpha, Bravo, Charlie, Delta, Echo");
    layout = find("2 across, 99.1 x 33.8 mm");
    remark = screenHas("remark");
    if (stock.first > 0) accelAttr = con->shownAttr(stock.first, stock.second + 14);  // the "r" of "Bravo"
    script->keys("\x1b").keys("\x1b");
  });
  PullDownMenu(1, 0, 0);
  ASSERT_GT(stock.first, 0);
  EXPECT_EQ(layout.first, stock.first);
  EXPECT_FALSE(remark);
  EXPECT_EQ(accelAttr, 0x74);
}

TEST_F(Kit, MenusWithTheMouseGreyedAndChecked) {
  defineMenus();
  MenuItemProperty(2, 201, menuprop::GREY);
  MenuItemProperty(3, 86, menuprop::CHECK);
  MAINMENUDRAW();
  // The pointer moves onto "Edit": the bar asks for its menu.
  EXPECT_FALSE(MOUSEOVERMENU());
  script->mouse(console::MouseEvent{1, 9, console::MouseAction::Move, 0, 0});
  con->wait();
  EXPECT_TRUE(MOUSEOVERMENU());
  bool checked = false;
  script->then([&] {
    const auto [r, c] = find("Paste");
    checked = r > 0 && row(r)[static_cast<std::size_t>(c - 3)] == 7;
    script->click(r, c);
  });
  EXPECT_EQ(PullDownMenu(1, 0, 0), 86);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(MOUSEOVERMENU());  // not again until the pointer moves

  // A greyed item cannot be chosen; a click outside closes the bar.
  script->click(1, 3);
  script->then([&] {
    const auto [r, c] = find("Open logbook");
    script->click(r, c).click(30, 70);
  });
  EXPECT_EQ(PullDownMenu(1, 0, 0), 27);
  MAINMENUERASE(hConsoleWindow());
  EXPECT_EQ(row(1).find("File"), std::string::npos);
}

// A submenu too wide for the room on the right opens over the item that opened it: the
// release of that click lands on one of its items and must not choose it.
TEST_F(Kit, AReleaseChoosesOnlyTheItemThePressBeganOn) {
  const std::string wide(60, 'w');
  MenuDefinition(1, "&File>2");
  MenuDefinition(2, "&Open logbook=201|Label &Options>19");
  MenuDefinition(19, "C&allsign on ADDRESS Label=1901|" + wide + "=1902");
  ASSERT_EQ(MenuSystemCreate(1, 50), 0);
  MAINMENUDRAW();
  using console::MouseAction;
  const auto mouse = [](std::pair<int, int> at, MouseAction action, int right = 0) {
    return console::MouseEvent{at.first, at.second + right, action, console::BUTTON_LEFT, 0};
  };
  std::pair<int, int> options, callsign;
  script->click(1, 3).then([&] {
    options = find("Label Options");
    script->mouse(mouse(options, MouseAction::Press, 14)).then([&] {
      callsign = find("Callsign on ADDRESS Label");
      script->mouse(mouse(options, MouseAction::Release, 14)).keys("\x1b").keys("\x1b");
    });
  });
  EXPECT_EQ(PullDownMenu(1, 0, 0), 27);
  ASSERT_GT(callsign.first, 0);
  // The case in point: the item lies under the pointer.
  EXPECT_EQ(callsign.first, options.first);
  EXPECT_LE(callsign.second, options.second + 14);
  // A click of its own on the item chooses it.
  script->click(1, 3).then([&] {
    script->click(options.first, options.second).then([&] { script->click(callsign.first, callsign.second + 2); });
  });
  EXPECT_EQ(PullDownMenu(1, 0, 0), 1901);
  // A press on one item and its release on another chooses neither.
  script->click(1, 3).then([&] {
    const auto open = find("Open logbook");
    script->mouse(mouse(open, MouseAction::Press)).mouse(mouse(options, MouseAction::Move)).then([&] {
      script->mouse(mouse(callsign, MouseAction::Release, 2)).keys("\x1b").keys("\x1b");
    });
  });
  EXPECT_EQ(PullDownMenu(1, 0, 0), 27);
}

TEST_F(Kit, PopUpMenusAndDefinitions) {
  EXPECT_EQ(MenuDefinition(47, "BAND SELECTION:=4700 | - | 160 Meters=4701 | 80 Meters=4702 | ALL BANDS=4712 | "), 0);
  EXPECT_EQ(PopUpSystemCreate(47, 50), 0);
  MenuItemProperty(47, 4700, menuprop::GREY);
  bool layout = false;
  script->then([&] { layout = screenHas("160 Meters") && screenHas(" 80 Meters"); });
  script->key("Down").keys("\r");  // the greyed title is passed over
  EXPECT_EQ(PopUpMenu(47, 4, 8), 4702);
  EXPECT_TRUE(layout);
  script->keys("\x1b");
  EXPECT_EQ(PopUpMenu(47, 4, 8), 29);
  PopUpSystemDestroy(47);
  EXPECT_EQ(PopUpMenu(47, 4, 8), 29);
  EXPECT_NE(PopUpSystemCreate(47, 50), 0);
  // "^" starts a new column: the third item stands beside the first.
  MenuDefinition(50, "&Alpha=1|&Bravo=2|^|&Charlie=3");
  PopUpSystemCreate(50, 50);
  std::pair<int, int> alpha, charlie;
  script->then([&] {
    alpha = find("Alpha");
    charlie = find("Charlie");
  }).keys("c");
  EXPECT_EQ(PopUpMenu(50, 5, 5), 3);
  EXPECT_EQ(alpha.first, charlie.first);
  EXPECT_GT(charlie.second, alpha.second);
  // A submenu that is not defined is reported by the system.
  MenuDefinition(1, "&File>2");
  EXPECT_NE(MenuSystemCreate(1, 50), 0);
  EXPECT_NE(MenuDefinition(5, "no number here"), 0);
}

// Columns that together would run past the screen's right edge are stacked, one under the
// one before it, where the screen's height holds them: every caption stays whole beside
// its key text (the popup of the logging screen with a keyer and the TNC). Where even that
// does not fit they share its width: every column stays inside the frame, the frame keeps
// its right side, and every item keeps its key text and its number.
TEST_F(Kit, ColumnsTooWideForTheScreenAreStackedOrShareItsWidth) {
  // The frame's inside, row by row, of the popup menu 45 with this definition.
  const auto popupOf = [&](const std::vector<std::string>& items) {
    std::string definition;
    for (const std::string& item : items) definition += std::string(definition.empty() ? "" : "|") + item;
    EXPECT_EQ(MenuDefinition(45, definition), 0);
    EXPECT_EQ(PopUpSystemCreate(45, 50), 0);
    std::vector<std::string> shown;
    script->then([&] {
      for (int r = 1; r <= 36; ++r) shown.push_back(row(r));
    }).keys("\x1b");
    EXPECT_EQ(PopUpMenu(45, 4, 8), 29);
    PopUpSystemDestroy(45);
    // The frame's corners, and its right side on every row between them.
    int top = 0, bottom = 0, right = 0;
    for (std::size_t r = 0; r < shown.size(); ++r) {
      const std::size_t corner = shown[r].find('\xBB');
      if (corner == std::string::npos) continue;
      top = static_cast<int>(r) + 1;
      right = static_cast<int>(corner) + 1;
      for (std::size_t b = r + 1; b < shown.size() && !bottom; ++b)
        if (shown[b].size() >= corner && shown[b][corner] == '\xBC') bottom = static_cast<int>(b) + 1;
      break;
    }
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, top);
    EXPECT_LE(right, 80);
    std::vector<std::string> inside;
    for (int r = top; r <= bottom && r > 0; ++r) {
      const std::string line = shown[static_cast<std::size_t>(r - 1)];
      // The frame, or a separator line joined to it.
      if (r > top && r < bottom)
        EXPECT_NE(std::string("\xBA\xB9").find(line[static_cast<std::size_t>(right - 1)]), std::string::npos) << "row " << r;
      inside.push_back(line.substr(0, static_cast<std::size_t>(right)));
    }
    return inside;
  };
  // A caption and its key text on one row of the frame.
  const auto onOneRow = [](const std::vector<std::string>& inside, const std::string& caption, const std::string& key) {
    for (const std::string& line : inside) {
      const std::size_t at = line.find(caption);
      if (at != std::string::npos && line.find(" " + key + " ", at + caption.size()) != std::string::npos) return true;
    }
    return false;
  };

  const std::vector<std::string> popup = popupOf(
      {"Save QSO in Logbook   \\t F1=400", "Rig Freq/Mode into Log\\t F10=409", "Edit by Callsign      \\t Ctrl-E=427",
       "View Prior QSOs       \\t Ctrl-R=422", "^", "RECORD Voice Msg #1  \\t Ctrl-5=416",
       "VOICE Keyer Msg #4   \\t Ctrl-4=415", "-", "DXCC QSL Status View=423", "^", "TNC Macro #1    \\t Ctrl-F1=501",
       "TNC Macro #10   \\t Ctrl-F10=510"});
  std::string all;
  for (const std::string& line : popup) all += line + "\n";
  for (const auto& [caption, key] : std::vector<std::pair<std::string, std::string>>{
           {"Save QSO in Logbook", "F1"}, {"Rig Freq/Mode into Log", "F10"}, {"Edit by Callsign", "Ctrl-E"},
           {"View Prior QSOs", "Ctrl-R"}, {"RECORD Voice Msg #1", "Ctrl-5"}, {"VOICE Keyer Msg #4", "Ctrl-4"},
           {"TNC Macro #1", "Ctrl-F1"}, {"TNC Macro #10", "Ctrl-F10"}})
    EXPECT_TRUE(onOneRow(popup, caption, key)) << caption << "\n" << all;
  EXPECT_NE(all.find("DXCC QSL Status View"), std::string::npos) << all;
  // The TNC macros stand under the status views, a separator line between them.
  std::size_t views = 0, macros = 0;
  for (std::size_t r = 0; r < popup.size(); ++r) {
    if (popup[r].find("DXCC QSL Status View") != std::string::npos) views = r;
    if (popup[r].find("TNC Macro #1 ") != std::string::npos) macros = r;
  }
  EXPECT_EQ(macros, views + 2) << all;
  EXPECT_EQ(popup[views + 1].find("DXCC"), std::string::npos);
  EXPECT_NE(popup[views + 1].find("\xCD\xCD\xCD"), std::string::npos) << all;
  EXPECT_EQ(popup[views].find("DXCC"), popup[macros].find("TNC"));

  // Three columns too tall to stack: they share the width, and a caption cut to fit keeps
  // the number that tells it from its neighbours.
  std::vector<std::string> tall;
  for (int c = 0; c < 3; ++c) {
    if (c > 0) tall.push_back("^");
    for (int i = 1; i <= 20; ++i)
      tall.push_back("RECORD Voice Msg #" + std::to_string(20 * c + i) + "  \\t Ctrl-" + std::to_string(i) + "=" +
                     std::to_string(100 + 20 * c + i));
  }
  std::string cut;
  for (const std::string& line : popupOf(tall)) cut += line + "\n";
  for (const char* key : {"RECORD #1 ", "RECORD #20 ", "#41", "#60", "Ctrl-20"})
    EXPECT_NE(cut.find(key), std::string::npos) << key << "\n" << cut;
}

// ---- the Screen family -----------------------------------------------------------------

TEST_F(Kit, ScreenCallsDrawOnTheActivePage) {
  MHPRNTNT("Build: 1.00", 1, 42, 13882323);  // an RGB value: masked, never garbage
  EXPECT_EQ(ScreenAttr(1, 42), 13882323 & 0xFF);
  BOX("COLOR SETUP", 20, 60, 9, 18, 240, 159);
  EXPECT_EQ(static_cast<unsigned char>(ScreenRead(9, 20, 1)[0]), 218);
  EXPECT_EQ(static_cast<unsigned char>(ScreenRead(18, 60, 1)[0]), 217);
  EXPECT_NE(ScreenRead(9, 20, 41).find(" COLOR SETUP "), std::string::npos);
  EXPECT_EQ(ScreenAttr(12, 30), 240);
  EXPECT_EQ(ScreenAttr(19, 25), 159);  // the shadow
  EXPECT_EQ(ScreenAttr(10, 61), 159);
  FILLIT(1, 80, 20, 21, 7);
  EXPECT_EQ(ScreenRead(20, 1, 80), std::string(80, ' '));
  SETCOLOR(20, 79, 4, 79);
  EXPECT_EQ(ScreenAttr(21, 2), 79);
  EXPECT_EQ(ScreenAttr(21, 3), 7);
  PLOCATE(5, 6);
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_EQ(CursorCol(), 6);
  EXPECT_EQ(COLORMAIN(1), COLORMAIN(29));
  EXPECT_EQ(COLORMAIN(0), COLORMAIN(28));
  EXPECT_EQ(COLORBOX(13), COLORBOX(1));
}

TEST_F(Kit, ProgressBarAndWheel) {
  std::int16_t first = -1;
  BARGRAPH(200, 0, "Rebuilding...", first);
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(screenHas(" Rebuilding... "));
  // The terminal, brought up to date while the bar moves, shows the caption too.
  script->advance(1000);
  BARGRAPH(200, 100, "Rebuilding...", first);
  EXPECT_TRUE(screenHas(" 50%"));
  std::string presented;
  for (const console::Cell& cell : script->lastPresented().cells) presented += static_cast<char>(cell.ch);
  EXPECT_NE(presented.find(" Rebuilding... "), std::string::npos);
  BARGRAPH(1, 1, "VUCC OK", first);
  EXPECT_TRUE(screenHas(" VUCC OK "));
  EXPECT_TRUE(screenHas("100%"));
  std::string seen;
  for (int i = 0; i < 5; ++i) {
    WAGONWHEEL(22, 40);
    seen += ScreenRead(22, 40, 1);
  }
  EXPECT_EQ(seen, "|/-\\|");
}

TEST_F(Kit, MouseKeysFromTheKeyBar) {
  MHPRNTNT(" <F1> Save  <Esc> Exit  <PgDn> " + std::string("<\x18\x19>"), 36, 1, 31);
  struct Case {
    int col;
    std::int32_t expected;
  };
  const Case cases[] = {{3, 1900}, {2, 1900}, {14, 9000}, {26, 600}, {33, 72}, {34, 80}, {8, -5}, {40, -5}};
  for (const Case& c : cases) {
    std::int32_t action = -5;
    GETMOUSEKEY(c.col, 36, action);
    EXPECT_EQ(action, c.expected) << "column " << c.col;
  }
}

// ---- dialogs -----------------------------------------------------------------------------

TEST_F(Kit, GetAnswerPresetCancelAndYes) {
  std::int16_t cancel = 0;
  std::int16_t answer = 0;  // preset no: Enter answers no
  script->keys("\r");
  GETANSWER("Really?", 0, 0, cancel, answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(cancel, 0);
  answer = -1;  // preset yes
  script->keys("\r");
  EXPECT_EQ(GETANSWER("Really?", 2, 32, cancel, answer), -1);
  script->keys("\x1b");
  GETANSWER("Really?", 0, 0, cancel, answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(cancel, -1);
}

TEST_F(Kit, FileChoosers) {
  stdfs::create_directories(home / "Rigs");
  stdfs::create_directories(home / "Logs" / "Old");
  for (const char* f : {"Rigs/IC-7300.rig", "Rigs/FT-991.rig", "Logs/K1ABC.LOG", "Logs/TEST.LOG", "Logs/notes.txt"})
    std::ofstream(home / f) << "x";
  const std::string folder = home.string() + "/";

  std::string name = "IC-7300";
  script->key("Up").keys("\r");  // sorted: FT-991 then IC-7300
  EXPECT_EQ(GETFILE(folder + "Rigs/*.rig", name, "Pick a RIG"), "FT-991");
  EXPECT_EQ(name, "FT-991");
  script->keys("\x1b");
  EXPECT_EQ(GETFILE(folder + "Rigs/*.rig", name, "Pick a RIG"), "");

  // A typed name gets the default extension; a file that must exist has to.
  std::string file = "NEWLOG";
  script->keys("\r");
  EXPECT_EQ(OPENFILEDIALOG(hConsoleWindow(), "Open", file, folder + "Logs/", "Logbooks (*.LOG)|*.LOG|", "LOG", 0x200004), 1);
  EXPECT_EQ(file, folder + "Logs/NEWLOG.LOG");
  // A proposed name is replaced by what is typed, and kept when it is edited.
  file = "OLDLOG";
  script->keys("MY").keys("\r");
  EXPECT_EQ(OPENFILEDIALOG(1, "Open", file, folder + "Logs/", "Logbooks (*.LOG)|*.LOG|", "LOG", 0), 1);
  EXPECT_EQ(file, folder + "Logs/MY.LOG");
  file = "OLDLOG";
  script->key("End").keys("2").keys("\r");
  EXPECT_EQ(OPENFILEDIALOG(1, "Open", file, folder + "Logs/", "Logbooks (*.LOG)|*.LOG|", "LOG", 0), 1);
  EXPECT_EQ(file, folder + "Logs/OLDLOG2.LOG");
  file = "MISSING";
  bool warned = false;
  script->keys("\r").then([&] { warned = screenHas("MISSING.LOG"); }).keys("\r").keys("\x1b");
  EXPECT_EQ(OPENFILEDIALOG(1, "Merge", file, folder + "Logs/", "Logbooks (*.LOG)|*.LOG|", "LOG", 2101252), 0);
  EXPECT_TRUE(warned);
  EXPECT_EQ(file, "MISSING");

  // The list: folders first, then the files of the filter; into a folder and back.
  bool listed = false;
  file.clear();
  script->then([&] { listed = screenHas("[Old]") && screenHas("K1ABC.LOG") && !screenHas("notes.txt"); })
      .keys("\t").key("Down").key("Down").keys("\r");
  EXPECT_EQ(OPENFILEDIALOG(1, "Open", file, folder + "Logs", "Logbooks (*.LOG)|*.LOG|All files (*.*)|*.*|", "LOG",
                           OFN_FILEMUSTEXIST),
            1);
  EXPECT_TRUE(listed);
  EXPECT_EQ(file, folder + "Logs/K1ABC.LOG");
}

TEST_F(Kit, SmallChoiceBoxes) {
  const std::string ini = (home / "WIN-ZOL.INI").string();
  ASSERT_TRUE(SETINI(ini, "Operators", "Call01", "[NEW OPERATOR]"));
  ASSERT_TRUE(SETINI(ini, "Operators", "Call02", "K1ABC"));

  std::int16_t code = 7;
  std::string name;
  script->key("Home").keys("\r");
  GETDATEFMT(ini, code, name);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(name, "mm-dd-yy  ");
  EXPECT_EQ(GETINI(ini, "General", "date format", ""), "1");

  std::string op = "K1ABC";
  script->key("Home").keys("\r").keys("w1aw\r");
  GETOPERATORS(ini, op);
  EXPECT_EQ(op, "W1AW");
  EXPECT_EQ(GETINI(ini, "Operators", "Call03", ""), "W1AW");

  std::string font = "Arial";
  script->keys("c\r");
  GETPRINTERFONTS(ini, font);
  EXPECT_EQ(font, "Courier New");
  EXPECT_EQ(GETINI(ini, "PrinterFonts", "Last Font", ""), "Courier New");

  std::int16_t type = 3;
  std::string label;
  GETLABELTYPE(type, label);  // a known type: no question
  EXPECT_EQ(label, "Avery J8162");
  type = 0;
  script->keys("\x1b");
  GETLABELTYPE(type, label);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(label, "");

  std::string qsl = "N";
  script->keys("p");
  QSLCHOICEMENU(13, qsl);
  EXPECT_EQ(qsl, "P");
  script->keys("\x1b");
  QSLCHOICEMENU(14, qsl);
  EXPECT_EQ(qsl, "P");
}

TEST_F(Kit, TextFileViewer) {
  std::ofstream out(home / "HISTORY.TXT");
  for (int i = 1; i <= 100; ++i) out << "line " << i << "\r\n";
  out.close();
  bool start = false, paged = false, end = false;
  script->then([&] { start = row(2).substr(0, 7) == "line 1 "; })
      .key("PgDn")
      .then([&] { paged = row(2).substr(0, 8) == "line 35 "; })
      .key("End")
      .then([&] { end = row(35).substr(0, 8) == "line 100"; })
      .keys("\x1b");
  DISPLAYFILE((home / "HISTORY.TXT").string());
  EXPECT_TRUE(start);
  EXPECT_TRUE(paged);
  EXPECT_TRUE(end);
  bool reported = false;
  script->then([&] { reported = screenHas("cannot be read"); }).keys("\r");
  DISPLAYFILE((home / "NOPE.TXT").string());
  EXPECT_TRUE(reported);
}

// ---- timer, shutdown, second instance ----------------------------------------------------

TEST_F(Kit, TimerFromKeyWaitsAndShutdownOnce) {
  int ticks = 0;
  OnTimer(-20, [&](std::int32_t) { return ++ticks, 0; });  // 20 a second
  script->pause(1000).keys("k");
  EXPECT_EQ(ConsoleWAIT().key.ch, 'k');
  EXPECT_EQ(ticks, 20);
  OnTimer(0, nullptr);
  ConsoleSleep(500);
  EXPECT_EQ(ticks, 20);

  int reason = 0;
  OnShutdown([&](std::int32_t r) { return reason = r, 1; });
  script->hangup();
  ConsoleSleep(10);
  EXPECT_EQ(reason, 1);
  // Every box closes as cancelled from now on.
  EXPECT_EQ(ConsoleMessageBox("bye", mb::YESNO, "t"), mb::IDCANCEL);
  ConsoleInputBox("t", "p", "d");
  EXPECT_EQ(ConsoleInputBoxCancel(), -1);
}

TEST_F(Kit, InkeyVirtualKeysAndScrollLock) {
  script->key("F1").keys("a").click(3, 3);
  EXPECT_EQ(ConsoleINKEY(), std::string("\0\x3b", 2));
  EXPECT_EQ(ConsoleINKEY(), "a");
  EXPECT_EQ(ConsoleINKEY(), "");  // the press
  EXPECT_EQ(ConsoleINKEY(), "");  // the release
  VirtualKey(27);
  EXPECT_EQ(ConsoleINKEY(), "\x1b");
  SetLockKeyState(145, 1);
  EXPECT_EQ(LockKeyState(145), 1);
  script->keys("x");
  EXPECT_TRUE(ConsoleWAIT().key.mods & console::MOD_SCROLL_LOCK);
}

// A termination signal while a program runs on the terminal in the foreground (FILE-ZOL,
// an editor): that program is asked to end too, and the wait for it ends with it.
TEST_F(Kit, ATerminationSignalDuringAProgramOnTheTerminalEndsThatProgramToo) {
  const std::string child = home.string() + "/child.sh";
  const std::string told = home.string() + "/told";
  std::ofstream(child) << "#!/bin/sh\n"
                          "trap 'echo told > " + told + "; exit 3' TERM\n"
                          "kill -TERM $PPID\n"
                          "n=0; while [ $n -lt 100 ]; do sleep 0.05; n=$((n+1)); done\n";
  stdfs::permissions(child, stdfs::perms::owner_all);
  console::installSignalHandlers();  // the signal asks for the shutdown instead of ending the test
  OnShutdown([](std::int32_t) { return 1; });
  std::string error;
  EXPECT_EQ(PSHELLTOAPP(child, {}, 1, &error), 3) << error;
  EXPECT_TRUE(stdfs::exists(told));
  EXPECT_TRUE(console::current().shuttingDown());
}

TEST_F(Kit, SecondInstanceSeesTheLock) {
  const std::string title = " Win-ZOL* v. 1.00";
  // Another program holds the lock file of this title.
  const std::string lock = home.string() + "/.Win-ZOL_v._1.00.lock";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_NE(AlreadyRunning(title, 9), 0);
  ::close(fd);
  EXPECT_EQ(AlreadyRunning(title, 9), 0);  // now this program holds it
  EXPECT_EQ(AlreadyRunning(title, 9), 0);
}
