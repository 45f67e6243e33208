// A QsoBuffer slot that a job reads other QSOs through gets its QSO back on every way out
// (the label box's QSO in the file slot, the QSO being logged in the scratch slot).
#pragma once

#include "common/qso_record.h"
#include "logbook/state.h"

namespace zol::logtools {

class KeptSlot {
 public:
  explicit KeptSlot(int slot) : slot_(slot), kept_(logbook::slotQso(slot)) {}
  ~KeptSlot() { logbook::slotQso(slot_) = kept_; }
  KeptSlot(const KeptSlot&) = delete;
  KeptSlot& operator=(const KeptSlot&) = delete;
  // The QSO it gets back, to be changed where the job changes it.
  QsoRecord& qso() { return kept_; }

 private:
  int slot_;
  QsoRecord kept_;
};

}  // namespace zol::logtools
