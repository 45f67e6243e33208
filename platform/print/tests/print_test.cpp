#include "platform/print/print.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/print/tests/pdf_text.h"
#include "platform/print/tests/private_cups.h"

namespace zol::print {
namespace {

namespace sfs = std::filesystem;
using testing::pdfPages;
using testing::pdfPageSize;
using testing::pdfText;
using testing::runText;

class Print : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = sfs::temp_directory_path() / ("zol_print_" + std::to_string(getpid()));
    sfs::create_directories(folder);
  }
  void TearDown() override { sfs::remove_all(folder); }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  sfs::path folder;
};

TEST_F(Print, PagesTextAndPageFieldsReachThePdf) {
  Document doc("Test printout", A4);
  doc.setPageOffset(2);
  doc.setFont({.family = "DejaVu Sans Mono", .size = 10});
  for (int page = 0; page < 3; ++page) {
    if (page) doc.newPage();
    doc.text(0.5, 1.0, "Line \u2500\u2510 on page");
    doc.text(6.0, 10.5, "Page");
    doc.field(6.5, 10.5, Field::PageNumber);
    doc.text(6.8, 10.5, "of");
    doc.field(7.1, 10.5, Field::PageCount);
    doc.line(0.5, 1.2, 8.0, 1.2, 2);
    doc.roundedBox(0.5, 2.0, 4.0, 3.0, 0.2, 4);
  }
  ASSERT_TRUE(doc.writePdf(path("a.pdf"), nullptr));
  EXPECT_EQ(pdfPages(path("a.pdf")), 3);
  EXPECT_EQ(pdfPageSize(path("a.pdf")), "595x842");
  const std::string text = testing::squeezed(pdfText(path("a.pdf")));
  EXPECT_NE(text.find("Line \u2500\u2510 on page"), std::string::npos) << text;
  // Numbered from the offset; the count counts from there too.
  EXPECT_NE(text.find("Page 3 of 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 5 of 5"), std::string::npos) << text;
  EXPECT_EQ(doc.pageTexts(1)[2], "4");
  // The drawing is there for the eye too.
  runText("pdftoppm -r 30 -png -f 1 -l 1 '" + path("a.pdf") + "' '" + path("page") + "'");
  EXPECT_GT(sfs::file_size(path("page-1.png")), 100u);
}

// The width a text takes, as the layout of a page needs it: it grows with the text and
// the size, and bold is no narrower.
TEST(PrintMeasure, TextWidthFollowsTheTextAndTheFont) {
  const Font plain{"DejaVu Sans", 10, false, false, 0};
  EXPECT_EQ(textWidth(plain, ""), 0.0);
  const double one = textWidth(plain, "W");
  EXPECT_GT(one, 0.05);  // about 0.14 inch at 10 points
  EXPECT_LT(one, 0.3);
  EXPECT_NEAR(textWidth(plain, "WWWW"), 4 * one, 0.01);
  EXPECT_NEAR(textWidth({"DejaVu Sans", 20, false, false, 0}, "WWWW"), 8 * one, 0.02);
  EXPECT_GE(textWidth({"DejaVu Sans", 10, true, false, 0}, "WWWW"), textWidth(plain, "WWWW"));
  EXPECT_LT(textWidth(plain, "iiii"), textWidth(plain, "WWWW"));
}

TEST_F(Print, LetterLandscapeAndAFailedWriteIsTold) {
  Document doc("x", LETTER, true);
  doc.text(1, 1, "wide");
  ASSERT_TRUE(doc.writePdf(path("l.pdf"), nullptr));
  EXPECT_EQ(pdfPageSize(path("l.pdf")), "792x612");
  std::string error;
  EXPECT_FALSE(doc.writePdf(path("no/such/folder/x.pdf"), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Print, LabelsFillTheSheetDownTheColumnsThenANewPage) {
  const LabelSheet sheet = labelSheet(14, LETTER);  // 3 across, 10 rows
  EXPECT_EQ(sheet.perSheet(), 30);
  EXPECT_LE(sheet.left + 2 * sheet.pitchX + sheet.labelWidth, LETTER.width);
  EXPECT_LE(sheet.top + 10 * sheet.pitchY, LETTER.height);
  EXPECT_TRUE(labelSheet(17, A4).single());
  EXPECT_EQ(labelSheet(3, LETTER).paper.width, A4.width);  // an A4 sheet whatever the setting

  Document doc("labels", sheet.paper);
  LabelWriter labels(doc, sheet);
  labels.select(4);  // three skipped
  for (int i = 0; i < 28; ++i) {
    labels.write("CALL" + std::to_string(i), Font{});
    labels.write("second line", Font{.size = 9});
    labels.next();
  }
  EXPECT_EQ(labels.labelsUsed(), 28);
  EXPECT_EQ(doc.pageCount(), 2);  // 27 on the first sheet, one on the next
  EXPECT_EQ(labels.position(), 2);
  ASSERT_TRUE(doc.writePdf(path("labels.pdf"), nullptr));
  const std::string text = pdfText(path("labels.pdf"));
  EXPECT_NE(text.find("CALL27"), std::string::npos);
  const auto firstPage = text.substr(0, text.find('\f'));
  EXPECT_NE(firstPage.find("CALL0"), std::string::npos);
  EXPECT_EQ(firstPage.find("CALL27"), std::string::npos);
}

TEST(Cups, AnUnknownPrinterIsToldAndNothingIsSent) {
  std::string error;
  EXPECT_FALSE(sendToPrinter("zol-no-such-printer", "/nonexistent.pdf", "x", &error));
  EXPECT_FALSE(error.empty());
}

// With no scheduler answering, every call says so and where it looked, not the stray
// system error CUPS leaves behind.
TEST_F(Print, ASchedulerThatDoesNotAnswerIsToldAsSuch) {
  std::string listed, papers, sent;
  const testing::SilentScheduler silent;
  const std::string want = "no print service (CUPS) answers at " + silent.socket();
  EXPECT_TRUE(printers(&listed).empty());
  EXPECT_TRUE(printerMedia("Office", &papers).empty());
  EXPECT_FALSE(sendToPrinter("Office", "/nonexistent.pdf", "x", &sent));
  for (const std::string& error : {listed, papers, sent}) EXPECT_NE(error.find(want), std::string::npos) << error;
}

// A cupsd of the test's own, on a socket in a temporary folder, with one queue.
class PrivateCups : public Print {
 protected:
  void SetUp() override {
    Print::SetUp();
    const std::string why = cupsd.start(folder, "zoltest", options());
    if (!why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    cupsd.stop();
    Print::TearDown();
  }
  virtual std::string options() { return ""; }
  testing::PrivateCupsd cupsd;
};

TEST_F(PrivateCups, TheQueueIsListedAndTheJobArrivesAsPdf) {
  const auto names = printers();
  ASSERT_NE(std::find(names.begin(), names.end(), "zoltest"), names.end());
  Document doc("Queue test", LETTER);
  doc.text(1, 1, "to the queue");
  ASSERT_TRUE(doc.writePdf(path("job.pdf"), nullptr));
  std::string error;
  ASSERT_TRUE(sendToPrinter("zoltest", path("job.pdf"), "Win-ZOL* test job", &error)) << error;
  const std::string text = cupsd.waitForJob(1);
  EXPECT_NE(text.find("[Job 1] File of type application/pdf queued"), std::string::npos) << text;
  std::ifstream spooled(cupsd.spooled(1), std::ios::binary);
  std::string head(4, '\0');
  spooled.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

// A roll-label printer whose driver lists two label sizes at 300 dots per inch.
class LabelQueue : public PrivateCups {
 protected:
  std::string options() override {
    std::ofstream(folder / "label.ppd") << testing::LABEL_PRINTER_PPD;
    return "-P '" + (folder / "label.ppd").string() + "'";
  }
};

TEST_F(LabelQueue, ThePapersAndTheResolutionOfTheDriverAreListed) {
  std::string error;
  const std::vector<Media> media = printerMedia("zoltest", &error);
  ASSERT_EQ(media.size(), 2u) << error;
  EXPECT_EQ(media[0].number, 1);
  EXPECT_EQ(media[1].number, 2);
  bool address = false;
  for (const Media& m : media)
    if (std::abs(m.size.width - 1.125) < 0.02 && std::abs(m.size.height - 3.5) < 0.02) address = !m.name.empty();
  EXPECT_TRUE(address) << media[0].name << " " << media[0].size.width << "x" << media[0].size.height;
  EXPECT_EQ(printerResolution("zoltest"), 300);

  EXPECT_TRUE(printerMedia("zol-no-such-printer", &error).empty());
  EXPECT_NE(error.find("not known"), std::string::npos);
  EXPECT_EQ(printerResolution("zol-no-such-printer"), 300);
}

}  // namespace
}  // namespace zol::print
