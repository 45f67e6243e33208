#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

#include "common/files.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/labels.h"
#include "logtools/labeltext.h"
#include "logtools/logtools.h"
#include "logtools/printjob.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "platform/console/headless.h"
#include "platform/print/tests/pdf_text.h"
#include "platform/print/tests/private_cups.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::logtools {
namespace {

using print::testing::pdfPages;
using print::testing::pdfText;
using print::testing::runText;
using print::testing::squeezed;

QsoRecord makeQso(const std::string& call, const std::string& date, const std::string& sent = "",
                  const std::string& rcvd = "N") {
  QsoRecord r;
  r.set(qso::qsoDate, date);
  r.set(qso::timeOn, "1200");
  r.set(qso::timeOff, "1200");
  r.set(qso::callsign, call);
  r.set(qso::frequency, "14.025");
  r.setFullMode("CW");
  r.set(qso::reportSent, "599");
  r.set(qso::reportRcvd, "579");
  r.set(qso::qslSent, sent);
  r.set(qso::qslRcvd, rcvd);
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  r.set(qso::noteNumber, "0");
  return r;
}

std::string withoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

class Printing : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::settings.PrintPreview = 0;  // no viewer in the tests
    shell::settings.MyCall = "Q1TEST";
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
  std::vector<QsoRecord> readLog() const {
    const std::string bytes = folder.read("Logs/TEST.LOG");
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  // The x of the left edge of the first word that matches, in inches.
  double leftOf(const std::string& pdf, const std::string& word) {
    const std::string boxes = runText("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    const std::regex re("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch m;
    return std::regex_search(boxes, m, re) ? std::stod(m[1]) / 72.0 : -1;
  }
};

TEST_F(Printing, PrintTxtPagesAtFormFeedsCutsLongLinesAndKeepsBoxCharacters) {
  std::string text = "\xDA\xC4\xC4\xBF DXCC RECORD\r\n";
  text += std::string(80, 'A') + "BBBBBBBBBBBBBBBBBBBB\r\n";  // 100 characters
  text += "end of page one\f\r\n";                            // a form feed after the text
  text += "top of page two\r\n";
  text += "\fstarts page three\r\n";                          // a form feed first
  text += "\f\r\n\r\n";                                         // nothing after it: no page
  folder.write("Output/PRINT.TXT", text);
  logtools::labelSettings.LastFont = "DejaVu Sans Mono";  // letters the reader joins into words
  PRINTTEXTFILE("DXCC Record");
  const std::string pdf = folder / "Output/DXCC_Record.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << (prompts.errors.empty() ? "" : prompts.errors[0]);
  EXPECT_EQ(pdfPages(pdf), 3);
  const std::string out = pdfText(pdf);
  const auto pages = [&] {
    std::vector<std::string> p;
    std::size_t at = 0, ff;
    while ((ff = out.find('\f', at)) != std::string::npos) {
      p.push_back(out.substr(at, ff - at));
      at = ff + 1;
    }
    return p;
  }();
  ASSERT_EQ(pages.size(), 3u) << out;
  EXPECT_NE(pages[0].find("\u250C\u2500\u2500\u2510 DXCC RECORD"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find(std::string(80, 'A') + "BBBBB"), std::string::npos);  // to column 85
  EXPECT_EQ(out.find("BBBBBB"), std::string::npos);  // beyond it
  EXPECT_NE(pages[0].find("end of page one"), std::string::npos);
  EXPECT_NE(pages[1].find("top of page two"), std::string::npos);
  EXPECT_NE(pages[2].find("starts page three"), std::string::npos);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find(pdf), std::string::npos);  // no printer: the PDF is kept and told
}

// PRINT.TXT prints in the printer font chosen in the print menu, at 10 points.
TEST_F(Printing, PrintTxtPrintsInThePrinterFont) {
  folder.write("Output/PRINT.TXT", "DXCC RECORD\r\n");
  for (const char* font : {"DejaVu Serif", "DejaVu Sans"}) {
    SCOPED_TRACE(font);
    logtools::labelSettings.LastFont = font;
    PRINTTEXTFILE("DXCC Record");
    const std::string pdf = folder / "Output/DXCC_Record.pdf";
    std::string name = font;
    std::erase(name, ' ');
    EXPECT_NE(runText("pdffonts '" + pdf + "' 2>/dev/null").find("+" + name + " "), std::string::npos)
        << runText("pdffonts '" + pdf + "'");
    // A line of the font at 10 points: DejaVu's ascent and descent are 1.164 of its size.
    const std::string boxes = runText("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(boxes, m, std::regex("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">DXCC</word>")))
        << boxes;
    EXPECT_NEAR(std::stod(m[2]) - std::stod(m[1]), 11.64, 0.2) << boxes;
  }
}

// The data terminal's capture ends its lines with CR alone: each is a line of its own.
TEST_F(Printing, PrintTxtLinesEndAtACarriageReturnAlone) {
  folder.write("Output/PRINT.TXT", "DX de W3LPL: 14000.7 OH2EE 2104Z\rDX de W3LPL: 14000.8 G4FFF 2104Z\r"
                                   "DX de W3LPL: 14000.9 VU2GG 2104Z\r");
  PRINTTEXTFILE("Printing from Data Terminal");
  // Each character stands at its own step: the reader may see a blank after a wide W.
  std::string out = pdfText(folder / "Output/Printing_from_Data_Terminal.pdf");
  std::erase(out, ' ');
  for (const char* spot : {"14000.7OH2EE", "14000.8G4FFF", "14000.9VU2GG"})
    EXPECT_NE(out.find(std::string("DXdeW3LPL:") + spot + "2104Z\n"), std::string::npos) << spot << "\n" << out;
}

// Esc during a report or a logbook printout discards the whole job.
TEST_F(Printing, EscDiscardsAReportOrALogPrintout) {
  folder.write("Output/PRINT.TXT", "WAS RECORD\r\nALABAMA\r\n");
  script->key("Esc");
  PRINTTEXTFILE("WAS Record");
  script->clearScript();
  openLog({makeQso("Q1AA", "20240115"), makeQso("Q2BB", "20240116")});
  prompts.type("Esc printout");
  prompts.type("1");
  script->key("Esc");
  PRINTLOG(1);
  script->clearScript();
  for (const auto& e : std::filesystem::directory_iterator(folder / "Output"))
    EXPECT_NE(e.path().extension(), ".pdf") << e.path();
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

TEST_F(Printing, NothingToPrintWithoutPrintTxt) {
  PRINTTEXTFILE("WAS Record");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Nothing to print!");
}

// A printer the scheduler does not have, or a scheduler that does not answer, stops the
// job before anything is written, and the box says which of the two it was.
TEST_F(Printing, APrinterCupsDoesNotKnowStopsTheJobAndSaysWhy) {
  ASSERT_TRUE(storeSetting(shell::settings.SettingsPath, "General", "Printer", "zol-no-such-queue"));
  folder.write("Output/PRINT.TXT", "report\r\n");
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "a scheduler without that queue" : "no scheduler");
    print::testing::TemporaryCupsd cupsd;
    std::optional<print::testing::SilentScheduler> silent;
    std::string want = "The printer zol-no-such-queue is not known to CUPS. Choose another";
    if (answers) {
      const std::string why = cupsd.start("zolother", false);
      if (!why.empty()) GTEST_SKIP() << why;
    } else {
      silent.emplace();
      want = "The printer zol-no-such-queue cannot be reached: no print service (CUPS) answers at " + silent->socket() + ".";
    }
    prompts = {};
    PRINTTEXTFILE("WAZ Record");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("DDOC Error Trying to Process File: PRINT.TXT"), std::string::npos);
    EXPECT_NE(prompts.messages[0].find(want), std::string::npos) << prompts.messages[0];
    EXPECT_FALSE(std::filesystem::exists(folder / "Output/WAZ_Record.pdf"));
  }
}

TEST_F(Printing, LogPrintoutPagesFootersAndMarginsByPaper) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 130; ++i) qsos.push_back(makeQso("Q" + std::to_string(i) + "AA", "20240115"));
  openLog(qsos);
  struct Case {
    std::int16_t paper;
    std::string firstPage;
    double left;
    bool counted;
  };
  for (const Case& c : {Case{55, "1", 0.5, true}, Case{50, "3", 0.75, false}}) {
    shell::settings.LabelPaperCode = c.paper;
    tools.DetailView = 0;
    prompts.type("My printout");
    prompts.type(c.firstPage);
    PRINTLOG(1);
    const std::string pdf = folder / "Output/My_printout.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const int pages = pdfPages(pdf);
    EXPECT_GE(pages, 2);
    // The log lines are placed a character at a time: the reader of the PDF may split
    // them into words, so they are compared without blanks.
    const std::string text = withoutBlanks(pdfText(pdf));
    EXPECT_NE(text.find("Myprintout"), std::string::npos);
    EXPECT_NE(text.find("Q129AA"), std::string::npos);
    const std::string lastFooter = "Page" + std::to_string(pages + (c.counted ? 0 : 2));
    if (c.counted) {
      EXPECT_NE(text.find("Page1of" + std::to_string(pages)), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find("Page3"), std::string::npos);
      EXPECT_EQ(text.find("of"), std::string::npos);
    }
    EXPECT_NE(text.find(lastFooter), std::string::npos) << lastFooter;
    EXPECT_NEAR(leftOf(pdf, "DATE"), c.left, 0.05) << "paper " << c.paper;
    std::filesystem::remove(pdf);
  }
}

TEST_F(Printing, DetailPrintoutAndCancelledTitlePrintsNothing) {
  openLog({makeQso("Q1AA", "20240115"), makeQso("Q2BB", "20240116")});
  tools.DetailView = -1;
  prompts.type("Detail");
  prompts.type("1");
  PRINTLOG(1);
  const std::string text = withoutBlanks(pdfText(folder / "Output/Detail.pdf"));
  EXPECT_NE(text.find("Q2BB"), std::string::npos) << text;
  EXPECT_NE(text.find("Page1of1"), std::string::npos);

  prompts.inputs.push_back(std::nullopt);  // the title box cancelled
  PRINTLOG(1);
  EXPECT_EQ(std::filesystem::directory_iterator(folder / "Output") != std::filesystem::directory_iterator(), true);
  EXPECT_FALSE(std::filesystem::exists(folder / "Output/Q1TEST_Logbook_Printout.pdf"));
}

// A printout or label job that finds no QSO to print sends no empty page to the printer.
TEST_F(Printing, AJobWithNoQsoToPrintSaysSoAndPrintsNothing) {
  openLog({makeQso("Q1AA", "20240115", "Y"), makeQso("Q2BB", "20240116", "Y")});
  auto printouts = [&] {
    int n = 0;
    if (std::filesystem::exists(folder / "Output"))
      for (const auto& e : std::filesystem::directory_iterator(folder / "Output")) n += e.path().extension() == ".pdf";
    return n;
  };
  prompts.type("Waiting cards");
  prompts.type("1");
  PRINTLOG(4);  // the QSOs with "P" in QSL SENT: none
  EXPECT_EQ(printouts(), 0);
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"Nothing to print!"});

  logtools::labelSettings.KeepCommentLine = -1;
  prompts.type("0");  // no labels skipped
  PRINTLABELS(4);
  EXPECT_EQ(printouts(), 0);
  EXPECT_EQ(prompts.errors, (std::vector<std::string>{"Nothing to print!", "Nothing to print!"}));
  EXPECT_TRUE(prompts.questions.empty());  // no QSL SENT update for labels never printed
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

// A long printout shows its progress, and a detail page keeps half an inch free for
// every QSO with a note on it.
TEST_F(Printing, DetailPrintoutShowsProgressAndEndsEarlierForNotedQsos) {
  std::vector<QsoRecord> qsos;
  std::string notes;
  for (int i = 1; i <= 60; ++i) {
    qsos.push_back(makeQso("Q" + std::to_string(i) + "NT", "20240115"));
    qsos.back().set(qso::noteNumber, std::to_string(i));
    NoteRecord note;
    note.setLine(1, "NOTE OF QSO " + std::to_string(i));
    notes += note.write();
  }
  folder.write("Logs/TEST.NOT", notes);
  openLog(qsos);
  tools.DetailView = -1;
  shell::settings.LabelPaperCode = 55;  // A4: the page ends at 10.25 inches
  prompts.type("Noted");
  prompts.type("1");
  const auto progress = watchScreenFor("Printing the logbook...");
  PRINTLOG(1);
  EXPECT_TRUE(*progress);
  const std::string pdf = folder / "Output/Noted.pdf";
  // Each noted QSO takes six lines (one inch) and half an inch of reserve: 9.5 inches of
  // page hold six of them, where ten would fit without the reserve.
  const std::string firstPage = runText("pdftotext -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
  std::size_t onPage = 0;
  for (std::size_t at = firstPage.find("NOTE OF QSO"); at != std::string::npos; at = firstPage.find("NOTE OF QSO", at + 1))
    ++onPage;
  EXPECT_EQ(onPage, 6u) << firstPage;
}

// The characters of a printout line stand 0.094 inch apart, 0.103 after an M or W that
// two blanks do not follow.
TEST_F(Printing, PrintCharsSpacesWideLettersUnlessTwoBlanksFollow) {
  print::Document doc("Chars", print::A4);
  doc.setFont(print::Font{.size = 2});  // small letters, so that the reader of the PDF keeps them apart
  PRINTCHARS(doc, "MW  XM", 1.0, 1.0);
  const std::string pdf = folder / "Output/Chars.pdf";
  std::filesystem::create_directories(folder / "Output");
  ASSERT_TRUE(doc.writePdf(pdf, nullptr));
  EXPECT_NEAR(leftOf(pdf, "M"), 1.0, 0.01);
  EXPECT_NEAR(leftOf(pdf, "W"), 1.103, 0.01);
  EXPECT_NEAR(leftOf(pdf, "X"), 1.103 + 3 * 0.094, 0.01);
}

// The address of a QSO is looked up under its manager only when QSL via names one: DIRECT,
// DCT and texts too short for a callsign mean the station's own address.
TEST(LabelTexts, TheManagerAnAddressIsLookedUpUnder) {
  for (const auto& [via, manager] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"DCT", ""}, {"dct", ""}, {"DIRECT", ""}, {"via DIRECT", ""}, {"W1", ""}, {" Q9XYZ ", "Q9XYZ"}}) {
    QsoRecord q;
    q.set(qso::callsign, "K1ABC");
    q.set(qso::qslVia, via);
    EXPECT_EQ(labelQslManager(q), manager) << via;
  }
}

TEST(LabelTexts, FrequencyModeAndCallsignLines) {
  EXPECT_EQ(labelFrequencyText("7.000"), "7.0");
  EXPECT_EQ(labelFrequencyText("14.025"), "14.025");
  // The ADIF name of the logged mode; USB and LSB stay, a mode ADIF does not name prints
  // as logged.
  for (const auto& [logged, shown] : std::vector<std::pair<std::string, std::string>>{
           {"USB", "USB"}, {"lsb", "LSB"}, {"CW", "CW"}, {"FT8 ", "FT8"}, {"C4FM", "C4FM"}, {"FSK", "RTTY"},
           {"CWR", "CW"}, {"BPSK", "PSK31"}, {"FT4", "FT4"}, {"PSK63", "PSK63"}, {"PHONE", "PHONE"}, {"SSB", "SSB"}})
    EXPECT_EQ(labelModeText(logged), shown) << logged;
  EXPECT_EQ(labelFrequencyText("14.025.30"), "14.025");
  QsoRecord q;
  q.set(qso::callsign, "Q1ABC");
  struct Case {
    std::string via;
    std::int16_t managerPrint;
    std::string line;
  };
  for (const Case& c : {Case{"dct", -1, "Q1ABC  (DCT)"}, Case{"Q9XYZ", -1, "Q1ABC  VIA  Q9XYZ"},
                        Case{"Q9XYZ", 0, "Q 1 A B C"}, Case{"", -1, "Q 1 A B C"}}) {
    q.set(qso::qslVia, c.via);
    logtools::labelSettings.ManagerPrint = c.managerPrint;
    EXPECT_EQ(labelCallsignLine(q, ""), c.line) << c.via;
  }
  shell::settings = shell::Settings{};
}

TEST_F(Printing, TheCommentListAndThePrinterListTakeTheEntryChosenAndACancel) {
  ASSERT_TRUE(storeSetting(shell::settings.SettingsPath, "Labels", "comment02", "TNX FER QSO"));
  prompts.choices = {3};  // [ADD A NEW ...], the default first comment, TNX FER QSO
  prompts.type("TNX FER NICE QSO");
  CHOOSEQSLCOMMENT(1);
  ASSERT_EQ(prompts.inputStarts.size(), 1u);
  EXPECT_EQ(prompts.inputStarts[0], "TNX FER QSO");
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Labels", "comment02", ""), "TNX FER NICE QSO");
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  prompts.choices = {0};  // cancelled
  CHOOSEQSLCOMMENT(1);
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  EXPECT_EQ(prompts.inputStarts.size(), 1u);
  shell::loop.cancelFlag = 0;

  // The printer list ends with keeping the PDF; a cancel keeps the printer there was.
  ASSERT_TRUE(storeSetting(shell::settings.SettingsPath, "General", "Printer", "zol-old-queue"));
  prompts.choices = {0};
  PRINTERSETUP();
  EXPECT_EQ(chosenPrinter(), "zol-old-queue");
  prompts.choices = {static_cast<int>(print::printers().size()) + 1};
  PRINTERSETUP();
  EXPECT_EQ(chosenPrinter(), "");
}

class Labels : public Printing {
 protected:
  void SetUp() override {
    Printing::SetUp();
    logtools::labelSettings.LabelStyle = 14;  // 30 labels on a Letter sheet
    logtools::labelSettings.KeepCommentLine = -1;
    logtools::labelSettings.LabelComment = "TNX QSO 73";
    // blank, N, P, Q with RCVD Y, Q with RCVD N, and a deleted QSO
    std::vector<QsoRecord> qsos = {makeQso("Q1AA", "20240101", ""),      makeQso("Q2BB", "20240102", "N"),
                                   makeQso("Q3CC", "20240103", "P"),     makeQso("Q4DD", "20240104", "Q", "Y"),
                                   makeQso("Q5EE", "20240105", "Q", "N"), makeQso("Q6FF", "20240106", "")};
    qsos[5].setDeleted(true);
    openLog(qsos);
  }
  std::string sentLetters() {
    std::string out;
    for (const auto& q : readLog()) out += q.get(qso::qslSent).empty() ? std::string("_") : q.get(qso::qslSent);
    return out;
  }
};

TEST_F(Labels, ALabelJobPrintsTheSheetAndUpdatesQslSent) {
  ASSERT_EQ(logtools::labelSettings.QslSentUpdate, "P");  // as a first run leaves it
  prompts.type("0");                        // no labels skipped
  prompts.answers.push_back(Answer::Yes);   // update QSL SENT
  prompts.type("b");                        // the letter for "P"
  PRINTLABELS(1);
  const std::string pdf = folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << (prompts.errors.empty() ? "" : prompts.errors[0]);
  const std::string text = squeezed(pdfText(pdf));
  // The callsign line spaces its letters; the reader of the PDF joins them again.
  for (const char* call : {"Q1AA", "Q2BB", "Q3CC", "Q4DD", "Q5EE"})
    EXPECT_NE(text.find(call), std::string::npos) << call << "\n" << text;
  EXPECT_EQ(text.find("Q6FF"), std::string::npos);  // deleted
  EXPECT_NE(text.find("TNX QSO 73"), std::string::npos);
  EXPECT_NE(text.find("MHz: 14.025"), std::string::npos);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Update logbook QSL SENT for PRINTED LABELS");
  // A stored "P" would change nothing: "S" is offered in its place.
  EXPECT_EQ(prompts.inputStarts.back(), "S");
  // Blank, "N" and "P" take the letter entered; "Q" becomes "Y" only with QSL RCVD "Y".
  EXPECT_EQ(sentLetters(), "BBBYQ_");
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Labels", "QSL Sent Update", ""), "B");
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_NE(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), 'P');
  EXPECT_FALSE(SplashBoxShown());  // the "Stand by..." box is gone again
}

// The update after a long label job lets the program's tick (the rig poll, the clock) go
// on while it writes the QSOs' letters.
TEST_F(Labels, TheQslSentUpdateOfManyQsosLetsTheTickGoOn) {
  constexpr std::int32_t LABELLED = 3000;
  openLog(std::vector<QsoRecord>(LABELLED, makeQso("Q1AA", "20240101", "P")));
  for (std::int32_t n = 1; n <= LABELLED; ++n) logbook::book.CallIndex[static_cast<std::size_t>(n)].setMark('P');
  // A console whose time is the clock's, as the program's is.
  class WallClock final : public console::HeadlessBackend {
    std::int64_t nowMs() override {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    }
  };
  console::install(std::make_unique<WallClock>());
  int ticks = 0;
  console::current().setTimer(1, [&] { ++ticks; });
  prompts.answers.push_back(Answer::Yes);
  prompts.type("S");
  std::int32_t first = 1;
  std::int16_t printType = 1;
  UPDATEQSLSENT(first, printType);
  console::current().setTimer(0, nullptr);
  EXPECT_EQ(sentLetters(), std::string(LABELLED, 'S'));
  EXPECT_GE(ticks, 2);
}

// A long job whose progress bar was drawn takes it down before the boxes that follow
// (here "Nothing to print!"): the screen under it is as it was before the job.
TEST_F(Printing, TheProgressBarOfALongJobIsTakenDown) {
  openLog(std::vector<QsoRecord>(120, makeQso("Q1AA", "20240101", "Y")));
  logtools::labelSettings.LabelStyle = 14;
  logtools::labelSettings.KeepCommentLine = -1;
  const struct {
    const char* what;
    std::function<void()> job;
  } jobs[] = {
      {"labels", [&] {
         prompts.type("0");  // no labels skipped
         PRINTLABELS(4);     // none has QSL SENT "P"
       }},
      {"logbook", [&] {
         prompts.type("Title");
         prompts.type("1");
         PRINTLOG(4);
       }},
  };
  for (const auto& j : jobs) {
    SCOPED_TRACE(j.what);
    prompts = {};
    MHPRNTNT("the logging screen under the bar", 17, 20, 7);
    const std::string before = shown();
    j.job();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Nothing to print!");
    EXPECT_EQ(shown(), before);
  }
}

// A comment's %N is the serial sent while the contest running gives serial numbers, the
// first name otherwise; the serial prints as a number.
TEST_F(Labels, TheCommentsNIsTheSerialSentWhileAContestGivesSerials) {
  QsoRecord q = makeQso("Q1AA", "20240101", "");
  q.set(qso::name, "JOHN SMITH");
  q.set(qso::serialSent, "0012");
  openLog({q});
  logtools::labelSettings.LabelComment = "TNX %N 73";
  struct Case { std::int16_t contest; std::int32_t serial; const char* comment; };
  for (const Case& c : {Case{0, 0, "TNX JOHN 73"}, Case{-1, 0, "TNX JOHN 73"}, Case{-1, 5, "TNX 12 73"}}) {
    SCOPED_TRACE(c.comment);
    shell::loop.contestMode = c.contest;
    contest::multipliers.NextSerial = c.serial;
    prompts.type("0");
    PRINTLABELS(1);
    const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
    EXPECT_NE(text.find(c.comment), std::string::npos) << text;
  }
}

// Esc ends a label job: the labels placed so far are printed, no further look-up or
// address label follows, and no QSL SENT changes.
TEST_F(Labels, EscPrintsTheLabelsPlacedAndUpdatesNothing) {
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] = -1;
  lookup::callbook.SamLibrary = FAKE_SAM_LIBRARY;
  for (const char* call : {"Q1AA", "Q2BB", "Q3CC", "Q4DD", "Q5EE"})
    folder.write(std::string("sam/") + call + ".rec", std::string(call) + " Born: 1961 Class: E\rOp " + call +
                                                         "\r12 Elm St\rHartford, CT 06101\r");
  ::setenv("ZOL_FAKE_SAM", (folder / "sam").c_str(), 1);
  const std::string before = folder.read("Logs/TEST.LOG");
  struct Case {
    std::int16_t addressFirst, addressMode;
    int checksBeforeEsc;  // the abort checks that find no key
    std::vector<std::string> printed, notPrinted;
  } cases[] = {
      // QSL labels only, one check a QSO: Esc at the third QSO's check.
      {0, 0, 2, {"Q1AA", "Q2BB", "Q3CC"}, {"Q4DD", "Op Q3CC"}},
      // Address first, checked before the address label and after the QSL label: Esc
      // after the second QSO's QSL label.
      {-1, 2, 3, {"Op Q1AA", "Op Q2BB", "Q2BB"}, {"Q3CC"}},
      // QSL label, check, address label: Esc after the second QSO's QSL label.
      {0, 2, 1, {"Op Q1AA", "Q2BB"}, {"Op Q2BB", "Q3CC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checksBeforeEsc);
    logtools::labelSettings.AddressLabelFirst = c.addressFirst;
    tools.AddressLabelsMode = c.addressMode;
    prompts.type("0");
    if (c.checksBeforeEsc > 0) script->pause(c.checksBeforeEsc);  // each check a millisecond
    script->key("Esc");
    PRINTLABELS(1);
    script->clearScript();
    const std::string pdf = folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = squeezed(pdfText(pdf));
    for (const std::string& shown : c.printed) EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const std::string& left : c.notPrinted) EXPECT_EQ(text.find(left), std::string::npos) << left << "\n" << text;
    EXPECT_TRUE(prompts.questions.empty());  // no QSL SENT update offered
    EXPECT_EQ(folder.read("Logs/TEST.LOG"), before);
    for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
    EXPECT_EQ(shell::loop.cancelFlag, 0);
    std::filesystem::remove(pdf);
  }
  ::unsetenv("ZOL_FAKE_SAM");
}

// The test page prints what the job would: deleted QSOs are left out, a station's QSOs
// share a multi-QSO label, and no mark stays behind.
TEST_F(Labels, TheTestPageShowsTheJobsLayoutWithoutDeletedQsos) {
  std::vector<QsoRecord> qsos = {makeQso("Q7GG", "20240201", "P"), makeQso("Q6FF", "20240202", "P"),
                                 makeQso("Q7GG", "20240203", "P"), makeQso("Q8HH", "20240204", "P")};
  qsos[1].setDeleted(true);
  openLog(qsos);
  logtools::labelSettings.MultiQsoLabels = -1;
  prompts.type("0");
  PRINTLABELS(5);
  const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
  EXPECT_EQ(text.find("DELETED"), std::string::npos) << text;
  EXPECT_NE(text.find("QSO DATE"), std::string::npos) << text;  // Q7GG's two QSOs on one label
  EXPECT_NE(text.find("Q8HH"), std::string::npos) << text;
  EXPECT_TRUE(prompts.questions.empty());
  for (std::int32_t n = 1; n <= 4; ++n) EXPECT_EQ(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), ' ');
}

TEST_F(Labels, ALongJobShowsItsProgress) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 60; ++i) qsos.push_back(makeQso("Q" + std::to_string(i) + "AA", "20240115"));
  openLog(qsos);
  prompts.type("0");
  const auto progress = watchScreenFor("Printing labels...");
  PRINTLABELS(1);
  EXPECT_TRUE(*progress);
}

// Multi-QSO labels gather a station's QSOs; a satellite QSO ends the gathering, and each
// QSO gathered until then still gets its own label before its QSL SENT changes.
TEST_F(Labels, QsosGatheredBeforeASatelliteQsoStillGetTheirLabels) {
  std::vector<QsoRecord> qsos = {makeQso("Q7GG", "20240201", "P"), makeQso("Q7GG", "20240202", "P"),
                                 makeQso("Q7GG", "20240203", "P"), makeQso("Q8HH", "20240204", "P"),
                                 makeQso("Q8HH", "20240205", "P")};
  qsos[1].setFullMode("SSB");
  qsos[2].setFullMode("SAT");
  openLog(qsos);
  logtools::labelSettings.MultiQsoLabels = -1;
  prompts.type("0");
  prompts.answers.push_back(Answer::Yes);
  prompts.type("S");
  PRINTLABELS(4);  // the QSOs waiting for a QSL
  const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Q7GG"), 3u) << text;  // three labels of their own
  EXPECT_EQ(count("Q8HH"), 1u) << text;  // one label of two QSOs
  EXPECT_EQ(sentLetters(), "SSSSS");
}

// With multi-QSO and address labels, a station's QSOs share one QSL label and the station
// gets one address label: the QSOs the multi-QSO label took get no label of their own.
TEST_F(Labels, QsosOnAMultiQsoLabelGetNoAddressLabelOfTheirOwn) {
  openLog({makeQso("Q3CC", "20240301", "P"), makeQso("Q3CC", "20240302", "P"), makeQso("Q3CC", "20240303", "P")});
  logtools::labelSettings.MultiQsoLabels = -1;
  logtools::labelSettings.AddressLabelFirst = 0;
  tools.AddressLabelsMode = 2;
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] = -1;
  lookup::callbook.SamLibrary = FAKE_SAM_LIBRARY;
  folder.write("sam/Q3CC.rec", "Q3CC Born: 1961 Class: E\rAvery Quill\r12 Elm St\rHartford, CT 06101\r");
  ::setenv("ZOL_FAKE_SAM", (folder / "sam").c_str(), 1);
  prompts.type("0");
  prompts.answers.push_back(Answer::No);  // no QSL SENT update
  PRINTLABELS(4);
  ::unsetenv("ZOL_FAKE_SAM");
  const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("12 Elm St"), 1u) << text;
  EXPECT_EQ(count("01-MAR-2024"), 1u) << text;  // the QSOs once, on the multi-QSO label
  EXPECT_EQ(count("03-MAR-2024"), 1u) << text;
}

// The address labels of a job look up logged QSOs (or their managers): nothing of what
// they find is left for the QSO on the logging screen to take over.
TEST_F(Labels, AddressLabelsOfAJobLeaveNoLookUpForTheScreen) {
  QsoRecord managed = makeQso("Q3CC", "20240301", "P");
  managed.set(qso::qslVia, "Q9XYZ");
  openLog({managed});
  tools.AddressLabelsMode = 1;
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] = -1;
  lookup::callbook.SamLibrary = FAKE_SAM_LIBRARY;
  folder.write("sam/Q9XYZ.rec", "Q9XYZ Born: 1961 Class: E\rMorgan Manager\r9 Oak Rd\rBoston, MA 02101\r");
  ::setenv("ZOL_FAKE_SAM", (folder / "sam").c_str(), 1);
  prompts.type("0");
  PRINTLABELS(1);
  ::unsetenv("ZOL_FAKE_SAM");
  const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
  EXPECT_NE(text.find("9 Oak Rd"), std::string::npos) << text;
  EXPECT_EQ(lookup::result.found, -1);
  EXPECT_TRUE(lookup::result.forQslManager);
  EXPECT_FALSE(lookup::result.pending);
}

// A login box of the address look-ups cancelled ends that look-up, not the job: the
// labels printed are offered for the QSL SENT update all the same.
TEST_F(Labels, ALoginCancelledInTheAddressLookUpsIsNoCancelOfTheJob) {
  openLog({makeQso("Q1AA", "20240101", "")});
  tools.AddressLabelsMode = 2;
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMQTH] = -1;
  lookup::callbook.HamQthUser.clear();
  lookup::callbook.HamQthPassword.clear();
  prompts.type("0");       // no labels skipped
  prompts.cancelInput();   // the look-up's login box
  prompts.answers.push_back(Answer::Yes);  // update QSL SENT
  prompts.type("B");
  PRINTLABELS(1);
  EXPECT_EQ(prompts.maskedTitles.size(), 1u);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Update logbook QSL SENT for PRINTED LABELS");
  EXPECT_EQ(sentLetters(), "B");
}

// The page of a single label (and the CUSTOM sheet) is the one DDOCML.INI gives for the
// label type, with the defaults where it gives none; a single label is one page.
TEST_F(Labels, SingleLabelAndCustomPagesComeFromDdocmlIni) {
  struct Case {
    std::int16_t type;
    bool landscape;
    const char* ddocml;
    const char* pdf;
    const char* pageSize;  // points
    int pages;
  } cases[] = {
      {1, false, "", "Avery_4010", "277x72", 5},
      {1, false, "[Avery 4010]\r\npagewidth=4.5\r\npageheight=1.25\r\n", "Avery_4010", "324x90", 5},
      {1, true, "[Seiko]\r\npagewidth=1.1\r\npageheight=3.5\r\n", "Seiko", "252x79", 5},
      {17, false, "[Envelope #10]\r\npagewidth=9\r\npageheight=4\r\n", "Envelope_10", "648x288", 5},
      {19, false, "[CUSTOM]\r\npagewidth=6\r\npageheight=4\r\nacross=1\r\ndown=2\r\nlabelwidth=5\r\nlabelheight=2\r\n",
       "Custom", "432x288", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ddocml);
    logtools::labelSettings.LabelStyle = c.type;
    logtools::labelSettings.LandscapeLabels = c.landscape ? -1 : 0;
    folder.write("DDOCML.INI", c.ddocml);
    if (c.type == 19) prompts.type("0");     // a sheet: no labels skipped
    prompts.answers.push_back(Answer::No);  // no QSL SENT update
    PRINTLABELS(1);
    const std::string pdf = folder / ("Output/Win-ZOL_Label_Printing_" + std::string(c.pdf) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << (prompts.errors.empty() ? "" : prompts.errors[0]);
    EXPECT_EQ(print::testing::pdfPageSize(pdf), c.pageSize);
    EXPECT_EQ(pdfPages(pdf), c.pages);
    EXPECT_NE(squeezed(pdfText(pdf)).find("MHz: 14.025"), std::string::npos);  // the text is on the page
    std::filesystem::remove(pdf);
  }
  // The shipped file says what the program has without it.
  std::filesystem::copy_file(std::string(ZOL_SOURCE_DIR) + "/data/DDOCML.INI", folder / "DDOCML.INI",
                             std::filesystem::copy_options::overwrite_existing);
  logtools::labelSettings.LandscapeLabels = 0;
  for (const int type : {1, 2, 16, 17, 18, 19}) {
    const print::LabelSheet shipped = labelSheetOf(type), builtIn = print::labelSheet(type, print::A4);
    EXPECT_EQ(shipped.paper.width, builtIn.paper.width) << type;
    EXPECT_EQ(shipped.paper.height, builtIn.paper.height) << type;
    EXPECT_EQ(shipped.perSheet(), builtIn.perSheet()) << type;
    EXPECT_EQ(shipped.labelWidth, builtIn.labelWidth) << type;
  }
}

// A sheet that DDOCML.INI does not define as the label type needs (the CUSTOM sheet is the
// file's alone; a measure or count given must be one) is told with the file and the
// label name, and nothing is printed on another sheet, written or marked as sent.
TEST_F(Labels, ASheetDdocmlIniDoesNotDefineIsToldAndNothingIsPrinted) {
  const std::string shipped = [] {
    std::ifstream in(std::string(ZOL_SOURCE_DIR) + "/data/DDOCML.INI", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const std::string withoutCustom = shipped.substr(0, shipped.find("; CUSTOM"));
  ASSERT_NE(withoutCustom.find("[Envelope C6]"), std::string::npos);
  ASSERT_EQ(withoutCustom.find("[CUSTOM]"), std::string::npos);
  struct Case {
    std::int16_t type;
    bool landscape;
    const char* ddocml;  // nullptr: no file
    const char* name;
    const char* why;
  } cases[] = {
      {19, false, nullptr, "CUSTOM", "There is no such file."},
      {19, false, withoutCustom.c_str(), "CUSTOM", "The file describes no label [CUSTOM]."},
      {19, false, "[CUSTOM]\r\nacross=2\r\nlabelwidth=4\r\nlabelheight=2\r\n", "CUSTOM", "[CUSTOM] gives no down."},
      {19, false, "[custom]\r\nacross=two\r\ndown=5\r\nlabelwidth=4\r\nlabelheight=2\r\n", "CUSTOM",
       "[CUSTOM] gives across=two, which is no count of labels from 1 to 50."},
      {19, false, "[CUSTOM]\r\nacross=2\r\ndown=5\r\nlabelwidth=4\r\nlabelheight=2\r\npagewidth=0\r\n", "CUSTOM",
       "[CUSTOM] gives pagewidth=0, which is no measure from 0.5 to 50 inches."},
      {17, false, "[Envelope #10]\r\npagewidth=9,5\r\npageheight=4.125\r\n", "Envelope #10",
       "[Envelope #10] gives pagewidth=9,5, which is no measure from 0.5 to 50 inches."},
      {1, true, "[Seiko]\r\npagewidth=3.85\r\npageheight=1 in\r\n", "Seiko",
       "[Seiko] gives pageheight=1 in, which is no measure from 0.5 to 50 inches."},
      // A style no menu item sets, as one written by hand.
      {20, false, shipped.c_str(), "", "There is no label type 20: choose one in Label Setup (Size)."},
      {23, false, shipped.c_str(), "", "There is no label type 23: choose one in Label Setup (Size)."},
      {-1, false, shipped.c_str(), "", "There is no label type -1: choose one in Label Setup (Size)."},
  };
  const std::string log = folder.read("Logs/TEST.LOG");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.ddocml ? c.ddocml : "(no file)"));
    logtools::labelSettings.LabelStyle = c.type;
    logtools::labelSettings.LandscapeLabels = c.landscape ? -1 : 0;
    std::filesystem::remove(folder / "DDOCML.INI");
    if (c.ddocml) folder.write("DDOCML.INI", c.ddocml);
    prompts.errors.clear();
    prompts.questions.clear();
    if (c.type != 1 && c.type != 17) prompts.type("0");  // a sheet: no labels skipped
    PRINTLABELS(1);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], "Error initializing " + (folder / "DDOCML.INI") + " Type: " + c.name + "\\n" + c.why);
    EXPECT_TRUE(prompts.questions.empty());  // no QSL SENT update
    EXPECT_FALSE(std::filesystem::exists(folder / "Output") && !std::filesystem::is_empty(folder / "Output"));
    EXPECT_EQ(folder.read("Logs/TEST.LOG"), log);
    for (std::int32_t n = 1; n <= 5; ++n) EXPECT_NE(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), 'P');
  }
  // The shipped file defines the CUSTOM sheet.
  folder.write("DDOCML.INI", shipped);
  logtools::labelSettings.LandscapeLabels = 0;
  std::string why = "not asked";
  EXPECT_TRUE(labelSheetDefined(19, &why));
  EXPECT_EQ(why, "");
}

TEST_F(Labels, EscInTheQuestionOrAJobThatCannotStartChangesNoRecord) {
  const std::string before = folder.read("Logs/TEST.LOG");
  prompts.type("0");
  prompts.answers.push_back(Answer::Cancel);
  PRINTLABELS(1);
  EXPECT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), before);

  ASSERT_TRUE(storeSetting(shell::settings.SettingsPath, "General", "Printer", "zol-no-such-queue"));
  prompts.type("0");
  prompts.answers.push_back(Answer::Yes);
  {
    const print::testing::SilentScheduler silent;
    PRINTLABELS(1);
  }
  EXPECT_EQ(prompts.questions.size(), 1u);  // not asked again
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("zol-no-such-queue cannot be reached"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(folder.read("Logs/TEST.LOG"), before);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_NE(logbook::book.CallIndex[static_cast<std::size_t>(n)].mark(), 'P');
}

// The label box looks the address up under the QSL manager (named above the address)
// unless the card goes direct; F1 with fewer than three address lines prints nothing.
TEST_F(Labels, TheLabelBoxLooksUpTheManagerUnlessTheCardGoesDirect) {
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] = -1;
  lookup::callbook.SamLibrary = FAKE_SAM_LIBRARY;
  // A name and no street: the third address line stays empty.
  folder.write("sam/Q5EE.rec", "Q5EE Born: 1961 Class: E\rOp Q5EE\r");
  folder.write("sam/Q9XYZ.rec", "Q9XYZ Born: 1961 Class: E\rMgr Q9XYZ\r");
  ::setenv("ZOL_FAKE_SAM", (folder / "sam").c_str(), 1);
  struct Case {
    std::string via, managerRow, nameLine;
  } cases[] = {{"Q9XYZ", " QSL Mgr: Q9XYZ", "Mgr Q9XYZ"}, {"DIRECT", "", "Op Q5EE"}, {"dct", "", "Op Q5EE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.via);
    logbook::READQSO(5);
    logbook::slotQso(logbook::fileSlot).set(qso::qslVia, c.via);
    std::string managerRow, nameLine;
    // The look-up looks at the keys too: the box is read once its lines are drawn, and
    // only then do the keys follow.
    std::function<void()> readBox = [&] {
      script->clearScript();
      if (TRIM(text(12, 25, 36)).empty()) {
        script->then(readBox);
        return;
      }
      managerRow = TRIM(text(4, 17, 48));
      nameLine = TRIM(text(6, 24, 35));
      script->key("F1").key("Esc");  // two address lines only: F1 does nothing
    };
    script->then(readBox);
    LABELFORCALL();
    EXPECT_TRUE(script->scriptDone());
    EXPECT_EQ(managerRow, TRIM(c.managerRow));
    EXPECT_EQ(nameLine, c.nameLine);
    EXPECT_EQ(logbook::slotQso(logbook::fileSlot).get(qso::callsign), "Q5EE");
  }
  ::unsetenv("ZOL_FAKE_SAM");
  EXPECT_FALSE(std::filesystem::exists(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
}

// The QSL label of a logged QSO that is being edited, printed from the label box, offers
// the QSL SENT update of that QSO; the QSO on the screen takes the new letter too.
TEST_F(Labels, TheLabelBoxsQslLabelOfAnEditedQsoUpdatesItsQslSent) {
  shell::qsoEdit.editByNumber = -1;
  shell::qsoEdit.editQsoNumber = 3;  // Q3CC, QSL SENT "P"
  logbook::READQSO(3);
  logbook::slotQso(logbook::fileSlot).set(qso::name, "EDITED");  // an edit not saved yet
  lookup::state.labelMode = true;
  tools.AddressLabelsMode = 0;
  prompts.type("0");  // no labels skipped
  prompts.answers.push_back(Answer::Yes);
  prompts.type("B");
  PRINTLABELS(7);
  lookup::state.labelMode = false;
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Update logbook QSL SENT for PRINTED LABELS");
  EXPECT_EQ(sentLetters(), "_NBQQ_");
  EXPECT_EQ(logbook::slotQso(logbook::fileSlot).get(qso::qslSent), "B");
  EXPECT_EQ(logbook::slotQso(logbook::fileSlot).get(qso::name), "EDITED");
  EXPECT_EQ(logbook::book.CallIndex[3].mark(), '*');
}

// The box asks only for a callsign: a QSO with no report sent yet is told so, and F2 and
// F3 print its QSL or SWL label all the same.
TEST_F(Labels, TheLabelBoxPrintsTheLabelsOfAQsoWithoutAReportSent) {
  const std::string pdf = folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf";
  struct Case {
    const char* key;
    std::string swl, printed;
  } cases[] = {{"F2", "", "MHz: 14.025"}, {"F3", "Q9SWL", "Confirming my QSO with: Q1AA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove(pdf);
    logbook::READQSO(1);
    logbook::slotQso(logbook::fileSlot).set(qso::reportSent, "");
    std::string box;
    script->then([&] { box = shown(); }).key(c.key);
    if (!c.swl.empty()) script->keys(c.swl).key("Enter");
    prompts.type("0");  // no labels skipped
    LABELFORCALL();
    EXPECT_NE(box.find("(No QSL LABEL info in logbook yet)"), std::string::npos) << box;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(squeezed(pdfText(pdf)).find(c.printed), std::string::npos) << pdfText(pdf);
  }
}

// F2 in the label box asks whether address labels go with the QSL label with HamCall,
// QRZ, RAC or SAM as the callbook, as the Print menu does; with HamQTH alone it prints the
// QSL label unasked. Cancel to the question leaves the box without printing.
TEST_F(Labels, TheLabelBoxOffersAddressLabelsWithTheAddressSourcesOfThePrintMenu) {
  const std::string pdf = folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf";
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
    prompts.questions.clear();
    prompts.answers.push_back(Answer::Cancel);  // to the address question: nothing printed
    logbook::READQSO(1);
    script->key("F2");
    LABELFORCALL();
    prompts.answers.clear();
    const std::vector<std::string> expected =
        c.asked ? std::vector<std::string>{" Print ADDRESS labels too"} : std::vector<std::string>{};
    EXPECT_EQ(prompts.questions, expected);
    EXPECT_FALSE(std::filesystem::exists(pdf));  // Cancel, or the skip question cancelled
  }
  lookup::callbook.CallbookSourceFlags.fill(0);
}

TEST_F(Labels, AddressLabelsOfTheLabelBoxAndSkippedPositions) {
  lookup::result.addressLines = {"Ann Operator", "12 Antenna Lane", "Second Floor", "1234 SOMETOWN", "SOMELAND"};
  logbook::READQSO(1);
  tools.AddressLabelsMode = 1;
  shell::loop.cancelFlag = -1;  // the box's look-up had its login box cancelled: no cancel of the job
  prompts.type("2");  // skip two labels
  prompts.type("3");  // three copies
  PRINTLABELS(7);
  const std::string text = squeezed(pdfText(folder / "Output/Win-ZOL_Label_Printing_Avery_5160.pdf"));
  std::size_t copies = 0;
  for (std::size_t at = 0; (at = text.find("12 Antenna Lane", at)) != std::string::npos; ++at) ++copies;
  EXPECT_EQ(copies, 3u);
  EXPECT_TRUE(prompts.questions.empty());  // address labels change no QSL SENT
}

}  // namespace
}  // namespace zol::logtools
