// The LoTW report download against a fake HTTPS LoTW.
#include <sys/stat.h>

#include <filesystem>

#include "common/dates.h"
#include "common/msgbox.h"
#include "common/timing.h"
#include "testsupport/peers/https_server.h"
#include "uploader/logsender.h"
#include "uploader/netpost.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using zol::testing::HttpReply;
using zol::testing::HttpRequest;
using zol::testing::HttpsServer;

// A minimal LoTW report: the header and one confirmed QSO. It is returned as the body by most fake
// servers below.
const std::string REPORT =
    "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<eoh>\n"
    "<CALL:5>K1ABC<BAND:3>20M<MODE:2>CW<QSO_DATE:8>19900502<TIME_ON:4>1200<QSL_RCVD:1>Y<eor>\n";

class ReportTest : public LogSenderTest {
 protected:
  // The password holds a space and "&" to check its encoding. The timeout of 2 seconds is the
  // limit the slow-reply case runs into.
  void startWithAccount(const HttpsServer& lotw) {
    start({});
    logsender.lotw.UserName = "n0call";
    logsender.lotw.Password = "pa ss&word";
    logsender.lotw.LoginURL = lotw.url("/lotwuser/default");
    logsender.lotw.TimeoutValue = "2";
  }
};

TEST_F(ReportTest, DateCases) {
  const struct {
    const char* date;
    bool valid;
  } cases[] = {{"1990-05-01", true}, {"1990-5-1", false},   {"1990/05/01", false}, {"1990-02-30", false},
               {"2000-02-29", true}, {"1900-02-29", false}, {"1601-01-01", true}, {"1600-12-31", false},
               {"19900-5-01", true}, {"1990-05-0x", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(validReportDate(c.date), c.valid) << c.date;
}

TEST_F(ReportTest, DownloadsTheReportOfACallsignIntoOutput) {
  HttpsServer lotw([](const HttpRequest&) { return HttpReply{200, REPORT, "application/x-arrl-adif"}; });
  startWithAccount(lotw);
  clock::setFixed(DATETOSERIAL("20261214") + (9 * 3600 + 5 * 60 + 7) / 86400.0);
  // The callsign is trimmed and upper-cased, " ve3/n0call " giving "VE3/N0CALL". The save name
  // swaps "/" for "_" and adds the fixed clock's date and time.
  prompts.type(" ve3/n0call ");
  // The first three dates are refused in turn, and the fourth is accepted.
  for (const char* date : {"1990-5-1", "1990/05/01", "1990-02-30", "1990-05-01"}) prompts.type(date);
  saveAnswers.push_back(outputPath("VE3_N0CALL_LoTW_20261214_090507.ADI"));
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);

  // Three refusals, each followed by the question offering 1945-01-01 again.
  int refusals = 0;
  for (const std::string& text : prompts.messages)
    refusals += text.rfind("The contents of the date field could not be recognized. ", 0) == 0;
  EXPECT_EQ(refusals, 3);
  EXPECT_EQ(offeredSaveNames, std::vector<std::string>{outputPath("VE3_N0CALL_LoTW_20261214_090507.ADI")});
  EXPECT_EQ(logsender.lotw.MyCall, "VE3/N0CALL");
  EXPECT_EQ(logsender.statusText, " Download of LoTW report for VE3/N0CALL succeeded.");
  EXPECT_EQ(folder.read("Output/VE3_N0CALL_LoTW_20261214_090507.ADI"), REPORT);
  EXPECT_EQ(prompts.messageTitles.back(), " Check the contents of the ADIF file?");

  const auto requests = lotw.requests();
  ASSERT_EQ(requests.size(), 1u);
  // The date becomes qso_qslsince, and the callsign goes in qso_owncall with "/" encoded as %2F.
  EXPECT_EQ(requests[0].target,
            "/lotwuser/lotwreport.adi?qso_query=1&qso_withown=yes&qso_qslsince=1990-05-01&qso_qsldetail=yes"
            "&qso_owncall=VE3%2FN0CALL");
  // Login and password travel as request fields, not in the target, so neither appears in the
  // access log.
  EXPECT_EQ(requests[0].field("login"), "n0call");
  EXPECT_EQ(requests[0].field("password"), "pa ss&word");
  EXPECT_EQ(lotw.accessLog().find("word"), std::string::npos);
  EXPECT_EQ(lotw.accessLog().find("n0call"), std::string::npos);
  // The callsign box starts empty, and each of the four date boxes offers 1945-01-01.
  EXPECT_EQ(prompts.inputStarts, (std::vector<std::string>{"", "1945-01-01", "1945-01-01", "1945-01-01", "1945-01-01"}));

  // A second download in the same run offers the start date of the first.
  prompts.type("VE3/N0CALL");
  prompts.cancelInput();
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  // The remembered start date is offered, and the callsign box starts from MyCall.
  EXPECT_EQ(prompts.inputStarts.back(), "1990-05-01");
  EXPECT_EQ(prompts.inputStarts[prompts.inputStarts.size() - 2], "VE3/N0CALL");
}

TEST_F(ReportTest, APageInPlaceOfTheReportIsALoginErrorAndIsNotSaved) {
  const struct {
    HttpReply reply;
    std::string message;
  } cases[] = {
      {{200, "<html><body>Username/password incorrect</body></html>", "text/html"},
       "Error logging in to the LoTW.\\nWrong username/password?\\n"},
      {{503, "maintenance"}, "The LoTW system is currently unavailable."},
      {{404, "no such page"}, "The download request was declined by the LoTW server."},
      {{200, REPORT, "text/plain", 4000},
       "The LoTW system is currently unavailable.\\nNo answer from 127.0.0.1 in time: the exchange was not over "
       "within 2 seconds."},
  };
  for (const auto& c : cases) {
    resetState();
    prompts = {};
    HttpsServer lotw([&](const HttpRequest&) { return c.reply; });
    startWithAccount(lotw);
    prompts.type("N0CALL");
    prompts.type("2020-01-01");
    saveAnswers.push_back(outputPath("REPORT.ADI"));
    MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
    EXPECT_EQ(lastBox(), " LoTW download error|" + c.message + "\\nAborting.");
    EXPECT_EQ(logsender.statusText, " LoTW report unavailable.");
    EXPECT_FALSE(std::filesystem::exists(outputPath("REPORT.ADI")));
  }
}

TEST_F(ReportTest, AReportThatCannotBeSavedIsAGeneralDownloadErrorThatSaysWhy) {
  HttpsServer lotw([](const HttpRequest&) { return HttpReply{200, REPORT}; });
  startWithAccount(lotw);
  prompts.type("N0CALL");
  prompts.type("2020-01-01");
  // The save fails because the folder does not exist. The box must name the path.
  saveAnswers.push_back(outputPath("GONE/REPORT.ADI"));  // a folder that is not there
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  const std::string box = lastBox();
  EXPECT_EQ(box.rfind(" LoTW download error|General download error.\\nThe report could not be saved: ", 0), 0u) << box;
  EXPECT_NE(box.find("GONE"), std::string::npos) << box;
  EXPECT_EQ(logsender.statusText, " LoTW report unavailable.");
}

TEST_F(ReportTest, WhatEndsTheDownloadEarly) {
  HttpsServer lotw([](const HttpRequest&) { return HttpReply{200, REPORT}; });
  start({});
  // Without a stored account, one Error box is shown and no input is asked.
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);  // no stored account
  EXPECT_EQ(prompts.messageTitles, std::vector<std::string>{" Error"});
  EXPECT_TRUE(prompts.inputTitles.empty());

  startWithAccount(lotw);
  logsender.lotw.MyCall = "N0CALL";
  prompts.cancelInput();  // the callsign box
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  // Cancelling the callsign box clears MyCall.
  EXPECT_EQ(logsender.lotw.MyCall, "");
  prompts.type("AB");  // too short
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{" Callsign", " Callsign"}));
  prompts.type("N0CALL");
  prompts.type("2020-01-01");  // then the save dialog is cancelled
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  // No save answer is queued, so the save dialog cancels and the server is never contacted.
  EXPECT_TRUE(lotw.requests().empty());
  // The only box shown so far is the first error.
  EXPECT_EQ(prompts.messages.size(), 1u);

  // The log-in address must be an https one: the password goes nowhere else.
  logsender.lotw.LoginURL = "http://127.0.0.1:" + std::to_string(lotw.port()) + "/lotwuser/default";
  prompts.type("N0CALL");
  prompts.type("2020-01-01");
  saveAnswers.push_back(outputPath("R.ADI"));
  // An http log-in address is refused before any request is sent.
  MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  EXPECT_NE(lastBox().find("The LoTW download URL is not properly specified."), std::string::npos);
  EXPECT_TRUE(lotw.requests().empty());
}

TEST_F(ReportTest, TheReportOpensInTheViewerAndLogSenderWaits) {
  HttpsServer lotw([](const HttpRequest&) { return HttpReply{200, REPORT}; });
  const std::string viewer = folder.path() + "viewer.sh";
  // The script sleeps before writing its arguments to "viewed". Finding the file right after the
  // command shows LogSender waited for the viewer.
  folder.write("viewer.sh", "#!/bin/sh\nsleep 0.3\nprintf '%s\\n' \"$@\" > \"" + folder.path() + "viewed\"\n");
  ::chmod(viewer.c_str(), 0755);
  const char* oldVisual = std::getenv("VISUAL");
  const std::string keep = oldVisual ? oldVisual : "";
  // A download into R.ADI, opened in the viewer of `setting`.
  const auto downloadAndView = [&](const std::string& setting) {
    startWithAccount(lotw);
    logsender.adifViewer = setting;
    prompts.type("N0CALL");
    prompts.type("2020-01-01");
    saveAnswers.push_back(outputPath("R.ADI"));
    prompts.press(mb::IDYES);
    MAINFORMCOMMAND(CMD_DOWNLOAD_REPORT);
  };
  // The second setting names no existing program, so the viewer in VISUAL is used instead.
  for (const std::string& setting : {viewer, std::string("/nonexistent/viewer")}) {
    std::filesystem::remove(folder.path() + "viewed");
    ::setenv("VISUAL", viewer.c_str(), 1);  // the fall-back of a setting that names no program
    downloadAndView(setting);
    EXPECT_EQ(folder.read("viewed"), outputPath("R.ADI") + "\n") << setting;
    EXPECT_EQ(lastBox().find("could not be shown"), std::string::npos) << lastBox();
  }

  // A viewer that cannot show it (xdg-open without a desktop) is told, with the file.
  folder.write("viewer.sh", "#!/bin/sh\nexit 3\n");
  downloadAndView(viewer);
  // A non-zero exit is reported with the script name, its exit code and where the report was
  // saved.
  EXPECT_NE(lastBox().find("The report could not be shown (viewer.sh ended with 3)."), std::string::npos)
      << lastBox();
  EXPECT_NE(lastBox().find("It is saved as " + outputPath("R.ADI") + "."), std::string::npos) << lastBox();
  // VISUAL is restored so later tests see the environment unchanged.
  if (oldVisual) ::setenv("VISUAL", keep.c_str(), 1);
  else ::unsetenv("VISUAL");
}

}  // namespace
}  // namespace zol::uploader::testing
