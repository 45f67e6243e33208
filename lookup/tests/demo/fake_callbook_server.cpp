// The fake online callbook on its own, for trying the real program against it: prints
// "host=127.0.0.1:<port>" and "ca=<CA file>" (the file to name in $ZOL_CA_FILE) and
// answers until it is ended. It knows N0CALL (QRZ, HamQTH and HamCall) and DL0ABC
// (QRZ), with the account q1abc / "open sesame&=?"; asked for WR0NG, QRZ and HamQTH
// answer with the station K9OTHER. Arguments make it go wrong as the tests can:
// delay=<ms> (every look-up late), short=<n>, expired=<n>, logintimeouts=<n>, huge=<n>,
// emptylogins=<n>, droppedlogins=<n>, droppedlookups=<n>, textpages=<n>, textlogins=<n>,
// servererrors=<n> (the next n look-ups or logins so), error=<text> (the next look-up's
// error); user=<name> and password=<text> set another account; station=<CALL>,<state>,<country>
// adds a station of that state (QRZ, HamQTH) whose HamCall record ends in its country and
// a single LF. At its end it prints how many logins and look-ups each service had.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "lookup/tests/peer/callbook_server.h"

namespace {
volatile std::sig_atomic_t ending = 0;
void end(int) { ending = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGTERM, end);
  std::signal(SIGINT, end);
  zol::testing::FakeCallbook callbook;
  callbook.add("N0CALL", {{{"fname", "Avery"}, {"name", "Quill"}, {"addr1", "12 Elm St"}, {"addr2", "Hartford"},
                           {"state", "CT"}, {"zip", "06101"}, {"country", "United States"}, {"grid", "FN31pr"},
                           {"county", "Hartford"}, {"class", "E"}, {"iota", "NA-046"}, {"lotw", "1"}},
                          {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}, {"us_state", "CT"},
                           {"grid", "FN31pr"}, {"us_county", "Hartford"}, {"lotw", "Y"}},
                          "\xb8" "Avery\xb9" "B\xba" "Quill\xbc" "12 Elm St\xbf" "Hartford\xc0" "ct\xc1" "06101"});
  callbook.add("DL0ABC", {{{"fname", "J\xc3\xbcrgen"}, {"name", "M\xc3\xbcller"}, {"addr2", "K\xc3\xb6ln"},
                           {"country", "Germany"}, {"grid", "JO30ra"}},
                          {},
                          ""});
  callbook.add("WR0NG", {{{"call", "K9OTHER"}, {"fname", "Other"}, {"name", "Station"}, {"addr2", "Elsewhere"},
                          {"state", "IL"}, {"grid", "EN52"}, {"county", "Cook"}},
                         {{"callsign", "k9other"}, {"adr_name", "Other Station"}, {"adr_city", "Elsewhere"},
                          {"grid", "EN52"}},
                         ""});
  zol::testing::FakeCallbook::Faults faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq), value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    const int n = std::atoi(value.c_str());
    if (name == "delay") faults.delayMs = n;
    else if (name == "short") faults.shortReplies = n;
    else if (name == "expired") faults.expiredKeys = n;
    else if (name == "logintimeouts") faults.loginTimeouts = n;
    else if (name == "huge") faults.hugeReplies = n;
    else if (name == "emptylogins") faults.emptyLogins = n;
    else if (name == "droppedlogins") faults.droppedLogins = n;
    else if (name == "droppedlookups") faults.droppedLookups = n;
    else if (name == "textpages") faults.textPages = n;
    else if (name == "textlogins") faults.textLogins = n;
    else if (name == "servererrors") faults.serverErrors = n;
    else if (name == "error") faults.lookupError = value;
    else if (name == "user") callbook.user = value;
    else if (name == "password") callbook.password = value;
    else if (name == "station") {
      const std::size_t first = value.find(','), second = value.find(',', first + 1);
      const std::string call = value.substr(0, first), st = value.substr(first + 1, second - first - 1),
                        country = second == std::string::npos ? "" : value.substr(second + 1);
      callbook.add(call, {{{"fname", "Sam"}, {"name", "Stone"}, {"addr2", "Somewhere"}, {"state", st}},
                          {{"adr_name", "Sam Stone"}, {"adr_city", "Somewhere"}, {"us_state", st}},
                          "\xb8" "Sam\xba" "Stone\xbc" "12 Maple Street\xbf" "Somewhere\xc0" + st + "\xd1" + country +
                              "\n"});
    }
  }
  callbook.setFaults(faults);
  std::printf("host=%s\nca=%s\n", callbook.host().c_str(), zol::testing::HttpsServer::caFile().c_str());
  std::fflush(stdout);
  while (!ending) ::pause();
  for (const char* service : {"qrz", "hamqth", "hamcall"})
    std::printf("%s: %d logins, %d look-ups\n", service, callbook.logins(service), callbook.lookups(service));
  return 0;
}
