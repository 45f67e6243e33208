// The logbook sort: the order of each field, the duplicate merge with its dupe log and
// report, and a sort killed at any moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <set>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/files.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/sort_internal.h"
#include "logtools/state.h"
#include "shell/state.h"
#include "testsupport/kill_at_rename.h"
#include "testsupport/program_test.h"
#include "testsupport/temp_folder.h"

namespace zol::logtools {
namespace {

QsoRecord qsoOf(const std::string& call, const std::string& time, const std::string& freq = "14.025",
                const std::string& mode = "CW") {
  QsoRecord r;
  r.set(qso::qsoDate, "20240101");
  r.set(qso::timeOn, time);
  r.set(qso::timeOff, time);
  r.set(qso::callsign, call);
  r.set(qso::frequency, freq);
  r.setFullMode(mode);
  r.set(qso::reportSent, "599");
  r.set(qso::reportRcvd, "599");
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  r.set(qso::noteNumber, "0");
  return r;
}

class Sorting : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    setPrompts(&prompts);
    ::setenv("VISUAL", "true", 1);  // the report "shown" in a viewer that ends at once
  }
  void TearDown() override {
    ::unsetenv("VISUAL");
    ProgramTest::TearDown();
  }
  void openLog(const std::vector<QsoRecord>& qsos) {
    std::string bytes;
    for (const auto& q : qsos) bytes += q.write();
    folder.write("Logs/TEST.LOG", bytes);
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = "TEST";
    logbook::SETLOGBOOK(-1);
    ASSERT_EQ(logbook::book.QsoCount, static_cast<std::int32_t>(qsos.size()));
  }
  static std::vector<QsoRecord> records(const std::string& bytes) {
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  std::vector<std::string> column(const std::string& file, qso::Field f) const {
    std::vector<std::string> out;
    for (const QsoRecord& q : records(folder.read(file))) out.push_back(q.get(f));
    return out;
  }
  void sortBy(int field, const std::string& caption) {
    logbook::book.LogSortField = field;
    tools.SortDescription = caption;
    SORTLOG();
  }
  // A logbook of `count` QSOs in reverse time order, each with a note that names it.
  std::vector<QsoRecord> notedLog(int count) {
    std::vector<QsoRecord> qsos;
    std::string notes;
    for (int i = 0; i < count; ++i) {
      QsoRecord q = qsoOf("Q" + std::to_string(i) + "AA", std::to_string(235900 - 100 * i));
      q.set(qso::noteNumber, std::to_string(i + 1));
      qsos.push_back(q);
      notes += PADRIGHT("note of " + q.get(qso::callsign), NoteRecord::SIZE);
    }
    folder.write("Logs/TEST.NOT", notes);
    return qsos;
  }
  // Each QSO's note names that QSO, and the notes stand in the order of the QSOs.
  void expectNotesFollowTheirQsos() const {
    const std::string notes = folder.read("Logs/TEST.NOT");
    std::int32_t expected = 0;
    for (const QsoRecord& q : records(folder.read("Logs/TEST.LOG"))) {
      const std::int32_t k = q.noteRecordNumber();
      EXPECT_EQ(k, ++expected) << q.get(qso::callsign);
      ASSERT_LE(static_cast<std::size_t>(k) * NoteRecord::SIZE, notes.size());
      EXPECT_EQ(TRIM(notes.substr((k - 1) * NoteRecord::SIZE, NoteRecord::SIZE)), "note of " + q.get(qso::callsign));
    }
  }
  // The sort's work files left in the logbook folder.
  std::vector<std::string> workFiles() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Logs"))
      if (entry.path().filename().string().rfind('.', 0) == 0) out.push_back(entry.path().filename().string());
    return out;
  }
};

TEST_F(Sorting, EachFieldSortsItsWayAndReverseOrderTurnsItRound) {
  auto named = [](const std::string& call, const std::string& time, const std::string& freq, const std::string& name,
                  const std::string& state) {
    QsoRecord q = qsoOf(call, time, freq);
    q.set(qso::name, name);
    q.set(qso::state, state);
    return q;
  };
  openLog({named("Q1AA", "1200", "144.200", "", "NY"), named("Q1BB", "1100", "14.025", "BOB", ""),
           named("Q1CC", "1000", "7.050", "ANNA", "MA")});
  struct Case {
    int field;
    bool reverse;
    std::vector<std::string> calls;
  } cases[] = {
      {4, false, {"Q1CC", "Q1BB", "Q1AA"}},  // 7.050, 14.025, 144.200
      {2, false, {"Q1CC", "Q1BB", "Q1AA"}},  // ANNA, BOB, then the blank name
      {10, false, {"Q1CC", "Q1AA", "Q1BB"}}, // MA, NY, blank
      {3, false, {"Q1CC", "Q1BB", "Q1AA"}},  // date and time
      {1, true, {"Q1CC", "Q1BB", "Q1AA"}},   // callsign, highest first
      {4, true, {"Q1AA", "Q1BB", "Q1CC"}},
  };
  for (const Case& c : cases) {
    shell::loop.ScreenState = c.reverse ? shell::SCREEN_SORT_REBUILD : shell::SCREEN_LOGGING;
    prompts.answers = {Answer::No};  // the Force question
    if (c.reverse) prompts.answers.push_back(Answer::No);  // NO = REVERSE ORDER
    const std::string before = folder.read("Logs/TEST.LOG");
    sortBy(c.field, XFIELD(c.field));
    EXPECT_EQ(column("Logs/TEST.LOG", qso::callsign), c.calls) << "field " << c.field;
    EXPECT_EQ(folder.read("Logs/TEST.BAK"), before) << "field " << c.field;  // the logbook as it was
    ASSERT_FALSE(prompts.messages.empty()) << (prompts.errors.empty() ? "" : prompts.errors.back());
    EXPECT_EQ(prompts.messages.back(), "Logbook sort is finished.");
    EXPECT_FALSE(std::filesystem::exists(folder / "Output/DupeReport.TXT"));
  }
  EXPECT_EQ(logbook::book.QsoCount, 3);
  // Each sort also left a copy of the logbook as it was in the trash, under its own name.
  std::size_t trashed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "xdg/Trash/files")) {
    EXPECT_EQ(entry.path().filename().string().rfind("TEST", 0), 0u) << entry.path();
    ++trashed;
  }
  EXPECT_EQ(trashed, std::size(cases));
  EXPECT_TRUE(workFiles().empty());
}

TEST_F(Sorting, KeysAlignFrequenciesAndNumbersAndPutBlanksLast) {
  const std::vector<std::string> freqs = {"144.200", "1.830", "14.025", "7.050", ""};
  std::vector<std::string> keys;
  for (const std::string& f : freqs) keys.push_back(sorting::sortKey(qsoOf("Q1AA", "1200", f), 4, ""));
  std::vector<std::string> ordered = keys;
  std::sort(ordered.begin(), ordered.end());
  EXPECT_EQ(ordered, (std::vector<std::string>{keys[1], keys[3], keys[2], keys[0], keys[4]}));
  QsoRecord zone = qsoOf("Q1AA", "1200");
  zone.set(qso::cqZone, "5");
  EXPECT_EQ(sorting::sortKey(zone, 23, ""), "0000000000520240");
  EXPECT_EQ(sorting::sortKey(zone, 3, ""), "\xFE" "202401011200  Q");
}

// Times count to the minute unless seconds are forced, with or without LoTW flags. QSL
// letters and LoTW flags merge into one record; pure duplicates and deleted QSOs go to the
// dupe log, after the records of earlier sorts. Of two copies the one logged first stays,
// the other going to the dupe log with the fields it took from it.
TEST_F(Sorting, DuplicatesMergeOrMoveToTheDupeLogWithTheReport) {
  QsoRecord secA = qsoOf("Q1AA", "110000"), secB = qsoOf("Q1AA", "110030");
  QsoRecord lotwA = qsoOf("Q2BB", "120000"), lotwB = qsoOf("Q2BB", "120045");
  lotwA.set(qso::lotwSent, "Y");
  lotwB.set(qso::lotwSent, "Y");
  lotwB.set(qso::name, "JOE");
  QsoRecord qslA = qsoOf("Q3CC", "130000"), qslB = qsoOf("Q3CC", "130000");
  qslA.set(qso::qslSent, "");
  qslB.set(qso::qslSent, "Y");
  qslA.set(qso::grid, "FN42");
  qslB.set(qso::grid, "FN42");
  QsoRecord gone = qsoOf("Q4DD", "140000");
  gone.setDeleted(true);
  QsoRecord lotwOnly = qsoOf("Q5EE", "150000"), lotwOnlyB = qsoOf("Q5EE", "150000");
  lotwOnlyB.set(qso::lotwRcvd, "Y");
  openLog({qslB, secA, gone, lotwA, secB, qslA, lotwB, lotwOnly, lotwOnlyB});
  const QsoRecord earlier = qsoOf("Q9ZZ", "090000");
  // What an earlier sort dropped, its last record cut short by a write that stopped.
  folder.write("Logs/DUPES.LOG", earlier.write() + earlier.write() + earlier.write().substr(0, 100));

  prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // Force no, remove dupes yes, no report display
  sortBy(3, "DATE/TIME");
  const auto kept = records(folder.read("Logs/TEST.LOG"));
  std::vector<std::string> calls;
  for (const auto& q : kept) calls.push_back(q.get(qso::callsign) + " " + q.get(qso::timeOn));
  EXPECT_EQ(calls, (std::vector<std::string>{"Q1AA 110000", "Q2BB 120000", "Q3CC 130000", "Q5EE 150000"}));
  EXPECT_EQ(kept[1].get(qso::name), "JOE");  // the kept QSO took the dropped one's name
  EXPECT_EQ(kept[2].get(qso::qslSent), "Y");
  EXPECT_EQ(kept[3].get(qso::lotwRcvd), "Y");
  const auto dupes = records(folder.read("Logs/DUPES.LOG"));
  ASSERT_EQ(dupes.size(), 5u);  // the earlier sort's records stay, this sort's follow
  EXPECT_EQ(folder.read("Logs/DUPES.TAIL"), earlier.write().substr(0, 100));  // the cut record is kept aside
  EXPECT_EQ(dupes[0].write(), earlier.write());
  EXPECT_EQ(dupes[1].write(), earlier.write());
  EXPECT_EQ(dupes[2].write(), secB.write());
  EXPECT_EQ(dupes[3].write(), lotwB.write());
  EXPECT_EQ(dupes[4].write(), gone.write());
  ASSERT_EQ(prompts.questions.size(), 3u);
  EXPECT_NE(prompts.questions[1].find("REMOVE DUPE QSO"), std::string::npos);
  EXPECT_NE(prompts.questions[2].find("MERGED or REMOVED"), std::string::npos);

  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  const std::string report = folder.read("Output/DupeReport.TXT");
  for (const char* line : {"\r\nWin-ZOL* v. 1.00 DUPE / MERGE / DELETE REPORT\r\n",
                           "\r\nSource    : TEST.LOG\r\nDupe dump : DUPES.LOG\r\nGenerated : ",
                           "\r\nCALLSIGN      INFO / ACTION TAKEN\r\n",
                           "\r\nQ1AA          DUPE, moved to dupe log\r\n",
                           "\r\nQ2BB          DUPE, moved to dupe log\r\n",
                           "\r\nQ3CC          MERGED entry (QSL = Y/ )\r\n",
                           "\r\nQ4DD          DELETED, backup stored in dupe log\r\n",
                           "\r\nQ5EE          MERGED entry (LoTW = N/Y)\r\n",
                           "\r\n Initial record count.... : *      9\r\n",
                           "\r\n Moved to dupe log....... : *      3\r\n",
                           "\r\n Merged entries.......... : *      2\r\n",
                           "\r\n TOTAL records removed... : *      5\r\n",
                           "\r\n Resulting record count.. : *      4\r\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  EXPECT_EQ(logbook::book.QsoCount, 4);
}

// The same QSOs from two overlapping files of HHMM times, their seconds made up by
// position: the copies lie apart in the sorted order, each lacks what the other holds,
// and one of each stays with all of it. A mobile on a county line is two QSOs, and so is
// a QSO logged once with a grid and once without, unless LoTW confirmed it.
TEST_F(Sorting, CopiesOfAQsoFromOverlappingFilesLeaveOneWithEverything) {
  auto fromA = [](const std::string& call, const std::string& time) {
    QsoRecord q = qsoOf(call, time);
    q.set(qso::grid, "FN42");
    q.set(qso::iota, "NA-046");
    q.set(qso::cqZone, "05");
    q.set(qso::dxccPrefix, "K");
    q.set(qso::country, "United States");
    return q;
  };
  auto fromB = [](const std::string& call, const std::string& time) {
    QsoRecord q = qsoOf(call, time);
    q.set(qso::grid, "FN42");
    q.set(qso::name, "JOE");
    q.set(qso::noteNumber, "1");
    return q;
  };
  QsoRecord lineA = qsoOf("Q1CL", "130000"), lineB = qsoOf("Q1CL", "130000");
  lineA.set(qso::state, "MA");
  lineA.set(qso::county, "MIDDLESEX");
  lineB.set(qso::state, "MA");
  lineB.set(qso::county, "ESSEX");
  QsoRecord gridA = qsoOf("Q1GR", "140000"), gridB = qsoOf("Q1GR", "140000");
  gridA.set(qso::grid, "PM95");
  QsoRecord lotwA = qsoOf("Q1LW", "150000"), lotwB = qsoOf("Q1LW", "150000");
  lotwA.set(qso::grid, "PM95");
  lotwB.set(qso::lotwRcvd, "Y");
  openLog({fromA("Q6AA", "120105"), fromA("Q7AA", "120106"), lineA, gridA, lotwA, fromB("Q6AA", "120100"),
           fromB("Q7AA", "120101"), lineB, gridB, lotwB});
  prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // Force no, remove dupes yes, no report display
  sortBy(3, "DATE/TIME");
  const auto kept = records(folder.read("Logs/TEST.LOG"));
  std::vector<std::string> calls;
  for (const auto& q : kept)
    calls.push_back(q.get(qso::callsign) + " " + q.get(qso::timeOn) + " " + q.get(qso::county) + q.get(qso::grid));
  // The copies of the file appended first keep their times.
  EXPECT_EQ(calls, (std::vector<std::string>{"Q6AA 120105 FN42", "Q7AA 120106 FN42", "Q1CL 130000 MIDDLESEX",
                                             "Q1CL 130000 ESSEX", "Q1GR 140000 PM95", "Q1GR 140000 ",
                                             "Q1LW 150000 PM95"}));
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(kept[i].get(qso::iota), "NA-046") << i;
    EXPECT_EQ(kept[i].get(qso::cqZone), "05") << i;
    EXPECT_EQ(kept[i].get(qso::dxccPrefix) + "/" + kept[i].get(qso::country), "K/United States") << i;
    EXPECT_EQ(kept[i].get(qso::name), "JOE") << i;
  }
  EXPECT_EQ(kept[6].get(qso::lotwRcvd), "Y");
  EXPECT_EQ(records(folder.read("Logs/DUPES.LOG")).size(), 2u);
  EXPECT_EQ(logbook::book.QsoCount, 7);
}

// Two copies of one QSO become one record: the values of the copy logged first, the better
// QSL letter of the two, the other copy's value where its own field is empty and a
// frequency told more precisely; a copy joined that held a value the merged record has
// otherwise goes whole to the dupe log, which the report says. A pure duplicate is written with its empty fields
// filled from the copy before it, kept or dropped. No value of either copy is lost.
TEST_F(Sorting, CopiesOfAQsoLoseNoValueOfEither) {
  using Fields = std::vector<std::pair<qso::Field, const char*>>;
  auto copy = [](const Fields& fields) {
    QsoRecord q = qsoOf("DL1ABC", "120000", "14.2", "SSB");
    q.set(qso::qsoDate, "20220315");
    q.set(qso::reportSent, "59");
    q.set(qso::reportRcvd, "59");
    for (const auto& [f, text] : fields) q.set(f, text);
    return q;
  };
  auto brief = [](const QsoRecord& q) {
    std::string out;
    for (qso::Field f : {qso::timeOn, qso::frequency, qso::name, qso::infoField, qso::reportSent, qso::reportRcvd,
                         qso::qslSent, qso::qslRcvd, qso::lotwRcvd, qso::cqZone, qso::country})
      out += q.get(f) + "|";
    return out;
  };
  const QsoRecord first = copy({{qso::frequency, "14.0"}, {qso::infoField, "first copy"}, {qso::reportSent, "59 001"},
                                {qso::reportRcvd, "59 002"}});
  const QsoRecord second =
      copy({{qso::timeOn, "120045"}, {qso::infoField, "second"}, {qso::qslSent, "Y"}, {qso::qslRcvd, "Y"}});
  const QsoRecord blankRcvd = copy({{qso::qslSent, "Y"}}), noRcvd = copy({{qso::qslSent, "Y"}, {qso::qslRcvd, "N"}});
  const QsoRecord notSent = copy({{qso::qslSent, "N"}}), sent = copy({{qso::qslSent, "Y"}});
  const QsoRecord located = copy({{qso::frequency, "14.205"}, {qso::cqZone, "14"}, {qso::country, "Germany"}});
  const QsoRecord confirmed = copy({{qso::frequency, "14"}, {qso::lotwRcvd, "Y"}});  // a LoTW row of its band alone
  const QsoRecord lotwRow = copy({{qso::lotwSent, "Y"}, {qso::lotwRcvd, "Y"}, {qso::reportSent, ""}, {qso::reportRcvd, ""}});
  const QsoRecord logged = copy({{qso::timeOn, "120045"}, {qso::name, "HANS"}});
  const QsoRecord named = copy({{qso::name, "HANS"}});
  const QsoRecord noted = copy({{qso::timeOn, "120030"}, {qso::infoField, "via DARC"}});
  // A card received by the bureau, and a copy of the QSO whose letters bring nothing better.
  const QsoRecord byBureau = copy({{qso::qslSent, "N"}, {qso::qslRcvd, "B"}});
  const QsoRecord notReceived = copy({{qso::frequency, "14.205"}, {qso::qslSent, "N"}, {qso::qslRcvd, "N"}});
  const std::string call = "DL1ABC        ";
  struct Case {
    const char* what;
    std::vector<QsoRecord> log;
    bool removeDupes;
    std::vector<std::string> kept, dumped, lines;
  } cases[] = {
      {"values in both copies",
       {first, second},
       true,
       {"120000|14.2||first copy|59 001|59 002|Y|Y|N|||"},
       {brief(second)},
       {call + "MERGED entry (QSL = Y/Y)", call + "MERGED, replaced copy moved to dupe log",
        " Moved to dupe log....... : *      1", " Merged entries.......... : *      1",
        " TOTAL records removed... : *      1"}},
      {"a QSL RCVD N after a blank one", {blankRcvd, noRcvd}, true, {brief(noRcvd)}, {}, {call + "MERGED entry (QSL = Y/N)"}},
      {"a QSL RCVD N before a blank one", {noRcvd, blankRcvd}, true, {brief(noRcvd)}, {}, {call + "MERGED entry (QSL = Y/N)"}},
      {"a card sent after one not sent", {notSent, sent}, true, {brief(sent)}, {}, {call + "MERGED entry (QSL = Y/ )"}},
      {"a card sent before one not sent", {sent, notSent}, true, {brief(sent)}, {}, {call + "MERGED entry (QSL = Y/ )"}},
      {"fields one copy lacks",
       {located, confirmed},
       true,
       {"120000|14.205|||59|59|||Y|14|Germany|"},
       {},
       {call + "MERGED entry (LoTW = N/Y)", " Moved to dupe log....... : *      0",
        " Merged entries.......... : *      1"}},
      {"a LoTW row of the same minute", {lotwRow, logged}, true, {"120000|14.2|HANS||59|59|||Y|||"}, {},
       {call + "MERGED entry (LoTW = Y/Y)"}},
      {"a pure duplicate kept",
       {named, noted},
       false,
       {brief(named), "120030|14.2|HANS|via DARC|59|59|||N|||"},
       {},
       {}},
      {"a pure duplicate dropped",
       {named, noted},
       true,
       {"120000|14.2|HANS|via DARC|59|59|||N|||"},
       {"120030|14.2|HANS|via DARC|59|59|||N|||"},
       {call + "DUPE, moved to dupe log"}},
      {"other QSL letters that bring the record none better",
       {byBureau, notReceived},
       true,
       {brief(byBureau)},
       {brief(notReceived)},
       {call + "DUPE, moved to dupe log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "Logs/DUPES.LOG");
    std::filesystem::remove(folder / "Output/DupeReport.TXT");
    openLog(c.log);
    prompts.answers = {Answer::No, c.removeDupes ? Answer::Yes : Answer::No};  // Force no; remove dupes
    sortBy(3, "DATE/TIME");
    std::vector<std::string> kept, dumped;
    for (const QsoRecord& q : records(folder.read("Logs/TEST.LOG"))) kept.push_back(brief(q));
    if (std::filesystem::exists(folder / "Logs/DUPES.LOG"))
      for (const QsoRecord& q : records(folder.read("Logs/DUPES.LOG"))) dumped.push_back(brief(q));
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(dumped, c.dumped);
    const std::string report =
        std::filesystem::exists(folder / "Output/DupeReport.TXT") ? folder.read("Output/DupeReport.TXT") : "";
    EXPECT_EQ(report.empty(), c.lines.empty()) << report;
    for (const std::string& line : c.lines)
      EXPECT_NE(report.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << report;
  }
}

// Each count of the report says what its lines say: the records moved to the dupe log are
// its DELETED, DUPE and replaced-copy lines (and the dupe log's new records), the merged
// entries its MERGED entry lines, and the records removed the deleted, duplicate and
// merged QSOs, the difference of the initial and resulting counts (the logbook's QSOs
// before and after). A copy moved to the dupe log beside a merge is no QSO removed.
TEST_F(Sorting, EachCountOfTheReportAgreesWithItsLines) {
  auto copy = [](const std::string& call, std::vector<std::pair<qso::Field, const char*>> fields) {
    QsoRecord q = qsoOf(call, "120000", "14.2", "SSB");
    for (const auto& [f, text] : fields) q.set(f, text);
    return q;
  };
  QsoRecord deleted = copy("Q1DE", {});
  deleted.setDeleted(true);
  const QsoRecord dupeA = copy("Q2DU", {{qso::name, "HANS"}}), dupeB = copy("Q2DU", {{qso::timeOn, "120030"}});
  const QsoRecord notSent = copy("Q3QS", {{qso::qslSent, "N"}}), sent = copy("Q3QS", {{qso::qslSent, "Y"}});
  const QsoRecord inLotw = copy("Q4LW", {{qso::lotwRcvd, "Y"}}), notInLotw = copy("Q4LW", {});
  const QsoRecord firstCopy = copy("Q5RE", {{qso::infoField, "first copy"}}),
                  secondCopy = copy("Q5RE", {{qso::timeOn, "120045"}, {qso::infoField, "second"}, {qso::qslSent, "Y"}}),
                  thirdCopy = copy("Q5RE", {{qso::timeOn, "120050"}, {qso::infoField, "third"}, {qso::qslRcvd, "Y"}});
  struct Lines {
    int deleted, dupe, merged, replaced;
    bool operator==(const Lines&) const = default;
  };
  struct Case {
    const char* what;
    std::vector<QsoRecord> log;
    bool dupesAsked;  // answered Yes: remove them
    Lines lines;
    bool silentFirst = false;  // sorted silently first, as a merge of logbooks does
  } cases[] = {
      {"a deleted QSO", {copy("Q0AA", {}), deleted}, false, {1, 0, 0, 0}},
      {"a pure duplicate removed", {dupeA, dupeB}, true, {0, 1, 0, 0}},
      {"QSL letters merged", {notSent, sent}, false, {0, 0, 1, 0}},
      {"LoTW flags merged", {notInLotw, inLotw}, false, {0, 0, 1, 0}},
      {"a merge whose copy held another value", {firstCopy, secondCopy}, false, {0, 0, 1, 1}},
      {"three copies, two with other values", {firstCopy, secondCopy, thirdCopy}, false, {0, 0, 2, 2}},
      {"every kind at once", {deleted, dupeA, notSent, firstCopy, dupeB, sent, secondCopy}, true, {1, 1, 2, 1}},
      {"a silent sort before", {firstCopy, secondCopy, deleted}, false, {1, 0, 1, 1}, true},
  };
  const auto countOf = [](const std::string& report, const std::string& label) -> std::int64_t {
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    const std::size_t star = report.find("* ", at);
    return std::stoll(report.substr(star + 2, 6));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder / "Logs/DUPES.LOG");
    std::filesystem::remove(folder / "Output/DupeReport.TXT");
    CLOSEALLFILES();
    openLog(c.log);
    prompts.answers = {Answer::No};  // Force no
    if (c.dupesAsked) prompts.answers.push_back(Answer::Yes);
    if (c.silentFirst) sortBy(-1, "CALLSIGN");
    prompts.answers.push_back(Answer::No);  // no report display
    sortBy(3, "DATE/TIME");
    ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    const std::string report = folder.read("Output/DupeReport.TXT");
    Lines lines{0, 0, 0, 0};
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = report.substr(at, end - at);
      const auto ends = [&](const std::string& tail) {
        return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
      };
      if (ends("DELETED, backup stored in dupe log")) ++lines.deleted;
      else if (ends("DUPE, moved to dupe log")) ++lines.dupe;
      else if (line.find("MERGED entry (") != std::string::npos) ++lines.merged;
      else if (ends("MERGED, replaced copy moved to dupe log")) ++lines.replaced;
    }
    EXPECT_EQ(lines, c.lines) << report;
    const std::int64_t initial = countOf(report, " Initial record count.... : "),
                       moved = countOf(report, " Moved to dupe log....... : "),
                       merged = countOf(report, " Merged entries.......... : "),
                       removed = countOf(report, " TOTAL records removed... : "),
                       resulting = countOf(report, " Resulting record count.. : ");
    EXPECT_EQ(initial, static_cast<std::int64_t>(c.log.size())) << report;
    EXPECT_EQ(resulting, static_cast<std::int64_t>(records(folder.read("Logs/TEST.LOG")).size())) << report;
    EXPECT_EQ(moved, lines.deleted + lines.dupe + lines.replaced) << report;
    EXPECT_EQ(moved, static_cast<std::int64_t>(records(folder.read("Logs/DUPES.LOG")).size())) << report;
    EXPECT_EQ(merged, lines.merged) << report;
    EXPECT_EQ(removed, initial - resulting) << report;
    EXPECT_EQ(removed, lines.deleted + lines.dupe + lines.merged) << report;
  }
}

// Two files that hold the same QSO, each with another value in one field: A appended,
// then B, and the logbook sorted; then both appended again and sorted again. The copy
// the logbook held first keeps its value (B's stands whole in the dupe log), whatever
// the two copies' letters, seconds or the field sorted by, and the second round changes
// no QSO the first one kept.
TEST_F(Sorting, AppendingCopiesAgainAndSortingChangesNoKeptQso) {
  struct Value {
    const char* what;
    std::vector<std::pair<qso::Field, const char*>> inA, inB;
  } values[] = {
      {"frequency", {{qso::frequency, "3.67"}}, {{qso::frequency, "3.68"}}},
      {"report sent", {{qso::reportSent, "59"}}, {{qso::reportSent, "59 001"}}},
      {"report received", {{qso::reportRcvd, "59"}}, {{qso::reportRcvd, "59 001"}}},
      {"INFO", {{qso::infoField, "IOTA: EU113"}}, {{qso::infoField, "IOTA: EU-11"}}},
      {"CQ zone", {{qso::cqZone, "14"}}, {{qso::cqZone, "15"}}},
      {"entity",
       {{qso::dxccPrefix, "DL"}, {qso::country, "Fed. Rep. of Germany"}},
       {{qso::dxccPrefix, "F"}, {qso::country, "France"}}},
      {"name", {{qso::name, "HANS"}}, {{qso::name, "KARL"}}},
      {"QTH", {{qso::qth, "MUNICH"}}, {{qso::qth, "BONN"}}},
      {"state", {{qso::state, "BY"}}, {{qso::state, "NW"}}},
      {"IOTA", {{qso::iota, "EU-113"}}, {{qso::iota, "EU-011"}}},
      {"power", {{qso::power, "100"}}, {{qso::power, "5"}}},
      {"QSL via", {{qso::qslVia, "DL1XX"}}, {{qso::qslVia, "BUREAU"}}},
      {"operator", {{qso::operatorCall, "DL1OP"}}, {{qso::operatorCall, "DL2OP"}}},
      {"time off", {{qso::timeOff, "120500"}}, {{qso::timeOff, "121000"}}},
      {"Ten-Ten number", {{qso::tenTen, "1234"}}, {{qso::tenTen, "4321"}}},
      {"WPX prefix", {{qso::wpxPrefix, "DL1"}}, {{qso::wpxPrefix, "DL2"}}},
      {"serial sent", {{qso::serialSent, "1"}}, {{qso::serialSent, "2"}}},
      {"transmitter", {{qso::transmitterId, "1"}}, {{qso::transmitterId, "2"}}},
  };
  // The letters and seconds of the two copies, and the field sorted by.
  struct Shape {
    const char* what;
    std::vector<std::pair<qso::Field, const char*>> inA, inB;
    int field;
  } shapes[] = {
      {"the same letters and time", {}, {}, 3},
      {"A's card sent, A a few seconds earlier",
       {{qso::qslSent, "Y"}, {qso::qslRcvd, "N"}, {qso::timeOn, "120001"}},
       {{qso::qslSent, "N"}, {qso::qslRcvd, "N"}, {qso::timeOn, "120005"}},
       3},
      {"B's cards, B a few seconds earlier",
       {{qso::qslSent, "N"}, {qso::qslRcvd, "N"}, {qso::timeOn, "120005"}},
       {{qso::qslSent, "Y"}, {qso::qslRcvd, "Y"}, {qso::timeOn, "120001"}},
       3},
      {"A's card received", {{qso::qslRcvd, "Y"}}, {}, 3},
      {"B confirmed in LoTW", {}, {{qso::lotwRcvd, "Y"}}, 3},
      {"sorted by frequency, B's card received", {}, {{qso::qslRcvd, "Y"}}, 4},
      {"sorted by name, B's card sent", {{qso::name, "ZZ"}}, {{qso::qslSent, "Y"}, {qso::name, "AA"}}, 2},
  };
  auto copy = [](const std::vector<std::pair<qso::Field, const char*>>& shape,
                 const std::vector<std::pair<qso::Field, const char*>>& value) {
    QsoRecord q = qsoOf("DL1ABC", "120000", "3.67", "SSB");
    for (const auto& [f, text] : shape) q.set(f, text);
    for (const auto& [f, text] : value) q.set(f, text);
    return q;
  };
  auto sortLog = [&](int field) {
    prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // Force no, remove dupes yes, no report display
    sortBy(field, XFIELD(field));
    EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
    return records(folder.read("Logs/TEST.LOG"));
  };
  for (const Shape& shape : shapes) {
    for (const Value& value : values) {
      if (std::any_of(shape.inA.begin(), shape.inA.end(), [&](const auto& f) { return f.first == value.inA[0].first; }))
        continue;
      SCOPED_TRACE(std::string(value.what) + ", " + shape.what);
      std::filesystem::remove(folder / "Logs/DUPES.LOG");
      const QsoRecord a = copy(shape.inA, value.inA), b = copy(shape.inB, value.inB);
      openLog({a, b});
      const std::vector<QsoRecord> first = sortLog(shape.field);
      ASSERT_EQ(first.size(), 1u);
      for (const auto& [f, text] : value.inA) EXPECT_EQ(first[0].get(f), text) << "A's value kept";
      const std::vector<QsoRecord> dupes = records(folder.read("Logs/DUPES.LOG"));
      EXPECT_TRUE(std::any_of(dupes.begin(), dupes.end(), [&](const QsoRecord& d) {
        return std::all_of(value.inB.begin(), value.inB.end(), [&](const auto& f) { return d.get(f.first) == f.second; });
      })) << "B's value in the dupe log";

      CLOSEALLFILES();
      openLog({first[0], a, b});
      const std::vector<QsoRecord> second = sortLog(shape.field);
      ASSERT_EQ(second.size(), 1u);
      EXPECT_EQ(second[0].write(), first[0].write()) << "the kept QSO changed";
    }
  }
}

// A record joined with a copy of the same minute that stood first in the logbook but that
// the order put later takes that copy's time, and stands where that time puts it beside a
// QSO of the seconds between, in either order: the sorted logbook is in order, and
// sorting it again changes nothing.
TEST_F(Sorting, AJoinedRecordStandsWhereItsTimePutsIt) {
  QsoRecord first = qsoOf("Q1XX", "120059"), confirmed = qsoOf("Q1XX", "120000");
  confirmed.set(qso::qslRcvd, "Y");
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    openLog({first, qsoOf("Q1YY", "120030"), confirmed});
    shell::loop.ScreenState = reverse ? shell::SCREEN_SORT_REBUILD : shell::SCREEN_LOGGING;
    for (int pass = 0; pass < 2; ++pass) {
      prompts.answers = {Answer::No};  // the Force question
      if (reverse) prompts.answers.push_back(Answer::No);  // NO = REVERSE ORDER
      prompts.answers.push_back(Answer::No);  // no report display
      sortBy(3, "DATE/TIME");
      std::vector<std::string> times;
      for (const QsoRecord& q : records(folder.read("Logs/TEST.LOG")))
        times.push_back(q.get(qso::callsign) + " " + q.get(qso::timeOn));
      // The copy logged first keeps its time, with the other's card.
      using Texts = std::vector<std::string>;
      const Texts inOrder = reverse ? Texts{"Q1XX 120059", "Q1YY 120030"} : Texts{"Q1YY 120030", "Q1XX 120059"};
      const Texts cards = reverse ? Texts{"Y", ""} : Texts{"", "Y"};
      EXPECT_EQ(times, inOrder) << pass;
      EXPECT_EQ(column("Logs/TEST.LOG", qso::qslRcvd), cards) << pass;
    }
  }
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
}

// A rover worked on the microwave bands in one minute, and QSOs on 60 m and 4 m, are QSOs
// of their own bands: the duplicate merge keeps every one of them.
TEST_F(Sorting, QsosOnDifferentBandsInOneMinuteAreNoDuplicates) {
  std::vector<QsoRecord> qsos;
  for (const char* mhz : {"5760.1", "10368.1", "24048.1", "47088.1"}) {
    QsoRecord q = qsoOf("Q1RR", "120000", mhz);
    q.set(qso::grid, "FN42");
    qsos.push_back(q);
  }
  qsos.push_back(qsoOf("Q2SS", "130000", "5.3515"));
  qsos.push_back(qsoOf("Q2SS", "130000", "70.2"));
  openLog(qsos);
  prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // no forced seconds, remove dupes, no report
  sortBy(3, "DATE/TIME");
  EXPECT_EQ(column("Logs/TEST.LOG", qso::frequency),
            (std::vector<std::string>{"5760.1", "10368.1", "24048.1", "47088.1", "5.3515", "70.2"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/DUPES.LOG"));
}

// LoTW calls every digital mode DATA: with a LoTW "Y" a QSO logged as DATA and the same QSO
// in a mode of the data-mode list are one, which keeps the data mode whichever copy came
// first; without one they stay two.
TEST_F(Sorting, DataAndADataModeAreOneQsoOnlyWithLotw) {
  QsoRecord data = qsoOf("Q3DD", "120000", "14.070", "DATA"), psk = qsoOf("Q3DD", "120000", "14.070", "RTTY");
  QsoRecord data2 = qsoOf("Q4DD", "130000", "14.070", "DATA"), psk2 = qsoOf("Q4DD", "130000", "14.070", "RTTY");
  QsoRecord psk3 = qsoOf("Q5DD", "140000", "14.070", "RTTY"), data3 = qsoOf("Q5DD", "140000", "14.070", "DATA");
  data.set(qso::lotwRcvd, "Y");
  data3.set(qso::lotwRcvd, "Y");
  folder.write("DATAMODE.ZOL", "; the data modes\r\nPSK31\r\nRTTY\r\n");
  openLog({data, psk, data2, psk2, psk3, data3});
  prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // no forced seconds, remove dupes, no report
  sortBy(3, "DATE/TIME");
  std::vector<std::string> kept;
  for (const QsoRecord& q : records(folder.read("Logs/TEST.LOG")))
    kept.push_back(q.get(qso::callsign) + " " + q.fullMode() + " " + q.get(qso::lotwRcvd));
  EXPECT_EQ(kept, (std::vector<std::string>{"Q3DD RTTY Y", "Q4DD DATA N", "Q4DD RTTY N", "Q5DD RTTY Y"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/DUPES.LOG"));  // neither copy held what the kept one lacks
}

TEST_F(Sorting, ForcedSecondsKeepQsosApartAndKeptDuplicatesStay) {
  QsoRecord a = qsoOf("Q2BB", "120000"), b = qsoOf("Q2BB", "120045"), c = qsoOf("Q6FF", "160000"), d = qsoOf("Q6FF", "160000");
  a.set(qso::lotwSent, "Y");
  b.set(qso::lotwSent, "Y");
  openLog({a, b, c, d, qsoOf("Q1AA", "110000"), qsoOf("Q1AA", "110030")});
  prompts.answers = {Answer::Yes, Answer::No};  // force seconds; keep the pure duplicate
  sortBy(3, "DATE/TIME");
  EXPECT_EQ(column("Logs/TEST.LOG", qso::callsign),
            (std::vector<std::string>{"Q1AA", "Q1AA", "Q2BB", "Q2BB", "Q6FF", "Q6FF"}));
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/DUPES.LOG"));
  EXPECT_EQ(prompts.messages.back(), "Logbook sort is finished.");
}

// The sorted logbook and its notes file, renumbered in the new order, take the old ones'
// places together: on a disk too full for the notes the sort is not done, and says so.
TEST_F(Sorting, SortThatCannotWriteItsNotesLeavesTheLogbookAsItWas) {
  openLog(notedLog(40));
  const std::string log = folder.read("Logs/TEST.LOG"), notes = folder.read("Logs/TEST.NOT");
  {
    zol::testing::FileSizeLimit full(15000);  // the sorted logbook (11,680 bytes) fits, its notes (19,200) do not
    prompts.answers = {Answer::No};
    sortBy(3, "DATE/TIME");
  }
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
  EXPECT_EQ(prompts.questions.size(), 1u);  // the Force question only
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Could NOT perform SORT (the notepad file ", 0), 0u) << prompts.errors[0];
  EXPECT_NE(prompts.errors[0].find("The logbook stays as it was."), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), log);
  EXPECT_EQ(folder.read("Logs/TEST.NOT"), notes);
  EXPECT_EQ(workFiles(), std::vector<std::string>{});
  EXPECT_EQ(logbook::book.QsoCount, 40);

  prompts.errors.clear();
  prompts.answers = {Answer::No};
  sortBy(3, "DATE/TIME");
  EXPECT_EQ(column("Logs/TEST.LOG", qso::callsign).front(), "Q39AA");
  expectNotesFollowTheirQsos();
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(prompts.messages.back(), "Logbook sort is finished.");
}

// A note no QSO points to (a logbook put together from two, a merge cut short) stays
// through a sort, after the others; the note of a deleted QSO goes with it into the dupe
// log's notes, where a record that an earlier sort left pointing to a note of no file
// does not come to name it.
TEST_F(Sorting, NotesNoQsoPointsToStayAndADeletedQsosNoteGoesWithIt) {
  std::vector<QsoRecord> qsos = notedLog(3);  // notes 1 to 3 name Q0AA, Q1AA and Q2AA
  qsos[1].setDeleted(true);
  folder.write("Logs/TEST.NOT", folder.read("Logs/TEST.NOT") + PADRIGHT("nobody's note", NoteRecord::SIZE));
  QsoRecord earlier = qsoOf("Q9ZZ", "090000");
  earlier.set(qso::noteNumber, "1");
  folder.write("Logs/DUPES.LOG", earlier.write());
  openLog(qsos);
  ASSERT_EQ(folder.read("Logs/TEST.NOT").size(), 4u * NoteRecord::SIZE);  // the load kept it
  prompts.answers = {Answer::No, Answer::No};
  sortBy(3, "DATE/TIME");
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(column("Logs/TEST.LOG", qso::callsign), (std::vector<std::string>{"Q2AA", "Q0AA"}));
  const std::string notes = folder.read("Logs/TEST.NOT");
  std::vector<std::string> texts;
  for (std::size_t at = 0; at + NoteRecord::SIZE <= notes.size(); at += NoteRecord::SIZE)
    texts.push_back(TRIM(notes.substr(at, NoteRecord::SIZE)));
  EXPECT_EQ(texts, (std::vector<std::string>{"note of Q2AA", "note of Q0AA", "nobody's note"}));
  expectNotesFollowTheirQsos();
  const auto dupes = records(folder.read("Logs/DUPES.LOG"));
  ASSERT_EQ(dupes.size(), 2u);
  EXPECT_EQ(dupes[0].get(qso::callsign) + " " + dupes[0].get(qso::noteNumber), "Q9ZZ 0");
  EXPECT_EQ(dupes[1].get(qso::callsign) + " " + dupes[1].get(qso::noteNumber), "Q1AA 1");
  EXPECT_EQ(folder.read("Logs/DUPES.NOT"), PADRIGHT("note of Q1AA", NoteRecord::SIZE));

  // The next sort's notes follow.
  std::vector<QsoRecord> now = records(folder.read("Logs/TEST.LOG"));
  now[0].setDeleted(true);
  CLOSEALLFILES();
  openLog(now);
  prompts.answers = {Answer::No, Answer::No};
  sortBy(3, "DATE/TIME");
  EXPECT_EQ(column("Logs/DUPES.LOG", qso::noteNumber), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(folder.read("Logs/DUPES.NOT"),
            PADRIGHT("note of Q1AA", NoteRecord::SIZE) + PADRIGHT("note of Q2AA", NoteRecord::SIZE));
}

// Killed between putting the notes and the logbook in place: the next opening puts the
// sorted logbook beside its notes, and the old one in its .BAK file.
TEST_F(Sorting, SortKilledBetweenItsRenamesIsCompletedAtTheNextOpening) {
  openLog(notedLog(5));
  const std::string before = folder.read("Logs/TEST.LOG");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/TEST.NOT", [&] {
    prompts.answers = {Answer::No};
    sortBy(3, "DATE/TIME");
  }));
  CLOSEALLFILES();
  logbook::SETLOGBOOK(-1);
  EXPECT_EQ(column("Logs/TEST.LOG", qso::callsign),
            (std::vector<std::string>{"Q4AA", "Q3AA", "Q2AA", "Q1AA", "Q0AA"}));
  expectNotesFollowTheirQsos();
  EXPECT_EQ(folder.read("Logs/TEST.BAK"), before);
  EXPECT_EQ(logbook::book.QsoCount, 5);
}

// The dupe log opened as a logbook is put in order and keeps every record, its deleted
// QSOs and duplicates too: they would go to the dupe log, where they are.
TEST_F(Sorting, TheDupeLogOpenedAsALogbookKeepsEveryRecord) {
  QsoRecord late = qsoOf("Q1AA", "120000"), gone = qsoOf("Q2BB", "110000"), copy = qsoOf("Q1AA", "120000");
  gone.setDeleted(true);
  folder.write("Logs/DUPES.LOG", late.write() + gone.write() + copy.write());
  logbook::book.LogFolder = folder / "Logs/";
  logbook::book.LogName = "DUPES";
  logbook::SETLOGBOOK(-1);
  ASSERT_EQ(logbook::book.QsoCount, 3);
  prompts.answers = {Answer::No, Answer::Yes};
  sortBy(3, "DATE/TIME");
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(folder.read("Logs/DUPES.LOG"), gone.write() + late.write() + copy.write());
  EXPECT_EQ(std::count(prompts.messages.begin(), prompts.messages.end(), "Logbook sort is finished."), 1);
  EXPECT_EQ(logbook::book.QsoCount, 3);
}

TEST_F(Sorting, OneQsoOrACancelLeavesTheLogbookUntouched) {
  openLog({qsoOf("Q1AA", "1200")});
  const std::string before = folder.read("Logs/TEST.LOG");
  sortBy(3, "DATE/TIME");
  EXPECT_TRUE(prompts.questions.empty());
  openLog({qsoOf("Q1BB", "1300"), qsoOf("Q1AA", "1200")});
  const std::string two = folder.read("Logs/TEST.LOG");
  prompts.answers = {Answer::Cancel};
  sortBy(3, "DATE/TIME");
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), two);
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/TEST.BAK"));
  (void)before;
}

// The sort killed at random moments: the logbook is always the old one or the sorted
// one, whole.
TEST_F(Sorting, KilledSortLeavesTheOldOrTheNewLogbookWhole) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 20000; ++i) {
    QsoRecord q = qsoOf("Q" + std::to_string(i), "120000");
    q.set(qso::qsoDate, std::to_string(20240000 + 1231 - (i % 1000)));
    q.set(qso::timeOn, std::to_string(100000 + i));
    qsos.push_back(q);
  }
  openLog(qsos);
  const std::string old = folder.read("Logs/TEST.LOG");
  std::vector<std::string> images;
  for (const auto& q : qsos) images.push_back(q.write());
  std::sort(images.begin(), images.end(), [](const std::string& a, const std::string& b) { return a.substr(0, 14) < b.substr(0, 14); });
  std::string sorted;
  for (const auto& i : images) sorted += i;
  ASSERT_NE(sorted, old);

  std::mt19937 random(4646);
  int sawNew = 0, sawOld = 0;
  for (int round = 0; round < 12; ++round) {
    folder.write("Logs/TEST.LOG", old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      logbook::book.LogSortField = 3;
      SORTLOG();
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(random() % 400000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = folder.read("Logs/TEST.LOG");
    ASSERT_TRUE(now == old || now == sorted) << "round " << round << ": " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
  }
  EXPECT_GT(sawOld + sawNew, 0);
}

// Copies of one contact as overlapping exports of other loggers and a LoTW report give
// them, in every order, some with notes, one deleted, one twice, and a LoTW row that fits
// both of two QSOs that are two without it (one logged with a grid, one without):
// whatever is kept, merged or moved, every value and every note of every copy is still in the logbook or in the
// dupe log with its notes (and the report counts each record moved there), no note is
// left behind that nothing points to, the QSOs kept and their QSL and LoTW letters do
// not depend on the order of the copies or on a copy being there twice, and a sort of the
// sorted logbook leaves it as it is.
TEST_F(Sorting, CopiesInAnyOrderOrNumberKeepEveryValueAndNote) {
  struct Copy {
    QsoRecord q;
    std::string note;
  };
  auto copy = [](std::vector<std::pair<qso::Field, const char*>> fields, std::string note) {
    QsoRecord q = qsoOf("DL1ABC", "120000", "14.2", "SSB");
    q.set(qso::qsoDate, "20220315");
    for (const auto& [f, text] : fields) q.set(f, text);
    return Copy{q, std::move(note)};
  };
  const Copy first = copy({{qso::frequency, "14.25"}, {qso::infoField, "first copy"}, {qso::reportSent, "59 001"},
                           {qso::reportRcvd, "59 002"}},
                          "note one");
  const Copy second = copy({{qso::infoField, "second"}, {qso::reportSent, "59"}, {qso::reportRcvd, "59"},
                            {qso::qslSent, "Y"}, {qso::qslRcvd, "Y"}},
                           "note two");
  const Copy named = copy({{qso::name, "HANS"}, {qso::qslRcvd, "N"}}, "note one");   // first's note again
  const Copy renoted = copy({{qso::qslSent, "Y"}, {qso::qslRcvd, "Y"}}, "note five");  // second's letters
  const Copy lotw =
      copy({{qso::lotwSent, "Y"}, {qso::lotwRcvd, "Y"}, {qso::reportSent, ""}, {qso::reportRcvd, ""}}, "");
  const Copy gridded = copy({{qso::grid, "JO31"}, {qso::name, "KARL"}}, "");  // no grid in the others
  const Copy requested = copy({{qso::qslSent, "R"}}, "");  // a letter of the rank of renoted's Y
  Copy deleted = copy({{qso::cqZone, "14"}}, "deleted note");
  deleted.q.setDeleted(true);
  const std::vector<std::vector<Copy>> sets = {{first, second},        {second, renoted},     {first, named},
                                               {first, second, named}, {first, named, lotw},  {second, lotw, renoted},
                                               {first, deleted, second}, {first, second, lotw, renoted},
                                               {gridded, first, lotw},   {renoted, requested}};
  auto notesIn = [&](const std::string& file) {
    std::vector<std::string> out;
    const std::string bytes = folder.read(file);
    for (std::size_t at = 0; at + NoteRecord::SIZE <= bytes.size(); at += NoteRecord::SIZE)
      out.push_back(TRIM(bytes.substr(at, NoteRecord::SIZE)));
    return out;
  };
  // The QSOs kept, by their QSL and LoTW letters.
  auto sortedShape = [&](const std::vector<Copy>& log, const std::string& trace) {
    SCOPED_TRACE(trace);
    std::filesystem::remove(folder / "Logs/DUPES.LOG");
    std::filesystem::remove(folder / "Logs/DUPES.NOT");
    std::vector<QsoRecord> qsos;
    std::string notes;
    for (const Copy& c : log) {
      qsos.push_back(c.q);
      if (c.note.empty()) continue;
      notes += PADRIGHT(c.note, NoteRecord::SIZE);
      qsos.back().set(qso::noteNumber, std::to_string(notes.size() / NoteRecord::SIZE));
    }
    folder.write("Logs/TEST.NOT", notes);
    openLog(qsos);
    prompts.answers = {Answer::No, Answer::Yes, Answer::No};  // Force no, remove dupes yes, no report display
    sortBy(3, "DATE/TIME");
    const std::vector<QsoRecord> kept = records(folder.read("Logs/TEST.LOG"));
    const std::vector<QsoRecord> dumped = records(folder.read("Logs/DUPES.LOG"));
    const std::vector<std::string> keptNotes = notesIn("Logs/TEST.NOT"), dupeNotes = notesIn("Logs/DUPES.NOT");
    std::set<std::int32_t> keptPointed, dupePointed;
    auto noteOf = [](const std::vector<std::string>& notes, const QsoRecord& q, std::set<std::int32_t>& pointed) {
      const std::int32_t k = q.noteRecordNumber();
      pointed.insert(k);
      return k > 0 && static_cast<std::size_t>(k) <= notes.size() ? notes[k - 1] : std::string();
    };
    std::multiset<std::string> held;  // "field=value" of every record kept or moved
    auto hold = [&](const std::vector<QsoRecord>& records, const std::vector<std::string>& notes,
                    std::set<std::int32_t>& pointed) {
      for (const QsoRecord& r : records) {
        for (std::size_t f = 0; f < qso::noteNumber; ++f)
          held.insert(std::to_string(f) + "=" + r.get(static_cast<qso::Field>(f)));
        held.insert("note=" + noteOf(notes, r, pointed));
      }
    };
    hold(kept, keptNotes, keptPointed);
    hold(dumped, dupeNotes, dupePointed);
    for (const Copy& c : log) {
      for (std::size_t f = 0; f < qso::noteNumber; ++f) {
        const auto field = static_cast<qso::Field>(f);
        const std::string value = c.q.get(field);
        // QSL and LoTW letters give way to better ones; the letters kept are compared below.
        if (value.empty() || field == qso::qslSent || field == qso::qslRcvd || field == qso::lotwSent ||
            field == qso::lotwRcvd)
          continue;
        EXPECT_TRUE(held.count(std::to_string(f) + "=" + value)) << f << " " << value;
      }
      if (!c.note.empty()) EXPECT_TRUE(held.count("note=" + c.note)) << c.note;
    }
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(keptNotes.size()); ++k) EXPECT_TRUE(keptPointed.count(k)) << k;
    for (std::int32_t k = 1; k <= static_cast<std::int32_t>(dupeNotes.size()); ++k) EXPECT_TRUE(dupePointed.count(k)) << k;
    const std::string report = folder.read("Output/DupeReport.TXT");
    if (!dumped.empty())
      EXPECT_NE(report.find(" Moved to dupe log....... : *      " + std::to_string(dumped.size())), std::string::npos)
          << report;
    std::vector<std::string> letters;
    for (const QsoRecord& r : kept)
      letters.push_back(r.get(qso::qslSent) + "/" + r.get(qso::qslRcvd) + " " + r.get(qso::lotwSent) + "/" +
                        r.get(qso::lotwRcvd));
    std::sort(letters.begin(), letters.end());
    // The sorted logbook sorted again: nothing more to join.
    const std::string sorted = folder.read("Logs/TEST.LOG");
    prompts.answers = {Answer::No, Answer::Yes, Answer::No};
    sortBy(3, "DATE/TIME");
    EXPECT_EQ(folder.read("Logs/TEST.LOG"), sorted) << "sorted again";
    return letters;
  };
  for (std::size_t s = 0; s < sets.size(); ++s) {
    std::vector<std::size_t> order(sets[s].size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<Copy> twice = sets[s];
    twice.push_back(sets[s].front());
    const std::vector<std::string> shape = sortedShape(twice, "set " + std::to_string(s) + " with its first copy twice");
    do {
      std::vector<Copy> log;
      std::string trace = "set " + std::to_string(s) + " in the order";
      for (const std::size_t k : order) {
        log.push_back(sets[s][k]);
        trace += " " + std::to_string(k);
      }
      EXPECT_EQ(sortedShape(log, trace), shape) << trace;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

}  // namespace
}  // namespace zol::logtools
