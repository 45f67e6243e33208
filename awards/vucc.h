// VUCC (VHF/UHF Century Club): grid squares worked and confirmed on each band from 50 MHz
// to 10 GHz and via satellite. Awards/<log>.VUC holds one grid record per grid, sorted by
// grid, beside an in-memory list of the grids; its updates, the manual update of one
// grid, the grid editor and the screens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "awards/records.h"

namespace zol::awards {

// The slot of a band within a grid record (1 = 50 MHz ... 10 = 10 GHz, 11 satellite) for
// a frequency text in MHz; 0 in none. A text that is "10G" (blanks aside) is first made "10000".
int VUCCBANDOFMHZ(std::string& frequency);
// The key of a grid square: the first four characters of a locator, two letters A to R
// and two digits, in upper case (a locator names the same square in either case);
// nothing for a text that is no locator.
std::optional<std::string> vuccGridKey(std::string_view grid);
// The 1-based byte position of band slot b of grid record g.
std::int64_t VUCCSLOTPOS(std::int32_t record, int band);
// The record of a grid, or minus the record before which it belongs (-1 for an empty list).
std::int32_t VUCCFINDGRID(const std::string& grid);
// A new record for `grid` put in at position p; false (told) when it could not be written.
[[nodiscard]] bool VUCCINSERTGRID(std::int32_t p, const std::string& grid);
// The slot of the display band of grid record g.
VuccSlot VUCCREADSLOT(std::int32_t record);
// Slots of bands 1 to 10 holding a callsign, over all grids.
std::int32_t VUCCWORKEDCOUNT();
void VUCCLOADINDEX();
void VUCCSORT();
// The number of the display band ("SAT" and any text outside the bands count as 11); a
// display band of "10G" is made "10000".
int vuccDisplayBand();

void VUCCUPDATEQSO(const QsoRecord& q);
void VUCCAUTOUPDATE();
void VUCCMANUALUPDATE();
// The grid editor: from the update menu with an empty text, from the award pane with the
// screen QSO's grid.
void VUCCEDITGRID(std::string& grid);

void VUCCMENU();
void VUCCCHOOSEBAND();
void VUCCUPDATEMENU();
void VUCCVIEW();
void VUCCRECORDPRINT();
void VUCCQSLSUMMARYVIEW();
void VUCCQSLSUMMARYPRINT();
void VUCCSUMMARY(std::int32_t& printFlag);

}  // namespace zol::awards
