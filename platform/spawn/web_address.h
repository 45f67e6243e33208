// Opening a web page in the desktop's browser.
#pragma once

#include <string>

#include "platform/spawn/spawn.h"

namespace zol::spawn {

// True for an address that may be handed to the browser: "http://" or "https://" (in
// any case) followed by a host, and no blank or control character anywhere (the values
// of a query are expected percent-encoded).
bool isWebAddress(const std::string& address);

// Opens a web address with xdg-open, the address as its one argument, waiting a moment
// at most: an xdg-open that ends with an error counts as not started (no browser), with
// the reason. An address that is not a web address is refused (not started, with the
// reason).
Result openWebAddress(const std::string& address);

}  // namespace zol::spawn
