/*
 * Tests the logbook search helpers: matching one field against a pattern, date ranges, search
 * tables read from text, a collector of unique values written to a file, and field replacement
 * that rewrites records in an open logbook file. Each test puts a QSO into the logbook's file slot
 * before matching, because matchQso and searchFieldText take no record and read that slot instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "logtools/searchmatch.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

class SearchMatch : public zol::testing::ProgramTest {
 protected:
  SearchMatch() : ProgramTest(true) {}

  // Fills every field a match might touch, so a case changes only the field it tests; 14.195 lies
  // in the 20 m band, which the BAND=20 cases rely on.
  static QsoRecord qso(const std::string& call) {
    QsoRecord q;
    q.set(qso::callsign, call);
    q.set(qso::qsoDate, "20240312");
    q.set(qso::timeOn, "123400");
    q.set(qso::timeOff, "124000");
    q.set(qso::frequency, "14.195");
    q.setFullMode("USB");
    q.set(qso::noteNumber, "0");
    return q;
  }
  // A reference into logbook::book.QsoBuffer, so assigning to it is how a test shows a record to
  // the matcher.
  QsoRecord& fileQso() { return logbook::book.QsoBuffer[logbook::fileSlot]; }
  // Wraps a single field/pattern pair; matchCase defaults to false, so most cases test the path
  // that ignores case.
  bool matches(int field, const std::string& pattern, bool matchCase = false) {
    return matchQso({{field, pattern}}, matchCase);
  }
};

TEST_F(SearchMatch, PatternsAgainstFields) {
  struct Case {
    int field;
    const char* value;  // stored into the field (frequency, mode, ...)
    const char* pattern;
    bool match;
  };
  const std::vector<Case> cases = {
      {1, "Q9XYZ", "Q9*", true},    {1, "Q9X", "Q9*", true},       {1, "QQ9X", "Q9*", false},
      {1, "Q9XYZ", "*", true},      {1, "Q9XY", "Q9??", true},     {1, "Q9X", "Q9??", true},
      {1, "Q9XYZ", "Q9??", false},  {1, "Q9XYZ", "^/P", true},     {1, "Q9XYZ/P", "^/P", false},
      {1, "Q9XYZ", "=Q9XYZ", true}, {1, "Q9XYZ/P", "=Q9XYZ", false}, {1, "Q9XYZ", "9XY", true},
      {4, "14.195", ">14.1", true}, {4, "14.0", ">14.1", false},   {4, "7.05", "<14.1", true},
      {4, "14.195", "BAND=20", true}, {4, "7.025", "BAND=20", false}, {4, "14.0255", "BAND=40", false},
      {5, "USB", "PHONE", true},    {5, "LSB", "PHONE", true},     {5, "AM", "PHONE", true},
      {5, "FM", "PHONE", true},     {5, "A3J", "PHONE", true},     {5, "CW", "PHONE", false},
      {5, "USB", "SSB", false},     {5, "SSB", "SSB", true},
      {2, "", "", true},            {2, "SMITH", "", false},       {2, "Smith", "smith", true},
      {2, "SMITH", "smith", true},  {2, "", "*", false},
      {23, "05", "5", true},        {23, "15", "5", false},        {23, "05", "*", true},
      // A zone is a number for a plain pattern; the empty pattern, a comparison, an
      // exclusion and a wildcard go by the zone itself.
      {23, "", "", true},           {23, "05", "", false},         {23, "05", "^5", false},
      {23, "15", "^5", true},       {23, "", "^5", true},          {23, "15", ">10", true},
      {23, "05", ">10", false},     {23, "05", "<10", true},       {23, "15", "<10", false},
      {23, "5", "=5", true},        {23, "15", "=5", false},       {23, "15", "1?", true},
      {23, "14", "1*", true},       {23, "05", "1*", false},
  };
  // Each case starts from a fresh QSO and sets only its own field, so a value from an earlier case
  // cannot leak in.
  for (const Case& c : cases) {
    QsoRecord q = qso("Q9XYZ");
    if (c.field == 1) q.set(qso::callsign, c.value);
    if (c.field == 2) q.set(qso::name, c.value);
    if (c.field == 4) q.set(qso::frequency, c.value);
    if (c.field == 5) q.setFullMode(c.value);
    if (c.field == 23) q.set(qso::cqZone, c.value);
    fileQso() = q;
    EXPECT_EQ(matches(c.field, c.pattern), c.match) << c.field << " " << c.value << " ~ " << c.pattern;
  }
  // The case switch: the name Smith then matches only as it is written.
  fileQso().set(qso::name, "Smith");
  EXPECT_TRUE(matches(2, "Smith", true));
  EXPECT_FALSE(matches(2, "SMITH", true));
  // Every pair must match; a BAND= pair is not held back by an "=" pair beside it.
  fileQso() = qso("Q9XYZ");
  // Frequency 14.195 is in band 20 and the callsign equals Q9XYZ, so both pairs hold; with =Q9XY
  // the second fails and with it the whole match.
  EXPECT_TRUE(matchQso({{4, "BAND=20"}, {1, "=Q9XYZ"}}, false));
  EXPECT_FALSE(matchQso({{4, "BAND=20"}, {1, "=Q9XY"}}, false));
}

TEST_F(SearchMatch, DateRangeAndTables) {
  EXPECT_TRUE(inDateRange("20240312", "20240101", "20241231"));
  EXPECT_TRUE(inDateRange("20240101", "20240101", "20240101"));
  EXPECT_FALSE(inDateRange("20231231", "20240101", "20241231"));

  // Lines split on CR LF or a bare LF. The expected list shows most lines cut to their first word,
  // and blank or all-space lines kept as empty entries.
  const auto entries = parseSearchTable("MA\r\nNEW YORK\r\nVE3 is Ontario\r\n\r\n   \nK1ABC  note\nAB CD");
  EXPECT_EQ(entries, (std::vector<std::string>{"MA", "NEW", "VE3", "", "", "K1ABC", "AB CD"}));
  // An entry matches when it appears in the text: MA inside "BOSTON, MA", VE3 at the start of
  // VE3XYZ. Empty or blank entries never match, as the last check shows.
  EXPECT_TRUE(matchTable(entries, "BOSTON, MA"));
  EXPECT_TRUE(matchTable(entries, "VE3XYZ"));
  EXPECT_FALSE(matchTable(entries, "OHIO"));
  EXPECT_FALSE(matchTable({"", "  "}, "ANYTHING"));

  // A table written in small letters finds the upper-case field texts of a search that
  // ignores case; with the case switch on it keeps its letters.
  folder.write("NAMES.TBL", "Smith\r\nve3 Ontario\r\n");
  std::vector<std::string> ignoringCase, matchingCase;
  ASSERT_TRUE(loadSearchTable(folder / "NAMES.TBL", ignoringCase, false));
  ASSERT_TRUE(loadSearchTable(folder / "NAMES.TBL", matchingCase, true));
  fileQso() = qso("VE3XYZ");
  fileQso().set(qso::name, "Smith");
  EXPECT_TRUE(matchTable(ignoringCase, searchFieldText(2, "*", false)));
  EXPECT_TRUE(matchTable(ignoringCase, searchFieldText(1, "*", false)));
  EXPECT_TRUE(matchTable(matchingCase, searchFieldText(2, "*", true)));
  // With case kept, the table's lower-case ve3 no longer finds the callsign VE3XYZ.
  EXPECT_FALSE(matchTable(matchingCase, searchFieldText(1, "*", true)));
  // A missing file makes the load return false; the two-argument call relies on a default case
  // flag.
  EXPECT_FALSE(loadSearchTable(folder / "MISSING.TBL", matchingCase));
}

TEST_F(SearchMatch, UniqueSearchWritesUniqueDat) {
  folder.write("Logs/UNIQUE.DAT", "OLD\r\n");
  // The file's old content is replaced: after finish it holds only MA and NY.
  UniqueValues unique(folder / "Logs/UNIQUE.DAT");
  std::vector<bool> hits;
  for (const char* state : {"MA", "NY", "", "MA"}) {
    fileQso() = qso("K1ABC");
    fileQso().set(qso::state, state);
    // test is true only for a value not seen before and not empty: MA and NY give true, the empty
    // state and the second MA give false.
    hits.push_back(unique.test(searchFieldText(10, "", false)));
  }
  ASSERT_TRUE(unique.finish());
  EXPECT_EQ(hits, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(folder.read("Logs/UNIQUE.DAT"), "MA\r\nNY\r\n");
}

TEST_F(SearchMatch, ReplaceFieldRewritesTheRecord) {
  // "nn" replaces a substring regardless of case (ANNA to ANA), "*" the whole text, "=ANNA" the
  // whole text when it is equal, and a pattern not found leaves the text as it was.
  EXPECT_EQ(replacedText("ANNA", "nn", "N"), "ANA");
  EXPECT_EQ(replacedText("ANNA", "*", "N"), "N");
  EXPECT_EQ(replacedText("ANNA", "=ANNA", "BOB"), "BOB");
  EXPECT_EQ(replacedText("ANNA", "XY", "N"), "ANNA");

  QsoRecord a = qso("K1ABC"), b = qso("W1AW");
  a.set(qso::name, "ANNA");
  folder.write("Logs/R.LOG", a.write() + b.write());
  // REPLACEFIELD's first argument is the record number in R.LOG. The file-slot QSO set before each
  // call is the record it edits.
  ASSERT_TRUE(OPENRANDOM(LOGBOOK_FILE, folder / "Logs/R.LOG", QsoRecord::SIZE, false));
  logbook::book.QsoCount = 2;
  fileQso() = a;
  ASSERT_TRUE(REPLACEFIELD(1, 2, "nn", "N"));
  fileQso() = b;
  ASSERT_TRUE(REPLACEFIELD(2, 5, "USB", "LSB"));
  // Field 3 changes only by a replacement as long as the pattern; a time on after the
  // time off takes the time off along.
  shell::settings.DateFormatCode = 7;
  const std::string dateTime = searchFieldText(3, "", false);
  ASSERT_TRUE(REPLACEFIELD(2, 3, "12:34", "12:5"));
  EXPECT_EQ(fileQso().get(qso::timeOn), "123400");
  // 12:34 becomes 12:50, giving 125000, which is later than the time off of 124000, so the time
  // off becomes 125000 too.
  ASSERT_TRUE(REPLACEFIELD(2, 3, "12:34", "12:50"));
  EXPECT_EQ(fileQso().get(qso::timeOn), "125000") << dateTime;
  EXPECT_EQ(fileQso().get(qso::timeOff), "125000");
  // An unknown field number still returns true; the reread record shows the date unchanged.
  ASSERT_TRUE(REPLACEFIELD(2, 99, "*", "X"));
  CLOSEFILE(LOGBOOK_FILE);

  const std::string bytes = folder.read("Logs/R.LOG");
  // Reading the file back in QsoRecord::SIZE slices shows the replacements reached the disk, not
  // just the buffer.
  const QsoRecord one = QsoRecord::read(bytes.substr(0, QsoRecord::SIZE));
  const QsoRecord two = QsoRecord::read(bytes.substr(QsoRecord::SIZE, QsoRecord::SIZE));
  EXPECT_EQ(one.get(qso::name), "ANA");
  EXPECT_EQ(two.fullMode(), "LSB");
  EXPECT_EQ(two.get(qso::timeOn), "125000");
  EXPECT_EQ(two.get(qso::timeOff), "125000");
  EXPECT_EQ(two.get(qso::qsoDate), "20240312");
}

}  // namespace
}  // namespace zol::logtools
