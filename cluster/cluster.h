// What the DX cluster and data terminal offer the shell and the logging screen.
//
// The telnet client, the TNC terminal and the spot parser are not part of this build
// yet: a connection is never made (the operator is told so), and the link service of
// the background tick takes what comes in without parsing it.
#pragma once

#include <cstdint>
#include <string>

#include "cluster/state.h"

namespace zol::cluster {

// A source of spots is on: the exchange files of an outside cluster program, the TNC or
// the telnet client.
bool clusterLinkOn();

// Whether to connect to the telnet host at start-up: 0 at once while the telnet client
// is off; with a site set ("last site" not "NONE", 4 characters or more) nonzero without
// a question under "Auto Connect", else the operator's answer to "Connect to TELNET
// host <SITE>"; without a site 0.
std::int32_t ASKTELNETCONNECT();
// Connects to the current telnet site. Not available yet: the operator is told so and
// TelnetHost stays empty (no connection).
void TELNETCONNECT();
// With ScreenState 7 the data terminal screen (not available yet: a message, then back
// to the logging screen). Otherwise one service of the link: nothing while
// clusterOffScreen is set or no link is on; else the spots line of the tick is taken
// and the bottom-window redraw request answered.
void DATATERMINAL();
// Nonzero while spot filtering is active: a filter flag is set, or the digital or phone
// band filter holds a "0".
std::int32_t CLUSTERFILTERACTIVE();
// The DXCC "needed" grid of the last spotted entity (drawn by the spot window, which is
// not built yet: nothing is drawn).
void SHOWDXCCNEEDED(const std::string& entity);

// Reads a spot line that was clicked on the logging screen (the first 75 characters of a
// screen row, upper-cased in place): a cluster spot line or a line of the spot list puts
// the spot's callsign, frequency and mode into QSO buffer slot 0, sets SpotPicked and
// tunes the rig. Not available yet: nothing is picked.
void QSYFROMSPOTLINE(std::string& line);

// Spot n of the spot list (1 to the spot count) into QSO buffer slot 0: its callsign, its
// frequency in MHz and the mode of the band plan (with "Auto Mode Set") or of the QSO on
// the screen; the rig is tuned there and SpotPicked is set. A number outside the list
// or a record that cannot be read picks nothing.
void QSYFROMSPOT(std::int32_t n);

// The DX cluster window for the screen QSO's frequency and callsign (not available yet:
// the operator is told so and nothing is picked).
void CLUSTERWINDOW(std::string& frequency, std::string& callsign);
// The "Send DX SPOT" box with the frequency and callsign as defaults (not available yet:
// no spot is sent, and the operator is told so).
void SENDDXSPOT(std::string& frequency, std::string& callsign);
// The telnet site: asks the host (the current site as default); the answer becomes the
// current site, an empty one switches the telnet client off, Esc sets the cancel flag.
void PICKTELNETSITE(std::string& site);
// Sends one line to the telnet host (no connection is ever made yet: nothing is sent).
void TELNETSEND(std::string& line);

}  // namespace zol::cluster
