#include "common/qso_record.h"

#include <algorithm>
#include <cstring>

#include "common/basic.h"

namespace zol {

namespace {
// Copies as much of `text` as fits and pads the rest with blanks.
void store(char* dest, std::size_t width, std::string_view text) {
  std::size_t n = std::min(width, text.size());
  if (n > 0) std::memcpy(dest, text.data(), n);
  std::memset(dest + n, ' ', width - n);
}
}  // namespace

std::string QsoRecord::fullMode() const {
  return TRIM(std::string(raw(qso::mode)) + std::string(raw(qso::modeExt)));
}

void QsoRecord::setFullMode(std::string_view fullMode) {
  set(qso::mode, fullMode.substr(0, std::min<std::size_t>(4, fullMode.size())));
  set(qso::modeExt, fullMode.size() > 4 ? fullMode.substr(4, 1) : std::string_view());
}

void QsoRecord::setDeleted(bool deleted) { set(qso::deletedMark, deleted ? "*" : ""); }

std::int32_t QsoRecord::noteRecordNumber() const {
  double n = number(qso::noteNumber);
  return n > 0 ? static_cast<std::int32_t>(n) : 0;
}

NoteRecord::NoteRecord() { image_.fill(' '); }

NoteRecord NoteRecord::read(std::string_view bytes) {
  NoteRecord r;
  std::size_t n = std::min(bytes.size(), SIZE);
  std::memcpy(r.image_.data(), bytes.data(), n);
  return r;
}

std::string_view NoteRecord::line(std::size_t lineNumber) const {
  if (lineNumber < 1 || lineNumber > LINES) return {};
  return std::string_view(image_.data() + (lineNumber - 1) * LINE_WIDTH, LINE_WIDTH);
}

void NoteRecord::setLine(std::size_t lineNumber, std::string_view text) {
  if (lineNumber < 1 || lineNumber > LINES) return;
  store(image_.data() + (lineNumber - 1) * LINE_WIDTH, LINE_WIDTH, text);
}

void NoteRecord::setText(std::string_view text) { store(image_.data(), SIZE, text); }

}  // namespace zol
