// A fake of the online callbooks on 127.0.0.1, over HTTPS with the test certificate: it
// answers the QRZ XML service ("/xml/current/"), the HamQTH XML service ("/xml.php") and
// the HamCall look-up ("/call") as their public descriptions show, from the stations a
// test gives it, and can be made to answer short, late, or with an expired session.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/peers/https_server.h"

namespace zol::testing {

class FakeCallbook {
 public:
  // A station as the services give it: the QRZ and HamQTH elements (name, value) and the
  // HamCall record text. The reply names the call asked for, unless the elements hold
  // their own "call" (QRZ) or "callsign" (HamQTH).
  struct Station {
    std::vector<std::pair<std::string, std::string>> qrz, hamqth;
    std::string hamcall;
  };

  FakeCallbook();

  // "127.0.0.1:<port>": what the host settings take.
  std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
  const HttpsServer& server() const { return server_; }

  void add(const std::string& call, Station station);

  // The accounts the services accept.
  std::string user = "q1abc", password = "open sesame&=?";

  // How the next answers go wrong (each counted down as it is used).
  struct Faults {
    int shortReplies = 0;    // look-ups answered with too little to be a reply
    int expiredKeys = 0;     // look-ups answered with the service's expired-session error
    int loginTimeouts = 0;   // logins answered with a session time-out error
    int emptyLogins = 0;     // logins answered with an empty page
    int droppedLogins = 0;   // logins answered by hanging up without a reply
    int droppedLookups = 0;  // look-ups answered by hanging up without a reply
    int hugeReplies = 0;     // look-ups answered with a reply of 2 MiB
    int textPages = 0;       // look-ups answered with a page of text (status 200), not XML
    int textLogins = 0;      // logins answered so
    int serverErrors = 0;    // look-ups answered with an error page of the server (status 500)
    int delayMs = 0;         // every look-up answered this late
    std::string lookupError; // the next look-up answered with this error
  };
  void setFaults(const Faults& faults);

  // Logins and look-ups received, per service ("qrz", "hamqth", "hamcall").
  int logins(const std::string& service) const;
  int lookups(const std::string& service) const;

 private:
  HttpReply answer(const HttpRequest& request);
  HttpReply qrz(const HttpRequest& request);
  HttpReply hamqth(const HttpRequest& request);
  HttpReply hamcall(const HttpRequest& request);
  bool takeFault(int& counter);

  mutable std::mutex mutex_;
  std::map<std::string, Station> stations_;
  std::map<std::string, int> logins_, lookups_;
  std::vector<std::string> keys_;
  Faults faults_;
  int keyCount_ = 0;
  HttpsServer server_;  // last: it answers from the members above
};

}  // namespace zol::testing
