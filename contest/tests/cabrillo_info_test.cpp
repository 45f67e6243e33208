// The contest screen header, the text clean-up and the Cabrillo entry form with its file.
#include <filesystem>

#include "contest/tests/contest_fixture.h"
#include "platform/console/console.h"
#include "shell/state.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;

// Fixture for the Cabrillo form tests. Each helper queues keys or checks on the shared script
// before CABRILLOINFO runs, so the order of the calls is the order the form sees them.
class CabrilloInfoTest : public ContestTest {
 protected:
  // Types each value into the next field (Enter alone keeps a field as it is).
  void fill(const std::vector<std::string>& values) {
    // Each value is followed by Enter, so an empty string keeps the field and moves on to the next
    // one.
    for (const std::string& v : values) script->keys(v + "\r");
  }
  // Notes the screen position of the cursor whenever the form waits for the next key.
  void noteCursor() {
    // The check runs when the form next waits for a key, so a noteCursor placed before a key
    // records the field that key acts on.
    script->then([this] {
      const console::CursorState& c = console::current().cursor();
      cursors.push_back({c.row, c.col});
    });
  }
  // Splits the stored file at each CR LF pair, so a file of 17 CR LF-ended lines gives 17 entries.
  std::vector<std::string> fileLines() const {
    std::vector<std::string> lines;
    const std::string content = read("Contest/CABRILLO.XXX");
    std::size_t at = 0;
    while (at < content.size()) {
      const std::size_t end = content.find("\r\n", at);
      lines.push_back(content.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  std::vector<std::pair<int, int>> cursors;
};

// The return value is the text up to the first blank with ';' turned to ':'. The argument itself
// only has its semicolons replaced, so "12;34 56" returns "12:34" and becomes "12:34 56", and a
// leading blank gives an empty result.
TEST_F(CabrilloInfoTest, CleanContestTextStopsAtTheFirstBlank) {
  struct Case {
    std::string in, out, changed;
  };
  const Case cases[] = {
      {"12;34 56", "12:34", "12:34 56"}, {" LEADING", "", " LEADING"}, {"WHOLE", "WHOLE", "WHOLE"}, {"", "", ""}};
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(CLEANCONTESTTEXT(text), c.out);
    EXPECT_EQ(text, c.changed);
  }
}

TEST_F(CabrilloInfoTest, EveryContestScreenHasItsHeader) {
  struct Case {
    int type;
    std::string title;
    int lastColumn;
  };
  // Row 2 ends three columns past the title's last character: type 1's 34-character title runs
  // from column 6 to 39, and row 2 ends at 42. Types 0 and 5 share the set-up header.
  const Case cases[] = {
      {1, "Win-ZOL* CONTEST DUPESHEET PRINTER", 42},
      {2, "Win-ZOL* CONTEST                      CLASSIC ASCII RESULTS PRINTER", 78},
      {3, "Win-ZOL* CONTEST CABRILLO INFORMATION ENTRY", 51},
      {4, "Win-ZOL* CONTEST OPERATION:   CABRILLO FORMAT RESULTS FILE GENERATOR", 78},
      {5, "Win-ZOL* CONTEST SETUP V1.00", 36},
      {0, "Win-ZOL* CONTEST SETUP V1.00", 36},
  };
  definition.definitionNumber = "04";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CONTESTHEADER(c.type);
    EXPECT_EQ(text(3, 6, static_cast<int>(c.title.size())), c.title);
    EXPECT_NE(text(2, c.lastColumn, 1), " ");
    EXPECT_EQ(text(2, c.lastColumn + 1, 1), " ");
    const bool setup = c.type == 0 || c.type == 5;
    // Only the set-up headers show the selected number, built from the "04" set above.
    EXPECT_EQ(text(3, 45, 27) == "Contest number 04 selected.", setup);
  }
}

TEST_F(CabrilloInfoTest, TheFormIsFilledCheckedAndStored) {
  define("CQ WW DX CONTEST - CW");  // the Cabrillo name follows the set-up contest
  folder.write("Contest/CABRILLO.XXX", "SOMETHING ELSE\r\n");
  // In form order: name, location, the five category parts, assisted, operators, club, score,
  // callsign, mail name, four address lines, four soapbox lines. The operators are upper-cased,
  // the club is only trimmed, and the soapbox keeps its semicolon.
  fill({"", "ct", "single-op", "all", "low", "cw", "one", "a", "w1aw k1abc", " Yankee Clipper ", "", "w1aw",
        "Hiram Maxim", "225 Main St", "Newington CT 06111", "", "", "Fun;contest", "", "", ""});
  script->key("Esc");
  CABRILLOINFO();
  EXPECT_TRUE(errors.empty());
  const std::vector<std::string> lines = fileLines();
  ASSERT_EQ(lines.size(), 17u);
  // The category line joins its five parts at widths 20, 20, 4, 20 and the rest with ';'.
  const std::vector<std::string> expected = {
      PADRIGHT("CQ-WW-CW", 24),
      PADRIGHT("CT", 24),
      PADRIGHT(PADRIGHT("SINGLE-OP", 20) + ";" + PADRIGHT("ALL", 20) + ";LOW ;" + PADRIGHT("CW", 20) + ";ONE", 80),
      PADRIGHT("W1AW", 15),
      PADRIGHT("W1AW K1ABC", 32),
      PADRIGHT("Yankee Clipper", 32),
      PADRIGHT("Hiram Maxim", 28),
      PADRIGHT("225 Main St", 28),
      PADRIGHT("Newington CT 06111", 28),
      std::string(28, ' '),
      std::string(28, ' '),
      PADRIGHT("Fun;contest", 28),
      std::string(28, ' '),
      std::string(28, ' '),
      std::string(28, ' '),
      std::string(24, ' '),
      PADRIGHT("ASSISTED", 12)};  // "a" typed
  EXPECT_EQ(lines, expected);
  // A save without errors ends at 1; the refused-exit test below ends at 12.
  EXPECT_EQ(shell::editor.ActionCode, 1);
  EXPECT_EQ(cabrillo.get(cab::claimedScore), "");  // never in the file
}

TEST_F(CabrilloInfoTest, EveryFieldIsEditedWhereItsValueIsShown) {
  define("MY CONTEST");
  // Twenty-one Enters visit every field once; the Escs that follow leave the form.
  for (int i = 0; i < 21; ++i) {
    noteCursor();
    script->key("\r");
  }
  script->key("Esc").key("Esc").key("Esc").key("Esc");
  CABRILLOINFO();
  const std::vector<std::pair<int, int>> expected = {
      {9, 20},  {10, 20}, {13, 21}, {14, 21}, {15, 21}, {16, 21}, {17, 21}, {18, 21}, {19, 12}, {20, 12}, {21, 21},
      {23, 15}, {25, 15}, {26, 15}, {27, 15}, {28, 15}, {29, 15}, {31, 15}, {32, 15}, {33, 15}, {34, 15}};
  // Only the first 21 notes, one per field, are compared.
  ASSERT_GE(cursors.size(), expected.size());
  cursors.resize(expected.size());
  EXPECT_EQ(cursors, expected);
  // The labels stand right before the values: the soapbox lines end the form.
  for (int row = 31; row <= 34; ++row) EXPECT_EQ(text(row, 5, 8), "SOAPBOX ") << row;
}

// On the category field the help panel lists every band, power, mode and transmitter choice.
TEST_F(CabrilloInfoTest, TheCategoryListsStandApart) {
  define("MY CONTEST");
  std::vector<std::string> shown;  // column 48 of the panel, top to bottom
  // The two Enters move to the category's first part, where the help panel opens.
  script->keys("\r\r").then([&] {
    for (int row = 7; row <= 35; ++row)
      if (const std::string t = TRIM(text(row, 48, 9)); !t.empty()) shown.push_back(t);
  });
  script->key("Esc").key("Esc").key("Esc").key("Esc");
  CABRILLOINFO();
  // Column 48 is read 9 wide, so "TRANSMITTER:" shows cut to "TRANSMITT". "LIMITED" appears twice,
  // once under band and once under transmitter.
  EXPECT_EQ(shown, (std::vector<std::string>{"OPERATOR:", "SINGLE-OP", "MULTI-OP", "CHECKLOG", "BAND:", "ALL", "160M",
                                             "80M", "40M", "20M", "15M", "10M", "LIMITED", "TRANSMITT", "ONE", "TWO",
                                             "LIMITED", "UNLIMITED", "SWL"}));
}

// The form shows what it keeps, not what was typed.
TEST_F(CabrilloInfoTest, AnOperatorPartOfTwoWordsKeepsTheFirstAndSemicolonsBecomeColons) {
  define("MY CONTEST");
  // "SINGLE-OP EXTRA" keeps only its first word. The "a" answers the assisted field.
  fill({"my;test", "", "SINGLE-OP EXTRA", "", "", "", "", "a", "W1AW;K1ABC"});
  std::vector<std::string> shown;
  // Reads the name, first category part, assisted and operators fields while the form is still
  // open.
  script->then([&] { shown = {text(9, 20, 25), text(13, 21, 21), text(18, 21, 13), text(19, 12, 33)}; });
  script->key("Esc");
  CABRILLOINFO();
  EXPECT_EQ(cabrillo.get(cab::contestName), "MY:TEST");
  EXPECT_EQ(LEFT(cabrillo.raw(cab::category), 21), PADRIGHT("SINGLE-OP", 20) + ";");
  EXPECT_EQ(cabrillo.get(cab::operators), "W1AW:K1ABC");
  EXPECT_EQ(shown, (std::vector<std::string>{PADRIGHT("MY:TEST", 25), PADRIGHT("SINGLE-OP", 21), PADRIGHT("ASSISTED", 13),
                                              PADRIGHT("W1AW:K1ABC", 33)}));
}

TEST_F(CabrilloInfoTest, TheTransmitterPartStaysWhenTheModeIsChanged) {
  define("MY CONTEST");
  // With the field replaced rather than appended to, "CW" overwrites "SSB" completely.
  shell::settings.keyboardAction = -1;  // the first key typed replaces the field
  // The form has 21 fields, so value 27 (index 26) wraps round to field 26 - 21 = 5, the mode
  // part.
  fill({"", "", "MULTI-OP", "ALL", "HIGH", "SSB", "TWO", "", "", "", "", "", "", "", "", "", "", "", "", "",
        "", "", "", "", "", "", "CW"});  // round again to the mode
  script->key("Esc");
  CABRILLOINFO();
  // Only the mode changed; "TWO" from the first round stays.
  EXPECT_EQ(cabrillo.get(cab::category), PADRIGHT("MULTI-OP", 20) + ";" + PADRIGHT("ALL", 20) + ";HIGH;" +
                                             PADRIGHT("CW", 20) + ";TWO");
}

TEST_F(CabrilloInfoTest, LeavingIsRefusedThreeTimesThenTheFormSaves) {
  define("MY CONTEST");
  folder.write("Contest/CABRILLO.XXX",
               "MY-TEST\r\nCT\r\nSINGLE-OP ;ALL ;LOW ;CW ;ONE\r\n\r\nW1AW\r\n\r\nHiram Maxim\r\n225 Main St\r\n"
               "Newington\r\n");
  for (int i = 0; i < 4; ++i) {
    noteCursor();
    script->key("Esc");
  }
  CABRILLOINFO();
  ASSERT_EQ(errors.size(), 3u);
  // Three Escs are refused. The fourth leaves, and the form saves what it holds.
  for (const std::string& e : errors) EXPECT_EQ(e, "CALLSIGN missing...");
  // After each refusal the form goes on at the callsign field (row 23, column 15).
  ASSERT_EQ(cursors.size(), 4u);
  // cursors[0] is where the form opens; each note after a refusal finds the cursor on the
  // callsign.
  for (std::size_t i = 1; i < cursors.size(); ++i) EXPECT_EQ(cursors[i], std::make_pair(23, 15));
  EXPECT_EQ(shell::editor.ActionCode, 12);
  EXPECT_EQ(fileLines().size(), 17u);  // saved with what it holds
  EXPECT_EQ(fileLines()[16], PADRIGHT("NON-ASSISTED", 12));  // a file of 16 lines: not assisted
}

TEST_F(CabrilloInfoTest, TheChecksNameTheFirstMissingEntry) {
  struct Case {
    std::string setupName;
    std::string file;
    std::string error;
  };
  const std::string rest = "\r\nW1AW\r\nW1AW\r\n\r\nHiram Maxim\r\n225 Main St\r\nNewington\r\n";
  // Each file lacks or spoils one entry more than the one before. The message checked is the first
  // error, so the check order decides which one is named.
  const Case cases[] = {
      {"X", "10-10\r\nCT\r\nSINGLE-OP ALL LOW CW ONE" + rest, "Please enter EXACT contest NAME"},
      {"X", "TEST\r\nC\r\nSINGLE-OP ALL LOW CW ONE" + rest, "Please enter an ARRL SECTION or DX"},
      {"X", "TEST\r\nCT\r\nABC" + rest, "Please enter your Operating Category"},
      {"X", "TEST\r\nCT\r\nSINGLE-OP;ALL;LOW;CW;ONE" + rest, "CATEGORY: SINGLE-OP;ALL;LOW;CW;ONE"},
      {"X VHF", "TEST\r\nCT\r\nSINGLE-OP;ALL;LOW;CW;ONE" + rest, ""},  // no format check for VHF
      {"X", "TEST\r\nCT\r\nSINGLE-OP ALL LOW CW ONE\r\nW1AW\r\nW1\r\n", "Operator Callsign(s) missing..."},
      {"X", "TEST\r\nCT\r\nSINGLE-OP ALL LOW CW ONE\r\nW1AW\r\nW1AW\r\n\r\nHiram Maxim\r\n225 Main St\r\n\r\n",
       "Please enter mailing label ADDRESS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    errors.clear();
    // Resets the shared record so fields from the previous case cannot fill this one.
    cabrillo = CabrilloInfo{};
    define(c.setupName);
    folder.write("Contest/CABRILLO.XXX", c.file);
    script->key("Esc").key("Esc").key("Esc").key("Esc");
    CABRILLOINFO();
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty());
    } else {
      ASSERT_FALSE(errors.empty());
      // rfind at position 0 tests only that the error starts with the expected text.
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    // Drops any Escs a case left unused, so they do not reach the next case.
    script->clearScript();
  }
}

TEST_F(CabrilloInfoTest, TheTenTenFormHasItsOwnFieldsAndSkipsTheOthers) {
  define("Ten-Ten Contest");
  // Field 1 to 6, then Down from 6 lands on the score (11), Up from 11 on field 6.
  fill({"10-10 WINTER PHONE", "4711", "individual", "w1aw/1234", "Chapter 7"});
  script->keys("W1\r");
  noteCursor();
  script->key("Up");
  noteCursor();
  script->key("Esc");
  script->key("Esc").key("Esc").key("Esc");
  CABRILLOINFO();
  ASSERT_GE(cursors.size(), 2u);
  EXPECT_EQ(cursors[0], std::make_pair(21, 21));  // the claimed score
  EXPECT_EQ(cursors[1], std::make_pair(18, 35));  // the operating QTH
  // The Ten-Ten number is stored in the location field.
  EXPECT_EQ(cabrillo.get(cab::location), "4711");
  // Only the category's first part is filled; the form skips the other four.
  EXPECT_EQ(cabrillo.get(cab::category), PADRIGHT("INDIVIDUAL", 20) + ";");
  EXPECT_EQ(cabrillo.get(cab::operators), "W1AW/1234");
  EXPECT_EQ(cabrillo.get(cab::club), "CHAPTER 7");
  EXPECT_EQ(cabrillo.get(cab::operatingQth), "W1");
  EXPECT_NE(shown().find("TEN-TEN-NUMBER"), std::string::npos);
  EXPECT_NE(shown().find("10-10 WINTER PHONE"), std::string::npos);
}

TEST_F(CabrilloInfoTest, AnEmptyTenTenNameBecomesTenTenAndMustBeCompleted) {
  // An empty name is filled with "10-10", which the name check still refuses.
  define("Ten-Ten Contest");
  script->key("Esc");
  CABRILLOINFO();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "Please enter EXACT contest NAME");
  EXPECT_EQ(cabrillo.get(cab::contestName), "10-10");
}

TEST_F(CabrilloInfoTest, AFileThatCannotBeWrittenIsReported) {
  define("MY CONTEST");
  // A folder standing at the file's path makes the write fail.
  stdfs::create_directories(folder / "Contest/CABRILLO.XXX");
  cabrillo.set(cab::stationCall, "W1AW");
  EXPECT_FALSE(writeCabrilloFile());
  ASSERT_EQ(errors.size(), 1u);
  // The single error names the file that could not be written.
  EXPECT_NE(errors[0].find("CABRILLO.XXX"), std::string::npos);
}

}  // namespace
}  // namespace zol::contest::testing
