// The HamCall callbook, on CD-ROM and online: a station comes as one text in which each
// field follows a mark character whose code says what the field holds.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/prompt.h"
#include "common/timing.h"
#include "lookup/lookup.h"
#include "lookup/online_internal.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "shell/state.h"

namespace zol::lookup {

namespace {

constexpr unsigned char FIRST_MARK = 182;  // a character above 181 is a mark
constexpr std::size_t MOST_MARKS = 29;  // fields read; a 30th mark only ends the 29th

bool isMark(char c) { return static_cast<unsigned char>(c) >= FIRST_MARK; }

// The call that a "Changed to" record names (the 12 characters after the words and a
// blank); nothing when the name is no such record.
bool redirection(std::string& call) {
  const std::size_t at = result.name.find("Changed to");
  if (at == std::string::npos) return false;
  call = PADRIGHT(MID(result.name, at + 12, LOOKUP_CALL_WIDTH), LOOKUP_CALL_WIDTH);
  return true;
}

// A field as one line of text: line ends and other control characters become a blank,
// and a field that ended in them has no blank at its end.
std::string withoutControls(const std::string& field) {
  std::string line = controlsAsBlanks(field);
  return line == field ? line : RTRIM(line);
}

// The service's refusal of the account is a reply that says "error" anywhere and holds no
// field of a record; an address that holds the word is no refusal.
bool loginRefused(const std::string& reply) {
  if (UCASE(reply).find("ERROR") == std::string::npos) return false;
  for (char c : reply)
    if (isMark(c)) return false;
  return true;
}

// The country as the last field of an online reply, whatever closes the reply (CR LF, a
// single LF or CR, another control character, or nothing): the end of the reply closes the
// field as well, so that only a character that cannot end a name ("*", "!", a blank, the
// CR of a CR LF) is taken as the field's own closing one. A letter or a digit at the end,
// an accented one too, is the name's own.
std::string closedCountry(std::string raw) {
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) < ' ') raw.pop_back();
  if (!raw.empty()) {
    const auto last = static_cast<unsigned char>(raw.back());
    if (last < 128 && !std::isalnum(last)) raw.pop_back();
  }
  return withoutControls(raw);
}

void buildMarks() {
  if (!state.hamcallMarks.empty()) return;
  for (int code = 181; code <= 222; ++code) state.hamcallMarks += static_cast<char>(code);
}

std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// A reply that is neither a record (it holds no mark), nor the service's word that the
// call is not found, nor a refusal, nor the site's HTML page of a miss: a page of text.
bool isPageOfText(const std::string& reply, const std::string& capitals) {
  if (std::any_of(reply.begin(), reply.end(), isMark)) return false;
  if (capitals.find("NOT FOUND") != std::string::npos || countOf(capitals, "FONT C") > 1) return false;
  return !loginRefused(reply);
}

}  // namespace

void PARSEHAMCALLRECORD(const std::string& record) {
  CallbookResult& r = result;
  // The record ends at a NUL, and blanks after it are no part of it. A record that a NUL
  // ends (a CD-ROM's buffer: the record, blanks, a NUL) has its last field closed by them,
  // so the last field keeps all its characters. Without one (an online reply), a line end
  // or other control character that closes the whole text goes, one character: a field's
  // own closing character before it stays for the field's rule.
  const std::size_t nul = record.find('\0');
  const bool closedByNul = nul != std::string::npos;
  std::string text = record.substr(0, nul);
  text.resize(text.find_last_not_of(' ') + 1);
  if (!closedByNul && !text.empty() && static_cast<unsigned char>(text.back()) < ' ') text.pop_back();

  // The mark after the last one used ends that one's field.
  std::vector<std::size_t> marks;
  for (std::size_t i = 0; i < text.size() && marks.size() <= MOST_MARKS; ++i)
    if (isMark(text[i])) marks.push_back(i);
  const std::size_t used = std::min(marks.size(), MOST_MARKS);

  std::string first, middle, last, street, postal, country;
  for (std::size_t k = 0; k < used; ++k) {
    const std::size_t from = marks[k] + 1;
    // The last field runs to the end of the text.
    const bool lastField = k + 1 == marks.size();
    const std::size_t to = lastField ? text.size() : marks[k + 1];
    const std::string raw = text.substr(from, to - from);
    const std::string field = withoutControls(raw);
    switch (static_cast<unsigned char>(text[marks[k]])) {
      case 182: r.licenceClass = LEFT(field, 1); break;
      case 184: first = field + " "; break;
      case 185: middle = TRIM(LEFT(field, 1)) + ". "; break;
      case 186: last = field; break;
      case 188: street = field; break;
      case 191: r.city = field; break;
      case 192: r.state = UCASE(TRIM(field)); break;
      case 193: postal = field; break;
      case 194: r.birthYear = MID(field, 3, 2); break;
      case 198: r.county = field; break;
      case 202: r.grid = LEFT(field, 6); break;
      // The country field ends in one character that is no part of the name, whatever
      // that character is (a line end among them); the NUL that ends a record stands in
      // for it after the last field.
      case 209:
        if (lastField && closedByNul) country = withoutControls(raw);
        else if (lastField) country = closedCountry(raw);
        else country = raw.empty() ? raw : withoutControls(raw.substr(0, raw.size() - 1));
        break;
      default: break;
    }
  }
  if (!state.labelMode || middle == ". ") middle.clear();
  r.name = first + middle + last;
  r.addressLines[1] = addressLine(r.name);
  r.addressLines[2] = addressLine(street);
  r.addressLines[3] = addressLine(cityLine(r.city, r.state + " " + postal));
  r.addressLines[4] = addressLine(country);
  if (!state.labelMode && r.state.size() != 2) r.state.clear();
}

void HAMCALLCDLOOKUP() {
  if (!callbook.CallbookSourceFlags[SOURCE_HAMCALL]) return;
  if (TRIM(callbook.CallbookDrive).size() > 3) {
    HAMCALLWEBLOOKUP();
    return;
  }
  // A "Changed to" record is followed once: two records that name each other end there.
  for (bool redirected = false;;) {
    std::string path = " :\\HAM0\\";
    path[0] = callbook.CallbookDrive.empty() ? ' ' : callbook.CallbookDrive[0];
    const std::string call = UCASE(TRIM(state.lookupCall));
    std::string buffer;
    const std::int32_t r = outside::hamCallLookupCallSign(path, call, buffer);
    if (r <= 0) {
      if (r == -2) prompt::error("Buckmaster CD-ROM not found.");
      result.found = 0;
      return;
    }
    // The record as the library's buffer holds it, with the NUL that ends the buffer.
    PARSEHAMCALLRECORD(buffer + std::string(1, '\0'));
    std::string next;
    if (!redirection(next)) {
      result.found = -1;
      return;
    }
    if (redirected) {
      result.found = 0;
      return;
    }
    state.lookupCall = next;
    redirected = true;
  }
}

void HAMCALLWEBLOOKUP() {
  CallbookSettings& cb = callbook;
  if (cb.HamCallUser.empty() || cb.HamCallPassword.empty()) {
    shell::loop.cancelFlag = 0;
    ASKHAMCALLLOGIN();
    if (cb.HamCallUser.empty() || cb.HamCallPassword.empty() || shell::loop.cancelFlag) {
      result.failed = true;  // not looked up, and not said to be missing
      return;
    }
  }
  // An account the site refused is not tried again until it changes.
  if (accountSetAside("HAMCALL", cb.HamCallUser, cb.HamCallPassword)) return;
  buildMarks();
  if (serviceResting(cb.HamCallHost)) return;
  bool pageAskedAgain = false;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const std::vector<std::pair<std::string, std::string>> fields = {{"username", cb.HamCallUser},
                                                                     {"password", cb.HamCallPassword},
                                                                     {"rawlookup", "1"},
                                                                     {"callsign", UCASE(TRIM(state.lookupCall))},
                                                                     {"program", "WinZOL"}};
    const http::Response reply = postForm(cb.HamCallHost, "/call", fields, cb.LookupTimeoutMs);
    if (!reply.completed()) {
      const std::string message =
          (neverConnected(reply) ? "No reply from HAMCALL Internet site.\\n" : "Problem retrieving call from HAMCALL site.\\n") +
          failureCode(reply);
      // A site that cannot be reached, or whose server answers with an error, is told once
      // and rested.
      if (outOfService(reply)) serviceNotReached(cb.HamCallHost, reply, message);
      else prompt::error(message);
      result.found = 0;
      return;
    }
    if (TRIM(reply.body).size() < 35) {
      DELAYMILLISEC(250);
      continue;
    }
    const std::string capitals = UCASE(reply.body);
    // A page of text (no field of a record, no word of the service) is the site's answer,
    // not the service's: it is asked once more; a second one fails the look-up, is told
    // once, and the site rests as after an error page of its server, so that the password
    // is not sent again and again.
    if (isPageOfText(reply.body, capitals)) {
      if (!pageAskedAgain) {
        pageAskedAgain = true;
        continue;
      }
      serviceNotReached(cb.HamCallHost, reply,
                        "Problem retrieving call from HAMCALL site.\\nThe site answered with a page that is no HAMCALL "
                        "reply.");
      result.found = 0;
      return;
    }
    serviceReached(cb.HamCallHost);
    // An error page of the server (a status of 400 or more) is no word about the account.
    if (reply.status < 400 && loginRefused(reply.body)) {
      result.found = 0;
      const std::string refused =
          "HAMCALL site login failed.\\n\\nPlease check your username and password on the setup menu.\\n\\nUSERNAME=" +
          cb.HamCallUser;
      if (offerAccountAgain("HAMCALL", refused, ASKHAMCALLLOGIN, cb.HamCallUser, cb.HamCallPassword) == Refusal::SetAside)
        return;
      attempt = 0;  // the new account gets tries of its own
      continue;
    }
    if (capitals.find("NOT FOUND") != std::string::npos || countOf(capitals, "FONT C") > 1) {
      result.found = 0;
      return;
    }
    PARSEHAMCALLRECORD(reply.body);
    if (TRIM(result.name).empty()) continue;
    std::string next;
    if (redirection(next)) {
      state.lookupCall = next;
      continue;
    }
    result.found = -1;
    return;
  }
  result.found = 0;
}

}  // namespace zol::lookup
