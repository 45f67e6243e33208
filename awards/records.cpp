#include "awards/records.h"

namespace zol::awards {

bool callWorked(std::string_view callsignField) {
  if (callsignField.empty() || callsignField[0] == '\0') return false;
  return callsignField.find_first_not_of(' ') != std::string_view::npos;
}

bool AwardSlot::hasCall() const { return callWorked(raw(slot::callsign)); }

bool VuccSlot::hasCall() const { return callWorked(raw(vslot::callsign)); }

}  // namespace zol::awards
