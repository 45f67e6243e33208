// The logbook search driven as the operator does: its outputs over a fixture logbook,
// and a search over every logbook whose SENT updates reach each logbook's own QSOs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "common/basic.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/shellsound.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/sort_internal.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "platform/files/random_file.h"
#include "platform/print/tests/pdf_text.h"
#include "platform/print/tests/private_cups.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

QsoRecord qsoOf(const std::string& call, const std::string& state = "", const std::string& note = "0") {
  QsoRecord r;
  r.set(qso::qsoDate, "20240115");
  r.set(qso::timeOn, "1200");
  r.set(qso::timeOff, "1205");
  r.set(qso::callsign, call);
  r.set(qso::frequency, "14.025");
  r.setFullMode("CW");
  r.set(qso::reportSent, "599");
  r.set(qso::reportRcvd, "579");
  r.set(qso::state, state);
  r.set(qso::qslSent, "N");
  r.set(qso::qslRcvd, "N");
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  r.set(qso::noteNumber, note);
  return r;
}

class Search : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::settings.PrintPreview = 0;
    shell::settings.MyCall = "Q1TEST";
    logtools::labelSettings.KeepCommentLine = -1;
    // Fake viewer and LogSender that write down what they were given.
    bin = folder / "bin/";
    std::filesystem::create_directories(bin);
    for (const char* name : {"viewer", "logsender"}) {
      const std::string path = bin + name;
      folder.write(std::string("bin/") + name, "#!/bin/sh\necho \"$@\" >> '" + bin + name + ".args'\n");
      ::chmod(path.c_str(), 0755);
    }
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    ::setenv("VISUAL", (bin + "viewer").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ::unsetenv("VISUAL");
    ProgramTest::TearDown();
  }
  void writeLog(const std::string& name, const std::vector<QsoRecord>& qsos) {
    std::string bytes;
    for (const auto& q : qsos) bytes += q.write();
    folder.write("Logs/" + name + ".LOG", bytes);
  }
  void open(const std::string& name) {
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }
  static std::vector<QsoRecord> records(const std::string& bytes) {
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  // Type 2 on the callsign field with the output picked by its number.
  void scriptCallsignSearch(char output) {
    script->key("Enter");                      // TYPE of SEARCH: 2 is offered first
    script->keys(std::string(1, output));      // the output by its number
    script->key("Enter").key("Enter");         // the callsign field twice: one field
  }
  std::string args(const std::string& program) const { return folder.read("bin/" + program + ".args"); }

  std::string bin, oldPath;
};

const std::vector<QsoRecord>& fixture() {
  static const std::vector<QsoRecord> qsos = {qsoOf("Q9XYZ", "MA", "1"), qsoOf("QQ9X", "NY"), qsoOf("Q9AB", "MA"),
                                              qsoOf("K1ABC", "")};
  return qsos;
}

TEST_F(Search, EmptyLogbookReturnsAtOnce) {
  writeLog("TEST", {});
  open("TEST");
  SEARCHLOG(0);
  EXPECT_TRUE(prompts.inputTitles.empty());
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(Search, ScreenOutputListsTheMatches) {
  writeLog("TEST", fixture());
  open("TEST");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  scriptCallsignSearch('2');
  prompts.inputs = {"q9*"};           // upper-cased for the callsign
  prompts.answers = {Answer::No};     // not DETAILED
  std::string screen;
  std::string closing;
  script->pause(1000).then([&] { screen = shown(); closing = row(36); }).key("Esc");  // keys typed ahead would stop the list
  SEARCHLOG(0);
  // The rule runs through the gap between the two texts, where the list's last line was.
  const std::string rule = "\xC4", closingStart = " Hit <Esc> key to leave " + rule + rule + " Entries Found = 2 " + rule;
  EXPECT_EQ(closing.substr(0, closingStart.size()), closingStart) << closing;
  EXPECT_EQ(prompts.inputTitles[0], "CALLSIGN pattern to search for:");
  EXPECT_NE(screen.find("SEARCH for {Q9*} in CALLSIGN field."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Q9XYZ"), std::string::npos);
  EXPECT_NE(screen.find("Q9AB"), std::string::npos);
  EXPECT_EQ(screen.find("QQ9X"), std::string::npos);
  EXPECT_NE(screen.find("Entries Found = 2"), std::string::npos) << screen;
  EXPECT_EQ(search.lastOutputChoice, 2);
}

// A search that fills empty fields goes on past a login box of its look-ups that was
// cancelled: every match is listed, not only the one before the box.
TEST_F(Search, ALoginCancelledWhileFillingEmptyFieldsDoesNotEndTheList) {
  writeLog("TEST", fixture());
  open("TEST");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  search.FillEmptyFields = -1;
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMQTH] = -1;
  lookup::callbook.HamQthUser.clear();
  lookup::callbook.HamQthPassword.clear();
  scriptCallsignSearch('2');
  prompts.inputs = {"q9*"};        // and nothing for the login boxes: each is cancelled
  prompts.answers = {Answer::No};  // not DETAILED
  std::string screen;
  script->pause(1000).then([&] { screen = shown(); }).key("Esc");
  SEARCHLOG(0);
  EXPECT_FALSE(prompts.maskedTitles.empty());
  EXPECT_NE(screen.find("Q9AB"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Entries Found = 2"), std::string::npos) << screen;
}

// A long printout of the matches shows its progress.
TEST_F(Search, PrinterOutputShowsItsProgress) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 60; ++i) qsos.push_back(qsoOf("Q9A" + std::to_string(i), "MA"));
  writeLog("TEST", qsos);
  open("TEST");
  scriptCallsignSearch('3');
  prompts.inputs = {"q9*"};
  prompts.answers = {Answer::No};  // not DETAILED
  const auto progress = watchScreenFor("Printing the search results...");
  SEARCHLOG(0);
  EXPECT_TRUE(*progress);
  EXPECT_EQ(shown().find("Printing the search results..."), std::string::npos) << shown();  // taken down at its end
}

// The logbook file's name reads a "/" as the logbook dialog does: it leads into a folder
// that exists, and any other is a callsign's, written as "_" (W1AW/P is W1AW_P.LOG).
TEST_F(Search, LogbookFileOutputTakesTheStrokeOfACallsignAsAnUnderscore) {
  writeLog("TEST", fixture());
  open("TEST");
  std::filesystem::create_directories(folder / "Logs/sub");
  struct Case {
    std::string typed, written;  // `written` from the program folder
  } cases[] = {
      {"W1AW/P", "Logs/W1AW_P.LOG"},
      {"DL/W1AW/P.LOG", "Logs/DL_W1AW_P.LOG"},
      {"sub/OUT", "Logs/sub/OUT.LOG"},
      {"sub/K1XX/M", "Logs/sub/K1XX_M.LOG"},
      {folder / "Logs/sub/VP2/K1XX", "Logs/sub/VP2_K1XX.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts = {};
    scriptCallsignSearch('1');
    script->key("Esc");  // the closing line
    prompts.inputs = {c.typed, "Q9*"};
    SEARCHLOG(0);
    EXPECT_TRUE(prompts.errors.empty()) << ::testing::PrintToString(prompts.errors);
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / c.written));
    EXPECT_EQ(records(folder.read(c.written)).size(), 2u);
  }
  for (const char* none : {"Logs/W1AW", "Logs/DL", "Logs/sub/K1XX", "Logs/sub/VP2"})
    EXPECT_FALSE(std::filesystem::exists(folder / none)) << none;
}

// A logbook file takes the matches with their notes, renumbered; APPEND puts the next
// ones after them.
TEST_F(Search, LogbookFileOutputCopiesTheMatchesAndTheirNotes) {
  writeLog("TEST", fixture());
  NoteRecord note;
  note.setLine(1, "worked him portable");
  folder.write("Logs/TEST.NOT", note.write());
  open("TEST");
  for (int round = 0; round < 2; ++round) {
    scriptCallsignSearch('1');
    script->key("Esc");  // the closing line
    prompts.inputs = {"RESULT", "Q9*"};
    if (round == 1) prompts.choices = {2};  // APPEND
    SEARCHLOG(0);
  }
  const auto out = records(folder.read("Logs/RESULT.LOG"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].get(qso::callsign), "Q9XYZ");
  EXPECT_EQ(out[1].get(qso::callsign), "Q9AB");
  EXPECT_EQ(out[2].get(qso::callsign), "Q9XYZ");
  EXPECT_EQ(out[0].get(qso::noteNumber), "1");
  EXPECT_EQ(out[1].get(qso::noteNumber), "0");
  EXPECT_EQ(out[2].get(qso::noteNumber), "2");  // after the highest note of the file
  const std::string notes = folder.read("Logs/RESULT.NOT");
  ASSERT_EQ(notes.size(), 2 * NoteRecord::SIZE);
  EXPECT_EQ(NoteRecord::read(notes.substr(NoteRecord::SIZE)).line(1).substr(0, 19), "worked him portable");
}

// F3 on the closing line of a logbook-file output with several matches lists them, as the
// screen output does, for the QSO to edit to be picked from the list.
TEST_F(Search, F3AfterALogbookFileListsTheMatchesToPickFrom) {
  writeLog("TEST", fixture());
  open("TEST");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  std::string list;
  scriptCallsignSearch('1');
  script->key("F3").pause(500).then([&] { list = shown(); }).key("Esc");
  prompts.inputs = {"RESULT", "Q9*"};
  SEARCHLOG(0);
  EXPECT_NE(list.find("Q9XYZ"), std::string::npos) << list;
  EXPECT_NE(list.find("Q9AB"), std::string::npos) << list;
  EXPECT_EQ(list.find("QQ9X"), std::string::npos) << list;
  EXPECT_NE(list.find("to EDIT"), std::string::npos) << list;
}

// The box that finds the output logbook there already takes the digit of an option at
// once, on the console's own boxes: 1 replaces the file (once the question agrees), 2
// appends to it, 3 forgets the search; another key leaves the box as it stands.
TEST_F(Search, AnExistingOutputLogbookTakesTheDigitOfAnOption) {
  useConsolePrompts();
  struct Case {
    const char* digit;
    const char* then;  // the keys after it: the answer to the question, the fields, the pattern
    std::vector<std::string> calls;
  };
  const Case cases[] = {{"1", "y", {"Q9XYZ", "Q9AB"}}, {"2", "", {"Q1OLD", "Q9XYZ", "Q9AB"}}, {"3", nullptr, {"Q1OLD"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digit);
    writeLog("TEST", fixture());
    writeLog("RESULT", {qsoOf("Q1OLD")});
    open("TEST");
    std::string afterOtherKey, afterDigit;
    script->key("Enter").keys("1");        // type 2 to a logbook file
    script->keys("RESULT").key("Enter");   // its name, which is there already
    script->keys("x").then([&] { afterOtherKey = shown(); });
    script->keys(c.digit);
    if (c.then) {
      script->then([&] { afterDigit = shown(); });
      script->keys(c.then).key("Enter").key("Enter");  // the callsign field twice: one field
      script->keys("q9*").key("Enter").key("Esc");      // the pattern; Esc on the closing line
    }
    SEARCHLOG(0);
    if (!c.then) afterDigit = shown();
    EXPECT_TRUE(script->scriptDone());
    EXPECT_NE(afterOtherKey.find("File already exists... Pick an option:"), std::string::npos) << afterOtherKey;
    EXPECT_EQ(afterDigit.find("File already exists"), std::string::npos) << afterDigit;
    std::vector<std::string> calls;
    for (const QsoRecord& q : records(folder.read("Logs/RESULT.LOG"))) calls.push_back(q.get(qso::callsign));
    EXPECT_EQ(calls, c.calls);
    script->clearScript();
  }
}

TEST_F(Search, OutputToTheOpenLogbookIsRefused) {
  writeLog("TEST", fixture());
  open("TEST");
  prompts.errors.clear();
  scriptCallsignSearch('1');
  prompts.inputs = {"test"};
  const std::string before = folder.read("Logs/TEST.LOG");
  SEARCHLOG(0);
  ASSERT_EQ(prompts.errors.size(), 1u) << prompts.errors.front();
  EXPECT_EQ(prompts.errors[0], "Cannot overwrite current logbook!");
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), before);
}

TEST_F(Search, TextFileOutputIsWrittenAndShownInTheViewer) {
  writeLog("TEST", fixture());
  open("TEST");
  scriptCallsignSearch('5');
  std::string closing;
  script->then([] {}).pause(1);  // taken by the input flush after the viewer
  script->then([&] { closing = shown(); }).key("Esc");  // the closing line waits for Esc
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::No};
  SEARCHLOG(0);
  EXPECT_NE(closing.find(" Hit <Esc> key to leave "), std::string::npos) << closing;
  EXPECT_NE(closing.find("Entries Found = 2"), std::string::npos) << closing;
  EXPECT_TRUE(script->scriptDone());
  const std::string text = folder.read("Output/TEST.TXT");
  EXPECT_NE(text.find("Q9XYZ"), std::string::npos) << text;
  EXPECT_NE(text.find("Q9AB"), std::string::npos);
  EXPECT_EQ(text.find("K1ABC"), std::string::npos);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(args("viewer"), (folder / "Output/TEST.TXT") + "\n");
}

// The text file of a logbook named after the station call is where the Cabrillo log is
// written too: a file there that holds a Cabrillo log is replaced only when the operator
// says so; an earlier search's file is replaced without a question.
TEST_F(Search, TextFileOutputAsksBeforeReplacingACabrilloLog) {
  const std::string cabrillo = "START-OF-LOG: 3.0\r\nCONTEST: CQ-WPX-CW\r\nCALLSIGN: TEST\r\n"
                               "QSO: 14025 CW 2024-01-15 1200 TEST 599 1 Q9XYZ 599 5\r\nEND-OF-LOG:\r\n";
  const std::string unnamed = "START-OF-LOG: 3.0\r\nCONTEST:\r\nEND-OF-LOG:\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::vector<Answer> answers;  // after "Show in DETAILED format"
    std::string question;         // "" for none
    bool replaced;
  } cases[] = {
      {"a Cabrillo log kept", cabrillo, {Answer::No}, "holds the Cabrillo log of CQ-WPX-CW.", false},
      {"a Cabrillo log replaced", cabrillo, {Answer::Yes}, "holds the Cabrillo log of CQ-WPX-CW.", true},
      {"a Cabrillo log of no contest", unnamed, {Answer::No}, "holds the Cabrillo log of (NO CONTEST NAME).", false},
      {"an earlier search's file", "DATE     TIME  STATION\r\nQ9XYZ\r\n", {}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeLog("TEST", fixture());
    open("TEST");
    folder.write("Output/TEST.TXT", c.before);
    std::filesystem::remove(bin + "viewer.args");
    prompts.questions.clear();
    scriptCallsignSearch('5');
    if (c.replaced) script->then([] {}).pause(1).key("Esc");  // the closing line waits for Esc
    prompts.inputs = {"Q9*"};
    prompts.answers = {Answer::No};  // not DETAILED
    prompts.answers.insert(prompts.answers.end(), c.answers.begin(), c.answers.end());
    SEARCHLOG(0);
    EXPECT_TRUE(script->scriptDone());
    const std::string path = folder / "Output/TEST.TXT";
    ASSERT_EQ(prompts.questions.size(), c.question.empty() ? 1u : 2u);
    if (!c.question.empty())
      EXPECT_EQ(prompts.questions[1], "The file " + path + " " + c.question +
                                          "\\n\\nYou will OVERWRITE it with the SEARCH results - proceed");
    const std::string text = folder.read("Output/TEST.TXT");
    if (c.replaced) {
      EXPECT_NE(text.find("Q9AB"), std::string::npos) << text;
      EXPECT_EQ(args("viewer"), path + "\n");
    } else {
      EXPECT_EQ(text, c.before);
      EXPECT_FALSE(std::filesystem::exists(bin + "viewer.args"));
    }
  }
}

// A viewer that cannot show the file says so, and where the file is: the operator's own
// editor when it ends with an error, the desktop's viewer (no editor set) from the tick.
TEST_F(Search, AViewerThatCannotShowTheFileTellsWhereItIs) {
  const std::string path = folder / "Output/TEST.TXT";
  folder.write("Output/TEST.TXT", "Q9XYZ\r\n");
  folder.write("bin/viewer", "#!/bin/sh\nexit 5\n");
  logtools::openTextFile(path);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "The text viewer " + bin + "viewer ended with 5.\\nThe file is " + path);

  ::unsetenv("VISUAL");
  const char* editor = std::getenv("EDITOR");
  const std::string savedEditor = editor ? editor : "";
  ::unsetenv("EDITOR");
  folder.write("bin/xdg-open", "#!/bin/sh\nexit 3\n");
  ::chmod((bin + "xdg-open").c_str(), 0755);
  const auto start = std::chrono::steady_clock::now();
  logtools::openTextFile(path);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));  // nothing waited for it
  for (int i = 0; i < 250 && prompts.messages.empty(); ++i) {
    tellWhatOpened();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (editor) ::setenv("EDITOR", savedEditor.c_str(), 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0],
            "No viewer of the desktop could show the file (xdg-open ended with 3).\\nIt is kept as " + path);
  EXPECT_EQ(prompts.messageTitles.back(), " Win-ZOL*");
}

// The ADIF file is offered to LogSender, which gets the file name and DELETETQ8 as two
// arguments; then LoTW SENT is set on the exported QSOs. The QSOs the export refused are
// told after the run, by reason and by name, listed in a file, and not marked.
TEST_F(Search, AdifOutputOffersLogSenderAndMarksLotwSent) {
  std::vector<QsoRecord> qsos = fixture();
  QsoRecord bad = qsoOf("Q9BAD"), noMode = qsoOf("Q9NOM"), oddMode = qsoOf("Q9ODD");
  bad.set(qso::frequency, "");
  noMode.setFullMode("");
  oddMode.setFullMode("XYZ");
  qsos.insert(qsos.end(), {bad, noMode, oddMode});
  writeLog("TEST", qsos);
  open("TEST");
  prompts.errors.clear();
  scriptCallsignSearch('6');
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::Yes, Answer::Yes};  // LogSender, then the LoTW SENT update
  SEARCHLOG(0);
  const std::string adif = folder.read("Output/TEST.ADI");
  EXPECT_NE(adif.find("<CALL:5>Q9XYZ"), std::string::npos) << adif;
  EXPECT_NE(adif.find("<CALL:4>Q9AB"), std::string::npos);
  EXPECT_EQ(adif.find("QQ9X"), std::string::npos);
  EXPECT_EQ(args("logsender"), "TEST.ADI DELETETQ8\n");
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_NE(prompts.questions[0].find("Launch the LogSender"), std::string::npos);
  EXPECT_EQ(prompts.questions[1], "Update LoTW SENT field for each QSO sent to ADIF");
  const auto log = records(folder.read("Logs/TEST.LOG"));
  std::string flags;
  for (const auto& q : log) flags += q.get(qso::lotwSent);
  EXPECT_EQ(flags, "YNYNNNN");
  EXPECT_EQ(adif.find("Q9NOM"), std::string::npos);
  EXPECT_EQ(adif.find("Q9ODD"), std::string::npos);
  const std::string list = folder / "Output/TEST_NOT_EXPORTED.TXT";
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0],
            "ADIF EXPORT ERROR.\\nNot all QSO records were exported.\\n\\nADIF Export Count = 2\\nSearch Hits = 5"
            "\\n\\nNot exported: 1 without a frequency or band, 2 without a mode ADIF knows."
            "\\nQSO #5: Q9BAD on 20240115, freq. (none), mode CW: Frequency."
            "\\nQSO #6: Q9NOM on 20240115, freq. 14.025, mode (none): Mode (empty)."
            "\\nQSO #7: Q9ODD on 20240115, freq. 14.025, mode XYZ: Mode (empty)."
            "\\nThe QSOs not exported are listed in " + list + ".");
  EXPECT_EQ(folder.read("Output/TEST_NOT_EXPORTED.TXT"),
            "QSOs not exported to " + (folder / "Output/TEST.ADI") + ", with the reason:\r\n\r\n"
            "QSO #5: Q9BAD on 20240115, freq. (none), mode CW: Frequency.\r\n"
            "QSO #6: Q9NOM on 20240115, freq. 14.025, mode (none): Mode (empty).\r\n"
            "QSO #7: Q9ODD on 20240115, freq. 14.025, mode XYZ: Mode (empty).\r\n");
}

// A value the ADIF file cannot hold as the logbook does is named by its field after the
// export, with the number of QSOs: in a box of its own when every QSO went out, beside the
// QSOs left out otherwise.
TEST_F(Search, AdifOutputNamesTheValuesTheFileDoesNotHold) {
  const std::vector<std::pair<qso::Field, const char*>> values = {
      {qso::state, "NSW"},       // a state of three letters
      {qso::county, "Hartford"},  // a county without a state
      {qso::iota, "EU-11"},      {qso::grid, "FN31P"}, {qso::power, "QRP"},    {qso::cqZone, "99"},
      {qso::tenTen, "12A"},      {qso::frequency, "14.0?5"}, {qso::operatorCall, "K1"},
      {qso::qslVia, "NOT IN GOLIST"},
      // A damaged logbook's contest serial sent and transmitter, a byte beyond ASCII in each.
      {qso::serialSent, "1\x9A"}, {qso::transmitterId, "\xF1"},
  };
  std::vector<QsoRecord> qsos;
  for (const auto& [field, value] : values) {
    QsoRecord q = qsoOf("Q9V" + std::string(1, static_cast<char>('A' + qsos.size())));
    q.set(field, value);
    qsos.push_back(q);
  }
  qsos.push_back(qsoOf("Q9NSW", "NSW"));  // a second QSO of a field
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "a QSO refused" : "every QSO exported");
    std::vector<QsoRecord> logged = qsos;
    if (refused) {
      logged.push_back(qsoOf("Q9NOM"));
      logged.back().setFullMode("");
    }
    writeLog("TEST", logged);
    open("TEST");
    prompts.errors.clear();
    prompts.messages.clear();
    scriptCallsignSearch('6');
    prompts.inputs = {"Q9*"};
    prompts.answers = {Answer::No, Answer::No};  // no LogSender, no LoTW SENT update
    SEARCHLOG(0);
    const std::string named =
        "Not in the file as they stand (ADIF has no form for them):\\nFREQUENCY (1 QSO), POWER (1 QSO), "
        "STATE (2 QSOs),\\nQSL VIA (1 QSO), TEN-TEN (1 QSO), COUNTY (1 QSO), GRID (1 QSO),\\nIOTA (1 QSO), "
        "CQ ZONE (1 QSO), OPERATOR (1 QSO),\\nSERIAL SENT (1 QSO), XMTR ID (1 QSO)";
    if (refused) {
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_NE(prompts.errors[0].find("1 without a mode ADIF knows"), std::string::npos) << prompts.errors[0];
      EXPECT_NE(prompts.errors[0].find("\\n\\n" + named), std::string::npos) << prompts.errors[0];
    } else {
      EXPECT_TRUE(prompts.errors.empty()) << prompts.errors[0];
      ASSERT_FALSE(prompts.messages.empty());
      EXPECT_EQ(prompts.messages.back(), named);
      EXPECT_EQ(prompts.messageTitles.back(), " ADIF export");
    }
    CLOSEALLFILES();
  }
}

// An ADIF file the disk has no room for is told as incomplete: it is not offered to
// LogSender, and no QSO is marked LoTW SENT for a file that does not hold it.
TEST_F(Search, AdifFileThatCannotBeWrittenIsNeitherOfferedNorMarked) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 40; ++i) qsos.push_back(qsoOf("Q9A" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i)));
  writeLog("TEST", qsos);
  open("TEST");
  prompts.errors.clear();
  scriptCallsignSearch('6');
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::Yes, Answer::Yes};  // would launch LogSender and mark LoTW SENT
  {
    const zol::testing::FileSizeLimit full(2000);  // the header fits, the QSOs do not
    SEARCHLOG(0);
  }
  EXPECT_TRUE(prompts.questions.empty()) << prompts.questions[0];
  EXPECT_EQ(args("logsender"), "");
  ASSERT_FALSE(prompts.errors.empty());
  EXPECT_NE(prompts.errors[0].find("TEST.ADI"), std::string::npos) << prompts.errors[0];
  EXPECT_NE(prompts.errors[0].find("incomplete"), std::string::npos) << prompts.errors[0];
  for (const auto& q : records(folder.read("Logs/TEST.LOG"))) EXPECT_EQ(q.get(qso::lotwSent), "N");
}

// Labels that were printed are offered for the QSL SENT update; a sheet whose PDF cannot
// be written changes no QSO and asks nothing.
TEST_F(Search, LabelOutputUpdatesQslSentOnlyForPrintedLabels) {
  for (const bool blocked : {false, true}) {
    writeLog("TEST", fixture());
    open("TEST");
    prompts = {};
    logtools::labelSettings.LabelStyle = 5;
    const std::filesystem::path pdf = folder / "Output/Search_Results_-_Label_Printing.pdf";
    std::filesystem::remove_all(pdf);
    if (blocked) std::filesystem::create_directories(pdf);  // a folder where the PDF goes
    scriptCallsignSearch('4');
    prompts.inputs = {"Q9*", "0", "S"};  // pattern, labels to skip, the P letter
    prompts.answers = {Answer::Yes};     // update QSL SENT
    SEARCHLOG(0);
    std::string sent;
    for (const auto& q : records(folder.read("Logs/TEST.LOG"))) sent += q.get(qso::qslSent);
    if (blocked) {
      EXPECT_EQ(sent, "NNNN");
      EXPECT_TRUE(prompts.questions.empty()) << prompts.questions[0];
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_NE(prompts.errors[0].find("could not be written"), std::string::npos) << prompts.errors[0];
      for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n)
        EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
      continue;
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(pdf)) << (prompts.errors.empty() ? "" : prompts.errors[0]);
    const std::string text = print::testing::squeezed(print::testing::pdfText(pdf));
    EXPECT_NE(text.find("Q9XYZ"), std::string::npos) << text;
    EXPECT_NE(text.find("Q9AB"), std::string::npos);
    EXPECT_EQ(text.find("K1ABC"), std::string::npos);
    EXPECT_EQ(sent, "SNSN");  // the labelled QSOs' "N" takes the letter entered
  }
}

// The label output asks whether address labels go with the QSL labels with HamCall, QRZ,
// RAC or SAM as the callbook, as the Print menu does; with HamQTH alone, or no callbook,
// it prints QSL labels unasked.
TEST_F(Search, LabelOutputAsksForAddressLabelsWithTheAddressSourcesOfThePrintMenu) {
  writeLog("TEST", fixture());
  open("TEST");
  logtools::labelSettings.LabelStyle = 5;
  struct Case {
    int source;  // -1: none
    bool asked;
  } cases[] = {{-1, false},
               {lookup::SOURCE_SAM, true},
               {lookup::SOURCE_RAC, true},
               {lookup::SOURCE_QRZ, true},
               {lookup::SOURCE_HAMCALL, true},
               {lookup::SOURCE_HAMQTH, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    lookup::callbook.CallbookSourceFlags.fill(0);
    if (c.source >= 0) lookup::callbook.CallbookSourceFlags[static_cast<std::size_t>(c.source)] = -1;
    prompts = {};
    if (c.asked) prompts.answers = {Answer::No};  // QSL labels only
    scriptCallsignSearch('4');
    prompts.inputs = {"Q9*"};  // the pattern; the skip question cancelled: nothing printed
    SEARCHLOG(0);
    const std::vector<std::string> expected =
        c.asked ? std::vector<std::string>{" Print ADDRESS labels too"} : std::vector<std::string>{};
    EXPECT_EQ(prompts.questions, expected);
  }
  lookup::callbook.CallbookSourceFlags.fill(0);
}

// The CUSTOM sheet that DDOCML.INI does not define is told before the search runs, and no
// label is printed on another sheet or marked.
TEST_F(Search, LabelOutputOnACustomSheetDdocmlIniLacksIsTold) {
  writeLog("TEST", fixture());
  open("TEST");
  logtools::labelSettings.LabelStyle = 19;
  folder.write("DDOCML.INI", "[Avery 4010]\r\npagewidth=3.85\r\npageheight=1.0\r\n");
  scriptCallsignSearch('4');
  prompts.inputs = {"Q9*", "0"};  // pattern, labels to skip
  SEARCHLOG(0);
  ASSERT_FALSE(prompts.errors.empty());  // the fixture's note beyond its notes file is told first
  EXPECT_EQ(prompts.errors.back(), "Error initializing " + (folder / "DDOCML.INI") +
                                   ", Type: CUSTOM\\nThe file describes no label [CUSTOM].");
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "Output/Search_Results_-_Label_Printing.pdf"));
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), [] {
    std::string bytes;
    for (const auto& q : fixture()) bytes += q.write();
    return bytes;
  }());
  for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n)
    EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
}

// A multi-QSO label reads the station's QSOs while the search keeps the QSO being logged:
// the logging screen gets that QSO back, not the last one the label read.
TEST_F(Search, MultiQsoLabelsLeaveTheQsoInProgressAsItWas) {
  std::vector<QsoRecord> qsos = {qsoOf("Q9XYZ"), qsoOf("Q9XYZ"), qsoOf("K1ABC")};
  for (QsoRecord& q : qsos) q.set(qso::operatorCall, "Q1OP");
  writeLog("TEST", qsos);
  open("TEST");
  logtools::labelSettings.LabelStyle = 5;
  logtools::labelSettings.MultiQsoLabels = -1;
  logtools::labelSettings.LabelComment = "TNX & 73 de %U";
  logbook::screenQso() = qsoOf("Q5NEW");
  scriptCallsignSearch('4');
  prompts.inputs = {"Q9XYZ", "0"};
  prompts.answers = {Answer::No};  // no QSL SENT update
  SEARCHLOG(0);
  const std::string text =
      print::testing::squeezed(print::testing::pdfText(folder / "Output/Search_Results_-_Label_Printing.pdf"));
  EXPECT_NE(text.find("QSO DATE"), std::string::npos) << text;
  EXPECT_NE(text.find("TNX & 73 de Q1OP"), std::string::npos) << text;
  EXPECT_EQ(logbook::screenQso().get(qso::callsign), "Q5NEW");
}

// The search's labels on the dedicated label printer (a queue of the test's own cupsd):
// one QSL label a match whatever address mode an earlier job left, and the QSL SENT
// update of the QSOs whose label was printed.
class SearchOnTheLabelPrinter : public Search {
 protected:
  void SetUp() override {
    Search::SetUp();
    const std::string why = cupsd.start("zolroll");
    if (!why.empty()) GTEST_SKIP() << why;
    logtools::labelSettings.DedicatedLabelPrinter = "Roll";
    folder.write("Roll.INI",
                 "[LABELSETUP]\r\nPrinterName=zolroll\r\nLabelType=1\r\nColumn1X=30\r\nColumn2X=330\r\nColumn3X=630\r\n"
                 "XOffset1=90\r\nXOffset2=90\r\nXOffset3=90\r\nXOffset4=120\r\nLine1Y=10\r\nLine2Y=80\r\n"
                 "Line3Y=130\r\nLine4Y=180\r\nLine5Y=235\r\nLine6Y=290\r\nBoxX2=1000\r\nBoxY2=320\r\n");
  }
  print::testing::TemporaryCupsd cupsd;
};

TEST_F(SearchOnTheLabelPrinter, EachMatchGetsItsQslLabelAndItsQslSentUpdate) {
  writeLog("TEST", fixture());
  open("TEST");
  // An "Address Labels Only" job before, with someone else's address looked up.
  tools.AddressLabelsMode = 1;
  lookup::result.addressLines = {"Someone Else", "1 Other Road", "", "", ""};
  scriptCallsignSearch('4');
  prompts.inputs = {"Q9*", "S"};                // pattern, the P letter
  prompts.answers = {Answer::Yes, Answer::Yes};  // the dedicated printer, update QSL SENT
  SEARCHLOG(0);
  for (const auto& [job, call] : {std::pair{1, "Q9XYZ"}, std::pair{2, "Q9AB"}}) {
    ASSERT_NE(cupsd.waitForJob(job).find("[Job " + std::to_string(job) + "] File of type"), std::string::npos)
        << cupsd.log();
    std::string text = print::testing::pdfText(cupsd.spooled(job));
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });  // the callsign's letters are spaced
    EXPECT_NE(text.find(call), std::string::npos) << text;
    EXPECT_EQ(text.find("SomeoneElse"), std::string::npos) << text;
  }
  EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{"CALLSIGN pattern to search for:", "QSL SENT - P replacement letter"}));
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[1], "Update logbook QSL SENT for PRINTED LABELS");
  std::string sent;
  for (const auto& q : records(folder.read("Logs/TEST.LOG"))) sent += q.get(qso::qslSent);
  EXPECT_EQ(sent, "SNSN");
  EXPECT_EQ(tools.AddressLabelsMode, 1);  // the label menu's mode is kept for its next job
}

// A unique search lists each value of its field once, in UNIQUE.DAT too; the CQ zone is
// compared by its value like any other field.
TEST_F(Search, UniqueSearchWritesUniqueDat) {
  struct Case {
    int downs;  // the field's row in the field list
    const char* listed;
  } cases[] = {{9, "MA\r\nNY\r\n"}, {22, "05\r\n14\r\n"}};
  std::vector<QsoRecord> qsos = fixture();
  const char* const zones[] = {"05", "14", "05", ""};
  for (std::size_t i = 0; i < qsos.size(); ++i) qsos[i].set(qso::cqZone, zones[i]);
  for (const Case& c : cases) {
    writeLog("TEST", qsos);
    open("TEST");
    search.firstFieldRow = 6;  // the list starts at its first field, not at the last search's
    std::string screen;
    script->key("Down").key("Enter");  // type 3
    script->keys("2");                 // screen
    for (int i = 0; i < c.downs; ++i) script->key("Down");
    script->key("Enter");
    prompts.answers = {Answer::No};
    script->pause(1000).then([&] { screen = shown(); }).key("Esc");
    SEARCHLOG(0);
    EXPECT_EQ(folder.read("Logs/UNIQUE.DAT"), c.listed);
    EXPECT_NE(screen.find("Entries Found = 2"), std::string::npos) << screen;
  }
}

// Every logbook of the folder but the logbook file the matches go to: each match is
// written once.
TEST_F(Search, AllLogbooksLeaveOutTheirOutputLogbook) {
  writeLog("ALPHA", {qsoOf("K1AA"), qsoOf("Q9AA")});
  writeLog("BRAVO", {qsoOf("Q9BB"), qsoOf("K1CC")});
  open("ALPHA");
  script->key("F2").key("Enter");
  script->keys("1");                  // a logbook file
  script->key("Enter").key("Enter");  // the callsign field
  script->key("Esc");                 // the closing line
  prompts.inputs = {"RESULT", "Q9*"};
  SEARCHLOG(0);
  search.SearchAllLogbooks = 0;
  std::string calls;
  for (const auto& q : records(folder.read("Logs/RESULT.LOG"))) calls += q.get(qso::callsign) + " ";
  EXPECT_EQ(calls, "Q9AA Q9BB ");
}

// A search of every logbook only reads them. A logbook whose last record was cut short,
// with a deleted QSO and a note but no notes file, is neither cut, repaired nor given a
// notes file, and no box shows; a file that is no logbook is named at the end; the tick
// stays held to the end.
TEST_F(Search, AllLogbooksAreOnlyRead) {
  writeLog("ALPHA", {qsoOf("K1AA"), qsoOf("Q9AA")});
  QsoRecord deleted = qsoOf("Q9DD");
  deleted.setDeleted(true);
  writeLog("BRAVO", {qsoOf("Q9BB", "", "3"), deleted, qsoOf("K1CC")});
  folder.write("Logs/BRAVO.LOG", folder.read("Logs/BRAVO.LOG") + std::string(100, 'x'));
  folder.write("Logs/CHARLIE.LOG", std::string(QsoRecord::SIZE, 'z'));
  const std::string bravo = folder.read("Logs/BRAVO.LOG");
  open("ALPHA");
  prompts = {};
  std::string screen;
  std::int64_t holdOff = 0;
  script->key("F2").key("Enter");
  script->keys("2");                  // the screen
  script->key("Enter").key("Enter");  // the callsign field
  script->pause(1000).keys(" ");      // ALPHA's match waits before BRAVO's take the screen
  script->pause(1000).then([&] {
    screen = shown();
    holdOff = shell::loop.tickHoldOff;
  }).key("Esc");
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::No};  // not DETAILED
  SEARCHLOG(0);
  search.SearchAllLogbooks = 0;
  EXPECT_NE(screen.find("Q9BB"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Entries Found = 2"), std::string::npos) << screen;  // with ALPHA's Q9AA
  EXPECT_GT(holdOff, 9000000);  // the tick counts it down while it waits
  EXPECT_EQ(folder.read("Logs/BRAVO.LOG"), bravo);
  for (const char* file : {"BRAVO.NOT", "BRAVO.TAIL", "BRAVO.BAK", "CHARLIE.NOT"})
    EXPECT_FALSE(std::filesystem::exists(folder / (std::string("Logs/") + file))) << file;
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("CHARLIE.LOG"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(logbook::book.LogName, "ALPHA");
  EXPECT_EQ(logbook::book.QsoCount, 2);
  EXPECT_FALSE(RANDOMFILE(LOGBOOK_FILE)->isReadOnly());
}

// A search of every logbook that changes what it finds (search and replace, the shift of
// date and time) changes the QSOs of each logbook; a logbook another program holds is
// left as it is and named at the end, and the open logbook comes back loaded.
TEST_F(Search, AllLogbooksChangeTheQsosTheSearchFinds) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    std::deque<std::optional<std::string>> inputs;
    std::deque<Answer> answers;
    std::function<std::string(const QsoRecord&)> shown;
    std::string alpha, bravo;
  } cases[] = {
      // The field list keeps its row from one search to the next: the callsign first.
      {"shift", [&] { script->key("F2").key("F6"); scriptCallsignSearch('2'); },
       {"2", "Q9*"}, {Answer::No},  // two hours later; not DETAILED
       [](const QsoRecord& q) { return q.get(qso::timeOn); }, "1200 140000", "140000 1200"},
      {"replace", [&] { script->key("F2").key("Up").key("Enter").key("Down").key("Enter"); },  // type 1, the name
       {"nn", "n"}, {Answer::No, Answer::No},  // no pause; not DETAILED
       [](const QsoRecord& q) { return q.get(qso::name); }, "ANA BOB", "JOHNY JOHNY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<QsoRecord> a = {qsoOf("K1AA"), qsoOf("Q9AA")}, b = {qsoOf("Q9BB"), qsoOf("K1BB")},
                           held = {qsoOf("Q9CC")};
    a[0].set(qso::name, "ANNA");
    a[1].set(qso::name, "BOB");
    for (auto* qsos : {&b, &held})
      for (QsoRecord& q : *qsos) q.set(qso::name, "JOHNNY");
    writeLog("ALPHA", a);
    writeLog("BRAVO", b);
    writeLog("CHARLIE", held);
    const std::string charlie = folder.read("Logs/CHARLIE.LOG");
    fs::RandomFile other;  // another program's hold of CHARLIE
    ASSERT_TRUE(other.open(folder / "Logs/CHARLIE.LOG", QsoRecord::SIZE, false) && other.lockForUse());
    open("ALPHA");
    prompts = {};
    c.keys();
    script->pause(1000).keys(" ");      // ALPHA's matches wait before BRAVO's
    script->pause(1000).key("Esc");     // the closing line
    prompts.inputs = c.inputs;
    prompts.answers = c.answers;
    SEARCHLOG(0);
    search.SearchAllLogbooks = 0;
    auto valuesOf = [&](const std::string& name) {
      std::string values;
      for (const auto& q : records(folder.read("Logs/" + name + ".LOG"))) values += (values.empty() ? "" : " ") + c.shown(q);
      return values;
    };
    EXPECT_EQ(valuesOf("ALPHA"), c.alpha);
    EXPECT_EQ(valuesOf("BRAVO"), c.bravo);
    EXPECT_EQ(folder.read("Logs/CHARLIE.LOG"), charlie);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("could not be opened to be changed"), std::string::npos) << prompts.errors[0];
    EXPECT_NE(prompts.errors[0].find("CHARLIE.LOG: It is in use by another Win-ZOL*"), std::string::npos)
        << prompts.errors[0];
    EXPECT_EQ(logbook::book.LogName, "ALPHA");
    EXPECT_EQ(logbook::book.QsoCount, 2);
    EXPECT_TRUE(RANDOMFILE(LOGBOOK_FILE)->isLocked());
  }
}

// Into a logbook file: the closing line says where the matches went, and Home searches
// again, the file then holding the matches of the new search once.
TEST_F(Search, HomeSearchesAgainIntoTheLogbookFile) {
  writeLog("ALPHA", {qsoOf("K1AA"), qsoOf("Q9AA"), qsoOf("K1BB")});
  writeLog("BRAVO", {qsoOf("Q9BB"), qsoOf("K1CC")});
  open("ALPHA");
  std::string first, second;
  script->key("F2").key("Enter");
  script->keys("1");                  // a logbook file
  script->key("Enter").key("Enter");  // the callsign field
  script->then([&] {
    first = shown();
    folder.write("Logs/BRAVO.LOG", folder.read("Logs/BRAVO.LOG") + qsoOf("Q9CC").write());  // logged meanwhile
  }).key("Home");
  script->then([&] { second = shown(); }).key("Esc");
  prompts.inputs = {"RESULT", "Q9*"};
  SEARCHLOG(0);
  search.SearchAllLogbooks = 0;
  EXPECT_NE(first.find("Search results written to " + folder / "Logs/RESULT.LOG"), std::string::npos) << first;
  EXPECT_NE(second.find("Entries Found = 3"), std::string::npos) << second;
  // The title frame drawn again is the open logbook's, not that of the logbook read last.
  EXPECT_NE(second.find("Entries In Log = 3 "), std::string::npos) << second;
  std::string calls;
  for (const auto& q : records(folder.read("Logs/RESULT.LOG"))) calls += q.get(qso::callsign) + " ";
  EXPECT_EQ(calls, "Q9AA Q9BB Q9CC ");
}

// A full page of matches on the screen waits with the search's bottom line: its keys and
// the matches so far; over every logbook it offers no F3, and F3 edits nothing there.
TEST_F(Search, AFullScreenPageShowsTheMatchesSoFar) {
  std::vector<QsoRecord> many;
  for (int i = 0; i < 33; ++i) many.push_back(qsoOf("Q9A" + std::to_string(10 + i)));
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all);
    writeLog("ALPHA", many);
    writeLog("BRAVO", {qsoOf("K1ABC")});
    open("ALPHA");
    shell::loop.ScreenState = shell::SCREEN_SEARCH;
    std::string page, afterF3;
    if (all) script->key("F2");
    scriptCallsignSearch('2');
    script->pause(1000).then([&] { page = shown(); });
    if (all) script->key("F3").pause(500).then([&] { afterF3 = shown(); });
    script->key("Esc");
    prompts.inputs = {"Q9*"};
    prompts.answers = {Answer::No};  // not DETAILED
    SEARCHLOG(0);
    search.SearchAllLogbooks = 0;
    EXPECT_NE(page.find(" <Esc>   <Home>   <PgUp>    " + std::string(all ? "" : "<F3> Edit    Found: 31 (so far)")),
              std::string::npos) << page;
    EXPECT_EQ(page.find("(ALL LOGS)") != std::string::npos, all) << page;
    EXPECT_NE(page.find(" HIT ANY KEY "), std::string::npos) << page;
    if (all) {
      EXPECT_EQ(afterF3.find("to EDIT"), std::string::npos) << afterF3;
      EXPECT_NE(afterF3.find("Entries Found = 33"), std::string::npos) << afterF3;  // went on to its end
      EXPECT_EQ(shell::qsoEdit.editInProgress, 0);
    }
  }
}

// Esc on a page of the list ends the search there: the closing line tells the matches
// listed and waits for the Esc that leaves.
TEST_F(Search, EscInTheListShowsTheClosingLineAndWaits) {
  std::vector<QsoRecord> many;
  for (int i = 0; i < 40; ++i) many.push_back(qsoOf("Q9A" + std::to_string(10 + i)));
  writeLog("ALPHA", many);
  open("ALPHA");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  scriptCallsignSearch('2');
  std::string closing;
  script->pause(1000).key("Esc");  // the first full page
  script->pause(500).then([&] { closing = row(36); }).key("Esc");
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::No};  // not DETAILED
  SEARCHLOG(0);
  EXPECT_EQ(closing.substr(0, 24), " Hit <Esc> key to leave ") << closing;
  EXPECT_NE(closing.find(" Entries Found = 31 "), std::string::npos) << closing;
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(script->starvedReads(), 0);
}

// Over every logbook the matches of each logbook stay on the screen until a key is
// pressed, before those of the next one take their place.
TEST_F(Search, AllLogbooksShowEachLogbooksMatchesUntilAKey) {
  writeLog("ALPHA", {qsoOf("Q9AA"), qsoOf("K1AA"), qsoOf("Q9AB")});
  writeLog("BRAVO", {qsoOf("Q9BB")});
  open("ALPHA");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  std::string alpha, bravo;
  script->key("F2");
  scriptCallsignSearch('2');
  script->pause(1000).then([&] { alpha = shown(); }).keys(" ");
  script->pause(1000).then([&] { bravo = shown(); }).key("Esc");
  prompts.inputs = {"Q9*"};
  prompts.answers = {Answer::No};  // not DETAILED
  SEARCHLOG(0);
  search.SearchAllLogbooks = 0;
  for (const char* call : {"Q9AA", "Q9AB", " HIT ANY KEY "}) EXPECT_NE(alpha.find(call), std::string::npos) << alpha;
  EXPECT_EQ(alpha.find("Q9BB"), std::string::npos) << alpha;
  EXPECT_NE(bravo.find("Q9BB"), std::string::npos) << bravo;
  EXPECT_NE(bravo.find("Entries Found = 3"), std::string::npos) << bravo;
  EXPECT_TRUE(script->scriptDone());
}

// A search and replace over every logbook touches no QSO of a logbook while the page of the
// logbook before waits: Esc there leaves the next logbook as it was, and the closing line
// counts the matches listed.
TEST_F(Search, AllLogbooksReplaceNothingInTheNextLogbookWhileAPageWaits) {
  std::vector<QsoRecord> a = {qsoOf("W1AW"), qsoOf("K1AA")}, b = {qsoOf("W1AW"), qsoOf("N1BB")};
  for (auto* qsos : {&a, &b})
    for (QsoRecord& q : *qsos) q.set(qso::country, "UNITED STATES");
  writeLog("ALPHA", a);
  writeLog("BRAVO", b);
  const std::string bravo = folder.read("Logs/BRAVO.LOG");
  open("ALPHA");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  std::string waiting, bravoWhileWaiting, closing;
  script->key("F2").key("Up").key("Enter");  // type 1
  for (int i = 1; i < 11; ++i) script->key("Down");
  script->key("Enter");  // the country field
  script->pause(1000).then([&] {
    waiting = shown();
    bravoWhileWaiting = folder.read("Logs/BRAVO.LOG");
  }).key("Esc");
  script->pause(500).then([&] { closing = row(36); }).key("Esc");
  prompts.inputs = {"UNITED STATES", "U.S.A."};
  prompts.answers = {Answer::No, Answer::No};  // no pause; not DETAILED
  SEARCHLOG(0);
  search.SearchAllLogbooks = 0;
  EXPECT_NE(waiting.find("(ALL LOGS)"), std::string::npos) << waiting;
  EXPECT_NE(waiting.find(" HIT ANY KEY "), std::string::npos) << waiting;
  EXPECT_TRUE(bravoWhileWaiting == bravo);
  EXPECT_TRUE(folder.read("Logs/BRAVO.LOG") == bravo);
  for (const auto& q : records(folder.read("Logs/ALPHA.LOG"))) EXPECT_EQ(q.get(qso::country), "U.S.A.");
  EXPECT_NE(closing.find(" Entries Found = 2 "), std::string::npos) << closing;
}

// The pattern box of a field matched in capitals shows what is typed in capitals as it is
// typed: every field while the case switch (F1) is off; with it on, the callsign, mode,
// state, QSL SENT and the fields from county on, not the others.
TEST_F(Search, ThePatternIsTypedInCapitalsWhereTheFieldIsMatchedInCapitals) {
  useConsolePrompts();
  writeLog("TEST", fixture());
  open("TEST");
  struct Case {
    bool matchCase;
    int field;
    std::string typed, shownAs;
  } cases[] = {
      {false, 1, "q9xyz", "Q9XYZ"}, {false, 2, "smith", "SMITH"}, {true, 1, "q9xyz", "Q9XYZ"},
      {true, 2, "smith", "smith"},  {true, 20, "fn42", "FN42"},   {true, 11, "japan", "japan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    search.firstFieldRow = 6;  // the list opens on the callsign
    if (c.matchCase) script->key("F1");
    script->key("Enter");                     // type 2
    script->keys("2");                        // the screen
    for (int i = 1; i < c.field; ++i) script->key("Down");
    script->key("Enter").key("Enter");        // that field alone
    std::string box;
    script->pause(5).keys(c.typed).then([&] { box = shown(); }).key("Esc");  // Esc leaves the search
    SEARCHLOG(0);
    EXPECT_NE(box.find("pattern to search for:"), std::string::npos) << box;
    EXPECT_NE(box.find(c.shownAs), std::string::npos) << box;
    if (c.shownAs != c.typed) EXPECT_EQ(box.find(c.typed), std::string::npos) << box;
    EXPECT_TRUE(script->scriptDone());
  }
}

// The "Searching..." bar of an output to a file goes before the closing line: nothing of
// its frame stays under the lines and boxes that follow, also over every logbook.
TEST_F(Search, TheBarOfAFileOutputGoesBeforeTheClosingLine) {
  struct Case {
    char output;
    bool all;
    std::deque<std::optional<std::string>> inputs;
  } cases[] = {{'1', false, {"RESULT"}}, {'1', true, {"RESULT"}}, {'5', false, {}}, {'5', true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.output) + (c.all ? " all" : ""));
    writeLog("ALPHA", fixture());
    writeLog("BRAVO", {qsoOf("Q9BB")});
    std::filesystem::remove(folder / "Logs/RESULT.LOG");
    std::filesystem::remove(folder / "Logs/RESULT.NOT");
    open("ALPHA");
    prompts = {};
    search.firstFieldRow = 6;
    if (c.all) script->key("F2");
    scriptCallsignSearch(c.output);
    std::string closing;
    script->pause(500).then([&] { closing = shown(); }).key("Esc");
    prompts.inputs = c.inputs;
    prompts.inputs.push_back("Q9*");
    prompts.answers = {Answer::No};  // not DETAILED
    SEARCHLOG(0);
    search.SearchAllLogbooks = 0;
    EXPECT_NE(closing.find("Entries Found = " + std::string(c.all ? "3" : "2")), std::string::npos) << closing;
    EXPECT_EQ(closing.find("Searching..."), std::string::npos) << closing;
    EXPECT_EQ(closing.find("100%"), std::string::npos) << closing;
    EXPECT_TRUE(script->scriptDone());
  }
}

// A search left before it ran makes no output file: not the logbook file with its notes
// (left at the field list), nor the text or ADIF file.
TEST_F(Search, ASearchLeftBeforeItRunsLeavesNoFile) {
  struct Case {
    char output;
    std::deque<std::optional<std::string>> inputs;
    std::vector<std::string> files;
  } cases[] = {
      {'1', {"TEMP"}, {"Logs/TEMP.LOG", "Logs/TEMP.NOT"}},
      {'5', {}, {"Output/TEST.TXT"}},
      {'6', {}, {"Output/TEST.ADI"}},
  };
  for (const Case& c : cases) {
    writeLog("TEST", fixture());
    open("TEST");
    prompts = {};
    script->key("Enter");                   // type 2
    script->keys(std::string(1, c.output));
    script->key("Esc");                     // the field list
    prompts.inputs = c.inputs;
    SEARCHLOG(0);
    EXPECT_TRUE(script->scriptDone()) << c.output;
    for (const std::string& file : c.files) EXPECT_FALSE(std::filesystem::exists(folder / file)) << file;
  }
}

// The search and replace asks for no output; an empty replacement of "*" asks first.
TEST_F(Search, ReplaceRewritesTheFieldOfEachMatch) {
  struct Case {
    std::deque<std::optional<std::string>> inputs;
    std::deque<Answer> answers;
    std::string names;
  } cases[] = {
      {{"nn", "n"}, {Answer::No, Answer::No}, "ANA BOB JOHNY"},  // no pause; not DETAILED
      {{"*", ""}, {Answer::No, Answer::No}, "ANNA BOB JOHNNY"},   // ERASE refused: nothing changes
  };
  for (const Case& c : cases) {
    std::vector<QsoRecord> qsos = {qsoOf("Q1AA"), qsoOf("Q1BB"), qsoOf("Q1CC")};
    qsos[0].set(qso::name, "ANNA");
    qsos[1].set(qso::name, "BOB");
    qsos[2].set(qso::name, "JOHNNY");
    writeLog("TEST", qsos);
    open("TEST");
    prompts = {};
    script->key("Up").key("Enter");   // type 1
    script->key("Down").key("Enter");  // the name field
    script->pause(1000).key("Esc");
    prompts.inputs = c.inputs;
    prompts.answers = c.answers;
    SEARCHLOG(0);
    std::string names;
    for (const auto& q : records(folder.read("Logs/TEST.LOG"))) names += (names.empty() ? "" : " ") + q.get(qso::name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(prompts.inputTitles.size(), 2u);  // pattern and replacement, no output box
    // The matches are listed on the screen, in the form the operator chooses.
    if (c.names != "ANNA BOB JOHNNY") EXPECT_EQ(prompts.questions.back(), "Show in DETAILED format");
  }
}

// Every logbook of the folder is searched; the LoTW SENT and QSL SENT updates reach the
// matching QSOs of each logbook and no other QSO, and the open logbook comes back.
TEST_F(Search, AllLogbooksUpdateEachLogbooksOwnQsos) {
  const std::vector<QsoRecord> a = {qsoOf("K1AA"), qsoOf("Q9AA"), qsoOf("K1BB")};
  const std::vector<QsoRecord> b = {qsoOf("Q9BB"), qsoOf("K1CC"), qsoOf("K1DD"), qsoOf("Q9CC")};
  struct Case {
    char output;
    qso::Field flag;
    std::deque<std::optional<std::string>> inputs;
    std::deque<Answer> answers;
    std::string alpha, bravo;  // the flags afterwards
  } cases[] = {
      {'6', qso::lotwSent, {"Q9*"}, {Answer::No, Answer::Yes}, "NYN", "YNNY"},  // no LogSender; update LoTW SENT
      // QSL SENT of each logbook: an "N" that got its label takes the letter entered.
      {'4', qso::qslSent, {"Q9*", "0", "S", "S"}, {Answer::Yes, Answer::Yes}, "NSN", "SNNS"},
  };
  for (const Case& c : cases) {
    writeLog("ALPHA", a);
    writeLog("BRAVO", b);
    folder.write("Logs/DUPES.LOG", qsoOf("Q9ZZ").write());  // the dupe log is no logbook to search
    open("ALPHA");
    prompts = {};
    script->key("F2").key("Enter");
    script->keys(std::string(1, c.output));
    script->key("Enter").key("Enter");
    prompts.inputs = c.inputs;
    prompts.answers = c.answers;
    SEARCHLOG(0);
    search.SearchAllLogbooks = 0;
    auto flagsOf = [&](const std::string& name) {
      std::string flags;
      for (const auto& q : records(folder.read("Logs/" + name + ".LOG"))) flags += q.get(c.flag);
      return flags;
    };
    EXPECT_EQ(flagsOf("ALPHA"), c.alpha) << c.output;
    EXPECT_EQ(flagsOf("BRAVO"), c.bravo) << c.output;
    EXPECT_EQ(records(folder.read("Logs/DUPES.LOG"))[0].get(c.flag), "N");
    EXPECT_EQ(logbook::book.LogName, "ALPHA");
    EXPECT_EQ(logbook::book.QsoCount, 3);
    for (std::int32_t n = 1; n <= logbook::book.QsoCount; ++n)
      EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
  }
  const std::string adif = folder.read("Output/ALPHA.ADI");
  for (const char* call : {"Q9AA", "Q9BB", "Q9CC"}) EXPECT_NE(adif.find(call), std::string::npos) << call;
  EXPECT_EQ(adif.find("Q9ZZ"), std::string::npos);
}

// The QSL-sent date goes into an empty INFO field only for a sent letter that means a
// card went out, and the stamp is closed with ">".
TEST_F(Search, QslSentDateIsStampedIntoAnEmptyInfoField) {
  struct Case { const char* sent; const char* info; std::int16_t setting; bool stamped; };
  const Case cases[] = {{"Y", "", -1, true}, {"D", "  ", -1, true}, {"B", "", -1, true}, {"M", "", -1, true},
                        {"P", "", -1, false}, {"N", "", -1, false}, {"Y", "NOTE", -1, false}, {"Y", "", 0, false}};
  for (const Case& c : cases) {
    shell::settings.StoreQslSentDate = c.setting;
    QsoRecord& qso = logbook::book.QsoBuffer[2];
    qso = qsoOf("Q9XYZ", "MA");
    qso.set(qso::qslSent, c.sent);
    qso.set(qso::infoField, c.info);
    STAMPQSLDATE(2);
    const std::string want = c.stamped ? "<QSL: " + DATETODAY(shell::settings.DateFormatCode) + ">"
                                       : std::string(c.info == std::string("  ") ? "" : c.info);
    EXPECT_EQ(qso.get(qso::infoField), want) << c.sent << " '" << c.info << "' " << c.setting;
  }
}

}  // namespace
}  // namespace zol::logtools
