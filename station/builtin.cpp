#include "common/prompt.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

void BUILTINKEYER(std::int32_t code) {
  keyer.KeyerInitCode = code;
  if (code == 999) return;
  prompt::message("The built-in CW keyer is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION, " CW Keyer");
}

}  // namespace zol::station
