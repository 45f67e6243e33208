// A search pattern of any content against a field text of any content, in each of the 27
// fields, and the search and replace of that field: no fault, and the rules that make
// the pattern language usable hold: a plain pattern finds itself, "*" finds every
// non-empty field, "^" never finds what the plain pattern finds, and a replacement of a
// plain pattern that occurs leaves the replacement in the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/qso_record.h"
#include "fuzz/fuzz_support.h"
#include "logbook/state.h"
#include "logtools/searchmatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  using namespace zol::logtools;
  fuzzing::freshProgram(true);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const int field = 1 + static_cast<unsigned char>(input[0]) % 27;
  const auto parts = fuzzing::splitInput(input.substr(1), "\n");
  const std::string pattern(parts.size() > 0 ? parts[0] : std::string_view());
  const std::string text(parts.size() > 1 ? parts[1] : std::string_view());
  const std::string replacement(parts.size() > 2 ? parts[2] : std::string_view());

  QsoRecord& q = logbook::book.QsoBuffer[logbook::fileSlot];
  q = QsoRecord::read(text);
  for (bool matchCase : {false, true}) {
    const std::string fieldText = searchFieldText(field, pattern, matchCase);
    static_cast<void>(matchQso({{field, pattern}}, matchCase));
    static_cast<void>(matchQso({{field, pattern}}, matchCase, true));
    // The field's own text is used as a pattern below: it must hold no pattern signs.
    const bool plain = pattern.find_first_of("*?^<>=") == std::string::npos &&
                       fieldText.find_first_of("*?^<>=") == std::string::npos;
    const bool special = field == 4 || field == 5 || field == 23;
    if (plain && !special && !fieldText.empty()) {
      if (!matchPattern(field, fieldText, fieldText)) fuzzing::fail("a field text does not find itself");
      if (!matchPattern(field, fieldText, "*")) fuzzing::fail("'*' does not find a non-empty field");
      if (!TRIM(fieldText).empty() && matchPattern(field, fieldText, "^" + fieldText))
        fuzzing::fail("'^' finds what it excludes");
    }
  }
  const std::string changed = replacedText(text, pattern, replacement);
  if (!pattern.empty() && pattern.find_first_of("*<>^=") == std::string::npos &&
      UCASE(text).find(UCASE(pattern)) != std::string::npos && changed.find(replacement) == std::string::npos)
    fuzzing::fail("the replacement is not in the replaced text");
  // Rewritten in the QSO buffer only (no logbook is open, QSO number 0).
  static_cast<void>(REPLACEFIELD(0, field, pattern, replacement));
  if (q.write().size() != QsoRecord::SIZE) fuzzing::fail("the QSO record changed its size");
  return 0;
}
