#include "logbook/entitychoice.h"

#include <algorithm>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

std::string unstarred(std::string key) {
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return key;
}

bool startsWithStar(const std::string& key) { return !key.empty() && key[0] == '*'; }

bool inDateWindow(const PrefixLibRecord& r, const std::string& date) {
  return date >= r.get(prefixlib::dateOn) && date <= r.get(prefixlib::dateOff);
}

// A logged country text counts as empty when it is blanks or zero bytes.
std::string loggedCountry(const QsoRecord& qso) {
  std::string text(qso.raw(qso::country));
  std::replace(text.begin(), text.end(), '\0', ' ');
  return UCASE(TRIM(text));
}

void listNotInLibrary(const std::string& call, EntityChoiceContext& context) {
  if (++context.notInLibraryLine > 16) context.notInLibraryLine = 1;
  const int colour = shell::colours.mainColor;
  if (context.notInLibraryLine == 1) {
    BOX("", 1, 16, 8, 25, colour, 7);
    MHPRNTNT("NOT in LIBRARY", 8, 2, colour);
  }
  MHPRNTNT(LEFT(" " + call + std::string(13, ' '), 14), 8 + context.notInLibraryLine, 2, colour);
}

// Esc is the first key typed and not yet read. Only asked of the keyboard: the timer does
// not run for it, nor does a scripted screen hand over a key it was not asked for.
bool escWaiting() {
  if (!ConsoleKeyWaiting()) return false;
  const std::optional<console::InputEvent> next = ConsolePEEK();
  return next && next->isKey() && next->key.text() == "\x1b";
}

// The records (from `from` on, in order) whose trimmed key leads the work call `w` or is
// w + "=": the only ones the scan of the library can match.
std::vector<std::int32_t> leadingKeyRecords(const std::string& w, std::int32_t from) {
  auto& keys = library.trimmedKeys;
  if (keys.size() != static_cast<std::size_t>(library.PrefixCount)) {
    keys.clear();
    keys.reserve(static_cast<std::size_t>(library.PrefixCount));
    for (std::int32_t i = 1; i <= library.PrefixCount; ++i)
      keys.emplace_back(TRIM(library.prefixKey[static_cast<std::size_t>(i)]), i);
    std::sort(keys.begin(), keys.end());
  }
  std::vector<std::int32_t> found;
  const auto take = [&](std::string_view key) {
    auto it = std::lower_bound(keys.begin(), keys.end(), key,
                               [](const auto& entry, std::string_view k) { return std::string_view(entry.first) < k; });
    for (; it != keys.end() && it->first == key; ++it)
      if (it->second >= from) found.push_back(it->second);
  };
  for (std::size_t length = 1; length <= w.size(); ++length) take(std::string_view(w).substr(0, length));
  take(w + "=");
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace

std::string entityWorkCall(const std::string& call) {
  const std::string c = RTRIM(call);
  if (c.find('/') == std::string::npos) return c;
  // A call with strokes is read as the identification on the logging screen reads it, so
  // that a QSO gets the same entity whether it was logged live or placed by a rebuild:
  // "K1ABC/KP4" is Puerto Rico, "UA3ABC/9" Asiatic Russia, "DL1ABC/P" Germany. A call the
  // library has as an exact call is looked up whole.
  IdentifyRules rules;
  rules.firstRecord = true;
  const Identification id = identifyCall(c, rules);
  if (id.wholeCall) {
    std::string key = TRIM(library.prefixKey[id.recordNumber]);
    if (!key.empty() && key.back() == '=') key.pop_back();
    return key;
  }
  return id.workCall;
}

void ENTITYCHOICEBOX(std::int32_t& index, const std::string& key, const std::string& libCountry,
                     std::string& logCountry, bool& confirmed, QsoRecord& qso, EntityChoiceContext& context) {
  confirmed = false;
  if (context.noQuestion) return;
  const std::string up = UCASE(RTRIM(libCountry));
  confirmed = !logCountry.empty() && up.find(logCountry) != std::string::npos;
  if (!logCountry.empty() && !confirmed) {
    for (std::int32_t j = index; j <= index + 40 && j <= library.PrefixCount; ++j) {
      if (UCASE(RTRIM(prefixRecord(j).raw(prefixlib::countryName))).find(logCountry) != std::string::npos) {
        confirmed = true;
        index = j;
        break;
      }
    }
  }
  if (confirmed || context.recordNumber <= 0) return;
  const PrefixLibRecord& r = prefixRecord(index);
  const std::string head = r.isDeleted() ? " DELETED COUNTRY: Dates " + r.get(prefixlib::dateOn) + " to " +
                                               r.get(prefixlib::dateOff)
                                         : " (ACTIVE COUNTRY) ";
  if (logCountry.empty()) logCountry = "[EMPTY]";
  std::int16_t answer = -1;
  shell::loop.cancelFlag = 0;  // only this question's Cancel ends the run, not an earlier box's
  prompt::answer(head + "\\n " + qso.get(qso::callsign) + " QTH in your LOG as: " + logCountry +
                     "\\n\\n From Prefix Library: " + key + " - " + up + "\\n...IS " + up + " THE CORRECT COUNTRY",
                 mb::YESNOCANCEL, mb::ICONQUESTION, shell::loop.cancelFlag, answer);
  if (shell::loop.cancelFlag) context.cancelled = true;
  if (!answer) return;
  // The operator's Yes decides the entity of this QSO.
  qso.set(qso::country, libCountry);
  confirmed = true;
  if (context.writeBack && !context.writeBack(context.recordNumber, qso)) context.cancelled = true;
}

void CHOOSEDXCCENTITY(const std::string& call, std::string& entity, QsoRecord& qso, EntityChoiceContext& context) {
  if (entity == "-") context.notInLibraryLine = 0;
  entity.clear();
  // A maritime or aeronautical mobile station counts for no entity: no key, and no
  // call the library lacks.
  if (isMaritimeOrAirMobile(call)) return;
  if (library.PrefixCount <= 0) LOADPREFIXLIB();
  const std::int32_t count = library.PrefixCount;
  const std::string w = entityWorkCall(call);
  if (w.empty() || count <= 0) return;

  // The scan starts at the last key before the first one of the call's first letter.
  const char f = w[0];
  std::int32_t lo = 1, hi = count, mid = (lo + hi) / 2;
  while (mid != lo) {
    if (!library.prefixKey[static_cast<std::size_t>(mid)].empty() &&
        library.prefixKey[static_cast<std::size_t>(mid)][0] < f)
      lo = mid;
    else
      hi = mid;
    mid = (lo + hi) / 2;
  }

  const std::string logged = loggedCountry(qso);
  const std::string date = qso.get(qso::qsoDate);
  std::string libCountry;
  bool anyMatched = false;
  bool previousMatched = false;
  std::int32_t unresolved = 0;
  // The scan goes from `mid` to the end of the library. A record whose key does not fit
  // the call empties the entity and breaks a run of matches, and so does the end of the
  // library after one; only the records whose keys fit are visited. `step` is the work
  // on one of them: true when the scan ends there.
  const auto step = [&](std::int32_t i) {
    anyMatched = true;
    entity = RTRIM(library.prefixEntity[static_cast<std::size_t>(i)]);
    const bool shared =
        startsWithStar(entity) || (previousMatched && startsWithStar(library.prefixEntity[static_cast<std::size_t>(i - 1)]));
    previousMatched = true;
    const PrefixLibRecord& record = prefixRecord(i);

    if (library.prefixDeleted[static_cast<std::size_t>(i)]) {
      // A deleted entity counts only for QSOs inside its dates.
      if (!inDateWindow(record, date)) return false;
      libCountry = RTRIM(record.raw(prefixlib::countryName));
      if (!shared) return true;
      if (context.askChoices) {
        std::int32_t index = i;
        bool confirmed = false;
        std::string log = logged;
        ENTITYCHOICEBOX(index, entity, libCountry, log, confirmed, qso, context);
        if (confirmed) {
          entity = RTRIM(library.prefixEntity[static_cast<std::size_t>(index)]);
          libCountry = RTRIM(prefixRecord(index).raw(prefixlib::countryName));
          return true;
        }
        if (context.cancelled) return true;
      }
      return false;
    }
    libCountry = RTRIM(record.raw(prefixlib::countryName));
    if (!shared) return true;
    if (context.fromLogScreen) {
      entity.clear();
      return true;
    }
    // A prefix several entities share: the logged country decides.
    if (!logged.empty()) {
      for (std::int32_t j = i; j <= std::min(i + 40, count); ++j) {
        const PrefixLibRecord& other = prefixRecord(j);
        const std::string name = TRIM(LEFT(UCASE(other.raw(prefixlib::countryName)), 8));
        if (!name.empty() && logged.find(name) != std::string::npos) {
          entity = RTRIM(library.prefixEntity[static_cast<std::size_t>(j)]);
          libCountry = RTRIM(other.raw(prefixlib::countryName));
          return true;
        }
      }
    }
    bool confirmed = false;
    std::int32_t index = i;
    if (context.askChoices && entity != "*") {
      std::string log = logged;
      ENTITYCHOICEBOX(index, entity, libCountry, log, confirmed, qso, context);
      if (context.cancelled) return true;  // the entity of record i stays
    }
    // The operator wants the run over: this QSO stays without an entity, and the Esc
    // stays for the run to end on.
    if (!confirmed && escWaiting()) {
      entity.clear();
      return true;
    }
    if (confirmed) {
      entity = RTRIM(library.prefixEntity[static_cast<std::size_t>(index)]);
      libCountry = RTRIM(prefixRecord(index).raw(prefixlib::countryName));
      return true;
    }
    if (i + ++unresolved > count) {
      entity.clear();
      return true;
    }
    return false;
  };
  std::int32_t previous = mid - 1;
  bool ended = false;
  for (const std::int32_t i : leadingKeyRecords(w, mid)) {
    if (i > previous + 1) {
      entity.clear();
      previousMatched = false;
    }
    previous = i;
    if ((ended = step(i))) break;
  }
  if (!ended && previous < count) entity.clear();

  if (!anyMatched) {
    listNotInLibrary(call, context);
    return;
  }
  entity = TRIM(unstarred(entity));
  if (entity.empty() || context.recordNumber <= 0) return;
  bool changed = false;
  if (qso.get(qso::dxccPrefix).empty()) {
    qso.set(qso::dxccPrefix, entity);
    changed = true;
  }
  if (qso.get(qso::country).empty() && !TRIM(libCountry).empty()) {
    qso.set(qso::country, TRIM(libCountry));
    changed = true;
  }
  if (changed && context.writeBack && !context.writeBack(context.recordNumber, qso)) context.cancelled = true;
}

void DXCCPOSSIBLE(std::string& text, std::string& result) {
  result.clear();
  text = RTRIM(text);
  if (text.empty()) return;
  if (library.PrefixCount <= 0) LOADPREFIXLIB();
  const int colour = shell::colours.mainColor;
  BOX("", 5, 75, 6, 23, colour, 8);
  MHPRNTNT(" DXCC Possibilities for " + text + " ", 6, 7, colour);
  const std::int32_t count = library.PrefixCount;
  if (text.size() > 4) {
    // A country name: the entity of the first record whose name holds it.
    const std::string name = UCASE(text);
    for (std::int32_t k = 1; k <= count; ++k) {
      if (UCASE(prefixRecord(k).raw(prefixlib::countryName)).find(name) != std::string::npos) {
        text = LEFT(TRIM(unstarred(TRIM(prefixRecord(k).raw(prefixlib::entityKey)))), 7);
        break;
      }
    }
  }
  const std::string t = TRIM(LEFT(text, 4));
  if (t.empty()) return;
  std::vector<std::string> listed;
  int shown = 0;
  for (int pass = 1; pass <= 2 && shown < 31; ++pass) {
    for (std::int32_t k = 1; k <= count && shown < 31; ++k) {
      const std::string e = LEFT(unstarred(TRIM(library.prefixEntity[static_cast<std::size_t>(k)])), 6);
      const bool fits = pass == 1 ? e.compare(0, t.size(), t) == 0
                                  : !library.prefixKey[static_cast<std::size_t>(k)].empty() &&
                                        library.prefixKey[static_cast<std::size_t>(k)][0] == t[0];
      if (e.empty() || !fits || std::find(listed.begin(), listed.end(), e) != listed.end()) continue;
      if (listed.size() < 30) listed.push_back(e);
      ++shown;
      const int row = shown <= 15 ? 7 + shown : 6 + (shown - 15);
      const int col = shown <= 15 ? 8 : 45;
      if (row > 22) continue;
      MHPRNTNT(e, row, col, colour);
      MHPRNTNT(LEFT(prefixRecord(k).raw(prefixlib::countryName), 22), row, col + 8, colour);
      if (result.empty()) result = e;
    }
  }
}

}  // namespace zol::logbook
