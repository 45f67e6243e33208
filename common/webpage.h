// Web pages opened for the operator in the desktop's browser.
#pragma once

#include <functional>
#include <string>

#include "common/msgbox.h"

namespace zol {

// Opens an http or https address in the browser (xdg-open, the address as its one
// argument) without waiting for the browser's answer, for a program with a tick: a page
// no browser could show is told from the tick (tellWhatOpened) in a box titled `title`,
// in the words `telling` makes of why (WIN-ZOL's own words when none), in the box style
// `style`. False, and nothing started, when the address is not an http or https address
// or the opener could not be started.
bool OPENWEBPAGEBESIDE(const std::string& address, const std::string& title,
                       std::function<std::string(const std::string& why)> telling = {},
                       int style = mb::ICONINFORMATION);

}  // namespace zol
