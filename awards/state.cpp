/*
 * Puts the four shared award globals back to default-constructed values.
 */
#include "awards/state.h"

namespace zol::awards {

void resetState() {
  files = AwardFiles{};
  dxcc = DxccAwardState{};
  window = AwardWindow{};
  indexes = AwardIndexes{};
}

}  // namespace zol::awards
