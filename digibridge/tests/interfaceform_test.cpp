// The DigiBridge window against a stand-in for MixW, without a display.
#include "digibridge/interfaceform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/ini.h"
#include "digibridge/tests/fake_mixw.h"
#include "program/datainterface.h"
#include "testsupport/program_folder.h"
#include "testsupport/scripted_prompts.h"

namespace zol::digibridge {
namespace {

namespace stdfs = std::filesystem;

// The window with the balloons it shows recorded, on a desktop with or without a tray.
class TestForm : public InterfaceForm {
 public:
  using InterfaceForm::InterfaceForm;
  bool tray = false;
  QStringList balloons;

 protected:
  bool trayAvailable() const override { return tray; }
  void showBalloon(const QString& text, bool error, int ms) override {
    balloons << (error ? "error " : "info ") + QString::number(ms) + ": " + text;
  }
};

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = stdfs::path(home.path()) / "run";
    stdfs::create_directories(runtime);
    stdfs::permissions(runtime, stdfs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    stdfs::create_directories(home / "Interface");
    setPrompts(&prompts);
    ASSERT_TRUE(mixw.start()) << mixw.server.error();
    form = std::make_unique<TestForm>(home.path());
    form->show();
  }
  void TearDown() override {
    form.reset();
    mixw.stop();
    setPrompts(nullptr);
  }
  // Lets the window take what has come from MixW until `done` holds.
  bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 10) {
      QCoreApplication::processEvents();
      if (done()) return true;
      QTest::qWait(10);
    }
    return done();
  }
  QString text(const char* edit) { return form->edit(edit)->text(); }
  std::vector<std::string> handOffFiles() {
    std::vector<std::string> out;
    for (const auto& e : stdfs::directory_iterator(home / "Interface")) out.push_back(e.path().string());
    return out;
  }
  // The text of the one hand-off file, once DigiBridge has written it.
  std::string theHandOff() {
    EXPECT_TRUE(waitUntil([&] { return handOffFiles().size() == 1; }));
    const auto files = handOffFiles();
    return files.size() == 1 ? home.read("Interface/" + stdfs::path(files[0]).filename().string()) : std::string();
  }
  void connectAndForward() {
    QTest::mouseClick(form->connectButton(), Qt::LeftButton);
    ASSERT_TRUE(form->forwardData()->isEnabled());
    QTest::mouseClick(form->forwardData(), Qt::LeftButton);
    ASSERT_TRUE(form->forwardData()->isChecked());
  }

  testing::TempProgramFolder home;
  stdfs::path runtime;
  testing::ScriptedPrompts prompts;
  testing::FakeMixw mixw;
  std::unique_ptr<TestForm> form;
};

TEST_F(Bridge, FollowsMixwAndHandsEachSavedQsoToWinZol) {
  home.write("DigiBridge.INI", "[GENERAL]\r\nTXPower=50\r\nTrack=FT1000\r\n[MODETRANSLATIONS]\r\nBPSK31=PSK\r\n");
  form = std::make_unique<TestForm>(home.path());  // reads the typed values at its start
  EXPECT_EQ(text("txtPower"), "50");
  EXPECT_EQ(text("txtTrack"), "FT1000");
  EXPECT_EQ(text("txtQSLSent"), "P");
  EXPECT_FALSE(form->forwardData()->isEnabled());

  mixw.server.set("Info", "Version", "2.20");
  QTest::mouseClick(form->connectButton(), Qt::LeftButton);
  EXPECT_TRUE(form->linked());
  EXPECT_TRUE(form->forwardData()->isEnabled());
  EXPECT_EQ(text("txtMycall"), "Q1ABC");
  EXPECT_EQ(form->qsoData()->title(), " MixW QSO Data [MixW v. 2.20] ");

  // The fields follow MixW; without forwarding a saved QSO writes no file.
  mixw.fill(testing::mixwQso("DL1ABC"));
  ASSERT_TRUE(waitUntil([&] { return text("txtIOTA") == "EU-001"; }));
  EXPECT_EQ(text("txtQTH"), QString::fromUtf8("M\xc3\xbcnchen"));
  mixw.save();
  mixw.server.set("QSO", "Command", "");
  ASSERT_TRUE(waitUntil([&] { return mixw.server.conversations() == 2; }));
  QTest::qWait(200);
  QCoreApplication::processEvents();
  EXPECT_TRUE(handOffFiles().empty());

  QTest::mouseClick(form->forwardData(), Qt::LeftButton);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], " Important information");
  EXPECT_NE(prompts.messages[0].find("ALWAYS quit MixW BEFORE"), std::string::npos);

  mixw.save();
  const program::HandOffFile file = program::readHandOff(theHandOff());
  ASSERT_TRUE(file.complete);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.line[1], "Q1ABC");
  EXPECT_EQ(file.line[2], "DL1ABC");
  EXPECT_EQ(file.line[4], "M\x81NCHEN");  // code page 850, as the logbooks hold it
  EXPECT_EQ(file.line[8], "PSK");
  EXPECT_EQ(file.line[11], "134800");
  EXPECT_EQ(file.line[13], "50");
  EXPECT_EQ(file.line[14], "FT1000");
  EXPECT_EQ(file.line[16], "JN58");
  EXPECT_EQ(file.line[17], "P");

  // A new Connect takes the "Save" that the link opens with for no saved QSO.
  mixw.fill(testing::mixwQso("K1ABC"));
  QTest::mouseClick(form->connectButton(), Qt::LeftButton);
  QTest::qWait(200);
  QCoreApplication::processEvents();
  EXPECT_EQ(handOffFiles().size(), 1u);

  // The typed values are kept when the window closes.
  form->edit("txtPower")->setText("5");
  form->close();
  EXPECT_EQ(GETINI(home / "DigiBridge.INI", "GENERAL", "TXPower", ""), "5");
}

// Notes typed over several lines in MixW stay in the line of the notes: the fields after
// them keep their lines.
TEST_F(Bridge, TheQslLetterIsACapitalAsTypedAndAsKept) {
  QLineEdit* qsl = form->edit("txtQSLSent");
  qsl->clear();
  QTest::keyClicks(qsl, "b");
  EXPECT_EQ(text("txtQSLSent"), "B");
  home.write("DigiBridge.INI", "[GENERAL]\r\nQSLSent=d\r\n");
  form = std::make_unique<TestForm>(home.path());
  EXPECT_EQ(text("txtQSLSent"), "D");
}

TEST_F(Bridge, LineBreaksInAFieldStayInsideItsLine) {
  home.write("DigiBridge.INI", "[GENERAL]\r\nTXPower=50\r\nTrack=FT1000\r\nQSLSent=B\r\n");
  form = std::make_unique<TestForm>(home.path());
  connectAndForward();
  auto qso = testing::mixwQso("DL1ABC");
  qso["Notes"] = "tnx\r\nfor the\nqso\rvy 73";
  qso["QTH"] = "Munich\r\n";
  mixw.fill(qso);
  mixw.save();
  const std::string content = theHandOff();
  const program::HandOffFile file = program::readHandOff(content);
  ASSERT_TRUE(file.complete);
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.line[4], "MUNICH");
  EXPECT_EQ(file.line[12], "TNX FOR THE QSO VY 73");
  EXPECT_EQ(file.line[13], "50");
  EXPECT_EQ(file.line[14], "FT1000");
  EXPECT_EQ(file.line[15], "EU-001");
  EXPECT_EQ(file.line[17], "B");
  // Nothing after the checksum line: the file has its 18 lines.
  EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 18);
}

TEST_F(Bridge, AQsoWithoutItsEssentialsIsRefusedWithTheMissingItem) {
  connectAndForward();
  auto qso = testing::mixwQso("DL");
  mixw.fill(qso);
  mixw.save();
  ASSERT_TRUE(waitUntil([&] { return prompts.messages.size() == 2; }));
  EXPECT_EQ(prompts.messageTitles[1], " Error");
  EXPECT_NE(prompts.messages[1].find("Missing data: CALLSIGN.\\n\\nPlease remember"), std::string::npos)
      << prompts.messages[1];

  // Minimised to the tray, the refusal is a balloon; the last failing check is named.
  form->tray = true;
  QTest::mouseClick(form->systemTray(), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
  mixw.fill({{"Time", "13450"}});
  mixw.save();
  ASSERT_TRUE(waitUntil([&] { return form->balloons.size() == 1; }));
  EXPECT_TRUE(form->balloons[0].startsWith("error 3000: QSO was saved in MixW"));
  EXPECT_TRUE(form->balloons[0].endsWith("Missing data: QSO TIME ON.")) << form->balloons[0].toStdString();
  EXPECT_TRUE(handOffFiles().empty());

  // A good QSO then gives the information balloon.
  mixw.fill(testing::mixwQso("DL1ABC"));
  mixw.save();
  ASSERT_TRUE(waitUntil([&] { return form->balloons.size() == 2; }));
  EXPECT_TRUE(form->balloons[1].contains(":\nLogged DL1ABC on 14.070 MHz (BPSK3)  S: 599  R: 579\n"))
      << form->balloons[1].toStdString();
  EXPECT_EQ(handOffFiles().size(), 1u);
  QTest::mouseClick(form->systemTray(), Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Bridge, WithoutMixwConnectSaysSoAndForwardingStaysOff) {
  mixw.stop();
  QTest::mouseClick(form->connectButton(), Qt::LeftButton);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], " Error");
  EXPECT_EQ(prompts.messages[0], "Unable to establish DDE connection with MixW.\\nPlease check that MixW is actually running.");
  EXPECT_FALSE(form->forwardData()->isEnabled());
  EXPECT_FALSE(form->linked());

  // A write that fails is told; the missing Interface folder is such a failure.
  ASSERT_TRUE(mixw.start());
  stdfs::remove_all(home / "Interface");
  connectAndForward();
  mixw.fill(testing::mixwQso("DL1ABC"));
  mixw.save();
  ASSERT_TRUE(waitUntil([&] { return prompts.messages.size() == 3; }));
  EXPECT_EQ(prompts.messages[2].rfind("Error writing temporary file (QSO with DL1ABC).", 0), 0u) << prompts.messages[2];
}

}  // namespace
}  // namespace zol::digibridge
