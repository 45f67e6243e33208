#include "logtools/labelprinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "common/clipboard.h"
#include "common/ini.h"
#include "common/version.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/labeltext.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "platform/print/tests/pdf_text.h"
#include "platform/print/tests/private_cups.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

namespace sfs = std::filesystem;
using print::testing::pdfPages;
using print::testing::pdfPageSize;
using print::testing::pdfText;
using print::testing::runText;

QsoRecord makeQso(const std::string& call, const std::string& date, const std::string& track = "",
                  const std::string& sent = "", const std::string& rcvd = "N") {
  QsoRecord r;
  r.set(qso::qsoDate, date);
  r.set(qso::timeOn, "1234");
  r.set(qso::timeOff, "1234");
  r.set(qso::callsign, call);
  r.set(qso::frequency, "14.025");
  r.setFullMode("CW");
  r.set(qso::reportSent, "599");
  r.set(qso::reportRcvd, "579");
  r.set(qso::power, "100");
  r.set(qso::qslSent, sent);
  r.set(qso::qslRcvd, rcvd);
  r.set(qso::trackField, track);
  r.set(qso::operatorCall, "Q1OP");
  r.set(qso::noteNumber, "0");
  return r;
}

std::string withoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

std::vector<std::string> pagesOf(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t at = 0, ff;
  while ((ff = text.find('\f', at)) != std::string::npos) {
    pages.push_back(text.substr(at, ff - at));
    at = ff + 1;
  }
  return pages;
}

// A roll label of 3-1/2 x 1-1/8 inches at 300 dots per inch: the box, the rule under the
// callsign, three columns and six lines.
const char* const LAYOUT = R"([LABELSETUP]
PrinterName=TEST
LabelType=1
LabelOrientation=2
; the columns of the captions and the offsets of their values
Column1X=30
Column2X=330
Column3X=630
XOffset1=90
XOffset2=90
XOffset3=90
XOffset4=120
Line1Y=10
Line2Y=80
Line3Y=130
Line4Y=180
Line5Y=235
Line6Y=290
BoxX1=0
BoxY1=0
BoxX2=1000
BoxY2=320
BoxCorners=30
LineX1=0
LineY1=70
LineX2=1000
LineY2=70
FontName_Callsign=DejaVu Sans
FontSize_Callsign=14
FontAttr_Callsign=1
FontSize_QSODataLabels=8
FontSize_QSOData=8
FontSize_Comment=8
FontSize_PrintedBy=6
Text_QSLReceived=TNX for your card, 73 de %U
Text_QSLNotReceived=PSE QSL TNX
Text_Alternate=Station logbook
)";

class LabelPrinter : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::settings.MyCall = "Q1TEST";
    logtools::labelSettings.DedicatedLabelPrinter = "Roll";
    logtools::labelSettings.ManagerPrint = 0;
    folder.write("EQUIPMENT.INI", "; station gear\r\n[HOME]\r\nRIG=IC-7300\r\nANT=3 el. Yagi\r\n");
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
  std::string sentLetters() const {
    const std::string bytes = folder.read("Logs/TEST.LOG");
    std::string out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE) {
      const std::string sent = QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)).get(qso::qslSent);
      out += sent.empty() ? std::string("_") : sent;
    }
    return out;
  }
  // The x of the left edge of the first word that matches on a page (1 = the first), in
  // the printer's dots at 300 a inch.
  static double dotsFromLeft(const std::string& pdf, const std::string& word, int page = 1) {
    std::string boxes = runText("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                pdf + "' - 2>/dev/null");
    const std::regex re("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch m;
    return std::regex_search(boxes, m, re) ? std::stod(m[1]) / 72.0 * 300 : -1;
  }
  // The y of the top edge of the first word that matches on a page, in dots as above.
  static double dotsFromTop(const std::string& pdf, const std::string& word, int page = 1) {
    std::string boxes = runText("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                pdf + "' - 2>/dev/null");
    const std::regex re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch m;
    return std::regex_search(boxes, m, re) ? std::stod(m[1]) / 72.0 * 300 : -1;
  }
  std::string pdf() const { return folder / "Output/Win-ZOL_QSL_SWL_labels.pdf"; }
};

TEST_F(LabelPrinter, QslLabelsFromTheLayoutWithRigAndAntennaOfTheTrackCode) {
  folder.write("Roll.INI", LAYOUT);
  QsoRecord withManager = makeQso("Q2BB", "20240302", "PORTABLE");
  withManager.set(qso::qslVia, "Q9XYZ");
  withManager.setFullMode("FT8");
  openLog({makeQso("Q1AA", "20240301", "HOME", "", "Y"), withManager});
  logtools::labelSettings.ManagerPrint = -1;
  PRINTLABELS(1001);

  ASSERT_TRUE(sfs::exists(pdf())) << (prompts.errors.empty() ? "" : prompts.errors[0]);
  EXPECT_EQ(pdfPages(pdf()), 2);
  // Without a paper of a printer the page holds the layout: 1020 x 340 dots.
  EXPECT_EQ(pdfPageSize(pdf()), "245x82");
  const auto pages = pagesOf(pdfText(pdf()));
  ASSERT_EQ(pages.size(), 2u);
  const std::string one = withoutBlanks(pages[0]), two = withoutBlanks(pages[1]);
  EXPECT_NE(one.find("Q1AA"), std::string::npos) << pages[0];  // spaced letters, joined by the reader
  for (const char* text : {"ON:01-MAR-2024", "MODE:CW", "UTC:12:34", "MHz:14.025", "RST:599", "PWR:100W", "RIG:IC-7300",
                           "ANT:3el.Yagi", "TNXFORYOURCARD,73DEQ1OP", "Stationlogbook"})
    EXPECT_NE(one.find(text), std::string::npos) << text << "\n" << pages[0];
  // The second QSO's code has no section: RIG and ANT stay empty.
  EXPECT_NE(two.find("Q2BBVIAQ9XYZ"), std::string::npos) << pages[1];
  EXPECT_NE(two.find("PSEQSLTNX"), std::string::npos);
  EXPECT_NE(two.find("MODE:FT8"), std::string::npos) << pages[1];  // the mode as the logbook holds it
  EXPECT_NE(two.find("RIG:ANT:"), std::string::npos) << pages[1];
  EXPECT_EQ(two.find("IC-7300"), std::string::npos);
  // Dots become inches at the printer's 300 a inch.
  EXPECT_NEAR(dotsFromLeft(pdf(), "ON:"), 30, 3);
  EXPECT_NEAR(dotsFromLeft(pdf(), "MHz:"), 330, 3);
  EXPECT_NEAR(dotsFromLeft(pdf(), "599"), 720, 3);

  // The printer TEST sends nothing and says what the job was; no QSL SENT question.
  ASSERT_EQ(prompts.messageTitles.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], "PRINT ROUTINE ABORTED");
  EXPECT_EQ(prompts.messages[0], "Printername: TEST\\nzMethod/XQAddress: 1001 / 0");
  EXPECT_TRUE(prompts.questions.empty());
  for (std::int32_t n = 1; n <= 2; ++n) EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
}

// GearCodes writes its texts in UTF-8; a file from Windows holds Latin-1 letters, and one
// GearCodes changed holds both. Each text prints as its own bytes say, as GearCodes shows it.
TEST_F(LabelPrinter, RigAndAntennaPrintTheirLettersAsGearCodesShowsThem) {
  folder.write("EQUIPMENT.INI", "[PORTABLE]\r\nRIG=FT-817 f\xC3\xBCr SOTA\r\nANT=Dipol f\xFCr 40 m\r\n"
                                "[H\xC3\x9CTTE]\r\nRIG=IC-705\r\n");
  const struct {
    std::string track, rig, ant;
  } cases[] = {
      {"PORTABLE", "FT-817 f\u00FCr SOTA", "Dipol f\u00FCr 40 m"},
      {"portable", "FT-817 f\u00FCr SOTA", "Dipol f\u00FCr 40 m"},
      {"H\x9ATTE", "IC-705", ""},  // the TRACK field in the logbook's code page
      {"HOME", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(equipmentOf(c.track), std::make_pair(c.rig, c.ant)) << c.track;

  folder.write("Roll.INI", LAYOUT);
  openLog({makeQso("Q1AA", "20240301", "PORTABLE")});
  PRINTLABELS(1001);
  const std::string text = withoutBlanks(pdfText(pdf()));
  EXPECT_NE(text.find("RIG:FT-817f\u00FCrSOTA"), std::string::npos) << text;
  EXPECT_NE(text.find("ANT:Dipolf\u00FCr40m"), std::string::npos) << text;
}

TEST_F(LabelPrinter, MultiQsoLabelTakesTheDefaultGeometryWithoutItsSection) {
  folder.write("Roll.INI", LAYOUT);
  logtools::labelSettings.MultiQsoLabels = -1;
  logtools::labelSettings.WinZolOnLabels = -1;
  openLog({makeQso("Q3CC", "20240401"), makeQso("Q4DD", "20240402"), makeQso("Q3CC", "20240403"),
           makeQso("Q3CC", "20240404"), makeQso("Q3CC", "20240405")});
  PRINTLABELS(1001);
  ASSERT_TRUE(sfs::exists(pdf()));
  const auto pages = pagesOf(pdfText(pdf()));
  // Q3CC's first three QSOs share a label; Q4DD and Q3CC's fourth get one each.
  ASSERT_EQ(pages.size(), 3u) << pdfText(pdf());
  const std::string multi = withoutBlanks(pages[0]);
  EXPECT_NE(multi.find("DATEUTCMHzRSTMODE"), std::string::npos) << pages[0];
  for (const char* row : {"01-APR-202412:3414.025599CW", "03-APR-2024", "04-APR-2024"})
    EXPECT_NE(multi.find(row), std::string::npos) << row << "\n" << pages[0];
  EXPECT_EQ(multi.find("05-APR-2024"), std::string::npos);
  // No web address unless the operator set one.
  EXPECT_NE(multi.find(std::string("PrintedbyWin-ZOL*v.") + PROGRAM_VERSION + "73DEQ1OP"), std::string::npos) << pages[0];
  EXPECT_NE(withoutBlanks(pages[1]).find("Q4DD"), std::string::npos);
  EXPECT_NE(withoutBlanks(pages[2]).find("05-APR-2024"), std::string::npos);
  // The default columns of the multi-QSO label: 30, 310, 440, 650, 800 dots.
  EXPECT_NEAR(dotsFromLeft(pdf(), "DATE"), 30, 3);
  EXPECT_NEAR(dotsFromLeft(pdf(), "UTC"), 310, 3);
  EXPECT_NEAR(dotsFromLeft(pdf(), "RST"), 650, 3);
  EXPECT_NEAR(dotsFromLeft(pdf(), "MODE"), 800, 3);

  // The reader alone: a layout without the section has the default box and font.
  const LabelPrinterLayout layout = LabelPrinterLayout::read(IniDocument(LAYOUT));
  EXPECT_EQ(layout.multi.frame.boxX2, 980);
  EXPECT_EQ(layout.multi.frame.boxY2, 305);
  EXPECT_EQ(layout.multi.dataFont.name, "Arial");
  EXPECT_EQ(layout.multi.dataFont.size, 10);
}

TEST_F(LabelPrinter, ThePrintedByLineNamesAWebAddressOnlyWhenTheOperatorSetOne) {
  const std::string line = std::string("Printed by Win-ZOL* v. ") + PROGRAM_VERSION;
  EXPECT_EQ(labelPrintedByLine(), line);
  writeIni("[Labels]\r\nWebAddress=q1abc.example.net\r\n");
  EXPECT_EQ(labelPrintedByLine(), line + "   -   q1abc.example.net");
}

TEST_F(LabelPrinter, TestLabelSwlLabelAndAnUnknownPrinter) {
  folder.write("Roll.INI", LAYOUT);
  openLog({makeQso("Q5EE", "20240501", "HOME")});
  tools.AddressLabelsMode = 2;
  PRINTLABELS(1005);
  auto pages = pagesOf(pdfText(pdf()));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("TestCall VIA TestManager"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("+++ THIS IS A TEST LABEL ONLY +++"), std::string::npos);
  EXPECT_NE(withoutBlanks(pages[0]).find("RIG:FT-7"), std::string::npos);
  EXPECT_NE(pages[1].find("0000 SAMPLETOWN"), std::string::npos);

  tools.AddressLabelsMode = 0;
  logbook::READQSO(1);
  tools.swlCallsign = "Q-SWL-1";
  folder.write("Roll.INI", std::string(LAYOUT) + "Text_SWLCard=TNX SWL report\r\n");
  PRINTLABELS(1006);
  const std::string swl = pdfText(folder / "Output/Win-ZOL_QSL_SWL_label_-_Q5EE.pdf");
  EXPECT_NE(swl.find("To SWL: Q-SWL-1"), std::string::npos) << swl;
  EXPECT_NE(swl.find("Confirming my QSO with Q5EE"), std::string::npos);
  EXPECT_NE(swl.find("TNX SWL report"), std::string::npos);  // as the layout writes it
  EXPECT_TRUE(tools.swlCallsign.empty());

  const std::string layout = std::regex_replace(std::string(LAYOUT), std::regex("PrinterName=TEST"),
                                                "PrinterName=zol-no-such-printer");
  folder.write("Roll.INI", layout);
  {
    const print::testing::SilentScheduler silent;
    PRINTLABELS(1007);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Unable to look up printer zol-no-such-printer.\\nAborting print job.\\n"
                                 "No print service (CUPS) answers at " + silent.socket() + ".");
  }

  // The label of the last logged QSO (Ctrl-P) leaves the new QSO on the screen as it is.
  folder.write("Roll.INI", LAYOUT);
  logbook::screenQso() = makeQso("", "20240502", "", "P");
  PRINTLABELS(1007);
  EXPECT_NE(withoutBlanks(pdfText(folder / "Output/Win-ZOL_QSL_SWL_label_-_Q5EE.pdf")).find("Q5EE"), std::string::npos);
  EXPECT_EQ(logbook::screenQso().get(qso::qslSent), "P");
}

// The SWL label of a satellite QSO names the satellite in its "Confirming" line and keeps
// the caption of the mode, whose value is the satellite mode, as on the QSL label.
TEST_F(LabelPrinter, TheSwlLabelOfASatelliteQsoKeepsTheModeCaption) {
  folder.write("Roll.INI", LAYOUT);
  QsoRecord satellite = makeQso("Q5EE", "20240501", "AO-91 FM");
  satellite.setFullMode("SAT");
  openLog({satellite});
  logbook::READQSO(1);
  tools.swlCallsign = "Q-SWL-1";
  PRINTLABELS(1006);
  const std::string swl = withoutBlanks(pdfText(folder / "Output/Win-ZOL_QSL_SWL_label_-_Q5EE.pdf"));
  EXPECT_NE(swl.find("ConfirmingmyAO-91QSOwithQ5EE"), std::string::npos) << swl;
  EXPECT_NE(swl.find("MODE:FM"), std::string::npos) << swl;
  EXPECT_EQ(swl.find("AO-91:"), std::string::npos) << swl;
}

// The test label's sample address stands on the layout's lines 3 to 6; a station's
// address (the label box's) has its last two lines drawn up by 10 and 12 dots.
TEST_F(LabelPrinter, TheTestLabelsAddressStandsOnTheLayoutsLines) {
  folder.write("Roll.INI", LAYOUT);
  openLog({makeQso("Q5EE", "20240501", "HOME")});
  tools.AddressLabelsMode = 2;
  PRINTLABELS(1005);
  ASSERT_EQ(pdfPages(pdf()), 2);
  const double road = dotsFromTop(pdf(), "Example", 2);
  ASSERT_GT(road, 0);
  // Lines 3 to 6 of the layout: 130, 180, 235 and 290 dots.
  EXPECT_NEAR(dotsFromTop(pdf(), "Floor", 2) - road, 50, 2);
  EXPECT_NEAR(dotsFromTop(pdf(), "SAMPLETOWN", 2) - road, 105, 2);
  EXPECT_NEAR(dotsFromTop(pdf(), "SAMPLELAND", 2) - road, 160, 2);

  tools.AddressLabelsMode = 1;
  logbook::READQSO(1);
  lookup::result.addressLines = {"A. Station", "1 Example Road", "Second Floor", "0000 SAMPLETOWN", "SAMPLELAND"};
  prompts.type("1");  // one address label
  PRINTLABELS(1007);
  const std::string box = folder / "Output/Win-ZOL_address_label_s.pdf";
  ASSERT_TRUE(sfs::exists(box)) << (prompts.errors.empty() ? "" : prompts.errors[0]);
  const double boxRoad = dotsFromTop(box, "Example");
  ASSERT_GT(boxRoad, 0);
  EXPECT_NEAR(dotsFromTop(box, "SAMPLETOWN") - boxRoad, 95, 2);
  EXPECT_NEAR(dotsFromTop(box, "SAMPLELAND") - boxRoad, 148, 2);
}

TEST_F(LabelPrinter, TheLabelBoxOffersTheDedicatedPrinterAndAllWaitingQsosOfTheStation) {
  folder.write("TEST.INI", LAYOUT);
  logtools::labelSettings.DedicatedLabelPrinter = "Test";
  openLog({makeQso("Q6FF", "20240601", "", "P"), makeQso("Q7GG", "20240602", "", "P"), makeQso("Q6FF", "20240603", "", "N"),
           makeQso("Q6FF", "20240604", "", "P")});
  logbook::READQSO(1);
  std::string box;
  script->then([&] { box = shown(); });
  script->key("F2");
  prompts.answer(true);  // the dedicated printer
  prompts.answer(true);  // all of Q6FF's QSOs with QSL SENT "P"
  LABELFORCALL();
  EXPECT_NE(box.find("(TEST label printer available)"), std::string::npos) << box;
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0], "Print label(s) using dedicated label printer TEST");
  EXPECT_EQ(prompts.questions[1], "Using the TEST,\\nrather print ALL QSOs for Q6FF\\nhaving QSL SENT = P");
  const std::string pdf = folder / "Output/Win-ZOL_QSL_SWL_label_-_Q6FF.pdf";
  ASSERT_TRUE(sfs::exists(pdf));
  const auto pages = pagesOf(pdfText(pdf));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(withoutBlanks(pages[0]).find("01-JUN-2024"), std::string::npos);
  EXPECT_NE(withoutBlanks(pages[1]).find("04-JUN-2024"), std::string::npos);
  EXPECT_EQ(prompts.messages.back(), "Printername: TEST\\nzMethod/XQAddress: 1004 / 0");
  EXPECT_TRUE(tools.stationFilter.empty());
}

// The five address lines are one block: an address pasted fills its lines, Copy takes all
// five, Cut blanks them, and a right click opens no popup of the logging screen.
TEST_F(LabelPrinter, TheAddressIsPastedCopiedAndCutAsOneBlock) {
  openLog({makeQso("Q6FF", "20240601", "", "P")});
  logbook::READQSO(1);
  TEXTTOCLIPBOARD("John Smith\nPO Box 12\nSpringfield IL 62701\nUSA");
  std::string afterRightClick;
  script->key("Ctrl+V").key("Ctrl+C");
  script->mouse({7, 30, console::MouseAction::Release, console::BUTTON_RIGHT, 0});
  script->then([&] { afterRightClick = shown(); }).key("Esc");
  LABELFORCALL();
  const std::string address[] = {"John Smith", "PO Box 12", "Springfield IL 62701", "USA", ""};
  std::string joined;
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lookup::result.addressLines[i], PADRIGHT(address[i], 35)) << i;
    joined += (i ? "\n" : "") + PADRIGHT(address[i], 35);
  }
  std::string clip;
  ASSERT_EQ(TEXTFROMCLIPBOARD(clip), 1);
  EXPECT_EQ(clip, joined);
  EXPECT_EQ(afterRightClick.find("Save QSO in Logbook"), std::string::npos) << afterRightClick;

  lookup::result.addressLines = {PADRIGHT("Jane Doe", 35), PADRIGHT("Main St 1", 35), PADRIGHT("Town", 35), "", ""};
  std::string afterCut;
  script->key("Down").key("Ctrl+X").then([&] { afterCut = shown(); }).key("Esc");
  LABELFORCALL();
  for (const std::string& line : lookup::result.addressLines) EXPECT_EQ(line, std::string(35, ' '));
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(afterCut.substr(static_cast<std::size_t>((row - 1) * 81 + 23), 35), std::string(35, ' ')) << row;
  EXPECT_FALSE(shell::editor.lineBlock);
}

// A queue of the test's own cupsd for a roll-label printer that lists two papers.
class LabelPrinterQueue : public LabelPrinter {
 protected:
  void SetUp() override {
    LabelPrinter::SetUp();
    const std::string why = cupsd.start("zollabel");
    if (!why.empty()) GTEST_SKIP() << why;
  }
  print::testing::TemporaryCupsd cupsd;
};

TEST_F(LabelPrinterQueue, TheSetUpNamesPrinterAndPaperAndTheLabelsReachTheQueue) {
  // The layout without a printer: the first job sets it up.
  const std::string layout = std::regex_replace(std::string(LAYOUT), std::regex("(PrinterName|LabelType|LabelOrientation)=.*\n"), "");
  folder.write("Roll.INI", layout);
  openLog({makeQso("Q6FF", "20240601", "", "P"), makeQso("Q7GG", "20240602", "", "N"), makeQso("Q6FF", "20240603", "", "P")});

  // The set-up, stopped at the paper: the printer chosen stays written.
  prompts.choices = {1, 0};
  PRINTLABELS(1004);
  EXPECT_EQ(GETINI(folder / "Roll.INI", "LABELSETUP", "PrinterName", ""), "zollabel");
  EXPECT_EQ(GETINI(folder / "Roll.INI", "LABELSETUP", "LabelType", "<none>"), "<none>");
  ASSERT_EQ(prompts.choiceItems.size(), 2u);
  EXPECT_EQ(prompts.choiceItems[1].size(), 2u);
  EXPECT_EQ(prompts.choiceItems[1][1].substr(0, 4), "2 = ");
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_NE(prompts.messages[1].find(labelPrinterLayoutPath()), std::string::npos) << prompts.messages[1];
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors[0];

  // Again: the second paper, landscape; the labels of the QSOs waiting for a QSL go out.
  prompts.choices = {1, 2};
  prompts.answer(true);                    // landscape
  prompts.answer(true);                    // update QSL SENT
  prompts.type("S");                       // the letter for "P"
  PRINTLABELS(1004);
  EXPECT_EQ(GETINI(folder / "Roll.INI", "LABELSETUP", "LabelType", ""), "2");
  EXPECT_EQ(GETINI(folder / "Roll.INI", "LABELSETUP", "LabelOrientation", ""), "2");
  EXPECT_NE(folder.read("Roll.INI").find("; the columns of the captions"), std::string::npos);  // the file's own lines stay
  const std::string log = cupsd.waitForJob(1);
  ASSERT_NE(log.find("[Job 1] File of type application/pdf queued"), std::string::npos) << log;
  const std::string spooled = cupsd.spooled(1);
  EXPECT_EQ(pdfPages(spooled), 2);
  EXPECT_EQ(pdfPageSize(spooled), "288x153");  // the shipping label, turned
  const std::string text = withoutBlanks(pdfText(spooled));
  EXPECT_NE(text.find("Q6FF"), std::string::npos);
  EXPECT_EQ(text.find("Q7GG"), std::string::npos);
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[1], "Update logbook QSL SENT for PRINTED LABELS");
  EXPECT_EQ(sentLetters(), "SNS");

  // The QSO of the logging screen: its label, and QSL SENT "P" becomes "B" (bureau).
  QsoRecord last = makeQso("Q8HH", "20240604", "", "P");
  logbook::book.QsoBuffer[logbook::fileSlot] = last;
  logbook::screenQso() = last;
  tools.AddressLabelsMode = 0;
  PRINTLABELS(1007);
  ASSERT_NE(cupsd.waitForJob(2).find("[Job 2] File of type application/pdf queued"), std::string::npos);
  EXPECT_NE(withoutBlanks(pdfText(cupsd.spooled(2))).find("Q8HH"), std::string::npos);
  EXPECT_EQ(logbook::screenQso().get(qso::qslSent), "B");
  EXPECT_EQ(prompts.questions.size(), 2u);  // a single label asks nothing
}

// The label box's job of all the station's QSOs waiting for a card reloads the logbook and
// reads every QSO of it: the QSO being logged comes back from the box as it was typed,
// not with the fields of the logbook's last QSO.
TEST_F(LabelPrinterQueue, AllWaitingQsosOfTheStationLeaveTheQsoBeingLoggedAsItWas) {
  folder.write("Roll.INI", std::regex_replace(std::string(LAYOUT), std::regex("PrinterName=TEST\nLabelType=1"),
                                              "PrinterName=zollabel\nLabelType=2"));
  QsoRecord last = makeQso("VE3NR", "20240602", "", "N");
  last.set(qso::reportRcvd, "59");
  last.set(qso::operatorCall, "");
  openLog({makeQso("DL2XYZ", "20240601", "", "P"), last});
  QsoRecord typed = makeQso("DL2XYZ", "20240603");
  typed.set(qso::reportSent, "59");
  typed.set(qso::reportRcvd, "");
  typed.set(qso::qslVia, "Q9XYZ");
  logbook::book.QsoBuffer[logbook::fileSlot] = typed;
  script->key("F2");
  prompts.answer(true);  // the dedicated printer
  prompts.answer(true);  // all of DL2XYZ's QSOs with QSL SENT "P"
  prompts.answer(true);  // update QSL SENT
  prompts.type("S");
  LABELFORCALL();
  ASSERT_NE(cupsd.waitForJob(1).find("[Job 1] File of type application/pdf queued"), std::string::npos);
  EXPECT_EQ(sentLetters(), "SN");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].write(), typed.write());
}

}  // namespace
}  // namespace zol::logtools
