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

// The received text of one pass as the capture file takes it: BEL taken out
// (true returned when there was one, for the bell); with "Add LF at end of line" every CR
// gets a LF after it, else the node's line ends stay as they came.
bool cleanReceived(std::string& text, bool addLf);
// The received text of one pass as the screen, the print file and the spot parser take
// it: BEL taken out, and each line end as the node's usual CR LF, whether it came as CR LF,
// as a LF alone or as a CR alone; with "Add LF at end of line" every CR gets a LF after it
// besides. `afterCr` tells that the text before ended in a CR, whose LF may open this
// text; it is set for the next text.
std::string screenText(std::string_view text, bool addLf, bool& afterCr);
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
