#include "converter/field_notes.h"

#include "common/basic.h"

namespace zol::converter {

namespace {

// The places of the fields no number names, after the field numbers: the time off, the
// serial sent, the transmitter.
constexpr int FIRST_UNNUMBERED = qso::LAST_NUMBER + 1;
constexpr int LAST_PLACE = qso::LAST_NUMBER + static_cast<int>(qso::UNNUMBERED.size());

qso::Field unnumbered(int n) { return qso::UNNUMBERED[static_cast<std::size_t>(n - FIRST_UNNUMBERED)]; }

std::string nameOf(int n) { return n >= FIRST_UNNUMBERED ? std::string(qso::caption(unnumbered(n))) : XFIELD(n); }

// The place of a record field: the number that names it to the user, or its place after
// them; 0 for a field that holds no value of the user's (the note's number, the deleted
// mark, the reserved byte).
int numberOf(qso::Field field) {
  for (int n = FIRST_UNNUMBERED; n <= LAST_PLACE; ++n)
    if (unnumbered(n) == field) return n;
  // The note's number stands for its text, which the notes file keeps.
  if (field == qso::noteNumber) return static_cast<int>(qso::Number::noteText);
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n) {
    const qso::NumberedField& f = *qso::numberedField(n);
    if (f.field == field || f.second == field) return n;
  }
  return 0;
}

// A heading and the fields under it, each with the number of QSOs, a few to a line so
// that the box stays narrow; empty when no field has a count.
template <std::size_t N>
std::string namedCounts(const char* heading, const std::array<std::int64_t, N>& counts) {
  constexpr std::size_t LINE = 64;
  std::string text, line;
  for (std::size_t n = 1; n < N; ++n) {
    const std::int64_t count = counts[n];
    if (count == 0) continue;
    const std::string name = nameOf(static_cast<int>(n)) + " (" + NUMTEXT(count) + (count == 1 ? " QSO)" : " QSOs)");
    if (!line.empty() && line.size() + 2 + name.size() > LINE) {
      text += "\\n   " + line + ",";
      line.clear();
    }
    line += (line.empty() ? "" : ", ") + name;
  }
  if (line.empty()) return line;
  return std::string("\\n ") + heading + text + "\\n   " + line;
}

// A QSO named in the box: its callsign and the text of the file, or that it gave none.
std::string example(const QsoRecord& qso, const std::string& text) {
  return qso.get(qso::callsign) + (text.empty() ? std::string(", none given") : ": \"" + boxText(text) + "\"");
}

// A field's value as the comparison of the logbook's QSO and what comes back sees it: a
// frequency by its number (1296.100 is 1296.1), a QSL or LoTW letter "N" where it is
// blank (neither says more), the date with the time on, the mode with its fifth character.
std::string comparable(const QsoRecord& q, int n) {
  if (n >= FIRST_UNNUMBERED) return q.get(unnumbered(n));
  const qso::NumberedField& f = *qso::numberedField(n);
  switch (f.field) {
    case qso::frequency: {
      const std::string text = q.get(qso::frequency);
      return text.empty() ? text : NUMTEXT(VAL(text));
    }
    case qso::mode: return q.fullMode();
    case qso::qslSent:
    case qso::qslRcvd:
    case qso::lotwSent:
    case qso::lotwRcvd: {
      const std::string letter = q.get(f.field);
      return letter.empty() ? std::string("N") : letter;
    }
    default: break;
  }
  std::string v = q.get(f.field);
  if (f.second != qso::FIELD_COUNT) v += q.get(f.second);
  return v;
}

// The fields an import fills from the callsign where the file leaves them blank.
bool filledFromTheCall(int n) {
  using N = qso::Number;
  const auto f = static_cast<N>(n);
  return f == N::country || f == N::dxccPrefix || f == N::cqZone || f == N::wpxPrefix;
}

}  // namespace

std::string boxText(std::string_view text, std::size_t room) {
  std::string shown;
  for (char c : text.substr(0, room)) shown += c >= ' ' && c <= '~' && c != '\\' ? c : '?';
  return shown;
}

// ---- an import -------------------------------------------------------------------------

void ImportNotes::add(const RecordNotes& notes, const QsoRecord& qso) {
  // Most QSOs of a file have nothing to note: they cost no pass over the fields.
  if (notes.cut.any() || notes.leftOut.any() || notes.unheld.any()) {
    // The number that names each record field, worked out once.
    static const std::array<std::size_t, qso::FIELD_COUNT> numbers = [] {
      std::array<std::size_t, qso::FIELD_COUNT> out{};
      for (std::size_t f = 0; f < qso::FIELD_COUNT; ++f)
        out[f] = static_cast<std::size_t>(numberOf(static_cast<qso::Field>(f)));
      return out;
    }();
    std::array<bool, LAST_PLACE + 1> cut{}, leftOut{}, unheld{};
    for (std::size_t f = 0; f < qso::FIELD_COUNT; ++f) {
      const std::size_t n = numbers[f];
      cut[n] = cut[n] || notes.cut[f];
      leftOut[n] = leftOut[n] || notes.leftOut[f];
      unheld[n] = unheld[n] || notes.unheld[f];
    }
    for (std::size_t n = 1; n <= LAST_PLACE; ++n) {
      cut_[n] += cut[n] ? 1 : 0;
      leftOut_[n] += leftOut[n] ? 1 : 0;
      unheld_[n] += unheld[n] ? 1 : 0;
    }
  }
  if (!notes.timeOnText.empty()) ++notRead_;
  if (notes.timeOnMissing || !notes.timeOnText.empty()) {
    if (noTimeOn_++ == 0) firstNoTimeOn_ = example(qso, notes.timeOnText);
  }
  if (!notes.timeOffText.empty()) {
    if (badTimeOff_++ == 0) firstBadTimeOff_ = example(qso, notes.timeOffText);
  }
}

std::string ImportNotes::report() const {
  std::string text = namedCounts("Cut to the room the logbook has for them:", cut_) +
                     namedCounts("Not taken, as this format is read:", leftOut_) +
                     namedCounts("With characters the logbook cannot hold, each kept as \"?\":", unheld_);
  if (noTimeOn_ > 0)
    text += "\\n QSOs without a time on of the day, logged at 00:00:00: " + NUMTEXT(noTimeOn_) + " (the first, " +
            firstNoTimeOn_ + ")";
  if (badTimeOff_ > 0)
    text += "\\n Times off that are no time of the day, taken as the time on: " + NUMTEXT(badTimeOff_) +
            " (the first, " + firstBadTimeOff_ + ")";
  return text;
}

// ---- an export -------------------------------------------------------------------------

ExportedFields::ExportedFields(std::initializer_list<qso::Number> carried) {
  for (const qso::Number n : carried) carry(n);
}

ExportedFields ExportedFields::allBut(std::initializer_list<qso::Number> notCarried) {
  ExportedFields f;
  for (int n = qso::FIRST_NUMBER; n <= qso::LAST_NUMBER; ++n) f.carried_[static_cast<std::size_t>(n)] = true;
  f.carry(qso::timeOff);
  for (const qso::Number n : notCarried) f.carried_[static_cast<std::size_t>(n)] = false;
  return f;
}

void ExportedFields::carry(qso::Field field) {
  if (const int n = numberOf(field); n > 0) carried_[static_cast<std::size_t>(n)] = true;
}

void ExportedFields::noFormFor(qso::Field field) {
  if (const int n = numberOf(field); n > 0) ++noForm_[static_cast<std::size_t>(n)];
}

void ExportedFields::add(const QsoRecord& qso, const QsoRecord* readBack, bool noteKept) {
  if (readBack == nullptr) ++notReadBack_;
  for (int n = qso::FIRST_NUMBER; n <= LAST_PLACE; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const qso::NumberedField* f = qso::numberedField(n);  // none for a field no number names
    if (!carried_[i]) {
      bool filled = false;
      if (f == nullptr && unnumbered(n) == qso::timeOff) {
        // The time off goes back as the time on: only one of its own is lost.
        filled = !qso.get(qso::timeOff).empty() && qso.get(qso::timeOff) != qso.get(qso::timeOn);
      } else if (f == nullptr) {
        filled = !qso.get(unnumbered(n)).empty();
      } else if (f->noteText) {
        filled = qso.noteRecordNumber() > 0;
      } else if (f->field == qso::lotwSent || f->field == qso::lotwRcvd) {
        filled = comparable(qso, n) != "N";
      } else {
        filled = !TRIM(qso.raw(f->field)).empty() || (f->second != qso::FIELD_COUNT && !TRIM(qso.raw(f->second)).empty());
      }
      if (filled) ++notCarried_[i];
      continue;
    }
    if (readBack == nullptr) continue;
    if (f != nullptr && f->noteText) {
      if (qso.noteRecordNumber() > 0 && !noteKept) ++changed_[i];
      continue;
    }
    const std::string was = comparable(qso, n);
    const std::string back = comparable(*readBack, n);
    if (was == back) continue;
    if (was.empty()) {
      // A field the QSO leaves blank comes back as the logbook would fill it: the entity,
      // zone and prefixes of the callsign, a time off as the time on. Anything else there
      // is the reading of another field's text (a country read back as a state).
      if (back.empty() || filledFromTheCall(n)) continue;
      if (n == FIRST_UNNUMBERED && back == readBack->get(qso::timeOn)) continue;  // the time off
      ++changed_[i];
      continue;
    }
    if (!back.empty() && back.size() < was.size() && was.compare(0, back.size(), back) == 0) ++cut_[i];
    else ++changed_[i];
  }
}

std::string ExportedFields::report() const {
  std::string text = namedCounts("Not in the file, for its format has no place for them:", notCarried_) +
                     namedCounts("Cut to the room the file has for them:", cut_) +
                     namedCounts("Read back otherwise than the logbook holds them:", changed_) +
                     namedCounts("Not in the file as they stand (the format has no form for them):", noForm_);
  if (notReadBack_ > 0)
    text += "\\n Written, but not read back as QSOs by this format's import: " + NUMTEXT(notReadBack_);
  return text;
}

}  // namespace zol::converter
