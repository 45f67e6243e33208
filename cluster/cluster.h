// What the DX cluster and data terminal offer the shell and the logging screen: the spot
// parser and its filters, the spot list and the QSY to a spot, the DXCC status of a spot,
// the link service of the background tick.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/spotrecord.h"
#include "cluster/state.h"

namespace zol::cluster {

// Back to the state of a program that has read no cluster text: the spot state, the
// telnet link, the links and the files kept open.
void resetState();

// A source of spots is on: the exchange files of an outside cluster program, the TNC or
// the telnet client.
bool clusterLinkOn();

// Whether to connect to the telnet host: 0 at once while the telnet client is off; with a
// site set ("last site" not "NONE", 4 characters or more) nonzero without a question
// under "Auto Connect", else the operator's answer to "Connect to TELNET host <SITE>";
// without a site the site list, nonzero when a site was chosen.
std::int32_t ASKTELNETCONNECT();
// Connects to the current telnet site (two tries, a host given as an address once); on
// failure the error box, and the site and TelnetHost are emptied. A site without a point
// (empty, "NONE", a bare word) takes the built-in host.
void TELNETCONNECT();
// With ScreenState 7 the data terminal screen until Esc. Called by the tick with any
// other ScreenState: nothing while clusterOffScreen or terminalHold is set, the link's
// question is up or no link is on; else one pass: what the link has brought goes to the parser, the scroll-back
// buffer and the bottom window (when it shows the terminal).
void DATATERMINAL();
// Received telnet text waits to be worked through by the next pass.
bool linkBacklog();
// Sends terminal macro n (n.KEY of the program folder) over the telnet link or the TNC;
// `rest` returns the last line when it had no "<CR>", else empty.
void SENDMACRO(std::int32_t n, std::string& rest);
// Nonzero while spot filtering is active: "NewDXonly" is on, or the digital or phone band
// filter holds a "0" (the own-continent option does not count).
std::int32_t CLUSTERFILTERACTIVE();

// ---- the spot parser ----
// Takes one piece of the cluster's text: the pieces are joined in the line buffer, each
// spot line cut out of it (a "DX de" line, or with "Use ShowDX" a line of a SHOW/DX reply)
// becomes a SpotRecord; a repeat of one of the last 30 is dropped; every new spot goes to
// STORESPOT, and one the filters accept (or the hit list names) is appended to the spot
// list, becomes the last spot and sounds the alarm. WWV bulletins become the WWV line.
// Text that never forms a spot line is dropped once the buffer passes 256 characters.
void PARSESPOTS(const std::string& text);
// The text without terminal escape sequences (colour and title sequences some nodes send,
// which would shift the columns of a spot line); `state` carries a sequence cut between
// two pieces.
std::string withoutEscapes(std::string_view text, int& state);
// Fills the spot slot of the QSO buffer from a new spot (callsign, "DE " + spotter, the
// frequency text, the band plan's mode, the comment, the UTC date and time) and, with
// "Auto Log", appends it to CLUSTER.LOG of the logbook folder.
void STORESPOT(const SpotRecord& record);
// The frequency text of a spot's kHz columns: MHz, ".", the kHz digits, "." and the tenths
// with a "0" ("  14025.3" gives "14.025.30"), cut to 9 characters; empty when the columns
// hold no number of kHz or one that does not give that form (below 1000 kHz, shifted).
std::string spotFrequencyText(std::string_view kHzColumns);
// The text is a spot's frequency in the program's form: MHz (one to four digits), ".",
// three kHz digits, and as far as nine characters reach ".", the tenths and "0".
bool spotFrequencyForm(std::string_view text);
// IDENTIFYSTATION of a spotted call in spot mode (through the links).
void identifySpot(const std::string& call);
// Reads the hit list Win-ZOL.HIT of the program folder: up to 15 lines (a missing file
// leaves every entry empty).
void readHitList();
// The spot list kept open by the parser is closed (before the file is deleted or replaced);
// the spots it gathered and had not written yet go with it.
void forgetSpotList();
// The parser gathers the spots it accepts and writes them to the spot list a moment
// later: this writes them now (before the list is read).
void flushSpotList();
// The same once they have waited their moment (the tick asks, so that the last spots of
// a burst reach the list when no more text comes).
void flushSpotListWhenDue();
// The cluster command that announces a spot: "DX " + the frequency in kHz (a frequency
// text "7.003.50" gives 7003.5; one without a point is taken as typed) + the callsign +
// the comment, trimmed.
std::string spotCommand(const std::string& frequency, const std::string& callsign, const std::string& comment);
// Sends a spot command to every cluster link that is on: the TNC, the outside program's
// OUTGOING.TXT, the telnet host.
void sendSpotCommand(const std::string& command);
// Appends a spot command to OUTGOING.TXT for the outside cluster program, trimmed and
// ended CR LF; false when it could not be written.
[[nodiscard]] bool appendOutgoing(const std::string& command);

// ---- the DXCC status of a spot ----
// The award slot of the spot's entity (found by the last identification) on `band` and
// `modeGroup` in the DXCC award file into spots.awardSlot, the record's number into
// spots.awardRecordNumber (0 when the file or the entity's record is missing: the slot is
// then empty, so that the entity counts as not worked). A band above 11 becomes 11.
void SPOTAWARDSTATUS(int& band, int& modeGroup);
// Draws the band-by-mode grid of the spot's entity from the DXCC award file, with the
// spot's own cell highlighted: on the logging screen for the last spot (rows 28 to 33),
// in the cluster window for the highlighted one (rows 30 to 35).
void SHOWDXCCNEEDED(const std::string& entity);

// Reads a spot line that was clicked on the logging screen (the first 75 characters of a
// screen row, upper-cased in place): a cluster spot line ("DX DE") or a line of a SHOW/DX
// reply ("Z " in columns 39-40) puts the spot's callsign, frequency and mode into QSO
// buffer slot 0, sets SpotPicked and tunes the rig. Any other line, or one whose
// frequency is no number, picks nothing.
void QSYFROMSPOTLINE(std::string& line);

// Spot n of the spot list (1 to the spot count) into QSO buffer slot 0: its callsign, its
// frequency in MHz and the mode of the band plan (with "Auto Mode Set") or of the QSO on
// the screen; the rig is tuned there and SpotPicked is set. A number outside the list
// or a record that cannot be read picks nothing.
void QSYFROMSPOT(std::int32_t n);

// The DX cluster window for the screen QSO's frequency and callsign: the spot list with
// the highlighted spot's DXCC grid; Enter or F11 picks a spot into QSO buffer slot 0.
void CLUSTERWINDOW(std::string& frequency, std::string& callsign);
// The "Send DX SPOT" box with the frequency and callsign as defaults; the spot goes to
// every cluster link that is on.
void SENDDXSPOT(std::string& frequency, std::string& callsign);
// The filter screen (hit list, band filters, options) and its band table.
void CLUSTERFILTERS();
void SHOWBANDFILTERS();
// The telnet site list of WIN-ZOL.INI: the choice becomes the current site, "[NONE]"
// switches the telnet client off, Esc sets the cancel flag.
void PICKTELNETSITE(std::string& site);
// Sends one line to the telnet host (trimmed, with a LF); true when it went out. A link
// that broke is reconnected once at once (the line then goes out on the new link), a
// second failure in a row tells and asks (the tick goes on with the clock and the rig
// meanwhile). A send of the tick's own (keep-alive, login) that fails leaves the link to
// the tick's tries. False while no link is open or being brought back (the operator
// gave it up, or never connected).
[[nodiscard]] bool TELNETSEND(std::string& line);
// Closes the telnet link (nothing when closed); TelnetSocket becomes 0 and a lost link is
// no longer brought back.
void closeTelnetLink();
// The connection name the terminal and the cluster window show: the host of the open
// link, or "DROPPED OFFLINE!" once the operator gave the link up; empty otherwise.
std::string connectionName();
// The telnet link is down and being brought back: the node closed it or a send failed,
// and the operator has not given it up. The tick tries it at once, then every few
// seconds, without a box.
bool telnetLinkDown();
// What the logging screen tells while the telnet link is of no use: "connecting again to
// <site>" while it is down, "nothing heard from <site>" while a node that took the link
// has sent nothing since; empty otherwise.
std::string telnetDownReason();

}  // namespace zol::cluster
