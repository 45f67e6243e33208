// The award update that follows every QSO written to the logbook.
#include <cmath>
#include <string>

#include "awards/awards.h"
#include "awards/iota.h"
#include "awards/tenten.h"
#include "awards/vucc.h"
#include "awards/was.h"
#include "awards/waz.h"
#include "awards/wpx.h"
#include "common/basic.h"
#include "common/radio.h"
#include "logbook/state.h"

namespace zol::awards {

bool awardsWanted(const QsoRecord& q, AwardSteps& steps) {
  steps = AwardSteps{};
  // A deleted QSO counts for no award: F4 takes it out of the DXCC file, and entering it
  // again here would undo that.
  if (q.isDeleted()) return false;
  const std::string zone = q.get(qso::cqZone);
  steps.dxcc = !q.get(qso::dxccPrefix).empty();
  steps.was = q.get(qso::state).size() == 2;
  steps.waz = VAL(zone) > 0 && zone.find_first_of("-/") == std::string::npos;
  // The 6 m floor as the award files have always compared it: with 49.9 in single precision.
  steps.vucc = frequencyValue(q.get(qso::frequency)) > static_cast<double>(49.9f) && q.get(qso::grid).size() > 3;
  steps.wpx = !q.get(qso::wpxPrefix).empty() && !q.get(qso::qslRcvd).empty();
  steps.tenTen = !q.get(qso::tenTen).empty();
  steps.iota = q.get(qso::iota).size() > 3;
  return true;
}

void UPDATEAWARDS(const QsoRecord& qso) {
  AwardSteps steps;
  if (!awardsWanted(qso, steps)) return;
  if (steps.dxcc) DXCCUPDATEQSO(qso);
  if (steps.was) WASUPDATEQSO(qso);
  if (steps.waz) WAZUPDATEQSO(qso);
  if (steps.vucc) VUCCUPDATEQSO(qso);
  if (steps.wpx) WPXQSOUPDATE(qso);
  if (steps.tenTen) TENTENQSOUPDATE(qso);
  if (steps.iota) IOTAQSOUPDATE(qso);
}

}  // namespace zol::awards
