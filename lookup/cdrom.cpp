// The three callbooks on CD-ROM, each read through its maker's library: the Radio
// Amateur Callbook, the QRZ CD-ROM and SAM. Every record is read within its buffer; a
// short record gives empty fields.
#include <string>
#include <string_view>
#include <vector>

#include "common/basic.h"
#include "common/location.h"
#include "common/prompt.h"
#include "lookup/lookup.h"
#include "lookup/online_internal.h"
#include "lookup/outside.h"
#include "lookup/state.h"

namespace zol::lookup {

namespace {

// The text between two 0-based positions of a text, never past its end.
std::string slice(std::string_view text, std::size_t from, std::size_t to) {
  // Returns empty when `from` is at or past the end or the range is empty, and clips `to` to the
  // end; slice("ABCDEF", 2, 10) gives "CDEF".
  if (from >= text.size() || to <= from) return {};
  return std::string(text.substr(from, std::min(to, text.size()) - from));
}

// The parts of a text split at its commas.
std::vector<std::string> commaParts(const std::string& text) {
  // Every comma splits, so n commas give n+1 parts: "A,,B" gives "A", "", "B", and an empty text
  // gives one empty part, so parts[0] always exists.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The n-th comma of a text (0-based count), or npos.
std::size_t commaAt(const std::string& text, int n) {
  // The first search starts at 0 and each later one just past the previous comma; commaAt("a,b,c",
  // 1) finds index 3, and npos comes back as soon as there are too few commas.
  std::size_t at = std::string::npos;
  for (int i = 0; i <= n; ++i) {
    at = text.find(',', at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return at;
  }
  return at;
}

}  // namespace

// ---- The Radio Amateur Callbook ---------------------------------------------------------

RacRecord readRacRecord(std::string_view buffer) {
  RacRecord rec;
  // The record is never read past the library's buffer size, whatever length the caller passes.
  buffer = buffer.substr(0, std::min(buffer.size(), outside::RAC_BUFFER));
  std::string nameField;
  std::size_t start = 1;  // the first field starts at the second character
  // A byte below 17 ends a field, and its value says which field the text before it was; a NUL
  // ends the record, and bytes at positions 0 and 1 never count as separators.
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const auto c = static_cast<unsigned char>(buffer[i]);
    if (c == 0) break;
    if (c >= 17 || i < 2) continue;
    // The start moves on even for separator codes the switch ignores, so the text of those fields
    // is dropped.
    const std::string field = slice(buffer, start, i);
    start = i + 1;
    switch (c) {
      case 3: {
        nameField = field;
        // The name is the text before the first comma, or the whole field if it has none; the
        // street starts two characters past the first comma and runs up to the second comma.
        const std::size_t first = commaAt(field, 0);
        rec.nameText = field.substr(0, first);
        const std::size_t second = commaAt(field, 1);
        if (second != std::string::npos) rec.streetText = slice(field, first + 2, second);
        break;
      }
      case 5: rec.city = field; break;
      case 6: rec.postalText = field; break;
      case 7: rec.state = field; break;
      case 8: {
        rec.licenceClass = field;
        // This relies on an earlier case 3 having filled nameField; for class "B" with a third
        // comma, the street becomes the part between the second and third commas.
        const std::size_t second = commaAt(nameField, 1), third = commaAt(nameField, 2);
        if (field == "B" && third != std::string::npos) rec.streetText = slice(nameField, second + 2, third);
        break;
      }
      // Longitude is made negative and loses one leading "0": "089.5" becomes "-89.5".
      case 11: rec.longitude = "-" + (LEFT(field, 1) == "0" ? field.substr(1) : field); break;
      case 12: rec.latitude = LEFT(field, 1) == "0" ? field.substr(1) : field; break;
      case 14: rec.county = field; break;
      // Only the last two characters are kept: "1948" becomes "48".
      case 16: rec.birthYear = field.size() > 2 ? RIGHT(field, 2) : field; break;
      default: break;
    }
  }
  return rec;
}

void applyRacRecord(RacRecord rec, bool labelMode) {
  CallbookResult& r = result;
  std::string regionText;
  bool sixParts = false;
  // A state of more than three characters is a whole foreign address.
  if (rec.state.size() > 3) {
    const std::vector<std::string> parts = commaParts(rec.state);
    // present(n) is true only when the n-th comma part, counted from 1, exists and is not empty.
    auto present = [&parts](std::size_t n) { return parts.size() >= n && !parts[n - 1].empty(); };
    rec.nameText = parts[0];
    if (present(2)) rec.streetText = LTRIM(parts[1]);
    if (present(3)) rec.city = LTRIM(parts[2]);
    if (present(4)) regionText = LTRIM(parts[3]);
    // A fifth part is used only for labels: the street takes ", city" on its end, and the fifth
    // part becomes the city.
    if (present(5) && labelMode) {
      rec.streetText += ", " + rec.city;
      rec.city = TRIM(parts[4]);
    }
    if (present(6)) {
      rec.postalText = TRIM(parts[5]);
      sixParts = true;
    }
    // The whole address has been spread over the other fields, so it is not passed on as a state.
    rec.state.clear();
  }
  r.name = rec.nameText;
  r.city = rec.city;
  r.state = rec.state;
  r.licenceClass = rec.licenceClass;
  r.county = rec.county;
  r.birthYear = rec.birthYear;
  if (sixParts) {
    r.addressLines[0] = addressLine(rec.nameText);
    r.addressLines[1] = addressLine(rec.streetText);
    r.addressLines[2] = addressLine(regionText);
    r.addressLines[3] = addressLine(rec.city + " " + rec.postalText);
  } else {
    r.addressLines[1] = addressLine(rec.nameText);
    r.addressLines[2] = addressLine(rec.streetText);
    // For a US record regionText is empty, so state "OH" and postal "44101" give "OH 44101" after
    // the city.
    r.addressLines[3] = addressLine(cityLine(rec.city, regionText + rec.state + " " + rec.postalText));
  }
  // A position is taken only whole: half of one never joins half of the last one.
  if (rec.latitude.empty() || rec.longitude.empty()) {
    r.grid.clear();
  } else {
    r.latitude = rec.latitude;
    r.longitude = rec.longitude;
    r.grid = LATLON2GRID(static_cast<float>(VAL(rec.latitude)), static_cast<float>(VAL(rec.longitude)));
  }
}

void RACLOOKUP() {
  if (!callbook.CallbookSourceFlags[SOURCE_RAC]) return;
  LookupState& s = state;
  const std::string root = LEFT(callbook.CallbookDrive, 3);
  // The database is located again only when the drive root, its first three characters, changes.
  if (root != s.racRoot) {
    s.racRoot = root;
    s.racPath = root;
    std::int32_t status = outside::racCheckDatabaseFormat(s.racPath, s.racCheckValue);
    // Only statuses above 1 at the root lead to trying the RAC folder and then the Program Files
    // folder.
    if (status > 1) {
      if (outside::racCheckDatabaseFormat(root + "RAC\\", s.racCheckValue) == 0) {
        s.racPath = root + "RAC\\";
        status = 0;
      } else {
        s.racPath = root + "Program Files\\Radio Amateur Callbook\\";
        status = outside::racCheckDatabaseFormat(s.racPath, s.racCheckValue);
      }
    }
    if (status == 21) {
      prompt::error("Check Callsign Database Drive Letter setting.");
      return;
    }
    if (status != 0) {
      prompt::error("ERROR" + STR(static_cast<std::int64_t>(status)) + " - Radio Amateur Callbook NOT FOUND on \\n " +
                    s.racPath);
      return;
    }
  }
  // The key is at most six characters, trimmed and lower-cased: "W1AW  " becomes "w1aw".
  const std::string key = LCASE(RTRIM(LEFT(s.lookupCall, 6)));
  std::string buffer;
  const std::int32_t status = outside::racGetCallInfo(s.racPath, key, buffer);
  if (status != 0) {
    result.found = 0;
    // Statuses 1101 and -4 mean a quiet not-found; any other status is shown, and the call still
    // counts as not found.
    if (status != 1101 && status != -4) prompt::error("RAC DLL error: " + STR(static_cast<std::int64_t>(status)));
    return;
  }
  applyRacRecord(readRacRecord(buffer), s.labelMode);
  result.found = -1;
}

// ---- The QRZ CD-ROM ---------------------------------------------------------------------

void QRZCDLOOKUP() {
  if (!callbook.CallbookSourceFlags[SOURCE_QRZ]) return;
  // A drive setting longer than three characters means the online service is used instead of the
  // disc.
  if (TRIM(callbook.CallbookDrive).size() > 3) {
    QRZWEBLOOKUP();
    return;
  }
  LookupState& s = state;
  const char letter = callbook.CallbookDrive.empty() ? ' ' : callbook.CallbookDrive[0];
  // A new drive letter forces the library to be set up again.
  if (letter != s.qrzLetter) s.qrzReady = false;
  s.qrzLetter = letter;
  if (!s.qrzReady) {
    const std::string drive(1, letter);
    std::int16_t r = outside::qrzInit(drive + ":\\Program Files\\QRZ Ham Radio\\callbk");
    // qrzInit returning 0 means the folder was not found, so the x86 Program Files folder is
    // tried; -1 means the library is in use. After either error qrzReady stays false, so the next
    // look-up tries again.
    if (r == -1) {
      prompt::error("QRZDLL is in use by another application.");
      return;
    }
    if (r == 0) {
      const std::string second = drive + ":\\Program Files (x86)\\QRZ Ham Radio\\callbk";
      r = outside::qrzInit(second);
      if (r == 0) {
        prompt::error("QRZ Database not found in folder \\n" + second);
        return;
      }
      if (r == -1) {
        prompt::error("QRZDLL is in use by another application.");
        return;
      }
    }
    s.qrzReady = true;
    s.qrzSearchOption = s.qrzFieldOption = 1;
  }
  std::string record;
  const std::int16_t n = outside::qrzSearch(s.qrzSearchOption, UCASE(RTRIM(s.lookupCall)), record, s.qrzFieldOption);
  if (n < 1) {
    result.found = 0;
    return;
  }
  CallbookResult& r = result;
  // The QRZ disc gives no county or grid, so none may remain from an earlier source.
  r.county.clear();
  r.grid.clear();
  auto field = [&record](std::int16_t code) {
    std::string value;
    outside::qrzField(code, record, value);
    return value;
  };
  r.name = field(100);
  r.licenceClass = field(12);
  const std::string street = field(8);
  r.city = field(9);
  r.state = field(10);
  const std::string postal = field(11);
  r.addressLines[1] = addressLine(r.name);
  r.addressLines[2] = addressLine(street);
  r.addressLines[3] = addressLine(cityLine(r.city, r.state + " " + postal));
  r.found = -1;
}

// ---- SAM --------------------------------------------------------------------------------

SamRecord readSamRecord(std::string_view buffer) {
  SamRecord rec;
  // Reading stops at the first NUL or at the buffer size, whichever comes first; npos from find is
  // larger than both, so it never limits.
  buffer = buffer.substr(0, std::min({buffer.size(), buffer.find('\0'), outside::SAM_BUFFER}));
  std::vector<std::size_t> ends;  // the first four CRs
  for (std::size_t i = 0; i < buffer.size() && ends.size() < 4; ++i)
    if (buffer[i] == '\r') ends.push_back(i);
  // With no CR at all, every hasLine flag stays false, and SAMLOOKUP copies no lines.
  if (ends.empty()) return rec;
  if (const std::size_t born = buffer.find("Born:"); born != std::string_view::npos) {
    rec.birthYear = slice(buffer, born + 6, born + 8);
    // A CR among the two characters means the label had no year after it.
    if (rec.birthYear.find('\r') != std::string::npos) rec.birthYear.clear();
  }
  if (const std::size_t cls = buffer.find("Class:"); cls != std::string_view::npos)
    rec.licenceClass = slice(buffer, cls + 7, cls + 8);
  if (ends.size() >= 2) {
    rec.name = TRIM(slice(buffer, ends[0] + 1, ends[1]));
    rec.line2 = rec.name;
    rec.hasLine2 = true;
  }
  if (ends.size() >= 3) {
    rec.line3 = TRIM(slice(buffer, ends[1] + 1, ends[2]));
    rec.hasLine3 = true;
  }
  if (ends.size() >= 4) {
    const std::string line = slice(buffer, ends[2] + 1, ends[3]);
    rec.line4 = line;
    rec.hasLine4 = true;
    const std::size_t comma = line.find(',');
    if (comma != std::string::npos && comma >= 1) {
      rec.city = line.substr(0, comma);
      // The state is the three characters starting two past the comma: "DAYTON, OH 45402" gives
      // city "DAYTON" and state "OH ".
      rec.state = slice(line, comma + 2, comma + 5);
    }
  }
  return rec;
}

void SAMLOOKUP() {
  if (!callbook.CallbookSourceFlags[SOURCE_SAM]) return;
  // Without its library the callbook cannot be asked: the operator is told once, and no
  // call is reported as missing from a callbook that was never read.
  if (!outside::samAvailable()) {
    // Only an empty library setting is reported, but the flag is set either way, so later look-ups
    // stay silent; `failed` makes the status line say the look-up failed.
    if (callbook.SamLibrary.empty() && !state.samMissingTold)
      prompt::error("SAM callbook not found: its library is not set up\n(WIN-ZOL.INI, [Callsigndb] \"SAM library\").");
    state.samMissingTold = true;
    result.failed = true;
    return;
  }
  std::string buffer;
  // A nonzero answer leaves found at 0, so CALLLOOKUP goes on to the next source.
  if (outside::samFindCall(UCASE(RTRIM(state.lookupCall)), buffer) != 0) return;
  CallbookResult& r = result;
  // The call counts as found even when its record holds no lines.
  r.found = -1;
  const SamRecord rec = readSamRecord(buffer);
  // Empty values from the record never overwrite what the result already holds.
  if (!rec.birthYear.empty()) r.birthYear = rec.birthYear;
  if (!rec.licenceClass.empty()) r.licenceClass = rec.licenceClass;
  if (rec.hasLine2) {
    r.name = rec.name;
    r.addressLines[1] = addressLine(rec.line2);
  }
  if (rec.hasLine3) r.addressLines[2] = addressLine(rec.line3);
  if (rec.hasLine4) {
    r.addressLines[3] = addressLine(rec.line4);
    r.city = rec.city;
    r.state = rec.state;
  }
}

}  // namespace zol::lookup
