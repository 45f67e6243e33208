// The clipboard: the desktop's when one is reachable, the terminal's for copying
// (OSC 52, which also reaches the operator's desktop over SSH), and a buffer inside
// the program that always works. Texts here are UTF-8 as the desktop holds them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zol::clipboard {

// The desktop clipboard the layer reaches at this moment: Wayland through wl-copy and
// wl-paste (WAYLAND_DISPLAY set, both on PATH), else X11 through xclip (DISPLAY set,
// xclip on PATH), else none.
enum class Desktop { none, wayland, x11 };
Desktop desktop();

// Puts the text on every clipboard the program reaches: the in-program buffer, the
// desktop clipboard and, when a terminal writer is set, the terminal's clipboard.
// Returns true when the text is held (the in-program buffer always takes it).
bool copy(std::string_view utf8);

// The clipboard's text: the desktop's when it can be read and holds text, else the
// in-program buffer's; nothing when neither holds any.
std::optional<std::string> paste();

// True when paste() would give a non-empty text.
bool hasText();

// The console registers how it writes raw bytes to the terminal; copy() then sends
// the text as an OSC 52 sequence as well. An empty function switches that off.
using TerminalWriter = std::function<void(std::string_view bytes)>;
void setTerminalWriter(TerminalWriter writer);

// The OSC 52 sequence that sets the terminal's clipboard to the text; empty when the
// text is too long for terminals to take (they cap the sequence at about 100 kB).
std::string osc52(std::string_view utf8);

// Empties the in-program buffer and drops the terminal writer (tests, new start).
void reset();

}  // namespace zol::clipboard
