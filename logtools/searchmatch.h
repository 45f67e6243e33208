// How the logbook search matches a QSO: the text of a numbered field (1 to 27), the
// pattern language ("*", "?", "^", "<", ">", "=", BAND=, PHONE), the unique-value and
// table searches, the date range, and REPLACEFIELD of the search and replace.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/files/text_file.h"

namespace zol::logtools {

// One (field, pattern) pair of a search; fieldNumber 1 to 27.
struct SearchPair {
  int fieldNumber = 0;
  std::string pattern;
};

// The text of field `fieldNumber` of the QSO in QsoBuffer.fileSlot as the search compares
// it: NUL characters as blanks, right-trimmed, and in upper case unless `matchCase`.
// `pattern` matters for the CQ zone (23): for a plain pattern (or one that excludes, "^5")
// its text is the zone only when its number is the pattern's.
std::string searchFieldText(int fieldNumber, std::string_view pattern, bool matchCase);

// Whether `fieldText` of field `fieldNumber` matches `pattern`. The search and replace
// (`replaceType`) takes "?" as an ordinary character.
bool matchPattern(int fieldNumber, std::string fieldText, std::string_view pattern, bool replaceType = false);

// Whether the QSO in QsoBuffer.fileSlot matches every pair. Without `matchCase` the
// patterns are compared in upper case as the field texts.
bool matchQso(const std::vector<SearchPair>& pairs, bool matchCase, bool replaceType = false);

// Whether a stored date (YYYYMMDD) lies between `first` and `last`, both included.
bool inDateRange(std::string_view storedDate, std::string_view first, std::string_view last);

// The values a unique search has met, and UNIQUE.DAT of the logbook folder, one value a
// line, in the order found. The file is made anew by the first test.
class UniqueValues {
 public:
  explicit UniqueValues(std::string path);
  // A value not met before is listed and matches; an empty or known one does not.
  bool test(const std::string& fieldText);
  // Closes UNIQUE.DAT; false when it could not be written (lastError says why).
  [[nodiscard]] bool finish();
  const std::string& lastError() const { return error_; }

 private:
  std::string path_;
  std::unordered_set<std::string> seen_;
  fs::TextFile file_;
  bool started_ = false;
  bool failed_ = false;
  std::string error_;
};

// A search table (*.TBL): its entries, in file order. A line whose first blank stands at
// its fourth character or later is cut before that blank.
std::vector<std::string> parseSearchTable(std::string_view content);
// Reads a table file; false when it cannot be read. Without `matchCase` the entries are
// taken in upper case, as the field texts they are compared with.
bool loadSearchTable(const std::string& path, std::vector<std::string>& entries, bool matchCase = true);
// Whether the field text holds any of the table's non-blank entries.
bool matchTable(const std::vector<std::string>& entries, std::string_view fieldText);

// The text `fieldText` after the search and replace: the whole field replaced when the
// pattern begins with "<", ">", "^" or "=" or holds "*", else the first occurrence of
// the pattern (any case) replaced; unchanged when the pattern does not occur.
std::string replacedText(std::string_view fieldText, std::string_view pattern, std::string_view replacement);

// Rewrites field `fieldNumber` of the QSO in QsoBuffer.fileSlot by replacedText() and,
// when qsoNumber is 1 to QsoCount, writes it back as that record of the open logbook
// (the note text, field 17, goes to the QSO's note). The date and time field (3) is
// changed only by a replacement as long as the pattern. False, after a message, when a
// write failed; true otherwise (also when nothing had to change).
[[nodiscard]] bool REPLACEFIELD(std::int32_t qsoNumber, int fieldNumber, const std::string& pattern,
                                const std::string& replacement);

}  // namespace zol::logtools
