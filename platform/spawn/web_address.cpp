#include "platform/spawn/web_address.h"

#include <cctype>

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
  return run("xdg-open", {address}, false);
}

}  // namespace zol::spawn
