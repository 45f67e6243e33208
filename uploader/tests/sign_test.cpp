// Signing with TQSL (the fake tqsl on PATH) and the LoTW web upload (a fake HTTPS LoTW).
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/msgbox.h"
#include "testsupport/peers/https_server.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using zol::testing::HttpReply;
using zol::testing::HttpRequest;
using zol::testing::HttpsServer;

const std::string ADIF = "<ADIF_VER:5>3.1.0\n<EOH>\n<CALL:5>N0CAL<QSO_DATE:8>20260101<EOR>\n";
// What the fake tqsl makes of an ADIF file.
std::string signedForm(const std::string& adif) {
  // Four header lines are followed by the ADIF. signedForm("").size() is therefore the fixed
  // overhead that the large-file test subtracts.
  return "TQ8 signed by the test TQSL\npiece 1\npiece 2\npiece 3\n" + adif;
}

class SignTest : public LogSenderTest {
 protected:
  // Every SignTest case starts with LOG.ADI already written in the output folder.
  void SetUp() override {
    LogSenderTest::SetUp();
    output("LOG.ADI", ADIF);
  }
  // Started by WIN-ZOL with the file, web upload to the fake LoTW with a stored account.
  void startForWeb(const HttpsServer& lotw) {
    start({"LOG.ADI", "DELETETQ8"});
    logsender.lotw.Method = "WEB";
    logsender.lotw.UserName = "N0CALL";
    logsender.lotw.Password = "s3cret pw";
    logsender.lotw.UploadURL = lotw.url("/lotwuser/upload");
    logsender.lotw.TimeoutValue = "2";
  }
};

// LoTW's answer to an upload, as the service words it: two blanks after ".UPL.".
HttpReply accepted(const HttpRequest&) {
  // Its HTML comments carry the ".UPL." result word that lotwUploadResult parses.
  return {200, "<html><!-- .UPL.  accepted -->\n<!-- .UPLMESSAGE. File queued for processing --></html>"};
}

// The upload's result is the word after ".UPL.", however many blanks stand before it.
TEST(LotwReply, TheWordAfterTheUplMarkGivesTheResult) {
  // The cases show these rules: the mark is matched without regard to case, a tab counts as a
  // blank, and the word must match whole ("acceptedx" fails). A missing mark or a missing word
  // counts as a transfer error.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"<!-- .UPL.  accepted -->", UPLOAD_OK},          {"<!-- .UPL. accepted -->", UPLOAD_OK},
      {"<!-- .upl.\taccepted -->", UPLOAD_OK},          {"<!-- .UPL.  rejected -->", UPLOAD_REJECTED},
      {"<!-- .UPL. rejected -->", UPLOAD_REJECTED},     {"<!-- .UPL.  acceptedx -->", UPLOAD_TRANSFER_ERROR},
      {"<html>no mark</html>", UPLOAD_TRANSFER_ERROR}, {"<!-- .UPL. -->", UPLOAD_TRANSFER_ERROR}};
  for (const auto& [body, code] : cases) {
    http::Response reply;
    reply.status = 200;
    reply.body = body;
    EXPECT_EQ(lotwUploadResult(reply), code) << body;
  }
}

TEST_F(SignTest, SignsWaitsForTqslAndUploadsTheWholeFile) {
  HttpsServer lotw(accepted);
  startForWeb(lotw);
  MAINFORMCOMMAND(BUTTON_SIGN);

  const auto calls = tqslCalls();
  ASSERT_EQ(calls.size(), 1u);
  // TQSL signs with -d and -o, writing LOG.TQ8 beside LOG.ADI, and is run from the Output folder.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-d", "-o", outputPath("LOG.TQ8"), outputPath("LOG.ADI")}));
  EXPECT_EQ(calls[0].folder + "/", folder.path() + "Output/");
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" Please wait..."});

  // The operator pressed OK at once; the upload waited for TQSL to finish the file.
  const auto requests = lotw.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].field("upfile"), signedForm(ADIF));
  EXPECT_EQ(requests[0].fileName("upfile"), "LOG.TQ8");
  EXPECT_EQ(requests[0].field("login"), "N0CALL");
  EXPECT_EQ(requests[0].field("password"), "s3cret pw");
  EXPECT_EQ(lotw.accessLog(), "POST /lotwuser/upload\n");
  EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");
  EXPECT_FALSE(std::filesystem::exists(outputPath("LOG.TQ8")));  // DELETETQ8

  // The record of the exchange holds no password.
  int records = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "Output/LoTWResults")) {
    ++records;
    EXPECT_EQ(folder.read("Output/LoTWResults/" + entry.path().filename().string()).find("s3cret"), std::string::npos);
  }
  EXPECT_EQ(records, 1);
}

// TQSL stays open after signing until it is closed: while LogSender waits for its end,
// the status line says so.
TEST_F(SignTest, TheWaitForTqslIsToldInTheStatusLine) {
  HttpsServer lotw(accepted);
  startForWeb(lotw);
  std::vector<std::string> shownWhileWaiting;
  // The idle hook is called while LogSender waits for TQSL. It collects each distinct status text
  // in turn, so the first entry is what the wait showed first.
  links.idle = [&] {
    if (shownWhileWaiting.empty() || shownWhileWaiting.back() != logsender.statusText)
      shownWhileWaiting.push_back(logsender.statusText);
  };
  MAINFORMCOMMAND(BUTTON_SIGN);
  ASSERT_FALSE(shownWhileWaiting.empty());
  EXPECT_EQ(shownWhileWaiting.front(), " Waiting for TQSL to end: close TQSL once it has signed the file.");
  EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");
}

TEST_F(SignTest, ATqslThatFailsHasItsFileLeftUnsent) {
  HttpsServer lotw(accepted);
  ::setenv("FAKE_TQSL_CODES", "7 0", 1);
  startForWeb(lotw);
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(lastBox(), " Error|TQSL ended with code 7; the TQ8 file was not sent.\\nAborting.");
  EXPECT_EQ(logsender.statusText, " Error submitting file.");
  EXPECT_TRUE(lotw.requests().empty());

  // The next run (tqsl ends with 0) sends it.
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(lotw.requests().size(), 1u);
  EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");
}

// TQSL's 9 says it signed the new QSOs and left out those signed before: the file goes
// to LoTW. Its 8 says it signed none, which the box tells.
TEST_F(SignTest, AFileOfWhichTqslLeftOutTheQsosSignedBeforeIsSent) {
  HttpsServer lotw(accepted);
  ::setenv("FAKE_TQSL_CODES", "9 8", 1);
  startForWeb(lotw);
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(lotw.requests().size(), 1u);
  EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");

  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(lastBox(), " Error|TQSL signed no QSO: every QSO of the file was signed before or lies outside the date "
                       "range; the TQ8 file was not sent.\\nAborting.");
  EXPECT_EQ(logsender.statusText, " Error submitting file.");
  EXPECT_EQ(lotw.requests().size(), 1u);
}

TEST_F(SignTest, EachResultOfTheUploadGivesItsMessage) {
  ::setenv("FAKE_TQSL_PAUSE", "0", 1);
  struct Case {
    HttpReply reply;
    std::int32_t code;
    std::string url;  // "" for the fake server's
    std::string why = "";  // the line that says why the exchange failed
  };
  // Each reply maps to one code, and the box text comes from lotwUploadMessage for that code. Only
  // the deadline case adds a reason line.
  const Case cases[] = {
      {{200, "<!-- .UPL.  rejected -->\n<!-- .UPLMESSAGE. Certificate not valid -->"}, UPLOAD_REJECTED, ""},
      {{403, "denied"}, UPLOAD_LOGIN_FAILED, ""},
      {{503, "down"}, UPLOAD_UNAVAILABLE, ""},
      {{200, "<html>what?</html>"}, UPLOAD_TRANSFER_ERROR, ""},
      {{200, "late", "text/plain", 4000}, UPLOAD_UNAVAILABLE, "",
       "\\nNo answer from 127.0.0.1 in time: the exchange was not over within 2 seconds."},
      {{}, UPLOAD_BAD_URL, "http://127.0.0.1:1/lotwuser/upload"},
  };
  for (const Case& c : cases) {
    resetState();
    prompts = {};
    HttpsServer lotw([&](const HttpRequest&) { return c.reply; });
    startForWeb(lotw);
    if (!c.url.empty()) logsender.lotw.UploadURL = c.url;
    MAINFORMCOMMAND(BUTTON_SIGN);
    // lastBox() joins the title and the message with "|". The message ends in the escaped newline
    // and "Aborting.".
    EXPECT_EQ(lastBox(),
              " LoTW upload error|" + lotwUploadMessage(c.code, logsender.lotw.UploadURL) + c.why + "\\nAborting.")
        << c.code;
    EXPECT_EQ(logsender.statusText, " Error submitting file.");
    // After any failure the TQ8 is kept even with DELETETQ8, and the stored account is not
    // cleared.
    EXPECT_TRUE(std::filesystem::exists(outputPath("LOG.TQ8"))) << "kept after a failed upload";
    EXPECT_EQ(logsender.lotw.Password, "s3cret pw") << "the account stays";
  }
  EXPECT_NE(lotwUploadMessage(UPLOAD_BAD_URL, "http://x").find("https://"), std::string::npos);
  EXPECT_EQ(lotwUploadMessage(UPLOAD_LOGIN_FAILED, ""),
            lines({"Error logging in to the LoTW server (server may be offline).", "",
                   "Also, your login details may be incorrect.", "Please select File > Forget LoTW (...)",
                   "and then re-try the upload.", "Checking the ARRL/LoTW website for any news may also be a good idea."}));
  EXPECT_EQ(lotwUploadMessage(999, ""), "Unspecified error.");
}

TEST_F(SignTest, TheUploadRefusesWhatCannotBeSent) {
  HttpsServer lotw(accepted);
  const std::string tq8 = output("X.TQ8", "signed");
  const std::int32_t t = 2;
  // uploadTQ8 refuses each unsendable input without contacting the server. The refusals are: a
  // missing file, an empty or plain-http URL, a blank username (a single space counts as blank),
  // and an empty password.
  EXPECT_EQ(uploadTQ8(outputPath("NONE.TQ8"), lotw.url("/"), "u", "p", t, ""), UPLOAD_NO_FILE);
  EXPECT_EQ(uploadTQ8(tq8, "", "u", "p", t, ""), UPLOAD_BAD_URL);
  EXPECT_EQ(uploadTQ8(tq8, "http://127.0.0.1/", "u", "p", t, ""), UPLOAD_BAD_URL);
  EXPECT_EQ(uploadTQ8(tq8, lotw.url("/"), " ", "p", t, ""), UPLOAD_NO_USER);
  EXPECT_EQ(uploadTQ8(tq8, lotw.url("/"), "u", "", t, ""), UPLOAD_NO_PASSWORD);
  EXPECT_TRUE(lotw.requests().empty());
}

// With tqslUpload set, TQSL is given -u -x and uploads by itself. LogSender neither waits nor
// writes a TQ8. The location is trimmed to "Home QTH" and passed with -l.
TEST_F(SignTest, DirectModeOnlyStartsTqsl) {
  start({"LOG.ADI", "DELETETQ8"});
  logsender.controls.tqslUpload = true;
  logsender.controls.useDefault = true;
  logsender.controls.editText = "  Home QTH ";
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(logsender.statusText, " Submitted ADIF file to TQSL for upload.");
  EXPECT_TRUE(prompts.messages.empty());  // no method question, no wait box
  // TQSL is not waited for here, so the test polls for its call for up to 100 × 50 ms, about 5
  // seconds.
  for (int i = 0; i < 100 && tqslCalls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto calls = tqslCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-l", "Home QTH", "-d", "-a", "ask", "-u", "-x",
                                                     outputPath("LOG.ADI")}));
  EXPECT_FALSE(std::filesystem::exists(outputPath("LOG.TQ8")));
}

TEST_F(SignTest, TheArgumentsReachTqslWholeAndUncut) {
  // Quotes, $HOME, a semicolon and a name over 127 characters must all reach TQSL as one unaltered
  // argument.
  const std::string name = "a file with \"quotes\", $HOME; and a name long enough to pass "
                           "one hundred and twenty-seven characters " + std::string(40, 'x') + ".ADI";
  output(name, ADIF);
  start({name});
  // An empty location adds no -l, and with suppressDateRange off there is no -d, leaving only -o
  // and the two paths.
  logsender.controls.useDefault = true;  // an empty location adds no "-l"
  logsender.controls.editText = "";
  logsender.controls.suppressDateRange = false;
  // The TQ8 path is the ADIF name with its last four characters replaced by ".TQ8".
  const std::vector<std::string> expected = {"-o", outputPath(name.substr(0, name.size() - 4) + ".TQ8"), outputPath(name)};
  EXPECT_EQ(tqslArguments(), expected);
  logsender.lotw.Method = "WEB";
  MAINFORMCOMMAND(BUTTON_SIGN);
  ASSERT_EQ(tqslCalls().size(), 1u);
  EXPECT_EQ(tqslCalls()[0].args, expected);
}

TEST_F(SignTest, TheMethodQuestionAndTheAccountSetUp) {
  HttpsServer lotw(accepted);
  start({"LOG.ADI"});
  // Cancel on the method question stops before TQSL is started; the status still names the file.
  prompts.press(mb::IDCANCEL);
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" LoTW upload method not specified"});
  EXPECT_TRUE(tqslCalls().empty());
  EXPECT_EQ(logsender.statusText, " ADIF file: LOG.ADI");

  // Yes: web upload, for which the account is asked after TQSL has signed.
  logsender.lotw.UserName = "OLD";
  prompts.press(mb::IDYES);
  for (const std::string& answer : std::vector<std::string>{"n0call", "pw 1", "https://lotw.example/lotwuser/default",
                                                         lotw.url("/lotwuser/upload"), "3"})
    prompts.type(answer);
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(logsender.lotw.Method, "WEB");
  EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{" LoTW username", " LoTW password", " LoTW login URL",
                                                           " LoTW upload URL", " LoTW web server timeout"}));
  EXPECT_EQ(prompts.maskedTitles, std::vector<std::string>{" LoTW password"});
  EXPECT_NE(prompts.inputPrompts[3].find("The default address is https://\\nlotw.arrl.org/lotwuser/upload"),
            std::string::npos);
  ASSERT_EQ(lotw.requests().size(), 1u);
  EXPECT_EQ(lotw.requests()[0].field("login"), "n0call");
  EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");
  EXPECT_TRUE(std::filesystem::exists(outputPath("LOG.TQ8"))) << "kept without DELETETQ8";

  // An account set-up left with an empty answer fails with "Unspecified error.".
  logsender.lotw.Password.clear();
  prompts.type("n0call");
  prompts.type("  ");
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(lastBox(), " LoTW upload error|Unspecified error.\\nAborting.");
  EXPECT_EQ(lotw.requests().size(), 1u);
}

TEST_F(SignTest, LargeTq8FilesAreWarnedAbout) {
  ::setenv("FAKE_TQSL_PAUSE", "0", 1);
  HttpsServer lotw(accepted);
  // Each LOG.ADI is shortened by the fixed overhead, so the signed TQ8 is exactly size bytes.
  const std::size_t overhead = signedForm("").size();
  for (const std::int64_t size : {SIZE_WARNING - 1, SIZE_WARNING}) {
    resetState();
    prompts = {};
    output("LOG.ADI", std::string(static_cast<std::size_t>(size) - overhead, 'q'));
    startForWeb(lotw);
    // Message answers are taken in order: OK closes the wait box first, then No answers a size
    // warning when there is one.
    prompts.press(mb::IDOK);  // the wait box
    prompts.press(mb::IDNO);  // the size warning, if it comes
    MAINFORMCOMMAND(BUTTON_SIGN);
    if (size < SIZE_WARNING) {
      EXPECT_EQ(logsender.statusText, " LoTW upload (web) complete.");
    } else {
      EXPECT_EQ(prompts.messageTitles.back(), " TQ8 file size warning");
      EXPECT_NE(prompts.messages.back().find("The size of the TQ8 file is 2. MB. "), std::string::npos);
      EXPECT_EQ(logsender.statusText, " LoTW upload cancelled by user.");
      EXPECT_TRUE(std::filesystem::exists(outputPath("LOG.TQ8")));
    }
  }
  // Only the run below SIZE_WARNING reached the server; the warned TQ8 stays on disk.
  EXPECT_EQ(lotw.requests().size(), 1u);
}

TEST_F(SignTest, NoTq8FileAfterTqslIsError10) {
  ::setenv("FAKE_TQSL_WRITE", "no", 1);
  start({"LOG.ADI"});
  logsender.lotw.Method = "WEB";
  MAINFORMCOMMAND(BUTTON_SIGN);
  ::unsetenv("FAKE_TQSL_WRITE");
  EXPECT_EQ(lastBox(), " Error|An error has occured (E=10).\\nAborting.");
  EXPECT_EQ(tqslCalls().size(), 1u);
}

}  // namespace
}  // namespace zol::uploader::testing
