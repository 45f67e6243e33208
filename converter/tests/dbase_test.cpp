#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/timing.h"
#include "converter/dbase.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "logbook/logfiles.h"
#include "logbook/oldlayout.h"
#include "testsupport/command_output.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;
using testing::onAFullDisk;

// A column of a table the tests write: name, type, length, decimals.
struct Col {
  std::string name;
  char type = 'C';
  int length = 10;
  int decimals = 0;
};

// A dBASE III table as the format lays it out: the header, the descriptors, the mark
// that ends them, the records (deletion flag first) and the end mark. `declared`
// overrides the record count of the header.
std::string dbfTable(const std::vector<Col>& cols, const std::vector<std::vector<std::string>>& rows,
                     const std::string& flags = "", long declared = -1) {
  const std::size_t headerLength = 32 + 32 * cols.size() + 1;
  std::size_t recordLength = 1;
  for (const Col& c : cols) recordLength += static_cast<std::size_t>(c.length);
  std::string h(headerLength, '\0');
  h[0] = 3;
  h[1] = 23;
  h[2] = 1;
  h[3] = 5;
  const auto count = static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<long>(rows.size()));
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(headerLength & 0xFF);
  h[9] = static_cast<char>(headerLength >> 8);
  h[10] = static_cast<char>(recordLength & 0xFF);
  h[11] = static_cast<char>(recordLength >> 8);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    h.replace(at, cols[i].name.size(), cols[i].name);
    h[at + 11] = cols[i].type;
    h[at + 16] = static_cast<char>(cols[i].length);
    h[at + 17] = static_cast<char>(cols[i].decimals);
  }
  h[headerLength - 1] = '\r';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    h += r < flags.size() ? flags[r] : ' ';
    for (std::size_t i = 0; i < cols.size(); ++i) {
      const std::string v = i < rows[r].size() ? rows[r][i] : "";
      // Numbers stand right-aligned, like the format keeps them.
      h += cols[i].type == 'N' ? PADLEFT(v, static_cast<std::size_t>(cols[i].length))
                               : PADRIGHT(v, static_cast<std::size_t>(cols[i].length));
    }
  }
  return h + "\x1A";
}

class Dbase : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  std::vector<QsoRecord> import(const std::string& table) {
    folder.write("Import Export/IN.DBF", table);
    IMPORTDBASE(folder / "Import Export/IN.DBF", folder / "Logs/NEW.LOG", 0);
    return readLogbook("NEW");
  }
};

TEST_F(Dbase, AliasedColumnsLandInTheirFields) {
  // A numeric column of 7 with 3 decimals is 7 characters wide: the columns after it
  // stand where they are only if the decimals are not counted.
  const std::vector<Col> cols = {{"CALL", 'C', 10},      {"ST", 'C', 2},         {"FREQ", 'N', 7, 3},
                                 {"RST_S", 'C', 3},      {"RST_R", 'C', 3},      {"QSO_DATE", 'D', 8},
                                 {"TIME_ON", 'C', 8},    {"OP_NAME", 'C', 12},   {"MODE", 'C', 4},
                                 {"QSL_SENT", 'C', 1},   {"QSL_RCVD", 'C', 1},   {"COMMENTS", 'C', 40},
                                 {"MGR", 'C', 8},        {"GRIDSQUARE", 'C', 6}, {"CQ_ZONE", 'C', 2},
                                 {"IOTA", 'C', 6},       {"OP_COUNTRY", 'C', 20}};
  const std::string longComment = "A comment of forty characters, cut at 36";
  const auto qsos = import(dbfTable(cols, {{"W1AW", "CT", "14.205", "599", "579", "20230105", "9:05", "Hiram", "CW",
                                            "T", "F", longComment, "K1MGR", "FN31", "05", "NA-001", "United States"},
                                           {"K1ABC", "MA", "7.010", "559", "", "", "12:34", "", "SSB", "X", ""},
                                           {"N0CALL", "", "", "", "", "", "", "", "", "B"},
                                           {"N1XYZ", "", "", "", "", "20230107", "12.5", "", "", "", "C"}}));
  ASSERT_EQ(qsos.size(), 4u);
  const QsoRecord& a = qsos[0];
  EXPECT_EQ(a.get(qso::callsign), "W1AW");
  EXPECT_EQ(a.get(qso::state), "CT");
  EXPECT_EQ(a.get(qso::frequency), "14.205");
  EXPECT_EQ(a.get(qso::reportSent), "599");
  EXPECT_EQ(a.get(qso::reportRcvd), "579");
  EXPECT_EQ(a.get(qso::qsoDate), "20230105");
  EXPECT_EQ(a.get(qso::timeOn), "090500");
  EXPECT_EQ(a.get(qso::timeOff), "090500");  // no time-off column: the time on
  EXPECT_EQ(a.get(qso::name), "Hiram");
  EXPECT_EQ(a.get(qso::mode), "CW");
  EXPECT_EQ(a.get(qso::qslSent) + a.get(qso::qslRcvd), "YN");  // logical T and F
  EXPECT_EQ(a.get(qso::infoField), longComment.substr(0, 36));
  EXPECT_EQ(a.get(qso::qslVia), "K1MGR");
  EXPECT_EQ(a.get(qso::grid), "FN31");
  EXPECT_EQ(a.get(qso::cqZone), "05");
  EXPECT_EQ(a.get(qso::iota), "NA-001");
  EXPECT_EQ(a.get(qso::country), "United States");
  EXPECT_EQ(a.get(qso::noteNumber), "0");
  const QsoRecord& b = qsos[1];
  EXPECT_EQ(b.get(qso::qsoDate), "20230105");  // an empty date takes the one before
  EXPECT_EQ(b.get(qso::timeOn), "123400");
  EXPECT_EQ(b.get(qso::qslSent) + b.get(qso::qslRcvd), "YY");  // X alone: both
  EXPECT_EQ(qsos[2].get(qso::timeOn), "000000");               // empty time
  EXPECT_EQ(qsos[2].get(qso::qslSent) + "|" + qsos[2].get(qso::qslRcvd), "B|");
  EXPECT_EQ(qsos[3].get(qso::timeOn), "120500");  // a point between hour and minutes
  EXPECT_EQ(qsos[3].get(qso::qsoDate), "20230107");
  EXPECT_EQ(qsos[3].get(qso::qslSent) + "|" + qsos[3].get(qso::qslRcvd), "|C");
  for (const QsoRecord& q : qsos) EXPECT_FALSE(q.isDeleted());
  EXPECT_NE(prompts.messages.back().find(" dBASE records imported: 4"), std::string::npos) << prompts.messages.back();
}

TEST_F(Dbase, BandsDatePartsAndASharedQslColumn) {
  const auto qsos = import(dbfTable({{"CALLSIGN", 'C', 10}, {"FREQUENCY", 'C', 9}, {"BAND", 'C', 4}, {"QSL", 'C', 1},
                                     {"MONTH", 'C', 2}, {"DAY", 'C', 2}, {"YEAR", 'C', 4}, {"HOUR", 'C', 2}, {"MIN", 'C', 2}},
                                    {{"W1AW", "14.205", "20", "X", "5", "1", "99", "9", "5"},
                                     {"K1ABC", "28.450", "10", "", "12", "31", "2029", "23", "59"},
                                     {"N0CALL", "", "20M", "", "1", "2", "29"},
                                     {"N1XYZ", "7.010", "20"},
                                     {"N2XYZ", "0", "40M"},
                                     {"N3XYZ", "3.795", "80M"}}));
  ASSERT_EQ(qsos.size(), 6u);
  // The band's frequency stands for a frequency below the band's number: none, or one of
  // another band. A frequency in the band named is the QSO's own.
  for (const auto& [n, frequency] : std::vector<std::pair<std::size_t, const char*>>{
           {0, "14.205"}, {1, "28.450"}, {2, "14.0"}, {3, "14.0"}, {4, "7.0"}, {5, "3.795"}})
    EXPECT_EQ(qsos[n].get(qso::frequency), frequency) << n;
  // One column for both QSL letters: X means sent and received.
  EXPECT_EQ(qsos[0].get(qso::qslSent) + qsos[0].get(qso::qslRcvd), "YY");
  EXPECT_EQ(qsos[0].get(qso::qslVia), "");  // a column QSL is no manager's
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "19990501");
  EXPECT_EQ(qsos[1].get(qso::qsoDate), "20291231");
  EXPECT_EQ(qsos[2].get(qso::qsoDate), "20290102");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "090500");
  EXPECT_EQ(qsos[0].get(qso::timeOff), "090500");
  EXPECT_EQ(qsos[1].get(qso::timeOn), "235900");
  EXPECT_EQ(qsos[2].get(qso::timeOn), "000000");  // no hour and minute
}

TEST_F(Dbase, ATableWithoutDatesTakesToday) {
  const auto qsos = import(dbfTable({{"STATION", 'C', 10}}, {{"W1AW"}}));
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].get(qso::callsign), "W1AW");
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20261214");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "000000");
}

TEST_F(Dbase, ReadsNoFurtherThanTheFileHolds) {
  const std::vector<Col> cols = {{"CALL", 'C', 10}, {"NAME", 'C', 10}};
  const std::string table = dbfTable(cols, {{"W1AW", "Hiram"}, {"K1ABC", "Bob"}});
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t qsos;  // npos: refused
    const char* said;
  };
  const std::size_t refused = std::string::npos;
  std::string manyColumns = table.substr(0, 32) + std::string(32, '\0');
  manyColumns[8] = static_cast<char>(0xFF);  // 65535 bytes of header in a file of 64
  manyColumns[9] = static_cast<char>(0xFF);
  const std::string noColumns = dbfTable({}, {});
  // The header declares a million records; the file holds two, the second cut short.
  const std::string cut = dbfTable(cols, {{"W1AW", "Hiram"}, {"K1ABC", "Bob"}}, "", 1000000).substr(0, table.size() - 9);
  // Files that are no dBASE table, or a table of no QSOs.
  std::string version = table, badName = table, unended = table;
  version[0] = 'U';
  badName.replace(32, 4, "\xFF\x01\xFE\x02");
  unended[32 + 32 * cols.size()] = '\0';
  const std::string adif = "<ADIF_VER:5>3.1.0 <EOH>\r\n<CALL:4>W1AW <QSO_DATE:8>20230105 <EOR>\r\n";
  const std::vector<Case> cases = {
      {"shorter than a header", table.substr(0, 20), refused, "too short"},
      {"a header longer than the file", manyColumns, refused, "declares 65535 bytes"},
      {"no columns", noColumns, refused, "no columns"},
      {"an ADIF file", adif, refused, "not the version of a dBASE table"},
      {"another version byte", version, refused, "not the version of a dBASE table"},
      {"a column without a name", badName, refused, "column 1 is not that of a dBASE column"},
      {"column descriptions not ended", unended, refused, "not ended as those of a dBASE table are"},
      {"no callsign column", dbfTable({{"NAME", 'C', 10}, {"QTH", 'C', 10}}, {{"Bob", "Boston"}}), refused,
       "None of its columns holds the callsign (its columns: NAME, QTH)."},
      {"more records declared than held", cut, 2, "declares 1000000 records; the file holds 2, the last one cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.write("Logs/NEW.LOG", "the old logbook");
    prompts.messages.clear();
    prompts.errors.clear();
    folder.write("Import Export/IN.DBF", c.bytes);
    IMPORTDBASE(folder / "Import Export/IN.DBF", folder / "Logs/NEW.LOG", 0);
    if (c.qsos == refused) {
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_NE(prompts.errors[0].find(c.said), std::string::npos) << prompts.errors[0];
      EXPECT_TRUE(prompts.messages.empty());  // no summary
      EXPECT_EQ(folder.read("Logs/NEW.LOG"), "the old logbook");
      continue;
    }
    const auto qsos = readLogbook("NEW");
    ASSERT_EQ(qsos.size(), c.qsos);
    EXPECT_EQ(qsos[1].get(qso::callsign), "K1ABC");
    EXPECT_EQ(qsos[1].get(qso::name), "Bo");  // the rest of the record reads blank
    EXPECT_NE(prompts.messages.back().find(c.said), std::string::npos) << prompts.messages.back();
  }
}

// ---- the export ---------------------------------------------------------------------

std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

TEST_F(Dbase, AnEmptyLogbookIsTheHeaderAndTheEndMark) {
  writeLogbook("LOG", {});
  EXPORTDBASE(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.DBF");
  const std::string file = folder.read("Import Export/OUT.DBF");
  ASSERT_EQ(file.size(), 867u);
  EXPECT_EQ(file.substr(865), std::string("\x1A\0", 2));
  // Version 3 and 2026-12-14, the year counted from 1900 as dBASE counts it.
  EXPECT_EQ(file.substr(0, 4), std::string("\x03\x7E\x0C\x0E", 4));
  EXPECT_EQ(u32(file, 4), 0u);
  EXPECT_EQ(static_cast<unsigned char>(file[8]) | static_cast<unsigned char>(file[9]) << 8, 865);
  EXPECT_EQ(static_cast<unsigned char>(file[10]) | static_cast<unsigned char>(file[11]) << 8, 282);
  // Zero but for the language driver of code page 850 at byte 29.
  EXPECT_EQ(file.substr(12, 20), std::string(17, '\0') + '\x02' + std::string(2, '\0'));
  EXPECT_EQ(file[864], '\r');
  // The descriptors: name, type and length of each column.
  std::string columns;
  int total = 1;
  for (std::size_t at = 32; at < 864; at += 32) {
    columns += file.substr(at, file.find('\0', at) - at) + ":" + file[at + 11] +
               std::to_string(static_cast<unsigned char>(file[at + 16])) + " ";
    total += static_cast<unsigned char>(file[at + 16]);
    EXPECT_EQ(file[at + 17], '\0');
  }
  EXPECT_EQ(columns,
            "CALLSIGN:C12 NAME:C25 CITY:C25 STATE:C5 COUNTRY:C24 SENT:C10 RECEIVED:C10 DATE:D8 TIME_ON:C8 "
            "TIME_OFF:C8 FREQUENCY:C9 MODE:C4 PWR:C4 QSLSENT:C1 QSLREC:C1 QSLMGR:C15 CQZONE:C5 COUNTY:C20 "
            "IOTA:C6 GRID:C6 TENTEN:C6 WPX:C4 DXCC:C8 TRACK:C12 INFO:C36 OPERATOR:C9 ");
  EXPECT_EQ(total, 282);
  EXPECT_EQ(prompts.messageTitles.back(), " Complete");
}

TEST_F(Dbase, ExportedQsosReadBackFieldForField) {
  QsoRecord full = qso("W1AW", "20230105", "123456");
  full.set(qso::timeOff, "1240");
  for (const auto& [field, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::name, "Hiram Percy"}, {qso::qth, "Newington"}, {qso::state, "CT"}, {qso::country, "United States"},
           {qso::reportSent, "599"}, {qso::reportRcvd, "579"}, {qso::power, "100"}, {qso::qslSent, "Y"},
           {qso::qslRcvd, "N"}, {qso::cqZone, "05"}, {qso::county, "Hartford"}, {qso::iota, "NA-001"},
           {qso::grid, "FN31pr"}, {qso::tenTen, "1234"}, {qso::wpxPrefix, "W1"}, {qso::dxccPrefix, "K"},
           {qso::trackField, "TRACKTEXT"}, {qso::infoField, "Thirty-six characters of info text."},
           {qso::operatorCall, "N0OP"}, {qso::qslVia, "K1MGR"}})
    full.set(field, value);
  QsoRecord deleted = qso("K2DEL", "20230106", "000100");
  deleted.setDeleted(true);
  writeLogbook("LOG", {full, deleted});
  EXPORTDBASE(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.DBF");
  const std::string file = folder.read("Import Export/OUT.DBF");
  ASSERT_EQ(file.size(), 865u + 2 * 282 + 2);
  EXPECT_EQ(u32(file, 4), 2u);
  EXPECT_EQ(file[865], ' ');
  EXPECT_EQ(file[865 + 282], '*');  // other programs read the deleted QSO as deleted
  EXPECT_EQ(file.substr(865 + 1 + 12 + 25 + 25 + 5 + 24 + 10 + 10 + 8, 16), "12:34:5612:40:  ");
  EXPECT_NE(prompts.messages.back().find(" QSOs exported: 2, of them deleted (marked \"*\"): 1"), std::string::npos);

  IMPORTDBASE(folder / "Import Export/OUT.DBF", folder / "Logs/BACK.LOG", 0);
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), 2u);
  // Every field the table's columns carry comes back, the QSL manager's and the
  // operator's too.
  for (qso::Field f : {qso::callsign, qso::name, qso::qth, qso::state, qso::country, qso::reportSent,
                       qso::reportRcvd, qso::qsoDate, qso::timeOn, qso::frequency, qso::mode, qso::power,
                       qso::qslSent, qso::qslRcvd, qso::qslVia, qso::cqZone, qso::county, qso::iota, qso::grid,
                       qso::tenTen, qso::wpxPrefix, qso::dxccPrefix, qso::trackField, qso::infoField,
                       qso::operatorCall, qso::noteNumber}) {
    EXPECT_EQ(back[0].get(f), full.get(f)) << static_cast<int>(f);
    EXPECT_EQ(back[1].get(f), deleted.get(f)) << static_cast<int>(f);
  }
  EXPECT_EQ(back[0].get(qso::timeOff), "124000");
  EXPECT_FALSE(back[0].isDeleted());
  EXPECT_TRUE(back[1].isDeleted());
}

// What a command prints; empty when it fails.
std::string printedBy(const std::string& command) {
  const zol::testing::CommandOutput out = zol::testing::runCommand(command);
  return out.ok ? out.text : std::string();
}

// The exported table as another program reads it (dbfread, of the Debian package
// python3-dbfread): the date of the export, the texts in their code page, the dates,
// and the deleted QSO among the deleted records.
TEST_F(Dbase, AnotherProgramReadsTheExportedTable) {
  const std::string python = "PYTHONIOENCODING=utf-8 /usr/bin/python3";
  if (printedBy(python + " -c 'import dbfread' 2>/dev/null && echo yes") != "yes\n")
    GTEST_SKIP() << "python3-dbfread is not installed: the table is not read by another program";
  QsoRecord live = qso("EA1XYZ", "20230105", "123456");
  live.set(qso::name, "Jos\x82");  // an e with its accent in code page 850
  live.set(qso::qth, "M\xA0laga");  // an a with its accent
  QsoRecord deleted = qso("K2DEL", "20230106", "000100");
  deleted.setDeleted(true);
  writeLogbook("LOG", {live, deleted});
  EXPORTDBASE(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.DBF");
  folder.write("read.py",
               "import sys, dbfread\n"
               "t = dbfread.DBF(sys.argv[1], load=True)\n"
               "print(t.date, t.encoding)\n"
               "for r in t.records: print('live', r['CALLSIGN'], r['NAME'], r['CITY'], r['DATE'], r['TIME_ON'])\n"
               "for r in t.deleted: print('deleted', r['CALLSIGN'], r['DATE'])\n");
  EXPECT_EQ(printedBy(python + " '" + folder / "read.py" + "' '" + folder / "Import Export/OUT.DBF" + "' 2>&1"),
            "2026-12-14 cp850\n"
            "live EA1XYZ Jos\u00e9 M\u00e1laga 2023-01-05 12:34:56\n"
            "deleted K2DEL 2023-01-06\n");
}

// A table that names the code page of its texts (a Windows program's, 1252) comes in with
// the letters it shows, in the logbook's code page; one that names none as it stands.
TEST_F(Dbase, TextsComeInFromTheCodePageTheTableNames) {
  const std::vector<Col> cols = {{"CALL", 'C', 10}, {"NAME", 'C', 10}};
  std::string windows = dbfTable(cols, {{"EA1XYZ", "Jos\xE9"}});
  windows[29] = 0x03;
  EXPECT_EQ(import(windows)[0].get(qso::name), "Jos\x82");
  std::string unnamed = dbfTable(cols, {{"EA1XYZ", "Jos\x82"}});
  EXPECT_EQ(import(unnamed)[0].get(qso::name), "Jos\x82");
}

TEST_F(Dbase, AnOldLayoutLogbookIsConvertedFirst) {
  logbook::OldQsoRecord old;
  old.set(logbook::oldqso::callsign, "W1AW");
  old.set(logbook::oldqso::band, "14.025");
  old.setSerial(logbook::oldqso::dateTime, DATETOSERIAL("20230105") + TIMETOSERIAL("123000"));
  old.setSerial(logbook::oldqso::timeOffSerial, DATETOSERIAL("20230105") + TIMETOSERIAL("123100"));
  old.setNoteNumber(0);
  const std::string image = old.write() + old.write() + old.write();  // 498 bytes: no whole QsoRecords
  folder.write("Logs/OLD.LOG", image);
  EXPORTDBASE(folder / "Logs/OLD.LOG", folder / "Import Export/OUT.DBF");
  EXPECT_EQ(folder.read("Logs/OLD.BAK"), image);
  EXPECT_EQ(folder.read("Logs/OLD.LOG").size(), 3 * QsoRecord::SIZE);
  const std::string file = folder.read("Import Export/OUT.DBF");
  ASSERT_EQ(file.size(), 865u + 3 * 282 + 2);
  EXPECT_EQ(file.substr(866, 12), "W1AW        ");
  EXPECT_EQ(file.substr(865 + 1 + 12 + 25 + 25 + 5 + 24 + 10 + 10, 16), "2023010512:30:00");
}

// An old record whose QSO Win-ZOL* would refuse the logbook for (a callsign that is not
// text) is left out of the conversion and named at once; the logbook the export leaves
// behind opens in Win-ZOL*, and the export takes its other QSOs.
TEST_F(Dbase, AnOldRecordThatIsNoQsoIsLeftOutOfTheConversionAndNamed) {
  std::string image;
  for (const char* call : {"W1AW", "DL\x9C" "1AB", "K1ABC"}) {
    logbook::OldQsoRecord old;
    old.set(logbook::oldqso::callsign, call);
    old.set(logbook::oldqso::band, "14.025");
    old.setSerial(logbook::oldqso::dateTime, DATETOSERIAL("20230105") + TIMETOSERIAL("123000"));
    old.setSerial(logbook::oldqso::timeOffSerial, DATETOSERIAL("20230105") + TIMETOSERIAL("123100"));
    image += old.write();
  }
  folder.write("Logs/OLD.LOG", image);
  EXPORTDBASE(folder / "Logs/OLD.LOG", folder / "Import Export/OUT.DBF");
  EXPECT_EQ(folder.read("Logs/OLD.BAK"), image);
  const std::string log = folder.read("Logs/OLD.LOG");
  ASSERT_EQ(log.size(), 2 * QsoRecord::SIZE);
  for (std::size_t at = 0; at < log.size(); at += QsoRecord::SIZE)
    EXPECT_TRUE(logbook::readsAsQso(std::string_view(log).substr(at, QsoRecord::SIZE)));
  ASSERT_GE(prompts.messages.size(), 2u) << ::testing::PrintToString(prompts.messages);
  EXPECT_NE(prompts.messages[0].find("1 record does not read as a QSO"), std::string::npos) << prompts.messages[0];
  EXPECT_NE(prompts.messages[0].find("record 2."), std::string::npos) << prompts.messages[0];
  EXPECT_NE(prompts.messages.back().find(" QSOs exported: 2"), std::string::npos) << prompts.messages.back();
  const std::string file = folder.read("Import Export/OUT.DBF");
  ASSERT_EQ(file.size(), 865u + 2 * 282 + 2);
  EXPECT_EQ(file.substr(866, 12), "W1AW        ");
  EXPECT_EQ(file.substr(866 + 282, 12), "K1ABC       ");
}

TEST_F(Dbase, AFailedConversionSaysSoAndReplacesNothing) {
  std::vector<QsoRecord> many(400, qso("W1AW"));
  writeLogbook("LOG", many);
  folder.write("Import Export/OUT.DBF", "the old table");
  onAFullDisk([&] { EXPORTDBASE(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.DBF"); });
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("Problem writing to file " + folder / "Import Export/OUT.DBF"), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty());  // no summary box
  EXPECT_EQ(folder.read("Import Export/OUT.DBF"), "the old table");

  std::vector<std::vector<std::string>> rows(400, {"W1AW"});
  folder.write("Import Export/IN.DBF", dbfTable({{"CALL", 'C', 10}}, rows));
  folder.write("Logs/NEW.LOG", "the old logbook");
  onAFullDisk([&] { IMPORTDBASE(folder / "Import Export/IN.DBF", folder / "Logs/NEW.LOG", 0); });
  ASSERT_EQ(prompts.errors.size(), 2u);
  EXPECT_NE(prompts.errors[1].find("Problem writing to file " + folder / "Logs/NEW.LOG"), std::string::npos);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(folder.read("Logs/NEW.LOG"), "the old logbook");
}

}  // namespace
}  // namespace zol::converter
