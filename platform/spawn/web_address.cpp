#include "platform/spawn/web_address.h"

#include <cctype>
#include <string>

namespace zol::spawn {

namespace {

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool isWebAddress(const std::string& address) {
  std::size_t hostStart = 0;
  if (startsWithNoCase(address, "http://")) hostStart = 7;
  else if (startsWithNoCase(address, "https://")) hostStart = 8;
  else return false;
  if (hostStart >= address.size() || address[hostStart] == '/') return false;  // no host
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u == 127) return false;
  }
  return true;
}

Result openWebAddress(const std::string& address) {
  if (!isWebAddress(address)) {
    Result refused;
    refused.error = "not a web address: " + address;
    return refused;
  }
  // xdg-open hands the address to the desktop's browser; where it finds none (no
  // desktop, no browser installed) it ends with an error, and the page is not shown.
  const DesktopOpen opened = openWithDesktop(address);
  Result result;
  result.started = opened.outcome == DesktopOpen::Outcome::Shown;
  switch (opened.outcome) {
    case DesktopOpen::Outcome::Shown:
    case DesktopOpen::Outcome::Pending: break;  // the wait above ends only with an answer
    case DesktopOpen::Outcome::NoOpener: result.error = NO_VIEWER_WORDS; break;
    case DesktopOpen::Outcome::NotStarted: result.error = opened.error; break;
    case DesktopOpen::Outcome::NotShown:
      result.error = "no web browser could show it (xdg-open ended with " + std::to_string(opened.exitStatus) + ")";
      break;
  }
  return result;
}

}  // namespace zol::spawn
