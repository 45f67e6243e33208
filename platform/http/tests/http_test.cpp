/*
 * Runs perform() against local test servers whose certificates come from a test CA, so SetUp
 * points the shared CA setting at that CA and TearDown clears it again. Each test starts its
 * servers, builds a Request, and checks the Response together with what the server logged, or that
 * it logged nothing. The cases cover a GET, form POSTs in both encodings, refusals made before any
 * connection, redirects of requests that carry a secret, failures told in words, the overall
 * deadline, and the encoding helpers.
 */
#include "platform/http/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "testsupport/peers/https_server.h"
#include "testsupport/peers/test_certificate.h"

namespace zol::http {
namespace {

using testing::HttpReply;
using testing::HttpRequest;
using testing::HttpsServer;

class HttpTest : public ::testing::Test {
 protected:
  // setCaFile is process-wide state that perform() reads on every call, so every test starts from
  // the peer's CA, and TearDown puts back the empty setting (the system's own CAs) for any tests
  // that follow.
  void SetUp() override { setCaFile(HttpsServer::caFile()); }
  void TearDown() override { setCaFile(""); }
};

TEST_F(HttpTest, GetsAPageOverHttpsCheckedAgainstTheGivenCa) {
  HttpsServer server([](const HttpRequest& r) { return HttpReply{200, "hello " + r.query("call")}; });
  Request request;
  // percentEncode turns the "/" into %2F, and the expected body shows that the server reads the
  // value back decoded.
  request.url = server.url("/page?call=" + percentEncode("VE3/N0CALL"));
  const Response response = perform(request);
  ASSERT_TRUE(response.completed()) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hello VE3/N0CALL");
  EXPECT_EQ(server.requests().at(0).method, "GET");
}

TEST_F(HttpTest, FormPostsCarryTextAndWholeFilesNamedWithoutTheirFolder) {
  const std::string path = (std::filesystem::temp_directory_path() / "zol_http_upload.TQ8").string();
  std::string bytes;
  // Because 7 is odd, i * 7 wraps through all 256 byte values, zero included, so the file checks
  // that binary content arrives unchanged.
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);  // binary, larger than one buffer
  std::ofstream(path, std::ios::binary) << bytes;
  HttpsServer server([](const HttpRequest&) { return HttpReply{200, "ok"}; });

  Request multipart;
  multipart.url = server.url("/upload");
  multipart.method = Method::Post;
  // A secret over https is allowed, so both POSTs below must complete.
  multipart.carriesSecret = true;
  multipart.form = {FormField::text("login", "n0call"), FormField::text("password", "s3cr&t x"),
                    FormField::file("upfile", path)};
  ASSERT_TRUE(perform(multipart).completed());

  // The copy keeps the secret flag and the text fields, and pop_back drops the file field, since
  // url-encoded bodies take text fields only.
  Request urlencoded = multipart;
  urlencoded.encoding = FormEncoding::UrlEncoded;
  urlencoded.form.pop_back();
  ASSERT_TRUE(perform(urlencoded).completed());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const HttpRequest& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/upload");  // nothing of the form in the address
    EXPECT_EQ(r.field("login"), "n0call");
    EXPECT_EQ(r.field("password"), "s3cr&t x");
  }
  // Only the multipart request carried the file, and it arrives whole, named by its last path part
  // without the temp folder.
  EXPECT_EQ(requests[0].field("upfile"), bytes);
  EXPECT_EQ(requests[0].fileName("upfile"), "zol_http_upload.TQ8");
  std::remove(path.c_str());
}

TEST_F(HttpTest, RefusesWhatMustNotBeSentBeforeConnecting) {
  // The false argument gives a plain http server, which the first and last cases rely on.
  HttpsServer plain([](const HttpRequest&) { return HttpReply{200, "ok"}; }, false);
  struct Case {
    std::string url;
    bool secret;
    std::string file;
    Failure expected;
  } cases[] = {
      {plain.url("/login"), true, "", Failure::PlainHttpRefused},
      {"HTTP://127.0.0.1:1/login", true, "", Failure::PlainHttpRefused},
      {"ftp://127.0.0.1/x", false, "", Failure::BadAddress},
      {"https:///nohost", false, "", Failure::BadAddress},
      {"https://127.0.0.1/a b", false, "", Failure::BadAddress},
      {plain.url("/upload"), false, "/nonexistent/file.TQ8", Failure::FileUnreadable},
  };
  // Each case fails a different check before connecting: an upper-case HTTP scheme is still plain
  // http, port 1 is never tried, an empty host or a space makes a bad address, and the missing
  // file fails even over http because no secret is carried.
  for (const Case& c : cases) {
    Request request;
    request.url = c.url;
    request.method = Method::Post;
    request.carriesSecret = c.secret;
    request.form = {FormField::text("password", "pw")};
    if (!c.file.empty()) request.form.push_back(FormField::file("f", c.file));
    const Response response = perform(request);
    EXPECT_EQ(response.failure, c.expected) << c.url;
    EXPECT_FALSE(response.error.empty());
    // No error message may echo the password value.
    EXPECT_EQ(response.error.find("pw"), std::string::npos);
  }
  // The plain server saw nothing, so every refusal happened before a connection was made.
  EXPECT_TRUE(plain.requests().empty());

  // Without a secret, plain http is allowed.
  Request open;
  open.url = plain.url("/page");
  EXPECT_TRUE(perform(open).completed());
}

TEST_F(HttpTest, ARedirectToPlainHttpIsNotFollowedWithASecret) {
  HttpsServer plain([](const HttpRequest&) { return HttpReply{200, "got it"}; }, false);
  // The lambda captures plain by reference; plain is declared first, so it outlives secure.
  HttpsServer secure([&](const HttpRequest&) {
    HttpReply reply{302, ""};
    reply.headers = {{"Location", plain.url("/login")}};
    return reply;
  });
  Request request;
  request.url = secure.url("/login");
  request.method = Method::Post;
  request.carriesSecret = true;
  request.form = {FormField::text("password", "pw")};
  // The 302 points at plain http, and a request with a secret is refused rather than sent there.
  EXPECT_EQ(perform(request).failure, Failure::Security);
  EXPECT_TRUE(plain.requests().empty());

  // The same redirect without a secret is followed and reaches the plain server's page.
  request.carriesSecret = false;  // an open request follows it
  const Response followed = perform(request);
  EXPECT_TRUE(followed.completed()) << followed.error;
  EXPECT_EQ(followed.body, "got it");
}

// A password or session key goes to the host the request names and to no other, however
// the server sends the request on.
TEST_F(HttpTest, ASecretIsNeverSentOnToAnotherHost) {
  // The named server reads status and sendTo by reference, so one server can play every case
  // below.
  HttpsServer elsewhere([](const HttpRequest&) { return HttpReply{200, "collected"}; });
  std::string sendTo;
  int status = 307;
  HttpsServer named([&](const HttpRequest& r) {
    if (r.path() != "/login") return HttpReply{200, "welcome " + r.method + " " + r.field("password")};
    HttpReply reply{status, ""};
    reply.headers = {{"Location", sendTo}};
    return reply;
  });
  struct Case {
    const char* what;
    int status;
    std::string location;
    bool followed;
    std::string body;  // the reply of the page followed to, or the host it was refused for
  };
  // The expected refusal message names the host together with its port.
  const std::string namedHost = "127.0.0.1:" + std::to_string(named.port());
  const std::string otherPort = std::to_string(elsewhere.port());
  const Case cases[] = {
      {"307 to another host", 307, "https://localhost:" + otherPort + "/collect", false, "localhost:" + otherPort},
      {"308 to another host", 308, "https://LocalHost:" + otherPort + "/collect", false, "localhost:" + otherPort},
      {"307 to another port of the host", 307, elsewhere.url("/collect"), false, "127.0.0.1:" + otherPort},
      {"a user part that hides the host", 307, "https://" + namedHost + "@localhost:" + otherPort + "/collect", false,
       "localhost:" + otherPort},
      {"307 on the same host", 307, named.url("/v2/login"), true, "welcome POST pw"},
      {"a relative address", 308, "/v2/login", true, "welcome POST pw"},
      {"302 on the same host: the new page asked for", 302, named.url("/v2/done"), true, "welcome GET "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    status = c.status;
    sendTo = c.location;
    Request request;
    request.url = named.url("/login");
    request.method = Method::Post;
    request.carriesSecret = true;
    request.form = {FormField::text("user", "n0call"), FormField::text("password", "pw")};
    const Response response = perform(request);
    if (c.followed) {
      ASSERT_TRUE(response.completed()) << response.error;
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.body, c.body);
    } else {
      EXPECT_EQ(response.failure, Failure::Security);
      // A refused redirect still reports the status of the redirect reply.
      EXPECT_EQ(response.status, c.status);
      EXPECT_EQ(response.error, "the server " + namedHost + " sent the request on to " + c.body +
                                    "; the password is sent only to " + namedHost + ", so the request was not sent there");
    }
  }
  // The log is printed only when the test fails, to show what reached the other host.
  EXPECT_TRUE(elsewhere.requests().empty()) << elsewhere.accessLog();

  // A request without a secret goes where the server sends it.
  status = 307;
  sendTo = elsewhere.url("/collect");
  Request open;
  open.url = named.url("/login");
  const Response followed = perform(open);
  EXPECT_EQ(followed.body, "collected");
}

TEST_F(HttpTest, FailuresAreToldInWords) {
  // The fourth value keeps this reply back past the 1-second idle time-out set below, so this case
  // must time out.
  HttpsServer slow([](const HttpRequest&) { return HttpReply{200, "late", "text/plain", 4000}; });
  // 5000 bytes exceed the maxReplyBytes of 1000 set below, so this case is TooLarge.
  HttpsServer big([](const HttpRequest&) { return HttpReply{200, std::string(5000, 'x')}; });
  HttpsServer hangsUp([](const HttpRequest&) {
    HttpReply reply;
    reply.closeWithoutReply = true;
    return reply;
  });
  // gone is destroyed at the end of the block, so nothing listens on its port any more and the
  // connection is refused.
  int closedPort;
  {
    HttpsServer gone([](const HttpRequest&) { return HttpReply{}; });
    closedPort = gone.port();
  }

  struct Case {
    std::string url;
    std::string caFile;
    Failure expected;
  } cases[] = {
      {slow.url("/"), HttpsServer::caFile(), Failure::TimedOut},
      {big.url("/"), HttpsServer::caFile(), Failure::TooLarge},
      {hangsUp.url("/"), HttpsServer::caFile(), Failure::Transfer},
      {"https://127.0.0.1:" + std::to_string(closedPort) + "/", HttpsServer::caFile(), Failure::CannotConnect},
      {big.url("/"), testing::TestCertificate::get().otherCaFile, Failure::Security},
  };
  for (const Case& c : cases) {
    // This changes the shared CA setting for one case; TearDown clears it at the end.
    setCaFile(c.caFile);
    Request request;
    request.url = c.url;
    request.idleTimeoutSeconds = 1;
    request.maxReplyBytes = 1000;
    const Response response = perform(request);
    EXPECT_EQ(response.failure, c.expected) << c.url << ": " << response.error;
    // Every failure message names the host, and every one carries the transfer library's nonzero
    // code.
    EXPECT_NE(response.error.find("127.0.0.1"), std::string::npos) << response.error;
    EXPECT_NE(response.code, 0) << c.url;
  }
}

// The overall deadline ends a late reply and one that comes a byte at a time (which the
// idle time-out never ends); the failure says which limit ran out.
TEST_F(HttpTest, TheOverallDeadlineEndsALateOrDribblingReplyAndIsNamed) {
  HttpsServer slow([](const HttpRequest&) { return HttpReply{200, "late", "text/plain", 3000}; });
  // A server answers one request at a time: each late case has its own.
  HttpsServer slow2([](const HttpRequest&) { return HttpReply{200, "late", "text/plain", 3000}; });
  HttpsServer slow3([](const HttpRequest&) { return HttpReply{200, "late", "text/plain", 3000}; });
  // 200 bytes at one every 50 ms take 10 seconds; a byte always comes within the 1000 ms idle
  // limit, so only the 600 ms deadline ends it.
  HttpsServer dribbles([](const HttpRequest&) {
    HttpReply reply{200, std::string(200, 'x')};
    reply.byteEveryMs = 50;
    return reply;
  });
  struct Case {
    std::string url;
    long idleMs, totalMs;
    TimeLimit limit;
    std::string error;
  } cases[] = {
      {slow.url("/"), 0, 300, TimeLimit::Total, "no answer from 127.0.0.1 in time: the exchange was not over within 0.3 seconds"},
      {dribbles.url("/"), 1000, 600, TimeLimit::Total, "the exchange was not over within 0.6 seconds"},
      {slow.url("/"), 300, 0, TimeLimit::Idle, "no answer from 127.0.0.1 for 0.3 seconds"},
      // A limit a few milliseconds short of its round figure is named by that figure.
      {slow2.url("/"), 0, 1049, TimeLimit::Total, "the exchange was not over within 1 second"},
      {slow3.url("/"), 0, 596, TimeLimit::Total, "the exchange was not over within 0.6 seconds"},
  };
  // The cases set only millisecond limits, so they override the 30-second defaults; the third
  // case, with its 300 ms idle limit and no deadline, is named Idle.
  for (const Case& c : cases) {
    Request request;
    request.url = c.url;
    request.idleTimeoutMs = c.idleMs;
    request.totalTimeoutMs = c.totalMs;
    const auto start = std::chrono::steady_clock::now();
    const Response response = perform(request);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(response.failure, Failure::TimedOut) << response.error;
    EXPECT_EQ(response.timeLimit, c.limit) << response.error;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
    EXPECT_EQ(response.code, 28);
    // The late servers answer only after 3 seconds, so staying under 2 seconds shows that the
    // limit itself ended the wait.
    EXPECT_LT(took, std::chrono::milliseconds(2000)) << c.error;
  }
}

TEST(HttpEncoding, PercentAndFormEncoding) {
  EXPECT_EQ(percentEncode("VE3/N0CALL"), "VE3%2FN0CALL");
  EXPECT_EQ(percentEncode("1990-05-01"), "1990-05-01");
  EXPECT_EQ(percentEncode("a b&c=d%\xC3\xA9"), "a%20b%26c%3Dd%25%C3%A9");
  EXPECT_EQ(formEncode({{"login", "n0 call"}, {"pw", "a&b"}}), "login=n0%20call&pw=a%26b");
  EXPECT_TRUE(isHttps("HTTPS://lotw.example/x"));
  EXPECT_FALSE(isHttps("http://lotw.example/x"));
  EXPECT_TRUE(isWebAddress("http://h"));
  EXPECT_FALSE(isWebAddress("https://"));
}

}  // namespace
}  // namespace zol::http
