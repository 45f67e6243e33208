/*
 * Expands the %-macros of a text with the fields of one QSO buffer slot. EXPANDMACROS builds one
 * value per letter, and replaceAll then splices that value over each "%letter" that findMacro
 * finds. The letters are handled in the table's order, so a value that holds a later letter's
 * macro gets expanded too.
 */
#include "logbook/macros.h"

#include <array>
#include <cctype>
#include <string_view>

#include "common/basic.h"
#include "logbook/state.h"

namespace zol::logbook {

namespace {

// Only this many characters after each replaced macro survive the splice; the rest of the text is
// dropped.
constexpr std::size_t KEPT_AFTER_MACRO = 80;

// The position of `macro` in `text` from `from` on, letters in either case; npos when
// there is none.
std::size_t findMacro(const std::string& text, char letter, std::size_t from) {
  for (std::size_t p = from; p + 1 < text.size(); ++p) {
    // The caller's letter must be uppercase, since only the text's character is uppercased. A '%'
    // that is the last character never matches.
    if (text[p] == '%' && std::toupper(static_cast<unsigned char>(text[p + 1])) == letter) return p;
  }
  return std::string::npos;
}

void replaceAll(std::string& text, char letter, const std::string& value) {
  std::size_t from = 0;
  for (std::size_t p; (p = findMacro(text, letter, from)) != std::string::npos;) {
    std::string before = text.substr(0, p);
    const std::string after = text.substr(p + 2, KEPT_AFTER_MACRO);
    if (value.empty()) {
      before = RTRIM(before);
      // An empty value also removes the blanks before it: "TU %N" becomes "TU", and the search
      // resumes at 2.
      from = before.size();
      text = before + after;
    } else {
      // The search resumes after the inserted value, so a value containing the same macro is not
      // expanded again.
      from = before.size() + value.size();
      text = before + value + after;
    }
  }
}

std::string serialOrFirstName(const QsoRecord& qso, const MacroNumbers& numbers) {
  if (numbers.serialInUse) {
    std::string serial = qso.get(qso::serialSent);
    // Serials below 999 keep their last three characters, for example "0042" becomes "042".
    if (VAL(serial) < 999) serial = RIGHT(serial, 3);
    if (!numbers.leadingZeros) ZEROTRIM(serial);
    if (numbers.cutNumbers) {
      for (char& c : serial) {
        if (c == '1') c = 'A';
        else if (c == '9') c = 'N';
        else if (c == '0') c = 'T';
      }
    }
    return serial;
  }
  const std::string name = qso.get(qso::name);
  const std::size_t blank = name.find(' ');
  // Gives the first word only when its blank is at position 2 or later: "JO SMITH" gives "JO", but
  // "A B" stays whole.
  return blank != std::string::npos && blank >= 2 ? name.substr(0, blank) : name;
}

}  // namespace

void EXPANDMACROS(std::string& text, int slotSelector, const MacroNumbers& numbers) {
  if (text.find('%') == std::string::npos) return;
  // A selector of 103 means slot 3, with the keyer's "9"-to-"N" rule applied to the sent report.
  const bool keyer = slotSelector > 100;
  const int slot = keyer ? slotSelector - 100 : slotSelector;
  // An out-of-range slot leaves the text unexpanded.
  if (slot < 0 || slot >= QSO_SLOTS) return;
  const QsoRecord& qso = book.QsoBuffer[static_cast<std::size_t>(slot)];

  std::string sent = qso.get(qso::reportSent);
  if (keyer)
    for (char& c : sent)
      if (c == '9') c = 'N';
  const std::string manager = qso.get(qso::qslVia);
  const std::string rcvd = qso.get(qso::qslRcvd);

  const std::array<std::pair<char, std::string>, 19> macros = {{
      {'C', qso.get(qso::callsign)},
      {'F', qso.get(qso::frequency)},
      {'M', std::string(qso.raw(qso::mode)) + std::string(qso.raw(qso::modeExt))},
      {'T', qso.get(qso::trackField)},
      {'H', found.HeadingText},
      {'A', qso.get(qso::state)},
      {'I', qso.get(qso::infoField)},
      {'N', serialOrFirstName(qso, numbers)},
      {'U', qso.get(qso::operatorCall)},
      {'Z', found.PrefixRecordBuffer.get(prefixlib::cqZone)},
      {'S', sent},
      {'R', qso.get(qso::reportRcvd)},
      {'Y', qso.get(qso::qth)},
      {'X', qso.get(qso::country)},
      {'P', qso.get(qso::power)},
      {'Q', manager.size() > 1 ? "VIA: " + manager : manager},
      {'K', rcvd.size() == 1 && std::string_view("ABRYCM").find(rcvd[0]) != std::string_view::npos ? "TNX QSL" : "PSE QSL"},
      {'D', qso.get(qso::dxccPrefix)},
      {'G', qso.get(qso::grid)},
  }};
  for (const auto& [letter, value] : macros) replaceAll(text, letter, TRIM(value));
}

}  // namespace zol::logbook
