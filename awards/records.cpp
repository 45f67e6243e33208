/*
 * Tells whether award slots and records hold anything: callWorked tests a callsign field, the slot
 * classes use it for hasCall, and awardEntries picks the layout from a record's length and counts
 * its filled entries.
 */
#include "awards/records.h"

namespace zol::awards {

bool callWorked(std::string_view callsignField) {
  if (callsignField.empty() || callsignField[0] == '\0') return false;
  return callsignField.find_first_not_of(' ') != std::string_view::npos;
}

bool AwardSlot::hasCall() const { return callWorked(raw(slot::callsign)); }

bool VuccSlot::hasCall() const { return callWorked(raw(vslot::callsign)); }

namespace {

bool blank(std::string_view field) { return field.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::int64_t awardEntries(std::string_view record) {
  std::int64_t n = 0;
  // The six layout sizes (833, 292, 70, 80, 68 and 19 bytes) all differ, so the length alone picks
  // the layout.
  switch (record.size()) {
    case AwardRecord::SIZE: {
      const AwardRecord r = AwardRecord::read(record);
      for (int m = 1; m <= GRID_MODES; ++m)
        for (int b = 1; b <= GRID_BANDS; ++b)
          if (const AwardSlot s = r.slot(m, b); s.hasCall() || s.letter() != ' ') ++n;
      return n;
    }
    case VuccGridRecord::SIZE: {
      const VuccGridRecord r = VuccGridRecord::read(record);
      for (int b = 1; b <= VUCC_BANDS; ++b)
        if (const VuccSlot s = r.slot(b); s.hasCall() || s.letter() != ' ') ++n;
      return n;
    }
    case CountyAwardRecord::SIZE: {
      const CountyAwardRecord r = CountyAwardRecord::read(record);
      return callWorked(r.raw(county::callsign)) || r.letter() != ' ' ? 1 : 0;
    }
    case IotaAwardRecord::SIZE: {
      const IotaAwardRecord r = IotaAwardRecord::read(record);
      return callWorked(r.raw(iota::callsign)) || r.letter() != ' ' ? 1 : 0;
    }
    case TenTenRecord::SIZE: {
      const TenTenRecord r = TenTenRecord::read(record);
      return callWorked(r.raw(tenten::callsign)) || r.letter() != ' ' ? 1 : 0;
    }
    // WPX records carry no QSL letter, so only a non-blank callsign counts.
    case WpxRecord::SIZE: return blank(WpxRecord::read(record).raw(wpx::callsign)) ? 0 : 1;
    default: return 1;
  }
}

}  // namespace zol::awards
