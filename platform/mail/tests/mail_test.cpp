/*
 * Tests the SMTP sender and the message composer against a local SMTP sink. Each sending test
 * starts a sink whose options script its greeting, its replies and whether it offers STARTTLS,
 * sends a composed multipart message to it, then checks the Result together with the sink's
 * transcript, stored messages and recipients. The fixture points the http layer's CA file at the
 * sink's before each test and clears it after, so the sink's certificate is checked the way a real
 * server's would be. The port rule, base64, the attachment line lengths and the boundaries are
 * tested on their own, without a sink.
 */
#include "platform/mail/mail.h"

#include <gtest/gtest.h>

#include "platform/http/http.h"
#include "testsupport/peers/smtp_sink.h"

namespace zol::mail {
namespace {

using testing::SmtpSink;
using testing::SmtpSinkOptions;

class MailTest : public ::testing::Test {
 protected:
  // The CA file is process-wide state. Setting it here and clearing it in TearDown keeps one
  // test's trust setting, including the ".missing" path set inside a test, from reaching the next
  // test.
  void SetUp() override { http::setCaFile(SmtpSink::caFile()); }
  void TearDown() override { http::setCaFile(""); }

  static Server at(const SmtpSink& sink, Encryption encryption = Encryption::ByPort) {
    // The 10-second time-out bounds the connection and each reply, so a sink that stops answering
    // fails the test instead of hanging it.
    return Server{"127.0.0.1", sink.port(), 10, encryption};
  }
  static std::string message() {
    // The second text line starts with "." to exercise dot-doubling. The attachment name carries
    // folders that must not reach the recipient; both are checked after sending.
    return multipartMessage({"From: op@example.org", "To: logs@example.org", "Subject: test"}, newBoundary(),
                            {"Hello", ".a line with a leading full stop"},
                            {{"/home/op/Output/LOG.TQ8", std::string(100, 'x')}});
  }
};

TEST_F(MailTest, SendsOverStartTlsWhenOfferedAfterAMultiLineGreeting) {
  SmtpSinkOptions options;
  // "220-" lines continue the greeting and only "220 " ends it, so the client has to read all
  // three lines before it sends anything.
  options.greeting = {"220-sink.test first line", "220-second line", "220 ready"};
  SmtpSink sink(options);
  const Result result = send(at(sink), "op@example.org", {"logs@example.org"}, message());
  ASSERT_TRUE(result.sent()) << result.error;

  const std::vector<std::string> t = sink.transcript();
  // Gives the index of the first transcript line that starts with `line` (rfind at position 0 is a
  // prefix test), or -1 when there is none. Comparing these indices checks the order of the steps.
  const auto position = [&](const std::string& line) {
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i].rfind(line, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(position("C: STARTTLS"), 0) << sink.transcriptText();
  // STARTTLS has to come before the TLS marker, and MAIL FROM after it, so the envelope never
  // travels in clear.
  EXPECT_LT(position("C: STARTTLS"), position("-- TLS --"));
  EXPECT_LT(position("-- TLS --"), position("C: MAIL FROM:<op@example.org>"));
  EXPECT_GE(position("C: QUIT"), 0);
  ASSERT_EQ(sink.messages().size(), 1u);
  EXPECT_EQ(sink.recipients(), std::vector<std::string>{"<logs@example.org>"});
  // The stored message must show the line with a single leading dot.
  EXPECT_NE(sink.messages()[0].find("\r\n.a line with a leading full stop\r\n"), std::string::npos);
  EXPECT_NE(sink.messages()[0].find("name=\"LOG.TQ8\""), std::string::npos);
  EXPECT_EQ(sink.messages()[0].find("/home/op"), std::string::npos);
}

TEST_F(MailTest, AnAcceptedMessageCountsAsSentWhateverQuitGets) {
  // A fresh sink is used for each QUIT reply. The message is accepted at the end of DATA, so a 500
  // or an empty QUIT reply must still count as sent.
  for (const std::string quit : {"500 what?", ""}) {
    SmtpSinkOptions options;
    options.quitReply = quit;
    SmtpSink sink(options);
    const Result result = send(at(sink), "op@example.org", {"logs@example.org"}, message());
    EXPECT_TRUE(result.sent()) << quit << ": " << result.error;
    EXPECT_EQ(sink.messages().size(), 1u);
  }
}

TEST_F(MailTest, FailuresNameTheStepThatFailed) {
  int closedPort;
  {
    // The sink is destroyed at the end of this block, so its port no longer listens when the
    // refused connection is tried below.
    SmtpSink gone;
    closedPort = gone.port();
  }
  struct Case {
    SmtpSinkOptions options;
    Encryption encryption;
    Failure expected;
    std::string reply;
    std::size_t messagesTaken;  // the sink's end of DATA came
  };
  SmtpSinkOptions rcpt;
  // With RCPT refused, the dialogue stops before DATA, so the sink takes no message.
  rcpt.replies = {{"RCPT", "550 5.1.1 no such user"}};
  SmtpSinkOptions data;
  // The "." reply ends DATA, so the sink has already taken the message (one expected), yet the
  // send is still Rejected.
  data.replies = {{".", "554 5.7.1 message refused"}};
  SmtpSinkOptions greeting;
  greeting.greeting = {"421 too busy"};
  SmtpSinkOptions noTls;
  noTls.offerStartTls = false;
  // serverReply must be exactly the line that ended the dialogue. The noTls case fails on the
  // client side under Required, so it expects no reply.
  const Case cases[] = {
      {rcpt, Encryption::ByPort, Failure::Rejected, "550 5.1.1 no such user", 0},
      {data, Encryption::ByPort, Failure::Rejected, "554 5.7.1 message refused", 1},
      {greeting, Encryption::ByPort, Failure::Rejected, "421 too busy", 0},
      {noTls, Encryption::Required, Failure::Security, "", 0},
  };
  for (const Case& c : cases) {
    SmtpSink sink(c.options);
    const Result result = send(at(sink, c.encryption), "op@example.org", {"logs@example.org"}, message());
    EXPECT_EQ(result.failure, c.expected) << result.error << "\n" << sink.transcriptText();
    EXPECT_EQ(result.serverReply, c.reply);
    // Every failure, with or without a server reply, carries a plain-words error.
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(sink.messages().size(), c.messagesTaken);
  }

  const Result refused = send(Server{"127.0.0.1", closedPort, 5}, "a@b", {"c@d"}, message());
  EXPECT_EQ(refused.failure, Failure::CannotConnect);

  // Encryption that is offered must also be trusted.
  http::setCaFile(testing::SmtpSink::caFile() + ".missing");
  // The sink offers STARTTLS, but its certificate cannot be checked against a CA file that does
  // not exist, so nothing may be delivered.
  SmtpSink sink;
  EXPECT_EQ(send(at(sink), "a@b", {"c@d"}, message()).failure, Failure::Security);
  EXPECT_TRUE(sink.messages().empty());
}

TEST(MailEncryption, PortsThatNeedIt) {
  EXPECT_EQ(encryptionFor(587), Encryption::Required);
  EXPECT_EQ(encryptionFor(465), Encryption::Implicit);
  EXPECT_EQ(encryptionFor(25), Encryption::WhenOffered);
}

TEST(MailBase64, PaddingAndLineLength) {
  const struct {
    std::string in, out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {std::string("\xFF\xFE\x00", 3), "//4A"}};
  // The cases cover each padding case: 1 byte gives two "=", 2 bytes give one, and 3 bytes give
  // none. The binary case includes a zero byte, which must survive as data.
  for (const auto& c : cases) EXPECT_EQ(base64(c.in), c.out);

  // 57 bytes encode to exactly 76 characters (57 / 3 * 4), which is one full line. 58 bytes add
  // one partial group, giving 76 and then 4 ("eg==" style). 114 bytes give two full lines.
  for (const std::size_t size : {57u, 58u, 114u}) {
    const std::string m = multipartMessage({}, "B", {}, {{"x.TQ8", std::string(size, 'z')}});
    // The + 10 skips "base64" plus two CR LF pairs (6 + 2 + 2). The search for "\r\n--B--" stops
    // before the closing boundary, so the last body line's CR LF ends the loop.
    const std::size_t start = m.find("base64\r\n\r\n") + 10;
    const std::size_t end = m.find("\r\n--B--");
    std::vector<std::size_t> lengths;
    for (std::size_t at = start; at < end;) {
      const std::size_t lineEnd = m.find("\r\n", at);
      lengths.push_back(lineEnd - at);
      at = lineEnd + 2;
    }
    const std::vector<std::size_t> expected = size == 57 ? std::vector<std::size_t>{76}
                                              : size == 58 ? std::vector<std::size_t>{76, 4}
                                                           : std::vector<std::size_t>{76, 76};
    EXPECT_EQ(lengths, expected) << size;
  }
  // "Boundary." is 9 characters, followed by 32 hexadecimal digits.
  EXPECT_EQ(newBoundary().size(), 9u + 32u);
  // Boundaries are random, so two calls differ.
  EXPECT_NE(newBoundary(), newBoundary());
}

}  // namespace
}  // namespace zol::mail
