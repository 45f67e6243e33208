#include "logtools/labeltext.h"

#include <cstdio>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/radio.h"
#include "common/version.h"
#include "contest/state.h"
#include "logbook/macros.h"
#include "logtools/state.h"
#include "shell/state.h"

namespace zol::logtools {

std::string labelCallsignLine(const QsoRecord& q, const std::string& manager) {
  const std::string via = TRIM(manager.empty() ? q.get(qso::qslVia) : manager);
  const std::string call = TRIM(q.get(qso::callsign));
  if (!via.empty() && labelSettings.ManagerPrint) {
    const std::string upper = UCASE(via);
    if (upper == "DCT" || upper == "DIRECT") return call + "  (DCT)";
    return call + "  VIA  " + via;
  }
  std::string spaced;
  for (char c : PADRIGHT(q.get(qso::callsign), 12)) {
    spaced += c;
    spaced += ' ';
  }
  return RTRIM(spaced);
}

std::string labelQslManager(const QsoRecord& qso) {
  const std::string via = TRIM(qso.get(qso::qslVia));
  const std::string upper = UCASE(via);
  const bool manager = via.size() > 2 && upper.find("DIRECT") == std::string::npos && upper.find("DCT") == std::string::npos;
  return manager ? via : std::string();
}

std::string labelModeText(const std::string& mode) {
  const std::string logged = UCASE(TRIM(mode));
  if (logged == "USB" || logged == "LSB") return logged;
  // ADIF's own name of the mode: the member of a family where ADIF names one (PSK31 for
  // BPSK, C4FM), else the mode (RTTY for FSK, CW for CWR); a mode ADIF has no name for
  // ("PHONE", "DATA") prints as logged.
  const AdifModeForm form = adifModeForm(logged);
  if (!form.submode.empty()) return form.submode;
  return form.mode.empty() ? logged : form.mode;
}

std::string labelFrequencyText(const std::string& frequency) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", frequencyValue(frequency));
  std::string out = text;
  if (out.size() > 4 && out.substr(out.size() - 4) == ".000") out.replace(out.size() - 4, 4, ".0");
  return out;
}

std::string labelDateText(const QsoRecord& q) { return DATEFORMAT(q.get(qso::qsoDate), 10); }
std::string labelTimeText(const QsoRecord& q) { return LEFT(TIMEFORMAT(q.get(qso::timeOn)), 5); }

bool labelSatellite(const QsoRecord& q) { return UCASE(TRIM(q.get(qso::mode))) == "SAT"; }

std::string labelTrackWord(const QsoRecord& q, int index) {
  std::vector<std::string> words;
  std::string word;
  for (char c : TRIM(q.get(qso::trackField)) + " ") {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return index >= 0 && index < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(index)] : std::string();
}

std::string labelPrintedByLine() {
  // The program has no web site of its own: an address goes on the labels only when the
  // operator sets one.
  const std::string web = TRIM(GETINI(shell::settings.SettingsPath, "Labels", "WebAddress", ""));
  return std::string("Printed by Win-ZOL* v. ") + PROGRAM_VERSION + (web.empty() ? std::string() : "   -   " + web);
}

void expandLabelMacros(std::string& text, int slot) {
  logbook::MacroNumbers numbers;
  numbers.serialInUse = shell::loop.contestMode != 0 && contest::multipliers.NextSerial != 0;
  logbook::EXPANDMACROS(text, slot, numbers);
}

}  // namespace zol::logtools
