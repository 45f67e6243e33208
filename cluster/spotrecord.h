// One accepted spot as the spot list (WIN-ZOL.SPT in the program folder) keeps it: 68
// characters, no line end, the columns of the cluster's spot line copied as received.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_record.h"

namespace zol::cluster {

namespace spot {
enum Field : std::uint8_t { frequency, callsign, comment, time, spotter, FIELD_COUNT };
// Frequency in kHz with its point in column 8; blanks at columns 10, 23 and 60-61.
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 9}, {10, 12}, {23, 31}, {54, 5}, {61, 7}}};
}  // namespace spot

class SpotRecord : public FixedRecord<68, spot::Field, spot::LAYOUT, RecordEnd::None> {
 public:
  static SpotRecord read(std::string_view bytes) {
    SpotRecord r;
    r.load(bytes);
    return r;
  }
};

// The spot list of the program folder.
std::string spotListPath();

}  // namespace zol::cluster
