/*
 * Reads and writes the QSO fields that are combined or marked, namely the mode split over two
 * fields, the deleted mark and the note number, and addresses the six note lines by number.
 */
#include "common/qso_record.h"

#include <algorithm>
#include <cstring>

#include "common/basic.h"

namespace zol {

std::string QsoRecord::fullMode() const {
  return TRIM(std::string(raw(qso::mode)) + std::string(raw(qso::modeExt)));
}

// Only the fifth character goes to modeExt. "FREEDV" stores "FREE" and "D", and the "V" is
// dropped.
void QsoRecord::setFullMode(std::string_view fullMode) {
  set(qso::mode, fullMode.substr(0, std::min<std::size_t>(4, fullMode.size())));
  set(qso::modeExt, fullMode.size() > 4 ? fullMode.substr(4, 1) : std::string_view());
}

void QsoRecord::setDeleted(bool deleted) { set(qso::deletedMark, deleted ? "*" : ""); }

std::int32_t QsoRecord::noteRecordNumber() const {
  const std::int32_t n = clampToInt32(number(qso::noteNumber));
  return n > 0 ? n : 0;
}

std::string_view NoteRecord::line(std::size_t lineNumber) const {
  if (lineNumber < 1 || lineNumber > LINES) return {};
  return raw(static_cast<note::Field>(note::line1 + lineNumber - 1));
}

void NoteRecord::setLine(std::size_t lineNumber, std::string_view text) {
  if (lineNumber < 1 || lineNumber > LINES) return;
  set(static_cast<note::Field>(note::line1 + lineNumber - 1), text);
}

}  // namespace zol
