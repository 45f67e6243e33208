// What the online look-ups share: the XML reply reader and the form post to a service.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/http/http.h"

namespace pugi {
class xml_document;
}

namespace zol::lookup {

// An XML reply read once; value() is the text of the first element of a name (names
// compared with case), in code page 850, control characters blanked and blanks trimmed.
class XmlReply {
 public:
  explicit XmlReply(const std::string& text);
  std::string value(const std::string& tag) const;
  // The name of the document's element ("QRZDatabase"); empty when the text holds none.
  std::string root() const;

 private:
  std::shared_ptr<pugi::xml_document> document_;
};

// A text as an address line of the labels: 35 characters, padded with blanks.
std::string addressLine(const std::string& text);
// The town line of an address: the city, then ", " and the state and postcode (`rest`)
// when there are any; a part that is missing leaves no comma behind.
std::string cityLine(const std::string& city, const std::string& rest);

// A form post to https://host + path with the fields in its body, the time-outs of the
// connection and of a silence in milliseconds. A reply with an error status counts as a
// failed exchange.
http::Response postForm(const std::string& host, const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& fields, std::int32_t timeoutMs);
// "(ERROR n)" for a failed exchange, with the reason in words on the next line.
std::string failureCode(const http::Response& reply);

// An online service that was not reached (no connection, no answer in time, a refused
// certificate), whose server answered with an error, or whose site did not answer as the
// service (an empty page or a page of text) rests this long: the look-ups in between do
// not try it.
constexpr double SERVICE_REST_SECONDS = 30.0;
// The exchange failed because the service was not reached.
bool unreachable(const http::Response& reply);
// The service's server answered with an error status (a page of its own, no reply of the
// service): asking again at once, or logging in again, would change nothing.
bool serverError(const http::Response& reply);
// The service is not to be asked again for a while: it was not reached, its server
// answered with an error, or a key ended the wait (serviceNotReached).
bool outOfService(const http::Response& reply);
// No connection to the service was made: its name or address led nowhere, the connection
// was refused or not made in time, or its certificate was refused; nothing was sent.
bool neverConnected(const http::Response& reply);
// The service at `host` (its address and path) rests after it was not reached (the other services do not): the look-up is marked failed (true).
bool serviceResting(const std::string& host);
// The service was not reached, did not answer as itself, or a key ended the wait: the
// look-up is marked failed; unless a key ended it the service rests, and the operator is
// told with `message` the first time (until a look-up gets the service's answer again).
void serviceNotReached(const std::string& host, const http::Response& reply, const std::string& message);
// A look-up got the service's answer: the service is no longer resting, and a next failure
// is told.
void serviceReached(const std::string& host);

// The service refused the account's login: one box tells it (`message`) and offers to
// enter the account again (`askLogin`, which writes `user` and `password`). A new account
// is tried; otherwise the look-up is marked failed and the account is set aside.
enum class Refusal { NewAccount, SetAside };
Refusal offerAccountAgain(const std::string& service, const std::string& message, void (*askLogin)(),
                     const std::string& user, const std::string& password);
// The account is the one the service refused and the operator set aside: the look-up is
// marked failed (true), without a box and without a login. A changed account is tried.
bool accountSetAside(const std::string& service, const std::string& user, const std::string& password);

}  // namespace zol::lookup
