// FILE-ZOL on a real terminal, started from WIN-ZOL's File menu: an ADIF file and a LoTW
// report converted into the open logbook, and the logbook back into ADIF with the LoTW
// SENT marks written back; WIN-ZOL reopens and sorts the logbook afterwards. Skipped
// where tmux is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

using zol::testing::readFile;

class FileZol : public zol::testing::ProgramSession {
 protected:
  FileZol() : ProgramSession("zol-file-zol-e2e") {}

  void write(const stdfs::path& path, const std::string& bytes) {
    stdfs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Chooses the type of `row` (from the top of the list) and the file at `path`.
  void choose(int row, const std::string& caption, const stdfs::path& path) {
    keys("Home");
    for (int r = 3; r < row; ++r) keys("Down");
    keys("Enter");
    ASSERT_TRUE(waitForText(caption)) << screen();
    type(path.string());
    keys("Enter");
    ASSERT_TRUE(waitForText(caption, false)) << screen();
  }
  // The summary box, closed.
  void complete() {
    ASSERT_TRUE(waitForText("Log Conversion Complete!", true, 20000)) << screen();
    keys("Enter");
    ASSERT_TRUE(waitForText("Log Conversion Complete!", false)) << screen();
  }
  // An ADIF file into the logbook MYLOG, appended: the dialogue answered with notepads on,
  // no default letters and all entries.
  void importInto(const stdfs::path& file) {
    ASSERT_NO_FATAL_FAILURE(choose(17, "Select the logbook file to CONVERT", file));
    ASSERT_NO_FATAL_FAILURE(choose(9, "Enter the logbook file to CREATE", home / "Logs" / "MYLOG.LOG"));
    ASSERT_TRUE(waitForText("File Already Exists!")) << screen();
    keys("2");
    ASSERT_TRUE(waitForText("Hit <F1> to begin the conversion")) << screen();
    keys("F1");
    ASSERT_TRUE(waitForText("Enter (optional) INFO text:")) << screen();
    keys("Enter");
    ASSERT_TRUE(waitForText("Make NOTEPADS")) << screen();
    type("y");
    ASSERT_TRUE(waitForText("use default values")) << screen();
    type("n");
    ASSERT_TRUE(waitForText("Range of QSO numbers to convert")) << screen();
    keys("Enter");
  }
  std::string logbook() { return readFile(home / "Logs" / "MYLOG.LOG"); }
};

constexpr const char* ADIF_FILE =
    "Exported by another logger\r\n<ADIF_VER:5>2.2.7 <PROGRAMID:5>OTHER <EOH>\r\n"
    "<CALL:5>DL1AB <QSO_DATE:8:D>20230105 <TIME_ON:6>120000 <TIME_OFF:6>120500 <FREQ:6>14.025 <BAND:3>20m "
    "<MODE:2>CW <TX_PWR:3>100 <RST_SENT:3>599 <RST_RCVD:3>579 <QSL_SENT:1>Y <QSL_RCVD:1>N <QSL_VIA:5>DL0XX "
    "<NAME:6>J\xFCrgen <QTH:7>M\xFCnchen <COMMENT:12>Nice signal! <NOTES:17>first line\rsecond "
    "<GRIDSQUARE:6>JN58TD <IOTA:6>EU-001 <CQZ:2>14 <OPERATOR:5>Q1ABC <EOR>\r\n"
    "<CALL:4>W1AW <QSO_DATE:8:D>20230106 <TIME_ON:4>1300 <FREQ:7>145.920 <MODE:2>FM <PROP_MODE:3>SAT "
    "<SAT_NAME:5>AO-51 <STATE:2>CT <CNTY:11>CT,HARTFORD <EOR>\r\n";

constexpr const char* LOTW_REPORT =
    "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:1>1\n<eoh>\n"
    "<APP_LoTW_OWNCALL:5>Q1ABC\n<STATION_CALLSIGN:5>Q1ABC\n<CALL:6>JA1XYZ\n<BAND:3>40M\n<FREQ:8>7.02500\n"
    "<MODE:2>CW\n<QSO_DATE:8>20230104\n<TIME_ON:6>221500\n<QSL_RCVD:1>Y\n<DXCC:3>339\n<eor>\n<APP_LoTW_EOF>\n";

}  // namespace

TEST_F(FileZol, ConvertsFromAndToAdifFromTheFileMenu) {
  start(programCommand(home, ""));
  ASSERT_NO_FATAL_FAILURE(firstStart());
  write(home / "Import Export" / "OTHER.ADI", ADIF_FILE);
  write(home / "Import Export" / "REPORT.ADI", LOTW_REPORT);

  keys("M-f");
  ASSERT_TRUE(waitForText("Import/Export log")) << screen();
  keys("i");
  ASSERT_TRUE(waitForText("Step 1: Select which type of log")) << screen();
  EXPECT_NE(screen().find("ADIF Standard (LoTW)"), std::string::npos) << screen();

  // The ADIF file, then the LoTW report, into the open logbook.
  ASSERT_NO_FATAL_FAILURE(importInto(home / "Import Export" / "OTHER.ADI"));
  ASSERT_NO_FATAL_FAILURE(complete());
  ASSERT_NO_FATAL_FAILURE(importInto(home / "Import Export" / "REPORT.ADI"));
  ASSERT_TRUE(waitForText("OPERATOR CALLSIGN for LoTW")) << screen();
  keys("Enter");  // the own call filled in
  ASSERT_NO_FATAL_FAILURE(complete());
  EXPECT_EQ(logbook().size(), 3u * 292u);

  // The logbook back into ADIF, with the LoTW SENT marks written back.
  ASSERT_NO_FATAL_FAILURE(choose(9, "Select the logbook file to CONVERT", home / "Logs" / "MYLOG.LOG"));
  ASSERT_NO_FATAL_FAILURE(choose(17, "Enter the logbook file to CREATE", home / "Import Export" / "BACK.ADI"));
  ASSERT_TRUE(waitForText("Hit <F1> to begin the conversion")) << screen();
  keys("F1");
  ASSERT_TRUE(waitForText("Update LoTW SENT in LOGBOOK")) << screen();
  type("y");
  ASSERT_TRUE(waitForText("Range of QSO numbers to convert")) << screen();
  keys("Enter");
  ASSERT_NO_FATAL_FAILURE(complete());

  // Esc ends FILE-ZOL; WIN-ZOL opens the logbook again and sorts it, asking first whether
  // the dupe check takes the seconds.
  keys("Escape");
  ASSERT_TRUE(waitForText("Force HH:MM:SS time granularity")) << screen();
  type("n");
  ASSERT_TRUE(waitFor([&] { return logbook().substr(20, 6) == "JA1XYZ"; }, 15000)) << screen();
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  ASSERT_TRUE(waitForText("Logbook sort is finished.")) << screen();
  keys("Enter");
  // The last QSOs listed are the logbook's as it now stands, not as it was before.
  EXPECT_TRUE(waitForText("JA1XYZ")) << screen();
  const std::string log = logbook();
  ASSERT_EQ(log.size(), 3u * 292u);
  // Sorted by date: the LoTW QSO of the 4th first; every QSO now sent to LoTW.
  EXPECT_EQ(log.substr(20, 6), "JA1XYZ");
  EXPECT_EQ(log.substr(292 + 20, 5), "DL1AB");
  EXPECT_EQ(log.substr(2 * 292 + 20, 4), "W1AW");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(log[static_cast<std::size_t>(i) * 292 + 134], 'Y') << i;
  EXPECT_EQ(log[135], 'Y');  // LoTW confirmed the JA QSO

  // The round trip: what the two formats share came back as it went in.
  const std::string back = readFile(home / "Import Export" / "BACK.ADI");
  for (const char* field : {"<CALL:5>DL1AB ", "<QSO_DATE:8:D>20230105 ", "<TIME_ON:6>120000 ", "<TIME_OFF:6>120500 ",
                            "<FREQ:6>14.025 ", "<BAND:3>20m ", "<MODE:2>CW ", "<TX_PWR:3>100 ", "<RST_SENT:3>599 ",
                            "<RST_RCVD:3>579 ", "<QSL_SENT:1>Y ", "<QSL_RCVD:1>N ", "<QSL_VIA:5>DL0XX ",
                            "<NAME:6>J\xFCrgen ", "<QTH:7>M\xFCnchen ", "<COMMENT:12>Nice signal! ",
                            "<NOTES:20>first line \r\nsecond ", "<GRIDSQUARE:6>JN58TD ", "<IOTA:6>EU-001 ", "<CQZ:2>14 ",
                            "<DXCC:3>230", "<OPERATOR:5>Q1ABC ", "<CALL:4>W1AW ", "<PROP_MODE:3>SAT <SAT_NAME:5>AO-51",
                            "<MODE:2>FM ", "<STATE:2>CT", "<CNTY:11>CT,HARTFORD ", "<CALL:6>JA1XYZ ",
                            "<LOTW_QSL_SENT:1>Y <LOTW_QSL_RCVD:1>Y ", "<DXCC:3>339"})
    EXPECT_NE(back.find(field), std::string::npos) << field << "\n" << back;
}
