#include "common/adif_record.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/adif.h"
#include "common/basic.h"
#include "common/radio.h"

namespace zol::adif {

namespace {

// Control characters become blanks, so that no field breaks a line of the file.
std::string clean(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

std::string raw(const QsoRecord& q, qso::Field f) { return std::string(q.raw(f)); }
std::string trimmed(const QsoRecord& q, qso::Field f) { return TRIM(clean(q.raw(f))); }
std::string rtrimmed(const QsoRecord& q, qso::Field f) { return RTRIM(clean(q.raw(f))); }

bool holds(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// A stored time as ADIF writes it: four characters get "00"; anything but six is unusable.
std::string adifTime(const QsoRecord& q, qso::Field f) {
  std::string t = TRIM(q.raw(f));
  if (t.size() == 4) t += "00";
  return t.size() == 6 ? t : std::string();
}

// The first "-" (or, for the sent report, also a blank) removed, at most twice.
void dropDashes(std::string& report, bool sent) {
  if (holds(report, "/9")) return;
  for (int k = 0; k < 2; ++k) {
    if (sent && report.size() >= 4) return;
    const std::size_t at = sent ? report.find_first_of("- ") : report.find('-');
    if (at == std::string::npos) return;
    report.erase(at, 1);
  }
}

// The DXCC entity number of an entity key; 0 when none.
std::int32_t entityNumber(const std::string& key) {
  std::int32_t number = 0;
  std::string entity = key, unused;
  if (!TRIM(entity).empty()) ADIFCOUNTRY(number, entity, unused);
  return number;
}

}  // namespace

AdifRecordRules AdifRecordRules::converter(const std::string& trackLabel, const std::string& infoLabel) {
  AdifRecordRules r;
  r.trackLabel = trackLabel;
  r.infoLabel = infoLabel;
  r.refuseDeleted = true;
  r.timeOffFromTimeOn = true;
  r.bandFromSinglePoint = true;
  r.stateByEntity = true;
  r.emeTrackAsPropMode = true;
  r.fistsByTrackLabel = true;
  r.noModeReason = " (unrecognized mode designator) ";
  return r;
}

AdifRecord buildRecord(const QsoRecord& q, std::string_view note, const AdifRecordRules& rules) {
  AdifRecord result;
  auto refuse = [&](const char* reason) {
    result.refused = true;
    result.reason = reason;
  };

  // ---- the tests, in their order: the reason shown is that of the last one failing
  const std::string call = trimmed(q, qso::callsign);
  if (call.size() < 3) refuse("Callsign");
  const std::string date = TRIM(q.raw(qso::qsoDate));
  if (date.size() != 8) refuse("Date");
  const std::string timeOn = adifTime(q, qso::timeOn);
  if (timeOn.empty()) refuse("Start Time");
  std::string timeOff = adifTime(q, qso::timeOff);
  if (timeOff.empty()) {
    if (!timeOn.empty() || rules.timeOffFromTimeOn) timeOff = timeOn;
    else refuse("End Time");
  }

  const std::string rawFrequency = raw(q, qso::frequency);
  const bool satelliteBand = holds(rawFrequency, "SAT");
  std::string frequency;
  std::string band;
  if (!satelliteBand) {
    frequency = rtrimmed(q, qso::frequency);
    if (rules.bandFromSinglePoint) {
      std::string single;
      bool point = false;
      for (char c : frequency) {
        if (c == '.' && point) continue;
        point = point || c == '.';
        single += c;
      }
      band = ADIFBAND(single);
    } else {
      std::string value = rawFrequency;
      band = ADIFBAND(REALVALUE(value));
    }
    if (const std::size_t first = frequency.find('.'); first != std::string::npos)
      if (const std::size_t second = frequency.find('.', first + 1); second != std::string::npos) frequency.erase(second, 1);
  } else {
    std::string text = RTRIM(clean(rawFrequency));
    std::string spaced;
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, 3, "SAT") == 0) {
        spaced += "SAT";
        i += 3;
        if (i >= text.size() || text[i] != ' ') spaced += ' ';
      } else {
        spaced += text[i++];
      }
    }
    band = TRIM(spaced);
  }
  if (frequency.empty() && band.empty()) refuse("Frequency");

  const std::string rawMode = raw(q, qso::mode);
  const std::string rawTrack = raw(q, qso::trackField);
  const std::string track = trimmed(q, qso::trackField);
  std::string mode = ADIFMODE(TRIM(clean(rawMode)) + TRIM(clean(q.raw(qso::modeExt))));
  std::string propMode;
  std::string satName;
  if (holds(rawMode, "SAT") || holds(rawTrack, "SAT")) {
    propMode = "SAT";
    if (TRIM(rawMode) == "SAT" || mode.empty()) mode = "FM";
    const std::size_t p = rawTrack.find_first_of(" /\\,") + 1;  // 1-based, 0 when none
    std::string candidate;
    if (p >= 4 && p <= 6) {
      candidate = rawTrack.substr(0, p - 1);
      if (track.size() > 5) mode = TRIM(clean(rawTrack.substr(p, 3)));
    } else {
      candidate = track;
    }
    candidate = TRIM(candidate);
    const std::string info = trimmed(q, qso::infoField);
    if (candidate.size() >= 4 && candidate.size() <= 6 && holds(candidate, "-")) {
      satName = candidate;
    } else if (info.size() >= 4 && holds(info, "-") && (info.size() <= 6 || info[5] == ' ')) {
      satName = TRIM(info.substr(0, 6));
    }
  }
  if (holds(rawMode, "EME")) propMode = "EME";
  else if (holds(rawMode, "ECHO")) propMode = "ECH";
  else if (holds(rawMode, "MS")) propMode = "MS";
  else if (holds(rawMode, "AUR")) propMode = "AUR";
  const bool emeTrack = rules.emeTrackAsPropMode && UCASE(track) == "EME";
  if (emeTrack) propMode = "EME";
  if (mode.empty() && propMode.empty()) {
    result.refused = true;
    result.reason = "Mode" + rules.noModeReason;
  }
  if (rules.refuseDeleted && q.isDeleted()) refuse("QSO MARKED FOR DELETION IN LOG");
  if (result.refused) return result;

  // ---- the lines
  std::string& out = result.text;
  std::string line;
  auto endLine = [&](bool always) {
    if (always || !line.empty()) {
      out += line;
      out += "\r\n";
    }
    line.clear();
  };

  appendField(line, "CALL", call);
  appendField(line, "QSO_DATE", date, " ", "D");
  appendField(line, "TIME_ON", timeOn);
  appendField(line, "TIME_OFF", timeOff);
  endLine(true);

  if (!frequency.empty()) appendField(line, "FREQ", frequency);
  if (!band.empty()) appendField(line, "BAND", band);
  if (!mode.empty()) appendField(line, "MODE", mode);
  if (const std::string power = rtrimmed(q, qso::power); !power.empty()) appendField(line, "TX_PWR", power);
  endLine(true);

  if (!propMode.empty()) line += "<PROP_MODE:" + std::to_string(propMode.size()) + ">" + propMode;
  if (!satName.empty()) appendField(line += " ", "SAT_NAME", satName, "");
  endLine(false);

  std::string sent = rtrimmed(q, qso::reportSent);
  std::string received = rtrimmed(q, qso::reportRcvd);
  dropDashes(received, false);
  dropDashes(sent, true);
  if (sent.size() >= 5) {
    appendField(line, "STX_STRING", sent);
  } else if (sent.size() >= 2) {
    appendField(line, VAL(sent.substr(0, 2)) > 10 ? "RST_SENT" : "STX_STRING", sent);
  }
  if (received.size() >= 2) {
    const double v = VAL(received);
    const std::size_t n = received.size();
    const bool rst = n <= 4 && ((n == 2 && v >= 11 && v <= 59) || ((n == 2 || n == 3) && v >= 101 && v <= 599));
    if (rst) {
      appendField(line, "RST_RCVD", received);
    } else {
      const std::string trackText = rtrimmed(q, qso::trackField);
      appendField(line, "SRX_STRING", trackText.empty() ? received : received + "-" + trackText);
    }
  }
  auto qslLetter = [](const std::string& letter) {
    if (letter.empty() || letter == "N") return std::string("N");
    return letter == "I" ? letter : std::string("Y");
  };
  appendField(line, "QSL_SENT", qslLetter(trimmed(q, qso::qslSent)));
  appendField(line, "QSL_RCVD", qslLetter(trimmed(q, qso::qslRcvd)));
  if (const std::string via = rtrimmed(q, qso::qslVia); !via.empty() && UCASE(via) != "NOT IN GOLIST")
    appendField(line, "QSL_VIA", via);
  endLine(false);

  auto lotwFlag = [](const std::string& flag) { return flag.empty() || flag == "N" ? std::string("N") : flag; };
  appendField(line, "LOTW_QSL_SENT", lotwFlag(trimmed(q, qso::lotwSent)));
  appendField(line, "LOTW_QSL_RCVD", lotwFlag(trimmed(q, qso::lotwRcvd)));
  endLine(false);

  if (const std::string name = rtrimmed(q, qso::name); !name.empty()) appendField(line, "NAME", ansiText(name));
  if (const std::string qth = rtrimmed(q, qso::qth); !qth.empty()) appendField(line, "QTH", ansiText(qth));
  const std::string state = rtrimmed(q, qso::state);
  if (state.size() == 2) {
    const char* tag = nullptr;
    if (rules.stateByEntity) {
      const std::int32_t number = entityNumber(trimmed(q, qso::dxccPrefix));
      if (number == 291 || number == 6 || number == 110) tag = "STATE";
      else if (number == 1) tag = "VE_PROV";
    } else {
      static constexpr std::string_view PROVINCES = "AB BC MB NB NF NS NT ON PE QC SK YT";
      tag = PROVINCES.find(state) != std::string_view::npos && state.find(' ') == std::string::npos ? "VE_PROV" : "STATE";
    }
    if (tag) appendField(line, tag, state, "");
  }
  endLine(false);

  const std::string info = rtrimmed(q, qso::infoField);
  const bool qslMessage = holds(UCASE(rules.infoLabel), "QSLMSG");
  if (!info.empty() && !qslMessage) appendField(line, "COMMENT", ansiText(info));
  endLine(false);

  std::string notes;
  for (std::size_t k = 0; k < NoteRecord::LINES; ++k) {
    const std::size_t at = k * NoteRecord::LINE_WIDTH;
    if (at >= note.size()) break;
    const std::string text = clean(RTRIM(note.substr(at, NoteRecord::LINE_WIDTH)) + " ");
    if (text.size() <= 1) continue;
    if (!notes.empty()) notes += '\r';
    notes += text;
  }
  if (!notes.empty()) appendField(line, "NOTES", ansiText(notes));
  endLine(false);

  if (!track.empty() && !emeTrack) appendField(line, rules.trackTag.empty() ? "APP_ZOL_TRACK" : rules.trackTag, track);
  endLine(false);

  if (qslMessage && !info.empty()) appendField(line, "QSLMSG", ansiText(info));
  endLine(false);

  if (const std::string grid = rtrimmed(q, qso::grid); grid.size() >= 4 && grid.size() <= 6)
    appendField(line, "GRIDSQUARE", grid);
  endLine(false);

  if (const std::string county = rtrimmed(q, qso::county); TRIM(state).size() == 2 && county.size() > 3)
    appendField(line, "CNTY", TRIM(state) + "," + county);
  endLine(false);

  if (const std::string iota = trimmed(q, qso::iota); iota.size() == 6) appendField(line, "IOTA", iota);
  endLine(false);

  if (const std::string tenTen = rtrimmed(q, qso::tenTen); !tenTen.empty()) appendField(line, "TEN_TEN", tenTen);
  endLine(false);

  const bool fists = rules.fistsByTrackLabel ? holds(UCASE(rules.trackLabel), "FIST") && !track.empty()
                                             : holds(UCASE(rawTrack), "FIST");
  if (fists) appendField(line, "FISTS", rtrimmed(q, qso::trackField));
  endLine(false);

  if (const std::string zone = rtrimmed(q, qso::cqZone); !zone.empty() && !holds(zone, "/") && !holds(zone, "-"))
    appendField(line, "CQZ", zone);
  endLine(false);

  if (const std::string prefix = trimmed(q, qso::wpxPrefix); !prefix.empty() && prefix.size() <= 6)
    appendField(line, "PFX", prefix);
  endLine(false);

  if (const std::int32_t number = entityNumber(trimmed(q, qso::dxccPrefix)); number > 0)
    appendField(line, "DXCC", std::to_string(number), "");
  endLine(false);

  if (const std::string op = rtrimmed(q, qso::operatorCall); op.size() > 2) appendField(line, "OPERATOR", op);
  endLine(false);

  out += "<EOR>\r\n\r\n";
  return result;
}

}  // namespace zol::adif
