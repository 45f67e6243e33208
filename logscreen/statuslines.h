// The award lines of the status panel: for the QSO on the logging screen, what its
// entity, state, zone, grid, county, Ten-Ten number, island and prefix stand at in the
// logbook's award files. The lines only read the award files; a file that is not there
// reads as one that lacks the key.
#pragma once

#include <string>

namespace zol::logscreen {

// The DXCC grid of an entity key and its title line.
void DXCCSTATUSLINE(const std::string& prefix);
// The WAS grid of a state (by its place in STATES.LIB) and its title line.
void WASSTATUSLINE(const std::string& state);
// The WAZ grid of a CQ zone (1 to 40) and its title line.
void WAZSTATUSLINE(const std::string& zone);
// The VUCC cells of a grid square (its first four characters). The texts of this and the
// lines below are trimmed in place.
void VUCCSTATUSLINE(std::string& grid);
// The lines of the awards view: county, Ten-Ten number, island, WPX prefix.
void COUNTYSTATUSLINE(std::string& state, std::string& county);
void TENTENSTATUSLINE(std::string& number);
void SHOWIOTASTATUS(std::string& reference);
void WPXSTATUSLINE(std::string& prefix);

}  // namespace zol::logscreen
