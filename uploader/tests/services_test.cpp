// The ClubLog and HamQTH uploads against fake HTTPS services.
#include "common/msgbox.h"
#include "testsupport/peers/https_server.h"
#include "uploader/boxes.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using zol::testing::HttpReply;
using zol::testing::HttpRequest;
using zol::testing::HttpsServer;

const std::string ADIF = "<EOH>\n<CALL:5>K1ABC<BAND:3>20M<MODE:2>CW<EOR>\n";

class ServicesTest : public LogSenderTest {
 protected:
  // Writes the ADIF into LOG.ADI, starts LogSender with that file, then fills both account groups
  // on the running state. Because every field is already set, no account set-up question comes up.
  // Both upload URLs point at the given fake server. The "2" before the key is the web timeout
  // that the later deadline messages quote as 2 seconds.
  void startWithAccounts(const HttpsServer& server, const std::string& adif = ADIF) {
    output("LOG.ADI", adif);
    start({"LOG.ADI"});
    logsender.clubLog = {"op@example.org", "club pw", "N0CALL", server.url("/putlogs.php"), "2",
                         CLUBLOG_APPLICATION_KEY};
    logsender.hamQth = {"n0call", "hamqth pw", "N0CALL", server.url("/prg_log_upload.php"), "2"};
  }
};

// The callsign box is asked on every ClubLog upload. A blank answer is refused and asked again. A
// valid answer is trimmed and upper-cased, so " ve3/n0call " is sent as "VE3/N0CALL".
TEST_F(ServicesTest, ClubLogAsksTheCallsignEveryTimeAndWhetherToOverwrite) {
  HttpsServer clublog([](const HttpRequest&) { return HttpReply{200, "OK"}; });
  startWithAccounts(clublog);
  // Queued answers are taken in order, so this blank one makes the callsign box appear twice,
  // which is why two input titles are expected below.
  prompts.type("   ");  // refused: the question comes back
  prompts.type(" ve3/n0call ");
  prompts.press(mb::IDYES);
  MAINFORMCOMMAND(CMD_CLUBLOG_UPLOAD);
  EXPECT_EQ(prompts.inputTitles, std::vector<std::string>(2, " ClubLog callsign"));
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" Overwrite logbook or add QSOs for callsign VE3/N0CALL ?"});
  // DEFBUTTON2 makes No, the keep-the-logbook answer, the default button.
  EXPECT_EQ(prompts.messageStyles.back(), mb::YESNOCANCEL | mb::ICONQUESTION | mb::DEFBUTTON2);
  EXPECT_EQ(logsender.statusText, " ClubLog upload complete.");

  const auto requests = clublog.requests();
  ASSERT_EQ(requests.size(), 1u);
  const HttpRequest& r = requests[0];
  EXPECT_EQ(r.target, "/putlogs.php");
  EXPECT_EQ(r.field("email"), "op@example.org");
  EXPECT_EQ(r.field("password"), "club pw");
  EXPECT_EQ(r.field("callsign"), "VE3/N0CALL");
  // Yes to the overwrite question becomes clear=1; No becomes clear=0, as checked after the next
  // upload.
  EXPECT_EQ(r.field("clear"), "1");
  EXPECT_EQ(r.field("api"), CLUBLOG_APPLICATION_KEY);
  EXPECT_EQ(r.field("file"), ADIF);
  EXPECT_EQ(r.fileName("file"), "LOG.ADI");

  // No adds to the logbook; Cancel uploads nothing, the new callsign already stored.
  prompts.type("N0CALL");
  // The second upload answers No, so the logbook is added to rather than replaced.
  prompts.press(mb::IDNO);
  MAINFORMCOMMAND(CMD_CLUBLOG_UPLOAD);
  EXPECT_EQ(clublog.requests().back().field("clear"), "0");
  prompts.type("k1abc");
  // Cancel on the overwrite question comes after the callsign was accepted. The typed "k1abc" is
  // stored as K1ABC, yet no third request is made.
  prompts.press(mb::IDCANCEL);
  MAINFORMCOMMAND(CMD_CLUBLOG_UPLOAD);
  EXPECT_EQ(clublog.requests().size(), 2u);
  EXPECT_EQ(logsender.clubLog.Callsign, "K1ABC");
  EXPECT_EQ(logsender.statusText, " ClubLog upload cancelled by user.");

  // Cancel in the callsign box uploads nothing either, for both services.
  for (const int command : {CMD_CLUBLOG_UPLOAD, CMD_HAMQTH_UPLOAD}) {
    // Clearing the prompts makes the counts below cover only this one command.
    prompts = {};
    // Cancel in the callsign box ends the command there: no overwrite question, no request, and
    // the stored callsign is left as it was.
    prompts.cancelInput();
    MAINFORMCOMMAND(command);
    EXPECT_EQ(prompts.inputTitles.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(logsender.statusText,
              command == CMD_CLUBLOG_UPLOAD ? " ClubLog upload cancelled by user." : " HamQTH upload cancelled by user.");
  }
  EXPECT_EQ(clublog.requests().size(), 2u);
  EXPECT_EQ(logsender.clubLog.Callsign, "K1ABC");
}

// HamQTH uses the short field names u, p, c and f and asks no overwrite question. The callsign
// typed as "n0call" is sent upper-cased in c, while the username u is sent as stored.
TEST_F(ServicesTest, HamQthUploadsWithItsOwnFields) {
  HttpsServer hamqth([](const HttpRequest&) { return HttpReply{200, "Log uploaded, 1 QSO"}; });
  startWithAccounts(hamqth);
  prompts.type("n0call");
  MAINFORMCOMMAND(CMD_HAMQTH_UPLOAD);
  EXPECT_TRUE(prompts.messages.empty());  // no overwrite question
  EXPECT_EQ(logsender.statusText, " HamQTH upload complete.");
  const auto requests = hamqth.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].field("u"), "n0call");
  EXPECT_EQ(requests[0].field("p"), "hamqth pw");
  EXPECT_EQ(requests[0].field("c"), "N0CALL");
  EXPECT_EQ(requests[0].field("f"), ADIF);
  // The access log shows the bare path with no query string, so every field travels in the POST
  // body.
  EXPECT_EQ(hamqth.accessLog(), "POST /prg_log_upload.php\n");
}

// While a service is asked, the status bar says so, not what the upload before ended with.
TEST_F(ServicesTest, TheStatusSaysTheUploadIsUnderWayWhileItWaits) {
  // The handler runs while the upload is in flight, so it records the status text as it stands
  // during the exchange.
  std::string seen;
  HttpsServer server([&seen](const HttpRequest&) {
    seen = logsender.statusText;
    return HttpReply{200, "OK"};
  });
  startWithAccounts(server);
  for (const auto& [command, name] : {std::pair{CMD_CLUBLOG_UPLOAD, "ClubLog"}, {CMD_HAMQTH_UPLOAD, "HamQTH"}}) {
    // Each service is run twice, so the second run must replace the previous run's "complete" with
    // "Attempting".
    for (int run = 0; run < 2; ++run) {
      prompts.type("N0CALL");
      // Only ClubLog asks the overwrite question, so only its runs need a queued answer.
      if (command == CMD_CLUBLOG_UPLOAD) prompts.press(mb::IDNO);
      MAINFORMCOMMAND(command);
      EXPECT_EQ(seen, std::string(" Attempting ") + name + " upload.");
      EXPECT_EQ(logsender.statusText, std::string(" ") + name + " upload complete.");
    }
  }
}

// The cases cover these outcomes. At HAMQTH_SIZE_LIMIT, HamQTH warns and then refuses, while
// ClubLog only warns and No cancels. One byte below that limit, HamQTH warns and No cancels. Below
// SIZE_WARNING there is no box and the upload goes through.
TEST_F(ServicesTest, FileSizeLimits) {
  HttpsServer server([](const HttpRequest&) { return HttpReply{200, "OK"}; });
  struct Case {
    std::int64_t size;
    int command;
    std::string title;   // the size box, "" for none
    std::string status;  // after answering No (or OK)
  } cases[] = {
      {HAMQTH_SIZE_LIMIT, CMD_HAMQTH_UPLOAD, " ADIF file size warning", " HamQTH: ADIF file size too large."},
      {HAMQTH_SIZE_LIMIT, CMD_CLUBLOG_UPLOAD, " ADIF file size warning", " ClubLog upload cancelled by user."},
      {HAMQTH_SIZE_LIMIT - 1, CMD_HAMQTH_UPLOAD, " ADIF file size warning", " HamQTH upload cancelled by user."},
      {SIZE_WARNING - 1, CMD_CLUBLOG_UPLOAD, "", " ClubLog upload complete."},
  };
  for (const Case& c : cases) {
    resetState();
    prompts = {};
    // The ADIF is c.size bytes of 'x', so the file size equals the case's size exactly.
    startWithAccounts(server, std::string(static_cast<std::size_t>(c.size), 'x'));
    // No answers the size warning where one appears. In the last case it answers ClubLog's
    // overwrite question instead.
    prompts.press(mb::IDNO);
    prompts.type("N0CALL");
    MAINFORMCOMMAND(c.command);
    EXPECT_EQ(logsender.statusText, c.status) << c.size;
    if (c.title.empty()) continue;
    EXPECT_EQ(prompts.messageTitles.front(), c.title);
    // The warning text starts with the size in megabytes as megabytes() formats it.
    EXPECT_EQ(prompts.messages.front().rfind("The size of the ADIF file is " + megabytes(c.size) + " MB. ", 0), 0u);
  }
  // The sizes as the picture "####.###" shows them: a digit only where it counts.
  const struct {
    std::int64_t bytes;
    const char* shown;
  } sizes[] = {{HAMQTH_SIZE_LIMIT, "10."}, {SIZE_WARNING, "2."}, {SIZE_WARNING + 524288, "2.5"},
               {3000000, "2.861"}, {SIZE_WARNING + 100, "2."}, {524288, ".5"}, {12345678901, "11773.757"}};
  for (const auto& s : sizes) EXPECT_EQ(megabytes(s.bytes), s.shown) << s.bytes;
  // Only the case below SIZE_WARNING reached the server, and it arrived with its whole body.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].field("file").size(), static_cast<std::size_t>(SIZE_WARNING - 1));
}

TEST_F(ServicesTest, TheAccountSetUpAsksForWhatIsMissing) {
  HttpsServer server([](const HttpRequest&) { return HttpReply{200, "OK"}; });
  startWithAccounts(server);
  // With the HamQTH group emptied, the set-up asks username, password, callsign, URL and timeout,
  // and the upload then asks its own callsign box. Only the password box is masked.
  logsender.hamQth = HamQthSettings{};
  for (const std::string& a : {std::string("n0call"), std::string("pw"), std::string("n0call"),
                               server.url("/prg_log_upload.php"), std::string("3"), std::string("N0CALL")})
    prompts.type(a);
  MAINFORMCOMMAND(CMD_HAMQTH_UPLOAD);
  EXPECT_EQ(prompts.messageTitles.front(), " HamQTH account setup required...");
  EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{" HamQTH username", " HamQTH password", " HamQTH callsign",
                                                           " HamQTH upload URL", " HamQTH web server timeout",
                                                           " HamQTH callsign"}));
  EXPECT_EQ(prompts.maskedTitles, std::vector<std::string>{" HamQTH password"});
  EXPECT_EQ(prompts.inputPrompts[3], lines({"Enter the HamQTH UPLOAD address (URL).", "", "The default address is https://",
                                            "www.hamqth.com/", "prg_log_upload.php"}));
  EXPECT_EQ(logsender.statusText, " HamQTH upload complete.");

  // An empty answer abandons the set-up: "Unspecified error.".
  logsender.clubLog.Password.clear();
  for (const char* answer : {"op@example.org", "pw", "N0CALL", ""}) prompts.type(answer);
  MAINFORMCOMMAND(CMD_CLUBLOG_UPLOAD);
  EXPECT_EQ(lastBox(), " ClubLog upload error|Unspecified error.\\nAborting.");
  EXPECT_EQ(logsender.statusText, " Error submitting file to ClubLog.");
  EXPECT_EQ(prompts.inputPrompts.back(), lines({"Enter the ClubLog UPLOAD address (URL).", "",
                                                "The default address is https://", "clublog.org/putlogs.php"}));
  EXPECT_EQ(logsender.clubLog.UploadURL, "");
}

TEST_F(ServicesTest, ErrorsAndTimeOutsGiveTheirMessages) {
  // The expected message of each service: "" for a success, "LOGIN" for the six lines
  // of a refused log-in.
  struct Case {
    HttpReply reply;
    std::string url;  // "" for the fake server's
    std::string clubLog, hamQth;
  };
  const std::string https = "\\nA password is only sent to an address that begins with https://.";
  // The body is 200 bytes sent one every 50 ms, about 10 seconds in all. Bytes keep arriving, so
  // only the 2-second overall deadline set by startWithAccounts can stop it.
  HttpReply dribbling{200, std::string(200, 'x')};
  dribbling.byteEveryMs = 50;
  const std::string deadline = "\\nNo answer from 127.0.0.1 in time: the exchange was not over within 2 seconds.";
  // HamQTH reads the body of a 200 reply: "Error:" marks a rejection, and "wrong password" marks a
  // login failure. ClubLog counts any 200 reply as success.
  const Case cases[] = {
      {{403, "bad login"}, "", "LOGIN", "LOGIN"},
      {{400, "bad file"}, "", "The ADIF file was rejected by the ClubLog server.",
       "The ADIF file was rejected by the HamQTH server."},
      {{200, "Error: bad file"}, "", "", "The ADIF file was rejected by the HamQTH server."},
      {{200, "Error: wrong password"}, "", "", "LOGIN"},
      {{503, "down"}, "", "The ClubLog system is currently unavailable. Please check the ClubLog website for any news.",
       "The HamQTH system is currently unavailable. Please check the HamQTH website for any news."},
      // A reply a byte at a time never falls silent: the overall deadline ends it.
      {dribbling, "",
       "The ClubLog system is currently unavailable. Please check the ClubLog website for any news." + deadline,
       "The HamQTH system is currently unavailable. Please check the HamQTH website for any news." + deadline},
      {{}, "http://127.0.0.1:1/upload", "The ClubLog upload URL is not properly specified." + https,
       "The HamQTH upload URL is not properly specified." + https},
  };
  for (const Case& c : cases) {
    // A new server per case; the handler refers to c by reference, which stays valid for the whole
    // inner loop.
    HttpsServer server([&](const HttpRequest&) { return c.reply; });
    for (const bool club : {true, false}) {
      const std::string name = club ? "ClubLog" : "HamQTH";
      const std::string& expected = club ? c.clubLog : c.hamQth;
      resetState();
      prompts = {};
      startWithAccounts(server);
      // The chained assignment gives both services the same unreachable http URL.
      if (!c.url.empty()) logsender.clubLog.UploadURL = logsender.hamQth.UploadURL = c.url;
      prompts.type("N0CALL");
      // No answers ClubLog's overwrite question; HamQTH never takes it.
      prompts.press(mb::IDNO);
      MAINFORMCOMMAND(club ? CMD_CLUBLOG_UPLOAD : CMD_HAMQTH_UPLOAD);
      const std::string where = name + " " + std::to_string(c.reply.status) + " " + c.reply.body;
      if (expected.empty()) {
        EXPECT_EQ(logsender.statusText, " " + name + " upload complete.") << where;
        continue;
      }
      EXPECT_EQ(logsender.statusText, " Error submitting file to " + name + ".") << where;
      const std::string message =
          expected == "LOGIN"
              ? lines({"Error logging in to the " + name + " server (server may be offline).", "",
                       "Also, your login details may be incorrect.", "Please select File > Forget " + name + " (...)",
                       "and then re-try the upload.",
                       "Checking the " + name + " website for any news may also be a good idea."})
              : expected;
      EXPECT_EQ(lastBox(), " " + name + " upload error|" + message + "\\nAborting.") << where;
    }
    // No request target may contain "pw", so neither password is ever put into the URL.
    for (const auto& r : server.requests()) EXPECT_EQ(r.target.find("pw"), std::string::npos);
  }
}

TEST_F(ServicesTest, AMissingFileIsReportedBeforeAnythingElse) {
  HttpsServer server([](const HttpRequest&) { return HttpReply{200, "OK"}; });
  startWithAccounts(server);
  // Pointing adifPath at a file that does not exist makes each command stop with its own code, C1
  // or H1, before any prompt or request.
  logsender.adifPath = outputPath("GONE.ADI");
  MAINFORMCOMMAND(CMD_CLUBLOG_UPLOAD);
  EXPECT_EQ(lastBox(), " Error|An error has occured (E=C1).\\nAborting.");
  MAINFORMCOMMAND(CMD_HAMQTH_UPLOAD);
  EXPECT_EQ(lastBox(), " Error|An error has occured (E=H1).\\nAborting.");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace zol::uploader::testing
