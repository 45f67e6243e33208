// The window (Qt Widgets on the offscreen platform): the tree and the fields, a code
// changed key by key, codes added and deleted, the ways out, and the printed list.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "common/basic.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "common/timing.h"
#include "gearcodes/equipment.h"
#include "gearcodes/mainwindow.h"
#include "gearcodes/state.h"
#include "gearcodes/tests/gearcodes_fixture.h"
#include "platform/files/files.h"
#include "platform/print/tests/private_cups.h"
#include "platform/spawn/spawn.h"
#include "testsupport/temp_folder.h"

namespace zol::gearcodes::testing {
namespace {

namespace sfs = std::filesystem;

const std::string THREE_CODES =
    "; my station\r\n"
    "[ABC]\r\nRIG=IC-7300\r\nANT=Yagi\r\nINFO=home\r\n"
    "[AB]\r\nRIG=FT-817\r\nANT=Vertical\r\nQTH=JO40\r\n"
    "[Z1]\r\nRIG=TS-590\r\nANT=\r\nINFO=\r\n";

class WindowTest : public GearCodesTest {
 protected:
  void TearDown() override {
    window.reset();
    clock::reset();
    GearCodesTest::TearDown();
  }
  // The window as start-up makes it from these file bytes (none: no file).
  MainWindow& open(const std::string* bytes) {
    if (bytes) writeIni(*bytes);
    EXPECT_TRUE(LOADEQUIPMENT());
    window = std::make_unique<MainWindow>(false);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }
  QStringList tree() const {
    QStringList shown;
    for (int i = 0; i < window->root()->childCount(); ++i) {
      const QTreeWidgetItem* node = window->root()->child(i);
      shown << node->text(0) + ": " + node->child(0)->text(0) + " / " + node->child(1)->text(0) + " / " +
                   node->child(2)->text(0);
    }
    return shown;
  }
  QStringList fields() const {
    QStringList shown;
    for (int kind = KIND_CODE; kind <= KIND_COMMENT; ++kind) shown << window->field(kind)->text();
    return shown;
  }
  void select(const QString& code, int child = -1) {
    QTreeWidgetItem* node = window->codeNode(code);
    ASSERT_NE(node, nullptr) << code.toStdString();
    window->tree()->setCurrentItem(child < 0 ? node : node->child(child));
  }
  // Ends the window with Quit and this answer to "Save change(s)".
  void quit(int button) {
    prompts.press(button);
    window->button(BUTTON_QUIT)->click();
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(WindowTest, TheTreeShowsTheCodesSortedAndTheFieldsTheSelectedOne) {
  MainWindow& w = open(&THREE_CODES);
  EXPECT_EQ(w.windowTitle(), " Win-ZOL* Equipment Editor v. 1.00");
  EXPECT_EQ(w.root()->text(0), "Equipment codes");
  EXPECT_EQ(tree(), (QStringList{"AB: FT-817 / Vertical / [blank]", "ABC: IC-7300 / Yagi / home",
                                 "Z1: TS-590 / [blank] / [blank]"}));
  EXPECT_EQ(fields(), (QStringList{"N/A", "N/A", "N/A", "N/A"}));
  EXPECT_TRUE(w.field(KIND_CODE)->isReadOnly());

  select("ABC", 1);  // the antenna of ABC selects ABC
  EXPECT_EQ(fields(), (QStringList{"ABC", "IC-7300", "Yagi", "home"}));
  EXPECT_FALSE(w.field(KIND_RIG)->isReadOnly());

  emit w.tree()->itemDoubleClicked(w.codeNode("ABC")->child(2), 0);
  EXPECT_TRUE(w.field(KIND_COMMENT)->hasFocus());
  EXPECT_EQ(w.action(CMD_PRINT)->shortcut(), QKeySequence("Ctrl+P"));

  w.command(CMD_ABOUT);
  EXPECT_EQ(prompts.messageTitles.back(), " About...");
  EXPECT_EQ(prompts.messages.back(), "EQUIPMENT EDITOR v. 1.00\\nfor use with Win-ZOL* and a dedicated label printer.");
}

// A text GearCodes wrote (UTF-8) and one of a file from Windows (Latin-1) show the same
// letters, as the label printer prints them.
TEST_F(WindowTest, TextsOfUtf8AndOfWindowsShowTheirLetters) {
  const std::string mixed = "[ABC]\r\nRIG=IC-705 f\xC3\xBCr SOTA\r\nANT=Dipol f\xFCr 40 m\r\nINFO=\r\n";
  open(&mixed);
  EXPECT_EQ(tree(), (QStringList{QString::fromUtf8("ABC: IC-705 f\u00FCr SOTA / Dipol f\u00FCr 40 m / [blank]")}));
}

// A code typed in the field changes its node key by key; a code that another node has is
// refused on the key that makes it, and an emptied field goes back to the code.
TEST_F(WindowTest, TheCodeIsChangedKeyByKey) {
  MainWindow& w = open(&THREE_CODES);
  select("AB");
  QLineEdit* code = w.field(KIND_CODE);
  code->setFocus();
  code->end(false);
  QTest::keyClicks(code, "c");
  EXPECT_EQ(code->text(), "ABC");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0],
            "Duplicate equipment code (ABC) - unique identifier required.\\nChange to equipment code will be ignored.");
  EXPECT_EQ(prompts.messageTitles[0], " Error");
  EXPECT_EQ(w.tree()->currentItem()->text(0), "AB");

  QTest::keyClicks(code, "d");
  EXPECT_EQ(code->text(), "ABCD");
  EXPECT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(tree(), (QStringList{"ABC: IC-7300 / Yagi / home", "ABCD: FT-817 / Vertical / [blank]",
                                 "Z1: TS-590 / [blank] / [blank]"}));
  QTest::keyClicks(code, "[=]");  // characters no section name can hold
  EXPECT_EQ(code->text(), "ABCD");

  code->selectAll();
  QTest::keyClick(code, Qt::Key_Backspace);
  EXPECT_EQ(code->text(), "ABCD");
  EXPECT_EQ(prompts.messages.back(), "EQUIPMENT CODE cannot be blank.\\n\\nReverting to \"ABCD\".");
  EXPECT_EQ(prompts.messageStyles.back() & 0xF0, mb::ICONEXCLAMATION);

  QLineEdit* rig = w.field(KIND_RIG);
  rig->selectAll();
  QTest::keyClick(rig, Qt::Key_Backspace);
  QLineEdit* comment = w.field(KIND_COMMENT);
  comment->selectAll();
  QTest::keyClicks(comment, "Field day");
  EXPECT_EQ(tree()[1], "ABCD: [blank] / Vertical / Field day");

  quit(mb::IDYES);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ini(),
            "; my station\r\n"
            "[ABC]\r\nRIG=IC-7300\r\nANT=Yagi\r\nINFO=home\r\n"
            "[ABCD]\r\nRIG=\r\nANT=Vertical\r\nQTH=JO40\r\nINFO=Field day\r\n"
            "[Z1]\r\nRIG=TS-590\r\nANT=\r\nINFO=\r\n");
}

TEST_F(WindowTest, AddNewAsksForTheCodeAgainUntilItIsNew) {
  MainWindow& w = open(&THREE_CODES);
  for (const char* typed : {"ab", "a=b", "k1-portable1x", "", "Field day"}) prompts.type(typed);
  for (const int button : {mb::IDOK, mb::IDOK, mb::IDYES}) prompts.press(button);
  w.button(BUTTON_ADD)->click();
  EXPECT_EQ(prompts.inputTitles,
            (std::vector<std::string>{" New equipment code", " New equipment code", " New equipment code",
                                      " New equipment code: K1-PORTABLE1", " New equipment code: K1-PORTABLE1",
                                      " New equipment code: K1-PORTABLE1"}));
  EXPECT_EQ(prompts.inputPrompts[0],
            "Enter new EQUIPMENT CODE.\\n\\nA maximum of 12 characters is allowed.\\n\\nThe equipment code should be "
            "a unique value. It cannot be left blank.");
  EXPECT_EQ(prompts.messages[0],
            "Duplicate equipment code (AB) - unique identifier required.\\nTry again with a different equipment code.");
  EXPECT_EQ(prompts.messages[1], "An equipment code (A=B) cannot hold \"[\", \"]\" or \"=\".\\nTry again with a different "
                                 "equipment code.");
  EXPECT_EQ(prompts.messageTitles.back(), " Confirm new equipment");
  EXPECT_EQ(prompts.messages.back(),
            "Add the following equipment details?\\n\\nEQUIPMENT CODE: K1-PORTABLE1\\n\\nRIG: [blank]\\nANT: Field "
            "day\\n\\nInfo: [blank]");
  EXPECT_EQ(tree().size(), 4);
  EXPECT_EQ(tree()[2], "K1-PORTABLE1: [blank] / Field day / [blank]");
  EXPECT_EQ(fields()[0], "K1-PORTABLE1");

  // No at the confirmation, or no code at all, adds nothing.
  for (const char* typed : {"NEW", "x", "y", "z"}) prompts.type(typed);
  prompts.press(mb::IDNO);
  w.button(BUTTON_ADD)->click();
  prompts.type("   ");
  w.button(BUTTON_ADD)->click();
  EXPECT_EQ(tree().size(), 4);
}

TEST_F(WindowTest, DeletingTheLastCodeSavesTheSample) {
  MainWindow& w = open(&THREE_CODES);
  select("Z1", 0);
  w.button(BUTTON_DELETE)->click();  // No
  EXPECT_EQ(prompts.messages.back(), "Really delete equipment code Z1 and associated data?");
  EXPECT_EQ(prompts.messageTitles.back(), " Confirm delete");
  EXPECT_EQ(tree().size(), 3);
  EXPECT_TRUE(w.tree()->hasFocus());
  for (const char* code : {"Z1", "AB", "ABC"}) {
    select(code);
    prompts.press(mb::IDYES);
    w.button(BUTTON_DELETE)->click();
    EXPECT_EQ(w.codeNode(code), nullptr);
  }
  EXPECT_EQ(fields(), (QStringList{"", "", "", ""}));
  const std::size_t shown = prompts.messages.size();
  w.action(CMD_PRINT)->trigger();
  ASSERT_EQ(prompts.messages.size(), shown + 1);
  EXPECT_EQ(prompts.messageTitles.back(), " Nothing to print");
  EXPECT_EQ(prompts.messages.back(), "No equipment codes stored. The print routine will abort.");

  quit(mb::IDYES);
  ASSERT_NE(gearcodes.iniPath, UCASE(gearcodes.iniPath));
  EXPECT_EQ(prompts.messages.back(), "Save change(s) to " + gearcodes.iniPath + " ?");
  EXPECT_EQ(prompts.messageTitles.back(), " Quit and save");
  EXPECT_EQ(ini(), "; my station\r\n[99999]\r\nRIG=IC-7800\r\nANT=9el Yagi\r\nINFO=This is a sample entry\r\n");
}

TEST_F(WindowTest, QuitWithoutSavingOrCancelled) {
  MainWindow& w = open(&THREE_CODES);
  select("AB", 0);
  QTest::keyClicks(w.field(KIND_RIG), "X");
  quit(mb::IDCANCEL);
  EXPECT_TRUE(w.isVisible());
  prompts.press(mb::IDCANCEL);
  w.close();  // the window's close box asks the same
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(prompts.messageTitles.back(), " Quit and save");
  quit(mb::IDNO);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(ini(), THREE_CODES);
}

// A save that fails says why and keeps the window open with what was typed.
TEST_F(WindowTest, AFailedSaveKeepsTheWindowOpen) {
  MainWindow& w = open(nullptr);
  EXPECT_EQ(tree(), QStringList{"99999: IC-7800 / 9el Yagi / This is a sample entry"});
  gearcodes.iniPath = folder / "Gone/EQUIPMENT.INI";
  quit(mb::IDYES);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(prompts.messageTitles.back(), " Error");
  EXPECT_NE(prompts.messages.back().find("could not be saved"), std::string::npos) << prompts.messages.back();
}

// Text that pdftotext finds in a PDF, blanks and line breaks made single blanks.
std::string pdfText(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  const spawn::Result r = spawn::run("pdftotext", {pdf, txt}, true);
  if (r.exitStatus != 0) return "<pdftotext failed: " + r.error + ">";
  std::string text;
  fs::readAll(txt, text);
  return std::regex_replace(text, std::regex("\\s+"), " ");
}

// The printed list is a PDF in the Output folder with the count of the codes under its
// heading; it goes where WIN-ZOL's printouts go: kept and told without a printer, to the
// CUPS printer of the printer set-up (a queue of the test's own cupsd), or to the desktop's
// viewer with Print Preview.
TEST_F(WindowTest, ThePrintedListGoesWhereEveryPrintoutGoes) {
  if (spawn::findExecutable("pdftotext").empty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("183005"));
  std::string many = THREE_CODES;
  for (int i = 0; i < 60; ++i) many += "[K" + std::to_string(100 + i) + "]\r\nRIG=Rig " + std::to_string(i) + "\r\n";
  MainWindow& w = open(&many);
  const std::string pdf = folder / "Output/EQUIPMENT.PDF";

  folder.write("WIN-ZOL.INI", "[General]\r\nPrint Preview=OFF\r\n");
  QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(prompts.messageTitles.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "No printer is chosen: the printout is kept as\\n" + pdf);
  EXPECT_EQ(prompts.messageTitles[0], " Win-ZOL* equipment editor v. 1.00");
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Win-ZOL* EQUIPMENT CODES There are currently 63 equipment codes in use. Printed at 18:30:05 on "
                      "2026-12-14 by GearCodes v. 1.00. There are currently 63 equipment codes in use. AB Rig: FT-817 "
                      "Ant: Vertical Comment: [blank] ABC Rig: IC-7300 Ant: Yagi Comment: home K100 Rig: Rig 0"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Win-ZOL* EQUIPMENT CODES (continued listing)"), std::string::npos) << text;
  EXPECT_NE(text.find("Z1 Rig: TS-590 Ant: [blank] Comment: [blank] ----- END OF REPORT -----"), std::string::npos)
      << text;

  // With Print Preview the desktop's viewer shows it.
  const sfs::path bin = folder / "bin";
  sfs::create_directories(bin);
  const std::string shown = (bin / "shown").string();
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" > '" << shown << ".part'; mv '" << shown << ".part' '"
                                  << shown << "'\n";
  sfs::permissions(bin / "xdg-open", sfs::perms::owner_all);
  {
    const char* path = std::getenv("PATH");
    zol::testing::ScopedEnv onPath("PATH", bin.string() + ":" + (path ? path : ""));
    zol::testing::ScopedEnv display("DISPLAY", ":99");
    folder.write("WIN-ZOL.INI", "[General]\r\nPrint Preview=ON\r\n");
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    for (int i = 0; i < 250 && !sfs::exists(shown); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(folder.read("bin/shown"), pdf + "\n");
  EXPECT_EQ(prompts.messages.size(), 1u);  // nothing more to tell

  // The printer of the printer set-up takes it as a job of its own name.
  print::testing::TemporaryCupsd cupsd;
  const std::string why = cupsd.start("zolgear", false);
  if (!why.empty()) GTEST_SKIP() << why;
  folder.write("WIN-ZOL.INI", "[General]\r\nPrint Preview=OFF\r\nPrinter=zolgear\r\n");
  QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
  const std::string log = cupsd.waitForJob(1);
  EXPECT_NE(log.find("[Job 1] File of type application/pdf queued"), std::string::npos) << log;
  EXPECT_NE(pdfText(cupsd.spooled(1).string()).find("END OF REPORT"), std::string::npos);
  EXPECT_EQ(prompts.messages.size(), 1u);
}

}  // namespace
}  // namespace zol::gearcodes::testing
