// The contest set-up editor on the headless console: its fields, the save question, the
// chooser of the definition files, a new contest, and the Sweepstakes exchange form.
#include <algorithm>
#include <filesystem>

#include "contest/tests/contest_fixture.h"
#include "shell/fieldend.h"
#include "shell/state.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;

class SetupEditorTest : public ContestTest {
 protected:
  void SetUp() override {
    ContestTest::SetUp();
    shell::settings.keyboardAction = -1;  // the first key typed replaces a field
    // The shipped set-up with its sent exchange completed, as the operator leaves it the
    // first time (the "?" marks are the last test's).
    shipped01 = read("Contest/CONTEST.01");
    for (const char* name : {"Contest/CONTEST.ID", "Contest/CONTEST.01", "Contest/CONTEST.02", "Contest/CONTEST.03",
                             "Contest/CONTEST.04", "Contest/CONTEST.05", "Contest/CONTEST.06"}) {
      std::string text = read(name);
      std::replace(text.begin(), text.end(), '?', 'X');
      folder.write(name, text);
    }
    CONTESTINIT();                        // CONTEST.ID names CONTEST.01
    shell::editor.ActionCode = 0;
    original01 = read("Contest/CONTEST.01");
    originalId = read("Contest/CONTEST.ID");
  }
  // Enter through `count` fields, keeping them.
  void skip(int count) {
    for (int i = 0; i < count; ++i) script->keys("\r");
  }
  void answer(Answer a) { prompts.answers.push_back(a); }

  std::string shipped01, original01, originalId;
  std::string newFileLine, header, tables, screen, leftBorder, pointsFrame;
};

TEST_F(SetupEditorTest, YesSavesTheSetupToBothFiles) {
  // Field 2 (QSOs per page), then the fields down to the multiplier tables.
  script->keys("25\r");                 // 2 QSOs per page
  script->keys("n\r");                  // 3 dupes per band and mode
  skip(1);                              // 4 multipliers per band
  script->keys("599 CT\r");             // 5 sent exchange
  skip(3);                              // 6, 7, 8
  script->keys("dxcc, arrl_sec\r");     // 9 multiplier tables: blanks go
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], " Use and save contest setup for ARRL INTERNATIONAL DX - CW");
  EXPECT_TRUE(prompts.yesFocused[0]);  // Enter takes the set-up
  EXPECT_EQ(definition.qsosPerPage, 25);
  EXPECT_EQ(definition.separateBandModeDupes, 0);
  EXPECT_EQ(definition.DefaultSentExchange, "599 CT");
  EXPECT_EQ(definition.multiplierTables, "DXCC,ARRL_SEC");
  EXPECT_EQ(read("Contest/CONTEST.01"), definitionText());
  EXPECT_EQ(read("Contest/CONTEST.ID"), definitionText());
  EXPECT_NE(read("Contest/CONTEST.01"), original01);
  EXPECT_TRUE(shell::loop.contestMode);
}

TEST_F(SetupEditorTest, NoEndsContestModeAndWritesNothing) {
  script->keys("25\r");
  script->key("Esc");
  answer(Answer::No);
  CONTESTSETUP();
  EXPECT_FALSE(shell::loop.contestMode);
  EXPECT_EQ(definition.DefaultSentExchange, "");
  EXPECT_EQ(definition.DefaultRcvdExchange, "");
  EXPECT_EQ(definition.multiplierTables, "");
  EXPECT_EQ(read("Contest/CONTEST.01"), original01);
  EXPECT_EQ(read("Contest/CONTEST.ID"), originalId);
}

TEST_F(SetupEditorTest, CancelStartsOverFromTheFile) {
  script->keys("25\r");
  script->key("Esc");
  answer(Answer::Cancel);
  script->key("Esc");  // back on the file's definition
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(definition.qsosPerPage, 50);  // the edit was dropped
  EXPECT_EQ(read("Contest/CONTEST.01"), definitionText());
}

TEST_F(SetupEditorTest, EscInThePointsGridGoesBackToTheOptions) {
  // Field 15 is CW on 160 m: down from field 14.
  skip(13);
  script->keys("5\r");  // 15: CW 160 m
  script->keys("4\r");  // 16: Digi 160 m
  script->key("Esc");   // from the grid: back to the options, no question
  script->key("Esc");   // now the question
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(definition.cwPoints[1], 5);
  EXPECT_EQ(definition.digiPoints[1], 4);
  EXPECT_EQ(TRIM(text(9, 64, 6)), "5");
}

TEST_F(SetupEditorTest, AReportBelowTheMultiplierNeedsAMultiplierField) {
  definition.multiplierField.clear();
  ASSERT_TRUE(SAVECONTESTDEF());
  skip(6);                     // 2 to 7
  script->keys(" \r");         // 8 multiplier field emptied
  skip(1);                     // 9
  script->keys("n\r");         // 10 "N": the report would stand in the multiplier's place
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(definition.multiplierField, "");
  EXPECT_EQ(definition.RcvdExchangeFirst, 0);
}

TEST_F(SetupEditorTest, ANewContestTakesTheFirstFreeNumber) {
  stdfs::remove(folder / "Contest/CONTEST.04");
  script->key("F2");                  // new set-up: field 1, the name
  script->then([this] { newFileLine = TRIM(text(31, 22, 34)); });
  script->keys("MY, OWN TEST\r");
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(newFileLine, "NEW contest file CONTEST.04");
  EXPECT_EQ(definition.definitionNumber, "04");
  EXPECT_EQ(definition.ContestName, "MY. OWN TEST");
  EXPECT_EQ(read("Contest/CONTEST.04"), definitionText());
  EXPECT_EQ(read("Contest/CONTEST.01"), original01);
  EXPECT_EQ(questions[0], " Use and save contest setup for MY. OWN TEST");
}

TEST_F(SetupEditorTest, ANewSetupLeftWithoutANameIsNotWritten) {
  script->key("F2");
  script->keys("\r");
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(questions[0], " Use and save contest setup for (NO NAME)");
  EXPECT_FALSE(folder.exists("Contest/CONTEST.07"));
  EXPECT_EQ(read("Contest/CONTEST.ID"), originalId);
}

TEST_F(SetupEditorTest, TheChooserStopsAtTheFirstGap) {
  stdfs::remove(folder / "Contest/CONTEST.04");
  prompts.choices.push_back(3);
  script->key("F1");
  script->then([this] { header = text(3, 45, 27); });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  ASSERT_EQ(prompts.choiceItems.size(), 1u);
  const std::vector<std::string> expected = {
      "01          ARRL INTERNATIONAL DX - CW", "02          CQWW WPX - CW (EST: CONTINENT PTS)",
      "03          CALIFORNIA QSO PARTY (EST: DUPES)"};
  EXPECT_EQ(prompts.choiceItems[0], expected);
  EXPECT_EQ(prompts.choiceTitles[0], " CONTEST NAME");
  EXPECT_EQ(definition.ContestName, "CALIFORNIA QSO PARTY (EST: DUPES)");
  EXPECT_EQ(definition.definitionNumber, "03");
  EXPECT_EQ(header, "Contest number 03 selected.");
  EXPECT_EQ(read("Contest/CONTEST.ID"), read("Contest/CONTEST.03"));  // the chosen one is now in use
}

TEST_F(SetupEditorTest, TheChooserOpensOnTheContestInUse) {
  definition.ContestName = "CQWW WPX - CW (EST: CONTINENT PTS)";
  const std::string path = definition.DefinitionPath;
  CHOOSECONTEST();  // nothing chosen: the definition in use stays
  ASSERT_EQ(prompts.choiceStarts.size(), 1u);
  EXPECT_EQ(prompts.choiceStarts[0], 2);
  EXPECT_EQ(definition.DefinitionPath, path);
}

TEST_F(SetupEditorTest, NoDefinitionFilesAtAll) {
  for (int i = 1; i <= 5; ++i) stdfs::remove(folder / ("Contest/CONTEST.0" + std::to_string(i)));
  const ContestDefinition before = definition;
  CHOOSECONTEST();
  ASSERT_EQ(prompts.messageTitles.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], "No contest definition files found");
  EXPECT_NE(prompts.messages[0].find("have been downloaded"), std::string::npos) << prompts.messages[0];
  EXPECT_TRUE(prompts.choiceItems.empty());
  EXPECT_EQ(definition.ContestName, before.ContestName);
}

// The Cabrillo entry form (F3) gives the set-up back as the operator left it: what was
// typed and not yet saved stays on the screen, and the save question takes it.
TEST_F(SetupEditorTest, F3KeepsEditsNotYetSaved) {
  script->keys("25\r");                         // 2 QSOs per page
  skip(2);                                      // 3, 4
  script->keys("599 MA\r");                     // 5 sent exchange
  script->key("F3");
  for (int i = 0; i < 4; ++i) script->key("Esc");  // leave the Cabrillo form, refused or not
  std::string sent, perPage;
  script->then([&] {
    sent = TRIM(text(15, 4, 40));
    perPage = TRIM(text(10, 4, 40));
  });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_NE(shown().find("Win-ZOL* CONTEST SETUP V"), std::string::npos);
  EXPECT_EQ(sent, "REPORT for SENT exchange  \x10" "599 MA");
  EXPECT_EQ(perPage, "Number of QSO's PER PAGE  \x10" "25");
  EXPECT_EQ(definition.qsosPerPage, 25);
  EXPECT_EQ(definition.DefaultSentExchange, "599 MA");
  EXPECT_EQ(read("Contest/CONTEST.01"), definitionText());
  EXPECT_TRUE(folder.exists("Contest/CABRILLO.XXX"));
}

TEST_F(SetupEditorTest, TheScreenShowsTheDefinitionInItsPanels) {
  script->then([this] { screen = shown(); leftBorder = text(7, 1, 1); pointsFrame = text(7, 54, 3) + text(7, 80, 1); });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(leftBorder, "\xB3");  // nothing runs over into the next row
  EXPECT_EQ(pointsFrame, "\xB3\xB3" "B" "\xB3");  // the points heading keeps both sides of its frame
  for (const char* line : {"CONTEST NAME  \x10" "ARRL INTERNATIONAL DX - CW", "Contest number 01 selected.",
                           "\xC4\xC4\xC4\xC4\xC4POINTS PER QSO\xC4\xC4\xC4\xC4\xC4", "160 Mtr  3     0     0",
                           "50 MHz   0     0     0", "5700+    0     0     0",
                           "ADD -03 POINTS for QSOs with country prefix: K", "<F2>  Make a NEW Contest Setup"})
    EXPECT_NE(screen.find(line), std::string::npos) << line;
}

// The bonus prefix is edited where it stands, also behind negative points ("-03").
TEST_F(SetupEditorTest, ABonusPrefixIsEditedWhereItStands) {
  ASSERT_EQ(definition.bonusPoints1, -3);
  std::string line;
  skip(10);                                        // 2 to 11
  script->keys("dl");                              // 12: the first bonus prefix
  script->then([this, &line] { line = text(25, 4, 52); });
  script->keys("\r");
  std::string after;
  script->then([this, &after] { after = text(25, 54, 2); });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(line, "ADD -03 POINTS for QSOs with country prefix: DL   \xB3\xB3");  // both boxes keep their sides
  EXPECT_EQ(after, "\xB3\xB3");
  EXPECT_EQ(definition.bonusPrefix1, "DL");
}

// Started with /C, the editor comes before the logging screen has set up its fields: each
// field still takes no more than its width, and a long bonus prefix stays in its box.
TEST_F(SetupEditorTest, FieldsKeepTheirWidthsWhenTheEditorComesFirst) {
  shell::editor.editWholeLine = true;  // as the start leaves it
  skip(3);                                          // 2 to 4
  script->keys("599 CT AND A VERY LONG EXCHANGE\r");  // 5: ten characters
  skip(6);                                          // 6 to 11
  script->keys("abcdefghijklmnop\r");               // 12: the first bonus prefix, five
  std::string after;
  script->then([this, &after] { after = text(25, 4, 52); });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(definition.DefaultSentExchange.size(), 10u) << definition.DefaultSentExchange;
  EXPECT_EQ(definition.bonusPrefix1.size(), 5u) << definition.bonusPrefix1;
  EXPECT_EQ(after, "ADD -03 POINTS for QSOs with country prefix: " + definition.bonusPrefix1 + "\xB3\xB3");
}

TEST_F(SetupEditorTest, TheMultiplierTablesAreShownBesideTheirField) {
  skip(7);
  script->then([this] { tables = shown(); });
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_NE(tables.find(" MULTIPLIER TABLES "), std::string::npos);
  for (const char* name : {"ARRL_SEC", "CA_CNTY", "DXCC", "DXCC_AS"}) EXPECT_NE(tables.find(name), std::string::npos) << name;
}

// A shipped set-up marks with "?" the operator's own part of the sent exchange: Yes does not
// save it so, but says so and puts the cursor on the first mark. What is typed there takes
// the place of the marks, a part shorter than they are too; the exchange typed whole there,
// what stands in front of the marks with it, is the exchange as typed. Completed, it is
// saved.
TEST_F(SetupEditorTest, TheSentExchangeIsCompletedBeforeTheSetupIsUsed) {
  struct Case {
    const char* marked;
    const char* typed;
    bool insert;
    const char* exchange;
  };
  const Case cases[] = {
      {"599 ??", "AZ", false, "599 AZ"},        {"599 ??", "599 CT", false, "599 CT"},
      {"599 ??", "599 CT", true, "599 CT"},     {"599 ???", "KW", false, "599 KW"},
      {"599 ???", "KW", true, "599 KW"},        {"599 ???", "599 100", false, "599 100"},
      {"599 ??", "599", false, "599 599"},      {"??", "SDGO", false, "SDGO"},
      {"????", "FN3", false, "FN3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.marked) + " / " + c.typed + (c.insert ? " (insert)" : ""));
    std::string file = shipped01;
    file.replace(file.find("599 ??"), 6, c.marked);
    folder.write("Contest/CONTEST.01", file);
    folder.write("Contest/CONTEST.ID", file);
    CONTESTINIT();
    ASSERT_EQ(definition.DefaultSentExchange, c.marked);
    messages.clear();
    questions.clear();
    shell::editor.insertMode = c.insert;
    shell::editor.ActionCode = 0;
    script->key("Esc");
    answer(Answer::Yes);
    script->then([this] { screen = TRIM(text(15, 31, 10)); });
    script->keys(std::string(c.typed) + "\r");  // field 5, where the box left the cursor
    script->key("Esc");
    answer(Answer::Yes);
    CONTESTSETUP();
    EXPECT_EQ(questions.size(), 2u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The SENT exchange  " + std::string(c.marked) + "  is not complete."),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(screen, c.marked);
    EXPECT_EQ(definition.DefaultSentExchange, c.exchange);
    EXPECT_EQ(read("Contest/CONTEST.ID"), definitionText());
    EXPECT_TRUE(shell::loop.contestMode);
  }
}

TEST_F(SetupEditorTest, SweepstakesTemplatesTakeTheirShape) {
  ASSERT_TRUE(readContestDefinition(folder / "Contest/CONTEST.05"));
  definition.DefinitionPath = folder / "Contest/CONTEST.05";
  definition.DefaultSentExchange = "A";
  folder.write("Contest/CONTEST.05", definitionText());
  script->key("Esc");
  answer(Answer::Yes);
  CONTESTSETUP();
  EXPECT_EQ(definition.DefaultRcvdExchange, "    - -  ");
  EXPECT_EQ(definition.DefaultSentExchange, "A-  -   ");
}

TEST_F(SetupEditorTest, TheSweepstakesExchangeFormBuildsTheReport) {
  QsoRecord& q = logbook::screenQso();
  // Received, the number left empty: the report keeps its shape.
  shell::editor.ActionCode = 3;
  script->keys("\r").keys("b\r").keys("85\r");
  SSEXCHANGE(5, -1);
  EXPECT_EQ(std::string(q.raw(qso::reportRcvd)), "    -B-85 ");
  EXPECT_EQ(shell::editor.ActionCode, 4);  // the logging screen's next field

  q.clear(qso::reportRcvd);
  shell::editor.ActionCode = 3;
  script->keys("\r").keys("\r").keys("\r");
  SSEXCHANGE(5, -1);
  EXPECT_EQ(std::string(q.raw(qso::reportRcvd)), "    - -   ");

  // Sent: precedence, check, section; Up from the first part goes back a field.
  shell::editor.ActionCode = 7;
  script->keys("a\r").keys("72\r").keys("ct\r");
  SSEXCHANGE(7, 0);
  EXPECT_EQ(std::string(q.raw(qso::reportSent)), "A-72-CT   ");
  shell::editor.ActionCode = 7;
  script->key("Up");
  SSEXCHANGE(7, 0);
  EXPECT_EQ(shell::editor.ActionCode, 6);
}

TEST_F(SetupEditorTest, AKeyThatLeavesTheSweepstakesFormActsOnTheFormsField) {
  namespace ex = shell::exitcode;
  struct Case {
    const char* key;
    int part;  // the part of the form the key ends
    shell::FieldEnd end;
  } cases[] = {
      {"Esc", 1, {ex::ESC, 7}},          // Esc, not a redraw of the screen
      {"F1", 2, {ex::fKey(1), 7}},       // saves, for the exchange field
      {"PgDn", 3, {ex::PGDN, 7}},
      {"Ctrl+p", 2, {ex::CTRL_P, 7}},    // a key without a field in its code
      {"Ctrl+F3", 1, {ex::CTRL_FN, 3}},  // a numbered key keeps its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    shell::editor.ActionCode = 7;
    shell::editor.returnField = 1;
    for (int part = 1; part < c.part; ++part) script->keys("\r");
    script->key(c.key);
    SSEXCHANGE(7, 0);
    EXPECT_EQ(shell::fieldEnd(), c.end);
    EXPECT_EQ(shell::editor.returnField, 7);
  }
}

}  // namespace
}  // namespace zol::contest::testing
