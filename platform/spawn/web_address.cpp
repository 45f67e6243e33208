#include "platform/spawn/web_address.h"

#include <cctype>
#include <optional>
#include <string>

namespace zol::spawn {

namespace {

constexpr int BROWSER_GRACE_MS = 1000;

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
  Child opener;
  Result result = start("xdg-open", {address}, "", opener, true);
  if (!result.started) return result;
  // xdg-open hands the address to the desktop's browser and ends; where it finds none
  // (no desktop, no browser installed) it ends with an error at once. One still at work
  // after a moment has found a browser and is left to run.
  const std::optional<int> ended = opener.waitFor(BROWSER_GRACE_MS);
  if (ended && *ended != 0) {
    result.started = false;
    result.error = "no web browser could show it (xdg-open ended with " + std::to_string(*ended) + ")";
  }
  return result;
}

}  // namespace zol::spawn
