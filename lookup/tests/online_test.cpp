// The QRZ and HamQTH look-ups against the fake callbook: the login and its key, the
// retries, the errors, the time-outs, and where the password travels.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <thread>

#include "common/dates.h"
#include "common/timing.h"
#include "platform/console/headless.h"
#include "common/basic.h"
#include "common/screen.h"
#include "lookup/links.h"
#include "lookup/state.h"
#include "lookup/tests/lookup_fixture.h"
#include "testsupport/deaf_node.h"

namespace zol::lookup {
namespace {

using zol::testing::FakeCallbook;

class Online : public testing::LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    server.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr1", "12 Elm St"}, {"addr2", "Hartford"},
                           {"state", "CT"}, {"zip", "06101"}, {"country", "United States"}, {"grid", "FN31pr"},
                           {"county", "Hartford"}, {"class", "E"}, {"iota", "NA-046"}, {"lotw", "1"}},
                          {{"adr_name", "Avery Quill"}, {"adr_street1", "12 Elm St"}, {"adr_city", "Hartford"},
                           {"adr_zip", "06101"}, {"us_state", "CT"}, {"us_county", "Hartford"}, {"grid", "FN31pr"},
                           {"lotw", "y"}, {"birth_year", "1961"}, {"qsl_via", ""}, {"iota", "NA-046"}},
                          ""});
    server.add("DL0ABC", {{{"fname", "J\xc3\xbcrgen"}, {"name", "M\xc3\xbcller"}, {"addr2", "K\xc3\xb6ln"},
                           {"country", "Germany"}, {"class", "E"}},
                          {{"adr_name", "J\xc3\xbcrgen M\xc3\xbcller"}, {"adr_city", "K\xc3\xb6ln"}, {"qsl_via", "DL1QSL"}},
                          ""});
    server.add("DL0XYZ", {{{"country", "Germany"}, {"grid", "JO30"}}, {{"grid", "JO30"}}, ""});
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
    callbook.LookupTimeoutMs = 2000;
  }
  void advanceMinutes(double minutes) { clock::setFixed(clock::localSerial() + minutes / 1440.0); }
};

TEST_F(Online, QrzFillsTheResultAndTheStatusLine) {
  useOnline(SOURCE_QRZ);
  lookup::callbook.AddressLabelCountry = -1;
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
  EXPECT_EQ(result.city, "Hartford");
  EXPECT_EQ(result.state, "CT");
  EXPECT_EQ(result.county, "Hartford");
  EXPECT_EQ(result.grid, "FN31pr");
  EXPECT_EQ(result.iota, "NA-046");
  EXPECT_EQ(result.lotwUser, "1");
  EXPECT_EQ(result.licenceClass, "E");  // a US station keeps its class
  EXPECT_EQ(result.addressLines[2], PADRIGHT("12 Elm St", 35));
  EXPECT_EQ(result.addressLines[3], PADRIGHT("Hartford, CT 06101", 35));
  EXPECT_EQ(result.addressLines[4], PADRIGHT("United States", 35));
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4 Internet QRZ \xC4\xC4\xC4");
  EXPECT_TRUE(prompts.errors.empty());
  // A call the service does not know takes nothing of the station before it.
  lookUp("K9ZZZ");
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(result.iota, "");
  EXPECT_EQ(result.lotwUser, "");
  // A German station's texts arrive in code page 850, its licence class goes.
  lookUp("DL0ABC");
  EXPECT_EQ(result.name, "J\x81rgen M\x81ller");
  EXPECT_EQ(result.city, "K\x94ln");
  EXPECT_EQ(result.addressLines[3], PADRIGHT("K\x94ln", 35));  // no state, no postcode: no comma
  EXPECT_EQ(result.licenceClass, "");
}

TEST_F(Online, TheKeyServesFiveMinutesThenTheServiceIsLoggedIntoAgain) {
  useOnline(SOURCE_QRZ);
  lookUp("N0CALL");
  advanceMinutes(4);
  lookUp("N0CALL");
  EXPECT_EQ(server.logins("qrz"), 1);
  EXPECT_EQ(server.lookups("qrz"), 2);
  advanceMinutes(1.5);
  lookUp("N0CALL");
  EXPECT_EQ(server.logins("qrz"), 2);
  EXPECT_EQ(result.found, -1);
}

TEST_F(Online, ThePasswordTravelsOnlyInTheFormBodyAndIsShownNowhere) {
  useOnline(SOURCE_QRZ);
  lookUp("N0CALL");
  const auto requests = server.server().requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].field("password"), server.password);
  EXPECT_EQ(requests[0].field("agent"), "WinZOL");
  EXPECT_EQ(requests[1].field("s").size() > 5, true);
  EXPECT_EQ(requests[1].field("callsign"), "n0call");
  const std::string log = server.server().accessLog();
  EXPECT_EQ(log.find("sesame"), std::string::npos) << log;
  EXPECT_EQ(log.find("password"), std::string::npos) << log;
  EXPECT_EQ(log.find(requests[1].field("s")), std::string::npos) << log;  // nor the key
  // A refused login names the user, never the password.
  callbook.QrzLoginKey.clear();
  callbook.QrzPassword = "wrong one";
  lookUp("N0CALL");
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].rfind(
                "Could not establish QRZ Internet session.\\n\\nPlease check your QRZ XML service \\nusername and "
                "password, or firewall settings. \\n\\nUSERNAME=q1abc\\n\\n",
                0),
            0u);
  EXPECT_EQ(prompts.questions[0].find("wrong one"), std::string::npos);
  EXPECT_EQ(shown().find("wrong one"), std::string::npos);
}

// A refused login is told in one box that offers to enter the account again. Going on
// without it sets the account aside: the next callsigns get no box and no login, and the
// status line says they were not looked up, until the account changes.
TEST_F(Online, ARefusedAccountIsToldOnceAndSetAsideUntilItChanges) {
  struct Case {
    CallbookSource source;
    const char* refusal;
    const char* found;
  };
  const Case cases[] = {
      {SOURCE_QRZ, "Could not establish QRZ Internet session.", "\xC4\xC4 Internet QRZ \xC4\xC4\xC4"},
      {SOURCE_HAMQTH, "Could not establish HamQTH Internet session.", "\xC4\xC4 HamQTH \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"},
      {SOURCE_HAMCALL, "HAMCALL site login failed.", "\xC4 Internet HAMCALL "},
  };
  server.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr2", "Hartford"}},
                        {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}},
                        "\xB8" "Avery\xBA" "Quill\xBC" "12 Elm Street\xBF" "Hartford\xC1" "06101"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    useOnline(c.source);
    callbook.QrzLoginKey.clear();
    callbook.HamQthLoginId.clear();
    prompts.questions.clear();
    std::string& password = c.source == SOURCE_QRZ      ? callbook.QrzPassword
                            : c.source == SOURCE_HAMQTH ? callbook.HamQthPassword
                                                        : callbook.HamCallPassword;
    password = "wrong one";
    lookUp("N0CALL");
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].rfind(c.refusal, 0), 0u) << prompts.questions[0];
    EXPECT_NE(prompts.questions[0].find("again"), std::string::npos);
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    const std::size_t asked = server.server().requests().size();
    lookUp("DL0ABC");
    lookUp("N0CALL");
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(server.server().requests().size(), asked);
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    EXPECT_TRUE(prompts.errors.empty());
    // The account put right: it is tried, and the call found.
    password = server.password;
    lookUp("N0CALL");
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(text(6, 30, 19), c.found);

    // Asked again, the account is entered anew and the same look-up goes on with it.
    callbook.QrzLoginKey.clear();
    callbook.HamQthLoginId.clear();
    password = "wrong again";
    prompts.answer(true);
    prompts.type(server.user + std::string(1, '\0') + server.password);
    lookUp("N0CALL");
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(password, server.password);
    EXPECT_TRUE(prompts.inputs.empty());
  }
}

TEST_F(Online, ASessionTimeOutAtLoginLogsInAgainWithoutABox) {
  useOnline(SOURCE_QRZ);
  FakeCallbook::Faults faults;
  faults.loginTimeouts = 1;
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(server.logins("qrz"), 2);
  EXPECT_EQ(result.found, -1);
  EXPECT_TRUE(prompts.errors.empty());
}

// A login answered with an empty page, by a server that hangs up without a reply, or
// with a page that is not the service's XML, is a site that does not respond: no word
// about the account, and no offer to enter it again. It is told once and the service
// rests: the next callsign sends no password to it.
TEST_F(Online, AnEmptyLoginReplyIsToldAsASiteNotRespondingWithoutALookUp) {
  for (const auto& [source, name, service] :
       {std::tuple{SOURCE_QRZ, "QRZ", "qrz"}, std::tuple{SOURCE_HAMQTH, "HamQTH", "hamqth"}}) {
    for (const char* reply : {"empty page", "hangs up", "text page"}) {
      SCOPED_TRACE(std::string(name) + ", " + reply);
      useOnline(source);
      callbook.QrzLoginKey.clear();
      callbook.HamQthLoginId.clear();
      state.serviceRests.clear();
      prompts.errors.clear();
      const int logins = server.logins(service), lookups = server.lookups(service);
      FakeCallbook::Faults faults;
      (reply == std::string("hangs up")    ? faults.droppedLogins
       : reply == std::string("text page") ? faults.textLogins
                                           : faults.emptyLogins) = 2;
      server.setFaults(faults);
      lookUp("N0CALL");
      EXPECT_EQ(result.found, 0);
      EXPECT_EQ(prompts.errors, std::vector<std::string>{std::string(name) + " Internet site is not responding.\\n"});
      EXPECT_TRUE(prompts.questions.empty());
      EXPECT_EQ(server.logins(service), logins + 1);
      EXPECT_EQ(server.lookups(service), lookups);
      EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
      lookUp("DL0ABC");
      EXPECT_EQ(server.logins(service), logins + 1);
      EXPECT_EQ(prompts.errors.size(), 1u);
      EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    }
  }
}

// A look-up whose reply cannot be read (the server hangs up) drops the key: the next try
// logs in again. Five such tries end with the box.
TEST_F(Online, ALookUpWithoutAReplyIsTriedAgainAfterANewLogin) {
  struct Case {
    int dropped, logins, lookups, found;
    bool told;
  };
  for (const Case& c : {Case{1, 2, 2, -1, false}, Case{5, 5, 5, 0, true}}) {
    SCOPED_TRACE(c.dropped);
    useOnline(SOURCE_QRZ);
    callbook.QrzLoginKey.clear();
    prompts.errors.clear();
    const int logins = server.logins("qrz"), lookups = server.lookups("qrz");
    FakeCallbook::Faults faults;
    faults.droppedLookups = c.dropped;
    server.setFaults(faults);
    lookUp("N0CALL");
    EXPECT_EQ(result.found, c.found);
    EXPECT_EQ(server.logins("qrz") - logins, c.logins);
    EXPECT_EQ(server.lookups("qrz") - lookups, c.lookups);
    ASSERT_EQ(prompts.errors.size(), c.told ? 1u : 0u);
    if (c.told) EXPECT_EQ(prompts.errors[0].rfind("Error during QRZ Internet lookup.\\n(ERROR ", 0), 0u) << prompts.errors[0];
  }
}

// A look-up answered with a page that is not the service's reply (a page of text) could
// not be read: it is asked once more, after a new login where the service has one. A
// second page is the site's answer: the look-up failed, told once, and the service rests
// as after an error page of its server; the callsigns after it send nothing, and after
// the rest, pages as before are not told again. HamCall has no login: it sends the
// account with every look-up, so a page there costs one more look-up and no more.
TEST_F(Online, ATextPageIsAskedAgainOnceAfterANewLoginThenTheServiceRests) {
  for (const char* call : {"N0CALL", "DL0ABC"})
    server.add(call, {{{"fname", "Avery"}, {"name", "Quill"}, {"addr2", "Hartford"}},
                      {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}},
                      "\xB8" "Avery\xBA" "Quill\xBC" "12 Elm Street\xBF" "Hartford\xC1" "06101"});
  struct Service {
    CallbookSource source;
    const char* service;
    int newLogins;  // for the page asked again
    std::string told;
  };
  const Service services[] = {
      {SOURCE_QRZ, "qrz", 1, "Error during QRZ Internet lookup.\\nThe site answered with a page that is no QRZ reply."},
      {SOURCE_HAMQTH, "hamqth", 1,
       "Error during HamQTH Internet lookup.\\nThe site answered with a page that is no HamQTH reply."},
      {SOURCE_HAMCALL, "hamcall", 0,
       "Problem retrieving call from HAMCALL site.\\nThe site answered with a page that is no HAMCALL reply."},
  };
  struct Case {
    int pages, found;
    bool told;
  };
  for (const Service& s : services) {
    // The first try goes with the key of the look-up before.
    for (const Case& c : {Case{1, -1, false}, Case{2, 0, true}, Case{100, 0, true}}) {
      SCOPED_TRACE(std::string(s.service) + " " + std::to_string(c.pages));
      useOnline(s.source);
      state.serviceRests.clear();
      server.setFaults({});
      lookUp("N0CALL");  // logged in
      ASSERT_EQ(result.found, -1);
      prompts.errors.clear();
      const int logins = server.logins(s.service), lookups = server.lookups(s.service);
      FakeCallbook::Faults faults;
      faults.textPages = c.pages;
      server.setFaults(faults);
      lookUp("N0CALL");
      EXPECT_EQ(result.found, c.found);
      EXPECT_EQ(server.logins(s.service) - logins, s.newLogins);
      EXPECT_EQ(server.lookups(s.service) - lookups, 2);
      ASSERT_EQ(prompts.errors.size(), c.told ? 1u : 0u);
      if (!c.told) continue;
      EXPECT_EQ(prompts.errors[0], s.told);
      EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
      lookUp("DL0ABC");
      EXPECT_EQ(server.logins(s.service) - logins, s.newLogins);
      EXPECT_EQ(server.lookups(s.service) - lookups, 2);
      EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
      advanceMinutes(1);
      lookUp("DL0ABC");
      EXPECT_EQ(result.found, c.pages > 2 ? 0 : -1);
      EXPECT_EQ(prompts.errors.size(), 1u);
    }
  }
}

// An error page of the service's server is no reason to send the password again: the
// look-up is told once as failed, without a new login, and the service rests like one that
// cannot be reached.
TEST_F(Online, AServerErrorIsAFailedLookUpWithoutANewLogin) {
  server.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr2", "Hartford"}},
                        {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}},
                        "\xB8" "Avery\xBA" "Quill\xBC" "12 Elm Street\xBF" "Hartford\xC1" "06101"});
  struct Case {
    CallbookSource source;
    const char* service;
    const char* told;
  };
  const Case cases[] = {
      {SOURCE_QRZ, "qrz", "Error during QRZ Internet lookup.\\n(ERROR 500)"},
      {SOURCE_HAMQTH, "hamqth", "Error during HamQTH Internet lookup.\\n(ERROR 500)"},
      {SOURCE_HAMCALL, "hamcall", "Problem retrieving call from HAMCALL site.\\n(ERROR 500)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    useOnline(c.source);
    server.setFaults({});
    lookUp("N0CALL");  // logged in
    ASSERT_EQ(result.found, -1);
    prompts.errors.clear();
    const int logins = server.logins(c.service), lookups = server.lookups(c.service);
    FakeCallbook::Faults faults;
    faults.serverErrors = 5;
    server.setFaults(faults);
    lookUp("N0CALL");
    EXPECT_EQ(result.found, 0);
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    EXPECT_EQ(server.logins(c.service), logins);
    EXPECT_EQ(server.lookups(c.service), lookups + 1);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0].rfind(c.told, 0), 0u) << prompts.errors[0];
    // The next callsign at once: not sent, not told again.
    lookUp("DL0ABC");
    EXPECT_EQ(server.lookups(c.service), lookups + 1);
    EXPECT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  }
}

// A reply about another station than the one asked for is no answer: the QSO takes
// nothing of it (no name, place, grid or QSL manager), and the status line says the call
// was not looked up. A station that QRZ gives with the call asked for as its cross
// reference (a changed call) is the answer.
TEST_F(Online, AReplyForAnotherCallFillsNothing) {
  server.add("WR0NG", {{{"call", "K9OTHER"}, {"fname", "Other"}, {"name", "Station"}, {"addr2", "Elsewhere"},
                        {"state", "IL"}, {"grid", "EN52"}, {"county", "Cook"}},
                       {{"callsign", "k9other"}, {"adr_name", "Other Station"}, {"adr_city", "Elsewhere"},
                        {"us_state", "IL"}, {"grid", "EN52"}, {"us_county", "Cook"}, {"qsl_via", "W9MGR"}},
                       ""});
  for (const CallbookSource source : {SOURCE_QRZ, SOURCE_HAMQTH}) {
    SCOPED_TRACE(source);
    useOnline(source);
    qso().set(qso::qslVia, "W1MGR");
    lookUp("WR0NG");
    EXPECT_EQ(result.found, 0);
    EXPECT_TRUE(result.failed);
    for (const std::string* field : {&result.name, &result.city, &result.state, &result.grid, &result.county})
      EXPECT_EQ(*field, "");
    EXPECT_EQ(TRIM(qso().raw(qso::qslVia)), "W1MGR");
    EXPECT_EQ(TRIM(qso().raw(qso::state)), "");
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    EXPECT_TRUE(prompts.errors.empty());
  }
  server.add("N0OLD", {{{"call", "N0NEW"}, {"xref", "N0OLD"}, {"fname", "Avery"}, {"name", "Quill"}, {"addr2", "Hartford"}},
                       {},
                       ""});
  useOnline(SOURCE_QRZ);
  lookUp("N0OLD");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
}

TEST_F(Online, AnExpiredKeyGetsOneNewLoginAndOneRetryNeverALoop) {
  useOnline(SOURCE_HAMQTH);
  FakeCallbook::Faults faults;
  faults.expiredKeys = 1;
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(server.logins("hamqth"), 2);
  EXPECT_TRUE(prompts.errors.empty());

  // A service that refuses every key: one renewal, then the error is told.
  faults.expiredKeys = 100;
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(server.logins("hamqth"), 3);
  EXPECT_EQ(server.lookups("hamqth"), 4);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "HamQTH lookup error: SESSION DOES NOT EXIST OR EXPIRED");
}

TEST_F(Online, NotFoundIsSilentAnotherErrorIsShownInCapitals) {
  useOnline(SOURCE_QRZ);
  lookUp("Q9ZZZ");
  EXPECT_EQ(result.found, 0);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(text(6, 30, 19), "\xC4 Call not on QRZ \xC4");
  FakeCallbook::Faults faults;
  faults.lookupError = "Database unavailable";
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, 0);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "QRZ lookup error: DATABASE UNAVAILABLE");
}

TEST_F(Online, FiveShortRepliesEndWithTheFiveAttemptsBox) {
  useOnline(SOURCE_QRZ);
  FakeCallbook::Faults faults;
  faults.shortReplies = 5;
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(server.lookups("qrz"), 5);
  EXPECT_EQ(server.logins("qrz"), 1);  // a short reply keeps the key
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Error during QRZ Internet lookup.\\nFive attempts were made with no response.");
}

TEST_F(Online, AnOversizedReplyIsDroppedAndTold) {
  useOnline(SOURCE_QRZ);
  FakeCallbook::Faults faults;
  faults.hugeReplies = 5;
  server.setFaults(faults);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, 0);
  EXPECT_EQ(server.lookups("qrz"), 5);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("is larger than 1048576 bytes"), std::string::npos) << prompts.errors[0];
}

// A service that stalls: the look-up gives the screen back within the login time-out
// with one login, says once why, and marks the call as not checked; the next callsign
// does not wait for it again until the pause is over, and then the service is asked anew.
TEST_F(Online, AStalledServiceGivesTheScreenBackWithinTheLoginTimeOutAndIsToldOnce) {
  useOnline(SOURCE_QRZ);
  callbook.LoginTimeoutMs = 600;
  lookUp("DL0XYZ");  // logged in
  FakeCallbook::Faults faults;
  faults.delayMs = 1500;
  server.setFaults(faults);
  const auto start = std::chrono::steady_clock::now();
  lookUp("N0CALL");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(1100));
  EXPECT_EQ(result.found, 0);
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(server.logins("qrz"), 1);  // the password is not sent again for a silence
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Error during QRZ Internet lookup.\\n(ERROR 28)\\nno answer from 127.0.0.1 in time", 0), 0u)
      << prompts.errors[0];
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  // The next callsign at once: not asked, not told again, not reported as missing.
  const int asked = server.lookups("qrz");
  lookUp("DL0ABC");
  EXPECT_EQ(server.lookups("qrz"), asked);
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  // After the pause the service is asked again, and answers.
  server.setFaults({});
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // the stalled replies are over
  advanceMinutes(1);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_FALSE(result.failed);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

// A service that rests leaves the others alone; a clock put back does not lengthen the rest.
TEST_F(Online, ARestingServiceLeavesTheOtherServicesAndEndsWhenTheClockGoesBack) {
  useOnline(SOURCE_QRZ);
  callbook.LoginTimeoutMs = 600;
  lookUp("DL0XYZ");
  FakeCallbook::Faults faults;
  faults.delayMs = 1500;
  server.setFaults(faults);
  lookUp("N0CALL");
  ASSERT_TRUE(result.failed);
  ASSERT_EQ(prompts.errors.size(), 1u);
  server.setFaults({});
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // the stalled replies are over
  useOnline(SOURCE_HAMQTH);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);  // HamQTH is asked while QRZ rests
  useOnline(SOURCE_QRZ);
  lookUp("N0CALL");
  EXPECT_TRUE(result.failed);  // QRZ still rests
  advanceMinutes(-60);         // summer time ends
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

// While the service is silent (its reply late, or its host dropping the connection
// attempts) the timer (the clock, the rig poll) goes on, and a key typed meanwhile ends
// the wait at once, without a box; the next callsign asks the service again.
TEST_F(Online, TheTimerGoesOnWhileTheServiceIsSilentAndAKeyEndsTheWait) {
  const std::string host = server.host();
  for (const bool dropsAttempts : {false, true}) {
    SCOPED_TRACE(dropsAttempts ? "the host drops the attempts" : "the reply is late");
    useOnline(SOURCE_HAMQTH);
    lookUp("DL0XYZ");
    std::optional<zol::testing::DeafNode> deaf;
    if (dropsAttempts) {
      deaf.emplace();
      callbook.HamQthHost = "127.0.0.1:" + std::to_string(deaf->port());
    } else {
      FakeCallbook::Faults faults;
      faults.delayMs = 2500;
      server.setFaults(faults);
    }
    int ticks = 0;
    console::current().setTimer(50, [&] { ++ticks; });
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    links.keyWaiting = [&] {
      // The headless console's time follows the wait's.
      const auto now = std::chrono::steady_clock::now();
      script->advance(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
      last += std::chrono::duration_cast<std::chrono::milliseconds>(now - last);
      return now - start > std::chrono::milliseconds(700);
    };
    lookUp("N0CALL");
    links.keyWaiting = nullptr;
    console::current().setTimer(0, nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_GE(ticks, 10);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
    callbook.HamQthHost = host;
    server.setFaults({});
    if (!dropsAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    lookUp("N0CALL");
    EXPECT_EQ(result.found, -1);
  }
}

TEST_F(Online, NoServerAtAllStopsAtTheLogin) {
  useOnline(SOURCE_HAMQTH);
  // A port held but not listening: nothing else can take it while the test runs.
  const int held = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(held, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::getsockname(held, reinterpret_cast<sockaddr*>(&address), &length), 0);
  callbook.HamQthHost = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  lookUp("N0CALL");
  // Told once, with the reason; the callsigns after it are not reported as missing.
  lookUp("DL0ABC");
  ::close(held);
  ASSERT_EQ(prompts.errors.size(), 1u) << ::testing::PrintToString(prompts.errors);
  EXPECT_EQ(prompts.errors[0].rfind("Could not open TCP port for HamQTH Internet site.\\n(ERROR 7)", 0), 0u)
      << prompts.errors[0];
  EXPECT_NE(prompts.errors[0].find("cannot connect to 127.0.0.1"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
}

// A login whose connection is never made (the host drops the attempts) is told as a port
// that could not be opened, not as commands that failed to go out.
TEST_F(Online, ALoginThatNeverConnectsIsToldAsNoConnection) {
  useOnline(SOURCE_QRZ);
  callbook.LoginTimeoutMs = 600;
  zol::testing::DeafNode deaf;
  callbook.QrzHost = "127.0.0.1:" + std::to_string(deaf.port());
  lookUp("N0CALL");
  ASSERT_EQ(prompts.errors.size(), 1u) << ::testing::PrintToString(prompts.errors);
  EXPECT_EQ(prompts.errors[0],
            "Could not open TCP port for QRZ Internet site.\\n(ERROR 28)\\nno connection to 127.0.0.1 within 0.6 seconds");
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
}

TEST_F(Online, HamQthTakesItsOwnElements) {
  useOnline(SOURCE_HAMQTH);
  qso().set(qso::qslVia, "W1MGR");
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);
  EXPECT_EQ(result.name, "Avery Quill");
  EXPECT_EQ(result.birthYear, "1961");
  EXPECT_EQ(result.lotwUser, "1");  // "y" in any case
  EXPECT_EQ(result.iota, "NA-046");
  EXPECT_EQ(TRIM(qso().raw(qso::qslVia)), "");  // an empty qsl_via empties the manager
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4 HamQTH \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  lookUp("DL0ABC");
  EXPECT_EQ(TRIM(qso().raw(qso::qslVia)), "DL1QSL");
  // A reply with neither name nor city is no station.
  lookUp("DL0XYZ");
  EXPECT_EQ(result.found, 0);
}

// A search that fills in empty fields writes the QSO back to the logbook: HamQTH's
// manager fills an empty QSL via there, and a manager the QSO has stays.
TEST_F(Online, FillingEmptyFieldsKeepsTheManagerTheQsoHas) {
  useOnline(SOURCE_HAMQTH);
  struct Case {
    std::string logged, call, kept;
  } cases[] = {{"W1MGR", "N0CALL", "W1MGR"}, {"W1MGR", "DL0ABC", "W1MGR"}, {"", "DL0ABC", "DL1QSL"}, {"", "N0CALL", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged + " " + c.call);
    qso().set(qso::qslVia, c.logged);
    logbook::found.FillEmptyFields = true;
    lookUp(c.call);
    logbook::found.FillEmptyFields = false;
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(TRIM(qso().raw(qso::qslVia)), c.kept);
  }
}

// A look-up without an account looks nothing up, and the status line says the call was
// not looked up rather than that the callbook does not know it; HamQTH with a drive
// letter in the settings is no CD-ROM.
TEST_F(Online, MissingCredentialsAreAskedForAndCancelLooksNothingUp) {
  useOnline(SOURCE_QRZ);
  callbook.QrzPassword.clear();
  prompts.cancelInput();
  lookUp("N0CALL");
  EXPECT_EQ(prompts.inputTitles.size(), 1u);
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  EXPECT_TRUE(server.server().requests().empty());
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  prompts.type(server.user + std::string(1, '\0') + server.password);
  lookUp("N0CALL");
  EXPECT_EQ(result.found, -1);

  useOnline(SOURCE_HAMQTH);
  callbook.CallbookDrive = "D:\\";
  callbook.HamQthUser.clear();
  callbook.HamQthPassword.clear();
  prompts.type(server.user + std::string(1, '\0'));  // OK with the password left empty
  lookUp("N0CALL");
  EXPECT_EQ(text(6, 30, 19), "\xC4 Look-up failed \xC4\xC4");
  EXPECT_EQ(server.logins("hamqth"), 0);
  prompts.type(server.user + std::string(1, '\0') + server.password);
  lookUp("N0CALL");
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4 HamQTH \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(result.found, -1);
}

}  // namespace
}  // namespace zol::lookup
