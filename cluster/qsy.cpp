// The jump to a spot: a record of the spot list (F11, the cluster window) or a spot line
// clicked on the logging screen goes into the scratch slot of the QSO buffer, with the
// mode of the band plan or of the QSO on the screen, and the rig is tuned there.
#include <algorithm>
#include <string>

#include "cluster/cluster.h"
#include "cluster/spotrecord.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "station/station.h"

namespace zol::cluster {

namespace {

std::string withoutNul(std::string text) {
  std::erase(text, '\0');
  return text;
}

// The spot into the scratch slot and the rig tuned there; the logging screen takes it
// over. The background terminal draws nothing meanwhile.
void pick(const std::string& call, const std::string& frequency) {
  const std::int32_t busy = shell::loop.tickBusy;
  shell::loop.tickBusy = -1;
  QsoRecord& scratch = logbook::book.QsoBuffer[logbook::scratchSlot];
  scratch.set(qso::callsign, withoutNul(call));
  scratch.set(qso::frequency, frequency);
  scratch.clear(qso::modeExt);
  std::string mode;
  if (shell::settings.AutoModeSet > 0) {
    std::string region = shell::settings.BandplanRegion, text;
    if (UCASE(TRIM(region)) == "NONE") region = "North America";
    GETPLAN(region, frequency, text, mode);
  } else {
    mode = std::string(logbook::screenQso().raw(qso::mode));
  }
  scratch.set(qso::mode, mode);
  spots.SpotPicked = -1;
  // The rig is tuned as every QSY tunes it: the operator's order of mode and frequency
  // with its pause, one request for the rigs driven through another program's file.
  std::string f = frequency;
  station::QSYRIG(f, mode);
  shell::loop.tickBusy = busy;
}

}  // namespace

std::string spotListPath() { return programFolder() + "WIN-ZOL.SPT"; }

void QSYFROMSPOT(std::int32_t n) {
  if (n < 1 || n > cluster::settings.SpotCount) return;
  fs::RandomFile list;
  std::string image;
  flushSpotList();
  if (!list.open(spotListPath(), SpotRecord::SIZE, false) || !list.read(n, image)) return;
  const SpotRecord spot = SpotRecord::read(image);
  // A spot whose frequency is no number of kHz (a damaged list) tunes nothing.
  const std::string frequency = spotFrequencyText(spot.raw(spot::frequency));
  if (frequency.empty()) return;
  pick(std::string(spot.raw(spot::callsign)), frequency);
}

void QSYFROMSPOTLINE(std::string& line) {
  line = UCASE(line);
  std::string call, part;
  const std::size_t dxDe = line.find("DX DE");
  if (dxDe != std::string::npos) {
    line = MID(line, dxDe + 7, 50);
    call = MID(line, 21, 12);
    part = MID(line, 9, 10);
  } else if (MID(line, 39, 2) == "Z ") {
    call = MID(line, 11, 12);
    part = " " + MID(line, 1, 9);
  } else {
    return;
  }
  std::replace(part.begin(), part.end(), ':', ' ');
  std::size_t point = part.find('.');
  point = point == std::string::npos || point + 1 < 8 ? 10 : point + 1;
  const std::string text = TRIM(MID(part, point - 7, 4)) + "." + TRIM(MID(part, point - 3, 4)) + MID(part, point + 1, 1) + "0";
  // A line whose frequency is no number (a clicked row that only looks like a spot)
  // picks nothing.
  if (!spotFrequencyForm(LEFT(text, 9)) || TRIM(withoutNul(call)).empty()) return;
  pick(call, LEFT(text, 9));
}

}  // namespace zol::cluster
