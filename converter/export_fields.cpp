/*
 * Counts, for each field number, how many exported QSOs fill a field the target format has no
 * place for, and words those counts for the closing box. The carried flags are set first, by the
 * constructor, allBut or carry. Then add() is called once for each QSO written, and report() reads
 * the counts last.
 */
#include "converter/export_fields.h"

#include "common/basic.h"

namespace zol::converter {

FieldsNotCarried::FieldsNotCarried(std::initializer_list<qso::Number> carried) {
  for (const qso::Number n : carried) carry(n);
}

FieldsNotCarried FieldsNotCarried::allBut(std::initializer_list<qso::Number> notCarried) {
  FieldsNotCarried f;
  f.carried_.fill(true);
  for (const qso::Number n : notCarried) f.carried_[static_cast<std::size_t>(n)] = false;
  return f;
}

void FieldsNotCarried::carry(qso::Field field) {
  // Every number whose first record field is `field` is marked, not just the first one found.
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n)
    if (qso::numberedField(n)->field == field) carried_[static_cast<std::size_t>(n)] = true;
}

void FieldsNotCarried::add(const QsoRecord& qso) {
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (carried_[i]) continue;
    const qso::NumberedField& f = *qso::numberedField(n);
    bool filled = false;
    if (f.noteText) {
      // A QSO fills the note exactly when its note record number is positive.
      filled = qso.noteRecordNumber() > 0;
    } else if (f.field == qso::lotwSent || f.field == qso::lotwRcvd) {
      const std::string letter = TRIM(qso.raw(f.field));
      // A blank letter and "N" both count as unfilled.
      filled = !letter.empty() && letter != "N";
    } else {
      // A number kept in two record fields counts when either is non-blank. A `second` of
      // FIELD_COUNT means there is no second field.
      filled = !TRIM(qso.raw(f.field)).empty() || (f.second != qso::FIELD_COUNT && !TRIM(qso.raw(f.second)).empty());
    }
    if (filled) ++filled_[i];
  }
}

std::string FieldsNotCarried::report(std::string_view heading) const {
  // The names on lines of their own under the heading, a few to a line, so that the box
  // stays narrow.
  constexpr std::size_t LINE = 64;
  std::string text, line;
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n) {
    const std::int64_t count = filled_[static_cast<std::size_t>(n)];
    if (count == 0) continue;
    const std::string name = XFIELD(n) + " (" + NUMTEXT(count) + (count == 1 ? " QSO)" : " QSOs)");
    // With a 60-character line, a 5-character name makes 60+2+5=67>64, so the line closes with a
    // trailing comma first.
    if (!line.empty() && line.size() + 2 + name.size() > LINE) {
      text += "\\n   " + line + ",";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  // When nothing was counted, the result is empty and carries no heading.
  if (line.empty()) return line;
  return "\\n " + std::string(heading) + text + "\\n   " + line;
}

}  // namespace zol::converter
