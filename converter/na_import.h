// The contest logs of the NA contest program into a logbook. Its files hold fixed-length
// QSO records after a header, in one of three layouts chosen by the file's name: ".QDF",
// ".NAF", or any other. Every QSO gets the INFO comment typed for the whole log, the
// received exchange split into report, number, state or section, and its entity, zone
// and WPX prefix.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/fixed_record.h"
#include "converter/record_import.h"

namespace zol::converter {

enum class NaLayout { Qdf, Naf, Other };
// The layout of a file by its name: ".QDF", else ".NAF", else the third.
NaLayout naLayoutOf(const std::string& sourcePath);

struct NaLayoutInfo {
  std::int64_t base;               // record n stands at byte base + step * n
  std::int64_t step;
  std::int64_t ownExchange;        // byte position of the own exchange
};
NaLayoutInfo naLayoutInfo(NaLayout layout);

namespace narec {
// Offsets in the window of 36 bytes that starts one byte before the record (the QDF time
// stands there); the record's text is offsets 1 to 35, so that offset c is its character c.
enum Field : std::uint8_t {
  text, qdfTime, qdfBand, otherTime, otherBand, nafBand, nafDay, nafHour, nafTime, callsign, report, reportLast,
  exchange, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{1, 35}, {0, 4}, {6, 2}, {1, 4}, {5, 2}, {1, 1}, {2, 2}, {5, 2}, {5, 4}, {9, 12}, {21, 3}, {23, 1}, {32, 4}}};
}  // namespace narec
class NaRecord : public FixedRecord<36, narec::Field, narec::LAYOUT, RecordEnd::None> {
 public:
  static NaRecord read(std::string_view bytes) {
    NaRecord r;
    r.load(bytes);
    return r;
  }
  std::uint32_t number(narec::Field f) const { return littleEndian(raw(f)); }
};

// The answers of the start and the question asked on the way.
struct NaAnswers {
  bool serialNumbers = false;           // the contest's exchange has serial numbers
  std::string info;                     // the INFO field of every QSO
  std::function<bool()> askCwContest;   // "Is this a CW contest? " (QDF, asked once)
};

void IMPORTNA(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount);
// The reading without the screen's questions: each QSO is built in pipeline.importRecord
// and handed to `sink`; false when the sink refused one.
bool readNa(const fs::RandomFile& source, NaLayout layout, const NaAnswers& answers, ImportTally& tally,
            const QsoSink& sink);

}  // namespace zol::converter
