#include "awards/gridmouse.h"

#include <cstdlib>
#include <string>

#include "common/basic.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/console/console.h"

namespace zol::awards {

void BANDMODEATMOUSE(std::int16_t& band, std::int16_t& mode) {
  auto& con = console::current();
  const int row = con.mouseRow();
  const int col = con.mouseCol();
  int b = 0, m = 0;
  if (std::abs(row - 22) > 3) {
    const QsoRecord& qso = logbook::screenQso();
    const std::string frequency(qso.raw(qso::frequency));
    const std::string modeText(qso.raw(qso::mode));
    b = GETBANDNUM(LEFT(PADRIGHT(frequency, 9), 9));
    m = GETMODENUM(LEFT(PADRIGHT(modeText, 4), 4));
  } else {
    m = row - 22;
    // The pane's band cells stand at columns 7-9, 11-13 ... 47-49, each with the line at
    // its right: a cell is its three columns and that line. Counted from column 8, the
    // first column of each cell would give the band to its left (and 160 m none).
    b = (col + 1) / 4 - 1;
  }
  if (b < 1 || b > 11 || m < 1 || m > 3) b = 0;
  band = static_cast<std::int16_t>(b);
  mode = static_cast<std::int16_t>(m);
}

}  // namespace zol::awards
