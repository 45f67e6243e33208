// The TQ8 file by e-mail: signed by the fake tqsl, mailed to an SMTP sink with STARTTLS.
#include <filesystem>

#include "common/dates.h"
#include "common/msgbox.h"
#include "common/timing.h"
#include "platform/mail/mail.h"
#include "testsupport/peers/smtp_sink.h"
#include "uploader/logsender.h"
#include "uploader/state.h"
#include "uploader/tests/uploader_fixture.h"

namespace zol::uploader::testing {
namespace {

using zol::testing::SmtpSink;
using zol::testing::SmtpSinkOptions;

// The sign button's e-mail route, driven against a local SMTP sink, with the fixture's queued
// prompt answers.
class MailerTest : public LogSenderTest {
 protected:
  void useSink(const SmtpSink& sink) {
    logsender.lotw.Method = "email";  // any case
    logsender.lotw.MailHost = "127.0.0.1";
    // The port comes from the sink, so each test mails its own listener.
    logsender.lotw.MailPort = std::to_string(sink.port());
    logsender.lotw.MailFrom = "op@example.org";
    logsender.lotw.MailTo = "logs@example.org";
  }
  // The lines of a message as the sink took it.
  static std::vector<std::string> linesOf(const std::string& message) {
    // Splits on CRLF. Whatever follows the last CRLF becomes the last element, which is empty when
    // the message ends with CRLF.
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = message.find("\r\n", at);
      out.push_back(message.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) return out;
      at = end + 2;
    }
  }
};

TEST_F(MailerTest, TheSignedFileIsMailedAsAMimeAttachmentOverStartTls) {
  std::string adif = "<EOH>\n";
  // Forty QSO records make the signed file long enough to fill several 76-character base64 lines.
  for (int i = 0; i < 40; ++i) adif += "<CALL:6>N0CALL<QSO_DATE:8>20260101<TIME_ON:4>1200<EOR>\n";
  output("LOG.ADI", adif);
  SmtpSink sink;
  start({"LOG.ADI", "DELETETQ8"});
  useSink(sink);
  // The expected Date header below reads 18:47:12 UT, one hour before the fixed clock's 19:47:12.
  clock::setFixed(DATETOSERIAL("20261213") + (19 * 3600 + 47 * 60 + 12) / 86400.0, -1.0);
  // The text the fake tqsl is expected to write as the TQ8, with the ADIF appended.
  const std::string tq8 = "TQ8 signed by the test TQSL\npiece 1\npiece 2\npiece 3\n" + adif;
  MAINFORMCOMMAND(BUTTON_SIGN);

  EXPECT_EQ(logsender.statusText, " LoTW upload (email) complete.");
  // With DELETETQ8 given, the TQ8 file is gone after a successful send.
  EXPECT_FALSE(std::filesystem::exists(outputPath("LOG.TQ8")));
  const std::string transcript = sink.transcriptText();
  // The order checks that MAIL FROM is sent only after the TLS handshake that follows STARTTLS.
  EXPECT_LT(transcript.find("C: STARTTLS"), transcript.find("-- TLS --"));
  EXPECT_LT(transcript.find("-- TLS --"), transcript.find("C: MAIL FROM:<op@example.org>"));
  EXPECT_NE(transcript.find("C: RCPT TO:<logs@example.org>"), std::string::npos);
  ASSERT_EQ(sink.messages().size(), 1u);

  const std::vector<std::string> m = linesOf(sink.messages()[0]);
  ASSERT_GT(m.size(), 24u);
  const std::string boundary = m[6].substr(m[6].find('"') + 1, 41);
  EXPECT_EQ(boundary.substr(0, 9), "Boundary.");
  // The first 22 lines are the headers, the plain-text part and the attachment part's headers.
  const std::vector<std::string> head(m.begin(), m.begin() + 22);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "Date: Sun, 13 Dec 2026 18:47:12 UT",
                      "From: op@example.org",
                      "To: logs@example.org",
                      "Subject: TQ8 file for LoTW submission",
                      "X-Mailer: Win-ZOL LoTW (TQ8) mailer",
                      "MIME-Version: 1.0",
                      "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"",
                      "",
                      "--" + boundary,
                      "Content-Type: text/plain; charset=\"us-ascii\"",
                      "Content-Transfer-Encoding: 7bit",
                      "",
                      "Dear LoTW,",
                      "",
                      "Here is my TQ8 file for submission to the LoTW.",
                      "",
                      "73",
                      "",
                      "--" + boundary,
                      "Content-Type: application/octet-stream; name=\"LOG.TQ8\"",
                      "Content-Transfer-Encoding: base64",
                      "",
                  }));
  EXPECT_EQ(m.back(), "--" + boundary + "--");
  std::string encoded;
  // Lines from 22 up to the one before the closing boundary hold base64. Every line but the last
  // is exactly 76 characters.
  for (std::size_t i = 22; i + 1 < m.size(); ++i) {
    if (i + 2 < m.size()) {
      EXPECT_EQ(m[i].size(), 76u) << "line " << i;
    }
    encoded += m[i];
  }
  EXPECT_EQ(encoded, mail::base64(tq8));
}

// Each case has the server refuse one step. The box must end with the server's reply plus "."
TEST_F(MailerTest, FailuresAreToldWithTheServersReply) {
  output("LOG.ADI", "<EOH>\n");
  struct Case {
    SmtpSinkOptions options;
    std::string error;
  };
  SmtpSinkOptions rcpt;
  rcpt.replies = {{"RCPT", "550 5.1.1 no such user"}};
  SmtpSinkOptions helo;
  helo.greeting = {"554 go away"};
  const Case cases[] = {{rcpt, "550 5.1.1 no such user"}, {helo, "554 go away"}};
  for (const Case& c : cases) {
    // State and prompts are reset for each case so nothing carries over.
    resetState();
    prompts = {};
    SmtpSink sink(c.options);
    start({"LOG.ADI", "DELETETQ8"});
    useSink(sink);
    MAINFORMCOMMAND(BUTTON_SIGN);
    EXPECT_EQ(lastBox(), " Error|There was an error sending the email message. \\n" + c.error + ".");
    EXPECT_EQ(logsender.statusText, " Error submitting file.");
    // After a failed send the TQ8 file is kept, even with DELETETQ8.
    EXPECT_TRUE(std::filesystem::exists(outputPath("LOG.TQ8")));
  }

  int closedPort;
  {
    // The sink is destroyed at the end of this block, leaving its port with no listener.
    SmtpSink gone;
    closedPort = gone.port();
  }
  logsender.lotw.MailPort = std::to_string(closedPort);
  // MAILTQ8 returns -1 on failure, here a failed connection, then for a missing file and for an
  // empty one.
  EXPECT_EQ(MAILTQ8(outputPath("LOG.TQ8")), -1);
  EXPECT_EQ(lastBox(), " Error|There was an error sending the email message. \\nCannot connect to E-mail server: 127.0.0.1.");
  EXPECT_EQ(MAILTQ8(outputPath("NONE.TQ8")), -1);
  EXPECT_EQ(lastBox(), " Error|There was an error sending the email message. \\nCannot open file.");
  EXPECT_EQ(MAILTQ8(output("EMPTY.TQ8", "")), -1);
  EXPECT_EQ(lastBox(), " Error|There was an error sending the email message. \\nFile does not contain any data.");
}

TEST_F(MailerTest, AMessageTheServerTookCountsAsSentWhateverQuitGets) {
  SmtpSinkOptions options;
  options.quitReply = "500 not now";
  SmtpSink sink(options);
  start({});
  useSink(sink);
  // A 500 reply to QUIT still counts as sent: 0 is returned and no box is shown.
  EXPECT_EQ(MAILTQ8(output("A.TQ8", "x")), 0);
  EXPECT_EQ(sink.messages().size(), 1u);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MailerTest, TheEmailSetUpAsksForWhatIsMissing) {
  SmtpSink sink;
  output("LOG.ADI", "<EOH>\n");
  start({"LOG.ADI"});
  // Answers are consumed in the order the prompts appear.
  prompts.press(mb::IDNO);  // the method: e-mail
  prompts.press(mb::IDOK);  // the wait box
  prompts.press(mb::IDOK);  // the set-up notice
  for (const std::string& answer : {std::string("127.0.0.1"), std::to_string(sink.port()), std::string("op@example.org")})
    prompts.type(answer);
  // A blank fourth answer is trimmed to empty, so set-up stops after asking four questions.
  prompts.type("   ");  // MailTo emptied: the set-up ends, the submission fails without a box
  MAINFORMCOMMAND(BUTTON_SIGN);
  // The method is stored in upper case.
  EXPECT_EQ(logsender.lotw.Method, "EMAIL");
  EXPECT_EQ(prompts.inputTitles, (std::vector<std::string>{" SMTP host", " SMTP port number", " SENDER's email address",
                                                           " LoTW email address"}));
  EXPECT_EQ(prompts.messageTitles.back(), " Email setup required...");
  EXPECT_EQ(logsender.statusText, " Error submitting file.");
  EXPECT_TRUE(sink.messages().empty());

  // The next sign runs set-up again, and with all four answers the message goes out.
  for (const std::string& answer : {std::string("127.0.0.1"), std::to_string(sink.port()), std::string("op@example.org"),
                                    std::string("logs@example.org")})
    prompts.type(answer);
  MAINFORMCOMMAND(BUTTON_SIGN);
  EXPECT_EQ(sink.messages().size(), 1u);
  EXPECT_EQ(logsender.statusText, " LoTW upload (email) complete.");
}

}  // namespace
}  // namespace zol::uploader::testing
