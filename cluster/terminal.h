// What the data terminal's parts share: the TNC port, the receive path of one pass, the
// macro reader.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zol::cluster {

// The TNC's serial port, the one the station opened for it while the TNC is on.
bool tncPortOpen();
std::string tncReceive();
void tncSend(std::string_view bytes);

// The received text of one pass as the capture and print files take it: BEL taken out
// (true returned when there was one, for the bell); with "Add LF at end of line" every CR
// gets a LF after it, else the node's line ends stay as they came.
bool cleanReceived(std::string& text, bool addLf);
// The text as the screen and the spot parser take it without "Add LF at end of line":
// a CR LF pair and a CR alone each become CR LF.
std::string withScreenLineEnds(std::string_view text);
// Appends text to the scroll-back buffer, keeping its last 18400 characters.
void appendScrollBack(std::string_view text);

// One line of a macro file with its markup replaced: <ESC>, <TAB>, <CR> (a CR when
// `tncOpen`, else nothing; `hasCr` tells that the line is to be sent), "^" + a character
// (its control character; a "^" at the end of the line stays as it is), and each "<?>"
// by what `parameter` gives. Each replacement keeps at most 80 characters after the
// token.
std::string expandMacroLine(std::string line, bool tncOpen, bool& hasCr,
                            const std::function<std::string()>& parameter);

}  // namespace zol::cluster
