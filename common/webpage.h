// Web pages opened for the operator in the desktop's browser.
#pragma once

#include <string>

namespace zol {

// Opens an http or https address in the browser (xdg-open, the address as its one
// argument) without waiting. False when the address is not an http or https address
// or the browser could not be started; nothing is started then.
bool OPENWEBPAGE(const std::string& address);
// The same without waiting for the browser's answer, for a program with a tick: a page
// no browser could show is told from the tick (tellWhatOpened) in a box titled `title`.
bool OPENWEBPAGEBESIDE(const std::string& address, const std::string& title);

}  // namespace zol
