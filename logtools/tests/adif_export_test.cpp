/*
 * Tests the ADIF export. WRITEADIFHEADER writes the header, and the file is then reopened for
 * appending under a file number. WRITEADIFRECORD takes only that number and a running count, so
 * each QSO is first put into the logbook's file-slot buffer, and the call's result is checked
 * against Written and Failed. The fixture gives a plain CW QSO, a notes file opened for random
 * reads, and the text after the header. The tests cover a golden record, field mapping driven by
 * settings, refusals tallied in search, failed appends, and agreement with an external ADIF
 * parser, which are skipped when that parser is unavailable.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "common/fileio.h"
#include "common/msgbox.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "logtools/adif_export.h"
#include "logtools/state.h"
#include "shell/state.h"
#include "testsupport/adif_parser.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

constexpr int OUT_FILE = 40;

class AdifExportTest : public zol::testing::ProgramTest {
 protected:
  AdifExportTest() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    // Writing a file under Logs gives the folder before path points into it.
    folder.write("Logs/.keep", "");
    // The header test expects this name upper-cased with ".LOG" added: "FIELD DAY.LOG".
    logbook::book.LogName = "Field day";
    path = folder / "Logs/OUT.ADI";
  }
  void TearDown() override {
    // Closing every file number here keeps OUT_FILE or NOTES_FILE, opened by one test, from still
    // being open in the next.
    CLOSEALLFILES();
    ProgramTest::TearDown();
  }

  // Frequency "14.025.5" has two dots; the golden record shows it written as 14.0255 on 20m. A
  // noteNumber of "0" means no note, and time "1234" comes out as TIME_ON 123400.
  static QsoRecord qso(const std::string& call) {
    QsoRecord q;
    q.set(qso::callsign, call);
    q.set(qso::qsoDate, "20240312");
    q.set(qso::timeOn, "1234");
    q.set(qso::timeOff, "");
    q.set(qso::frequency, "14.025.5");
    q.setFullMode("CW");
    q.set(qso::noteNumber, "0");
    return q;
  }
  // The notes file of the export (note k is notes[k - 1]).
  void notes(const std::vector<NoteRecord>& list) {
    std::string bytes;
    for (const NoteRecord& n : list) bytes += n.write();
    folder.write("Logs/OUT.NOT", bytes);
    // A failed ASSERT here leaves only this helper, so the calling test carries on without the
    // notes.
    ASSERT_TRUE(OPENRANDOM(NOTES_FILE, folder / "Logs/OUT.NOT", NoteRecord::SIZE, false));
  }
  // Each QSO through WRITEADIFRECORD into a file begun by WRITEADIFHEADER; the file.
  std::string exportAll(const std::vector<QsoRecord>& qsos) {
    EXPECT_TRUE(WRITEADIFHEADER(path, "SEARCH results."));
    EXPECT_TRUE(OPENTEXT(OUT_FILE, path, fs::TextFile::Mode::Append));
    // The count starts at 1 for the first QSO; it is the number a refusal line shows, as in "QSO
    // #3".
    std::int32_t n = 0;
    for (const QsoRecord& q : qsos) {
      logbook::book.QsoBuffer[logbook::fileSlot] = q;
      const AdifAppend done = WRITEADIFRECORD(OUT_FILE, ++n);
      // After a failed append the rest are not tried; the file is still closed and read back.
      if (done == AdifAppend::Failed) break;
    }
    EXPECT_TRUE(CLOSEFILE(OUT_FILE));
    return folder.read("Logs/OUT.ADI");
  }
  // The records after the header.
  std::string records(const std::string& file) const { return file.substr(file.find("<EOH>\r\n\r\n") + 9); }

  std::string path;
};

TEST_F(AdifExportTest, HeaderNamesTheLogbookAndTheSubtitle) {
  shell::settings.DateFormatCode = 7;
  const std::string file = exportAll({});
  const std::vector<std::string> lines = [&] {
    std::vector<std::string> out;
    // The file ends with CRLF, so the last split lands exactly on size() and the loop stops
    // without an empty tail.
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t end = file.find("\r\n", at);
      out.push_back(file.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }();
  // A line of text first: a file that begins with "<" has no header for a strict reader.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "ADIF export of Win-ZOL* for Linux");
  EXPECT_EQ(lines[1], "<ADIF_VER:5>3.1.4");
  EXPECT_EQ(lines[2], "<ProgramID:8>Win-ZOL*");
  EXPECT_EQ(lines[3], "<ProgramVersion:4>1.00");
  EXPECT_EQ(lines[4], "");
  EXPECT_TRUE(std::regex_match(lines[5], std::regex(" Logbook source: FIELD DAY\\.LOG on \\S.*\\S  \\d\\d:\\d\\d:\\d\\d \\(local\\)")))
      << lines[5];
  // The subtitle is indented by 17 spaces.
  EXPECT_EQ(lines[6], std::string(17, ' ') + "SEARCH results.");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11], "<EOH>");
  EXPECT_EQ(lines[12], "");

  // An independent reader takes the header as one, and the QSO as the only record.
  std::string why;
  const std::string module = zol::testing::adifParser(why);
  // why holds the reason the parser could not be loaded; only the second half of this test needs
  // it.
  if (module.empty()) GTEST_SKIP() << why;
  const std::string withQso = exportAll({qso("W1AW")});
  const auto header = zol::testing::headerByAdifParser(module, path);
  // The parser's TEXT is everything before the first header tag, that is the opening line that
  // keeps the file from starting with "<".
  EXPECT_EQ(header.at("TEXT"), withQso.substr(0, withQso.find("\r\n<ADIF_VER")));
  EXPECT_EQ(header.at("ADIF_VER"), "3.1.4");
  EXPECT_EQ(header.at("PROGRAMID"), "Win-ZOL*");
  const auto records = zol::testing::parsedByAdifParser(module, path);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].at("CALL"), "W1AW");
  // The header fields must not leak into the first record.
  EXPECT_EQ(records[0].count("ADIF_VER"), 0u);
}

TEST_F(AdifExportTest, GoldenRecordOfAQsoWithEveryField) {
  logbook::book.TrackLabel = "TRACK";
  logbook::book.InfoLabel = "INFO";
  NoteRecord note;
  note.setLine(1, "Gr\x81\xE1 aus M\x81nchen");
  note.setLine(3, "third line");
  notes({note});
  QsoRecord q = qso("W1AW");
  q.set(qso::timeOff, "123530");
  q.set(qso::power, "100");
  q.set(qso::reportSent, "5-9");
  q.set(qso::reportRcvd, "579");
  q.set(qso::qslSent, "P");
  q.set(qso::qslRcvd, "");
  q.set(qso::qslVia, "K1XX");
  q.set(qso::lotwSent, "Y");
  q.set(qso::name, "Ren\x82 M\x81ller");
  q.set(qso::qth, "Newington");
  q.set(qso::state, "MA");
  q.set(qso::infoField, "Caf\x82 QSO");
  q.set(qso::trackField, "FISTS 123");
  q.set(qso::grid, "FN31pr");
  q.set(qso::county, "Hartford");
  q.set(qso::iota, "NA-001");
  q.set(qso::tenTen, "12345");
  q.set(qso::cqZone, "05");
  q.set(qso::wpxPrefix, "W1");
  q.set(qso::dxccPrefix, "K");
  q.set(qso::operatorCall, "K1ABC");
  q.set(qso::noteNumber, "1");
  const std::string r = records(exportAll({q}));
  EXPECT_EQ(r,
            "<CALL:4>W1AW <QSO_DATE:8:D>20240312 <TIME_ON:6>123400 <TIME_OFF:6>123530 \r\n"
            "<FREQ:7>14.0255 <BAND:3>20m <MODE:2>CW <TX_PWR:3>100 \r\n"
            "<RST_SENT:2>59 <RST_RCVD:3>579 <QSL_SENT:1>Q <QSL_RCVD:1>N <QSL_VIA:4>K1XX <APP_ZOL_RST_SENT:3>5-9 \r\n"
            "<LOTW_QSL_SENT:1>Y <LOTW_QSL_RCVD:1>N \r\n"
            "<NAME:11>Ren\xE9 M\xFCller <QTH:9>Newington <STATE:2>MA\r\n"
            "<COMMENT:8>Caf\xE9 QSO \r\n"
            "<NOTES:30>Gr\xFC\xDF aus M\xFCnchen \r\nthird line  \r\n"
            "<APP_ZOL_TRACK:9>FISTS 123 \r\n"
            "<GRIDSQUARE:6>FN31pr \r\n"
            "<CNTY:11>MA,Hartford \r\n"
            "<IOTA:6>NA-001 \r\n"
            "<TEN_TEN:5>12345 \r\n"
            "<FISTS:9>FISTS 123 \r\n"
            "<CQZ:2>05 \r\n"
            "<PFX:2>W1 \r\n"
            "<DXCC:3>291\r\n"
            "<OPERATOR:5>K1ABC \r\n"
            "<EOR>\r\n\r\n");
  // Counts records written, not QSOs passed in.
  EXPECT_EQ(search.AdifExportCount, 1);
}

// Two- or three-digit reports go to RST fields and others to STX/SRX_STRING; a TRACK value is
// added to the received serial as "001-MA".
TEST_F(AdifExportTest, ReportsStatesAndSatellites) {
  struct Case {
    const char* sent;
    const char* rcvd;
    const char* track;
    const char* reports;  // the report line as written
  };
  const std::vector<Case> cases = {
      {"59", "59", "", "<RST_SENT:2>59 <RST_RCVD:2>59 "},
      {"579", "579", "", "<RST_SENT:3>579 <RST_RCVD:3>579 "},
      {"5NN", "5NN", "", "<STX_STRING:3>5NN <SRX_STRING:3>5NN "},
      {"001", "001", "", "<STX_STRING:3>001 <SRX_STRING:3>001 "},
      {"001", "001", "MA", "<STX_STRING:3>001 <SRX_STRING:6>001-MA "},
      {"5-9", "5-9", "", "<RST_SENT:2>59 <RST_RCVD:2>59 "},
      {"12345", "12345", "", "<STX_STRING:5>12345 <SRX_STRING:5>12345 "},
  };
  std::vector<QsoRecord> qsos;
  for (const Case& c : cases) {
    QsoRecord q = qso("K1ABC");
    q.set(qso::reportSent, c.sent);
    q.set(qso::reportRcvd, c.rcvd);
    q.set(qso::trackField, c.track);
    qsos.push_back(q);
  }
  const std::string r = records(exportAll(qsos));
  std::size_t at = 0;
  for (const Case& c : cases) {
    at = r.find("<EOR>", at);
    const std::string record = r.substr(r.rfind("<CALL:", at), at - r.rfind("<CALL:", at));
    // Anchoring on the CRLF before and "<QSL_SENT:1>N" after makes the match cover the whole
    // report line.
    EXPECT_NE(record.find(std::string("\r\n") + c.reports + "<QSL_SENT:1>N"), std::string::npos)
        << c.sent << "/" << c.rcvd << "/" << c.track << "\n" << record;
    // Stepping past this <EOR> makes the next search find the next record's end.
    ++at;
  }

  QsoRecord ve = qso("VE3ABC"), us = qso("K1ABC"), three = qso("K2ABC");
  ve.set(qso::state, "ON");
  us.set(qso::state, "MA");
  // A two-letter state ON goes to VE_PROV and MA to STATE; the three-letter MAS is not written at
  // all.
  three.set(qso::state, "MAS");
  QsoRecord sat = qso("K1SAT"), stroke = qso("K2SAT");
  for (QsoRecord* q : {&sat, &stroke}) {
    q->setFullMode("SAT");
    q->set(qso::frequency, "145.920");
  }
  sat.set(qso::trackField, "AO-51 FM");
  // A space or a slash between satellite name and mode gives the same lines; 145.920 MHz falls in
  // 2m.
  stroke.set(qso::trackField, "AO-51/FM");
  const std::string more = records(exportAll({ve, us, three, sat, stroke}));
  EXPECT_NE(more.find("<VE_PROV:2>ON\r\n"), std::string::npos);
  EXPECT_NE(more.find("<STATE:2>MA\r\n"), std::string::npos);
  EXPECT_EQ(more.find("MAS"), std::string::npos);
  const std::string satLines =
      "<FREQ:7>145.920 <BAND:2>2m <MODE:2>FM <APP_ZOL_MODE:3>SAT \r\n<PROP_MODE:3>SAT <SAT_NAME:5>AO-51\r\n";
  EXPECT_NE(more.find("K1SAT"), std::string::npos);
  const std::size_t first = more.find(satLines);
  ASSERT_NE(first, std::string::npos) << more;
  // The second search starts after the first match, so both satellite QSOs must carry the lines.
  EXPECT_NE(more.find(satLines, first + 1), std::string::npos) << more;
}

// The TRACK field goes under the tag the operator chose, the INFO field as QSLMSG when the
// logbook labels it so (else as COMMENT), and a mode that names the propagation as PROP_MODE.
TEST_F(AdifExportTest, TrackTagQslMessageAndPropagation) {
  struct Case {
    const char* trackExportAs;
    const char* infoLabel;
    const char* mode;
    std::vector<std::string> written, notWritten;
  } cases[] = {
      {"", "INFO", "CW", {"<APP_ZOL_TRACK:4>GRP1 ", "<COMMENT:5>TNX 5"}, {"QSLMSG"}},
      {" SIG_INFO ", "QSLMSG TEXT", "CW", {"<SIG_INFO:4>GRP1 ", "<QSLMSG:5>TNX 5"}, {"COMMENT", "APP_ZOL_TRACK"}},
      {"", "INFO", "EME", {"<PROP_MODE:3>EME\r\n"}, {}},
      {"", "INFO", "ECHO", {"<PROP_MODE:3>ECH\r\n"}, {}},
      {"", "INFO", "MS", {"<PROP_MODE:2>MS\r\n"}, {}},
      {"", "INFO", "AUR", {"<PROP_MODE:3>AUR\r\n"}, {}},
  };
  for (const Case& c : cases) {
    // Both settings are set in every case, because they carry over from one iteration to the next.
    // A TrackExportAs with blanks around it, " SIG_INFO ", still gives the SIG_INFO tag, and EME,
    // ECHO, MS and AUR give PROP_MODE values EME, ECH, MS and AUR.
    shell::settings.TrackExportAs = c.trackExportAs;
    logbook::book.InfoLabel = c.infoLabel;
    QsoRecord q = qso("K1ABC");
    q.set(qso::trackField, "GRP1");
    q.set(qso::infoField, "TNX 5");
    q.setFullMode(c.mode);
    const std::string r = records(exportAll({q}));
    for (const std::string& text : c.written) EXPECT_NE(r.find(text), std::string::npos) << c.mode << "\n" << r;
    for (const std::string& text : c.notWritten) EXPECT_EQ(r.find(text), std::string::npos) << c.mode << "\n" << r;
  }
}

// A refused QSO is left out without a box of its own: the search's closing box names the
// reasons. The QSOs after it are written.
TEST_F(AdifExportTest, ARefusedQsoIsLeftOutAndCountedByItsReason) {
  QsoRecord twoLetters = qso("K1"), badDate = qso("K1"), noMode = qso("W1AW"), deleted = qso("K2DEL");
  badDate.set(qso::qsoDate, "2024");
  noMode.setFullMode("");
  deleted.setDeleted(true);
  // Both "K1" QSOs are refused, one for its two-letter call and one for its date as well.
  const std::string r = records(exportAll({twoLetters, badDate, noMode, deleted}));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(r.find("<CALL:2>K1"), std::string::npos);
  EXPECT_EQ(r.find("W1AW"), std::string::npos) << r;
  EXPECT_NE(r.find("K2DEL"), std::string::npos);  // the search itself passes over deleted QSOs
  // Only K2DEL is written: three refusals and one export.
  EXPECT_EQ(search.AdifExportCount, 1);
  EXPECT_EQ(search.adifRefusals.total(), 3);
  EXPECT_EQ(search.adifRefusals.text(),
            "1 without a callsign of 3 or more characters, 1 without a QSO date, 1 without a mode ADIF knows");
  // Line index 2 is the third refusal, and its "#3" is exportAll's running count.
  EXPECT_EQ(search.adifRefusals.lines().at(2), "QSO #3: W1AW on 20240312, freq. 14.025.5, mode (none): Mode (empty).");
  // A refusal leaves the cancel flag at 0; a failed append, tested below, sets it to -1.
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

TEST_F(AdifExportTest, AFailedAppendIsToldAndNotCounted) {
  // /dev/full takes the file's opening but no byte of it.
  ASSERT_TRUE(OPENTEXT(OUT_FILE, "/dev/full", fs::TextFile::Mode::Append));
  logbook::book.QsoBuffer[logbook::fileSlot] = qso("W1AW");
  AdifAppend done = AdifAppend::Written;
  std::int32_t n = 0;
  while (done == AdifAppend::Written && n < 100000) done = WRITEADIFRECORD(OUT_FILE, ++n);
  EXPECT_EQ(done, AdifAppend::Failed);
  // The failed record is not counted, so the count stays below the number of calls.
  EXPECT_LT(search.AdifExportCount, n);
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("The ADIF file is incomplete"), std::string::npos);
  // Nothing open under the number: the same.
  prompts.errors.clear();
  EXPECT_EQ(WRITEADIFRECORD(OUT_FILE + 1, 1), AdifAppend::Failed);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

// Beyond the external parser, the same file is read by parsedByOurReader and both results must
// match.
TEST_F(AdifExportTest, AnIndependentParserReadsTheSameFields) {
  std::string why;
  const std::string module = zol::testing::adifParser(why);
  if (module.empty()) GTEST_SKIP() << why;
  NoteRecord note;
  note.setLine(1, "Gr\x81\xE1 aus M\x81nchen");
  note.setLine(2, "60\xF8 N");
  notes({note});
  QsoRecord accents = qso("DL1ABC"), sat = qso("K1SAT"), contest = qso("W1AW");
  accents.set(qso::name, "J\x81rgen M\x94ller");
  accents.set(qso::qth, "K\x94ln");
  accents.set(qso::infoField, "\x85 bient\x93t");
  accents.set(qso::noteNumber, "1");
  sat.setFullMode("SAT");
  sat.set(qso::frequency, "435.300");
  sat.set(qso::trackField, "AO-51/FM");
  contest.set(qso::reportSent, "001");
  contest.set(qso::reportRcvd, "001");
  contest.set(qso::trackField, "MA");
  // The QSO has a W1 call, yet its state ON is expected as VE_PROV, so the field follows the state
  // value here.
  contest.set(qso::state, "ON");
  QsoRecord ft4 = qso("JA1XY"), c4fm = qso("W1ABC");
  ft4.setFullMode("FT4");
  c4fm.setFullMode("C4FM");
  c4fm.set(qso::frequency, "145.500");
  exportAll({accents, sat, contest, ft4, c4fm});

  const auto theirs = zol::testing::parsedByAdifParser(module, path);
  const auto ours = zol::testing::parsedByOurReader(folder.read("Logs/OUT.ADI"));
  ASSERT_EQ(theirs.size(), 5u);
  EXPECT_EQ(theirs, ours);
  EXPECT_EQ(theirs[0].at("NAME"), "J\xFCrgen M\xF6ller");
  EXPECT_EQ(theirs[0].at("QTH"), "K\xF6ln");
  EXPECT_EQ(theirs[0].at("COMMENT"), "\xE0 bient\xF4t");
  EXPECT_EQ(theirs[0].at("NOTES"), "Gr\xFC\xDF aus M\xFCnchen \r\n60\xB0 N ");
  EXPECT_EQ(theirs[1].at("SAT_NAME"), "AO-51");
  EXPECT_EQ(theirs[1].at("MODE"), "FM");
  EXPECT_EQ(theirs[1].at("BAND"), "70cm");
  EXPECT_EQ(theirs[2].at("SRX_STRING"), "001-MA");
  EXPECT_EQ(theirs[2].at("VE_PROV"), "ON");
  // FT4 and C4FM are written as a MODE with a SUBMODE: MFSK/FT4 and DIGITALVOICE/C4FM.
  EXPECT_EQ(theirs[3].at("MODE") + "/" + theirs[3].at("SUBMODE"), "MFSK/FT4");
  EXPECT_EQ(theirs[4].at("MODE") + "/" + theirs[4].at("SUBMODE"), "DIGITALVOICE/C4FM");
}

}  // namespace
}  // namespace zol::logtools
