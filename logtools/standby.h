// The "Stand by..." box and the busy pointer while the logbook's records are updated
// after a label job or an ADIF export; taken down on every way out.
#pragma once

#include "common/console_kit.h"
#include "common/screen.h"

namespace zol::logtools {

class StandBy {
 public:
  explicit StandBy(bool show) : shown_(show) {
    if (!shown_) return;
    MOUSEHOURGLASS();
    SPLASHBOX("Stand by...", "", "");
  }
  ~StandBy() {
    if (!shown_) return;
    SplashBoxHide();
    MOUSEARROW();
  }
  StandBy(const StandBy&) = delete;
  StandBy& operator=(const StandBy&) = delete;

 private:
  bool shown_;
};

}  // namespace zol::logtools
