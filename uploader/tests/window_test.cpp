// The window (Qt Widgets on the offscreen platform): what it shows with and without a
// file, its keys, and that every way out writes the settings.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "common/ini.h"
#include "common/msgbox.h"
#include "common/shellsound.h"
#include "qtkit/qtprompts.h"
#include "qtkit/tests/pool_threads.h"
#include "testsupport/peers/https_server.h"
#include "testsupport/peers/smtp_sink.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/mainwindow.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

// The application of the window tests, ended before the program's exit (Qt cannot end
// it among the static objects).
std::unique_ptr<QApplication>& applicationHolder() {
  static std::unique_ptr<QApplication> app;
  return app;
}

QApplication& application() {
  static int argc = 1;
  static char name[] = "uploader_tests";
  static char* argv[] = {name, nullptr};
  if (!applicationHolder()) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    applicationHolder() = std::make_unique<QApplication>(argc, argv);
  }
  return *applicationHolder();
}

class QtEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override {
    applicationHolder().reset();
    qtkit::testing::awaitPoolThreadsEnded();
  }
};
[[maybe_unused]] const ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);  // owned by the test framework

class WindowTest : public LogSenderTest {
 protected:
  void SetUp() override {
    application();
    LogSenderTest::SetUp();
  }
  // The window as start-up makes it, shown and active.
  std::unique_ptr<MainWindow> open(const std::vector<std::string>& arguments) {
    LOGSENDERSTARTUP(arguments);
    auto window = std::make_unique<MainWindow>(false);
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }
};

TEST_F(WindowTest, WithoutAFileTheUploadsAreGreyedUntilOneIsPicked) {
  auto w = open({});
  EXPECT_EQ(w->statusText(), " No ADIF file selected");
  EXPECT_EQ(w->windowTitle(), " Win-ZOL*  LogSender");
  EXPECT_EQ(w->exitButton()->text(), "E&xit");
  EXPECT_FALSE(w->signButton()->isEnabled());
  for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD}) EXPECT_FALSE(w->action(id)->isEnabled()) << id;
  EXPECT_TRUE(w->action(CMD_DOWNLOAD_REPORT)->isEnabled());
  EXPECT_TRUE(w->tqslUploadBox()->hasFocus());
  EXPECT_EQ(w->action(CMD_FORGET_LOTW)->text(), "&Forget LoTW username/password && settings...");

  QTest::keyClick(w.get(), Qt::Key_F1);  // greyed: nothing
  EXPECT_TRUE(prompts.messages.empty());

  openAnswers.push_back(output("A.ADI", "<EOH>\n"));
  QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(w->statusText(), " ADIF file: A.ADI");
  EXPECT_EQ(w->windowTitle(), "Win-ZOL* LogSender - A.ADI");
  EXPECT_TRUE(w->signButton()->isEnabled());
  for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD}) EXPECT_TRUE(w->action(id)->isEnabled()) << id;

  openAnswers.push_back(std::nullopt);  // File > Pick, Cancel: the file is dropped
  w->action(CMD_PICK_FILE)->trigger();
  EXPECT_EQ(w->statusText(), " No ADIF file selected");
  EXPECT_EQ(w->windowTitle(), " Win-ZOL*  LogSender");
  EXPECT_FALSE(w->signButton()->isEnabled());
  for (int id : {CMD_SIGN_UPLOAD, CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD}) EXPECT_FALSE(w->action(id)->isEnabled()) << id;
  EXPECT_EQ(w->action(CMD_SUPPORT_PAGE)->text(), "&Win-ZOL* website/support section");
}

TEST_F(WindowTest, StartedWithAFileFromWinZol) {
  output("LOG.ADI", "<EOH>\n");
  auto w = open({"LOG.ADI", "DELETETQ8"});
  EXPECT_EQ(w->statusText(), " ADIF file: LOG.ADI");
  EXPECT_EQ(w->windowTitle(), "Win-ZOL* LogSender - LOG.ADI");
  EXPECT_EQ(w->exitButton()->text(), "E&xit/return to Win-ZOL*");
  EXPECT_TRUE(w->signButton()->isEnabled());
  EXPECT_TRUE(w->suppressBox()->isChecked());
}

// What a page or the help handed to the desktop could not show is told by the window's
// own tick once the opener has answered, while the window goes on.
TEST_F(WindowTest, TheWindowTellsWhatTheDesktopCouldNotShow) {
  auto w = open({});
  bool answered = false;
  tellWhenAnswered([&]() -> std::optional<std::string> {
    if (!answered) return std::nullopt;
    return std::string("Error opening the web browser.");
  }, " Error", mb::OK | mb::ICONSTOP);
  QTest::qWait(300);
  EXPECT_TRUE(prompts.messages.empty());
  answered = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.messages.empty(); }, 2000));
  EXPECT_EQ(lastBox(), " Error|Error opening the web browser.");
}

TEST_F(WindowTest, EnterOnACheckBoxPressesSignUpload) {
  output("LOG.ADI", "<EOH>\n");
  auto w = open({"LOG.ADI"});
  w->minimizedBox()->setFocus();
  prompts.press(mb::IDCANCEL);  // the method question: nothing is started
  QTest::keyClick(w->minimizedBox(), Qt::Key_Return);
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" LoTW upload method not specified"});
  EXPECT_FALSE(w->minimizedBox()->isChecked());
  EXPECT_TRUE(tqslCalls().empty());
}

TEST_F(WindowTest, EscAndEveryOtherWayOutWriteTheSettings) {
  for (const int way : {0, 1, 2}) {
    std::filesystem::remove(settingsFile());
    resetState();
    auto w = open({});
    w->minimizedBox()->setChecked(true);
    w->locationBox()->setEditText("Home QTH");
    if (way == 0) QTest::keyClick(w.get(), Qt::Key_Escape);
    if (way == 1) QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    if (way == 2) w->close();  // a close request from the desktop
    EXPECT_FALSE(w->isVisible()) << way;
    EXPECT_EQ(GETINI(settingsFile(), "TQSL", "AutoMinimizeTQSL", ""), "1") << way;
    EXPECT_EQ(GETINI(settingsFile(), "LOCATIONS", "Location1", ""), "Home QTH") << way;
  }
}

TEST_F(WindowTest, TheSettingsShowInTheControls) {
  folder.write("LOGSENDER.INI",
               "[LOCATIONS]\r\nLocation1=home\r\nLocation2=Away\r\nLocation3=Club\r\nUseDefault=1\r\n"
               "[TQSL]\r\nSuppressDateRange=0\r\nTQSLUpload=1\r\n");
  auto w = open({});
  QComboBox* box = w->locationBox();
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), "Away");
  EXPECT_EQ(box->itemText(2), "home");
  EXPECT_EQ(box->currentText(), "home");
  EXPECT_TRUE(w->useDefaultBox()->isChecked());
  EXPECT_FALSE(w->suppressBox()->isChecked());
  EXPECT_TRUE(w->tqslUploadBox()->isChecked());
}

// A server that takes its time does not stop the window: it goes on painting (its timers
// run) while the exchange is under way, and a close request meanwhile is refused, as
// the window is inert until the operation is over.
TEST_F(WindowTest, TheWindowLivesWhileAServerTakesItsTime) {
  ::setenv("FAKE_TQSL_PAUSE", "0", 1);
  constexpr int SLOW_MS = 700;
  std::atomic<bool> asked = false;  // the server has a request (and answers it later)
  zol::testing::HttpsServer web([&](const zol::testing::HttpRequest& r) {
    asked = true;
    const std::string body = r.path() == "/lotwuser/upload"            ? "<!-- .UPL. accepted -->"
                             : r.path() == "/lotwuser/lotwreport.adi" ? "<EOH>\n"
                                                                      : "OK";
    return zol::testing::HttpReply{200, body, "text/plain", SLOW_MS};
  });
  zol::testing::SmtpSinkOptions slowly;
  slowly.acceptDelayMs = SLOW_MS;
  zol::testing::SmtpSink sink(slowly);
  output("LOG.ADI", "<EOH>\n<CALL:5>K1ABC<EOR>\n");
  const struct Case {
    const char* what;
    int command;
    std::string done;  // the status line at the end
  } cases[] = {
      {"web upload", BUTTON_SIGN, " LoTW upload (web) complete."},
      {"e-mail", BUTTON_SIGN, " LoTW upload (email) complete."},
      {"report", CMD_DOWNLOAD_REPORT, " Download of LoTW report for N0CALL succeeded."},
      {"ClubLog", CMD_CLUBLOG_UPLOAD, " ClubLog upload complete."},
      {"HamQTH", CMD_HAMQTH_UPLOAD, " HamQTH upload complete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetState();
    prompts = {};
    asked = false;
    auto w = open({"LOG.ADI"});
    LotwSettings& l = logsender.lotw;
    l.Method = std::string(c.what) == "e-mail" ? "EMAIL" : "WEB";
    l.UserName = "N0CALL";
    l.Password = "pw";
    l.LoginURL = web.url("/lotwuser/default");
    l.UploadURL = web.url("/lotwuser/upload");
    l.MailHost = "127.0.0.1";
    l.MailPort = std::to_string(sink.port());
    l.MailFrom = "op@example.org";
    logsender.clubLog = {"op@example.org", "pw", "N0CALL", web.url("/putlogs.php"), "5", CLUBLOG_APPLICATION_KEY};
    logsender.hamQth = {"n0call", "pw", "N0CALL", web.url("/prg_log_upload.php"), "5"};
    if (c.command == CMD_DOWNLOAD_REPORT) {
      prompts.type("N0CALL");
      prompts.type("2020-01-01");
      // (the window before this one took the fixture's dialogs with it)
      links.saveFile = [this](const FileDialog&) { return std::optional<std::string>(outputPath("REPORT.ADI")); };
      prompts.press(mb::IDNO);  // not shown in the viewer
    }
    if (c.command == CMD_CLUBLOG_UPLOAD) prompts.press(mb::IDYES);  // the callsign box is typed N0CALL
    if (c.command == CMD_CLUBLOG_UPLOAD || c.command == CMD_HAMQTH_UPLOAD) prompts.type("N0CALL");

    const std::size_t mailsBefore = sink.messages().size();
    bool seenWaiting = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      const bool waiting = asked || sink.messages().size() > mailsBefore;
      if (!waiting || seenWaiting || logsender.statusText == c.done) return;
      seenWaiting = true;
      w->close();
    });
    watcher.start(20);
    if (c.command == BUTTON_SIGN)
      w->signButton()->click();
    else
      w->action(c.command)->trigger();
    watcher.stop();
    EXPECT_TRUE(seenWaiting) << "the window's timers ran while the server took its time";
    EXPECT_EQ(logsender.statusText, c.done) << lastBox();
    EXPECT_TRUE(w->isVisible()) << "the close request meanwhile was refused";
    std::filesystem::remove(outputPath("LOG.TQ8"));
  }
}

// The Qt boxes behind the prompt service: buttons, the default one, and the masked
// password entry.
TEST_F(WindowTest, QtBoxesAnswerAndMaskPasswords) {
  application();
  const std::unique_ptr<PromptService> boxes = qtkit::makeQtPrompts(nullptr);
  QString shownText;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(boxes->message("first\\nsecond", mb::YESNOCANCEL | mb::DEFBUTTON2 | mb::ICONQUESTION, " Title"),
            mb::IDCANCEL);
  EXPECT_EQ(shownText, "first\nsecond");

  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
    dialog->setTextValue("typed secret");
    dialog->accept();
  });
  EXPECT_EQ(boxes->inputSecret(" LoTW password", "Enter your LoTW password.", "stored"), "typed secret");
}

}  // namespace
}  // namespace zol::uploader::testing
