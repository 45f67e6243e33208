// Writes the shipped contest definitions and their multiplier tables into a Contest
// folder, through the program's own definition writer:
//
//   CONTEST.01  ARRL International DX, CW, as a W/VE station: 3 points a QSO on 160, 80,
//               40, 20, 15 and 10 m; each DXCC entity but the USA and Canada a multiplier
//               once per band (table ARRLDX_DXCC). A QSO with another W/VE station earns
//               nothing: the two bonus rules take the 3 points off again for the entities
//               K and VE (KH6, KL7 and the other entities of the USA and Canada count as
//               DX, as the rules say).
//   CONTEST.02  CQ WPX, CW: RST and serial number; each prefix a multiplier once; 160, 80,
//               40, 20, 15 and 10 m, 6 points on 160, 80 and 40 m, 3 on 20, 15 and 10 m:
//               the points of a QSO with another continent. The definition cannot tell
//               continents apart (1 point within the own continent, 2 between North
//               American countries, 1 within the own country), so the score is an
//               estimate and the name says so.
//   CONTEST.03  California QSO Party, as a station outside California: serial number and
//               county; 3 points a CW QSO, 2 a phone QSO on 160 to 10 m (no WARC bands), 6
//               and 2 m; the 58 counties once each. The rules count a station once per mode
//               whatever the band; the definition counts dupes per band and mode, so the
//               score is an estimate and the name says so.
//   CONTEST.04  ARRL June VHF contest: the grid square exchanged; 1 point a QSO on 50 and
//               144 MHz, 2 on 222 and 432 MHz, 3 on 902 and 1296 MHz, 4 from 2.3 GHz up,
//               every mode alike; each grid square a multiplier once per band; a station
//               once per band whatever the mode (the rule of a contest named "VHF").
//   CONTEST.05  ARRL Sweepstakes, CW: serial number, precedence, check and section;
//               2 points a QSO on 160, 80, 40, 20, 15 and 10 m, each station once; the ARRL
//               and RAC sections once each. (The received template "    - -" is written as
//               "- -", as it reads back; contest mode puts its four leading blanks back.)
//   CONTEST.06  ARRL International DX, CW, as a station outside W/VE: 3 points a QSO with
//               a W/VE station (two bonus rules of 3 points for the entities K and VE; a
//               QSO with any other station earns nothing), the 48 contiguous states, DC and
//               the 13 provinces and territories of Canada once per band (table
//               ARRLDX_STPR), typed as the W/VE station sends them.
//   CONTEST.ID  a copy of CONTEST.01, the contest offered first.
//   ARRL_SEC.MLT     the 85 ARRL and RAC sections (the list since the Maritime section was
//                    divided into NB, NS and PE).
//   CA_CNTY.MLT      the abbreviations of the 58 California counties of the QSO party.
//   ARRLDX_DXCC.MLT  the entities of DXCC.MLT (written beforehand from PREFIX.LIB) but K
//                    and VE.
//   ARRLDX_STPR.MLT  the multipliers of a DX station in the ARRL International DX contest.
//
// The sent exchange of each holds "?" where the operator's own part goes (state or province,
// power, grid square, precedence, check and section): the set-up editor is not left with
// it until the operator has put that part in.
//
// All of it is taken from the public rules of these contests; data/README.md names the
// rules and their date beside each definition.
//
// Usage: make-contest-definitions <Contest folder>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "contest/contest.h"
#include "contest/state.h"
#include "platform/files/files.h"

namespace {

namespace contest = zol::contest;

[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "make-contest-definitions: %s\n", text.c_str());
  std::exit(1);
}

void write(const std::string& path, const std::string& text) {
  std::string error;
  if (!zol::fs::writeAtomic(path, text, &error)) die(error);
}

// Contest bands: 1 160 m, 2 80 m, 3 40 m, 4 30 m, 5 20 m, 6 17 m, 7 15 m, 8 12 m, 9 10 m,
// 10 50 MHz, 11 144, 12 220, 13 432, 14 902, 15 1296, 16 2300, 17 3400, 18 5700 and up.
constexpr std::initializer_list<int> CONTEST_HF = {1, 2, 3, 5, 7, 9};
// The California QSO Party adds 6 and 2 m.
constexpr std::initializer_list<int> CQP_BANDS = {1, 2, 3, 5, 7, 9, 10, 11};

contest::BandPoints points(std::initializer_list<int> bands, float value) {
  contest::BandPoints p{};
  for (int b : bands) p[static_cast<std::size_t>(b)] = value;
  return p;
}

struct Definition {
  std::string name;
  std::int16_t dupesPerBandMode = 0;
  std::string sent, rcvd;
  std::int32_t serial = 0;
  std::string multiplierField;
  contest::BandPoints cw{}, phone{}, digi{};
  std::int16_t multsPerBand = 0;
  std::string tables;
  float bonus1 = 0;
  std::string prefix1;
  float bonus2 = 0;
  std::string prefix2;
};

std::string definitionText(const Definition& d, int number) {
  contest::ContestDefinition& c = contest::definition;
  c = contest::ContestDefinition{};
  contest::multipliers = contest::ContestMultipliers{};
  c.ContestName = d.name;
  c.qsosPerPage = 50;
  c.separateBandModeDupes = d.dupesPerBandMode;
  c.DefaultSentExchange = d.sent;
  c.DefaultRcvdExchange = d.rcvd;
  contest::multipliers.NextSerial = d.serial;
  c.multiplierField = d.multiplierField;
  c.cwPoints = d.cw;
  c.phonePoints = d.phone;
  c.digiPoints = d.digi;
  contest::multipliers.MultPerBandMode = d.multsPerBand;
  c.multiplierTables = d.tables;
  c.bonusPoints1 = d.bonus1;
  c.bonusPrefix1 = d.prefix1;
  c.bonusPoints2 = d.bonus2;
  c.bonusPrefix2 = d.prefix2;
  c.DefinitionPath = "Contest/CONTEST.0" + std::to_string(number);
  return contest::definitionText();
}

std::string lines(std::initializer_list<const char*> entries) {
  std::string text;
  for (const char* e : entries) text += std::string(e) + "\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) die("usage: make-contest-definitions <Contest folder>");
  std::string folder = argv[1];
  if (folder.back() != '/') folder += '/';

  const contest::BandPoints none{};
  const std::vector<Definition> definitions = {
      {"ARRL INTERNATIONAL DX - CW", -1, "599 ??", "599", 0, "COUNTRY", points(CONTEST_HF, 3), none, none, -1,
       "ARRLDX_DXCC", -3, "K", -3, "VE"},
      {"CQWW WPX - CW (EST: CONTINENT PTS)", -1, "599", "599", -1, "PREFIX",
       [] {
         contest::BandPoints p = points({1, 2, 3}, 6);
         for (int b : {5, 7, 9}) p[static_cast<std::size_t>(b)] = 3;
         return p;
       }(),
       none, none, 0, "", 0, "", 0, ""},
      {"CALIFORNIA QSO PARTY (EST: DUPES)", -1, "??", "", -1, "COUNTY", points(CQP_BANDS, 3), points(CQP_BANDS, 2),
       none, 0, "CA_CNTY", 0, "", 0, ""},
      {"ARRL VHF - JUNE QSO PARTY", -1, "????", "", 0, "GRID",
       [] {
         contest::BandPoints p = points({10, 11}, 1);
         for (int b : {12, 13}) p[static_cast<std::size_t>(b)] = 2;
         for (int b : {14, 15}) p[static_cast<std::size_t>(b)] = 3;
         for (int b : {16, 17, 18}) p[static_cast<std::size_t>(b)] = 4;
         return p;
       }(),
       none, none, -1, "", 0, "", 0, ""},
      {"ARRL Sweepstakes - CW", 0, "?-\?\?-\?\?\?", "- -", -1, "SECTION", points(CONTEST_HF, 2), none, none, 0,
       "ARRL_SEC", 0, "", 0, ""},
      {"ARRL INTL DX - CW - DX ENTRY", -1, "599 ???", "599", 0, "ST/PROV", none, none, none, -1, "ARRLDX_STPR", 3, "K",
       3, "VE"},
  };
  // The VHF contest counts every mode alike.
  std::vector<Definition> all = definitions;
  all[3].phone = all[3].digi = all[3].cw;

  for (std::size_t i = 0; i < all.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const std::string text = definitionText(all[i], number);
    write(folder + "CONTEST.0" + std::to_string(number), text);
    if (number == 1) write(folder + "CONTEST.ID", text);
  }

  write(folder + "ARRL_SEC.MLT",
        lines({"CT",  "EMA", "ME",  "NH",  "RI",  "VT",  "WMA", "ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY", "DE",
               "EPA", "MDC", "WPA", "AL",  "GA",  "KY",  "NC",  "NFL", "PR",  "SC",  "SFL", "TN",  "VA",  "VI",
               "WCF", "AR",  "LA",  "MS",  "NM",  "NTX", "OK",  "STX", "WTX", "EB",  "LAX", "ORG", "PAC", "SB",
               "SCV", "SDG", "SF",  "SJV", "SV",  "AK",  "AZ",  "EWA", "ID",  "MT",  "NV",  "OR",  "UT",  "WWA",
               "WY",  "MI",  "OH",  "WV",  "IL",  "IN",  "WI",  "CO",  "IA",  "KS",  "MN",  "MO",  "ND",  "NE",
               "SD",  "NB",  "NS",  "PE",  "NL",  "QC",  "ONE", "ONN", "ONS", "GH",  "MB",  "SK",  "AB",  "BC",
               "TER"}));
  // The W/VE side's entities: those of DXCC.MLT but the USA and Canada.
  std::string dxcc;
  std::string error;
  if (!zol::fs::readAll(folder + "DXCC.MLT", dxcc, &error)) die("DXCC.MLT is needed first: " + error);
  std::string entities;
  std::size_t at = 0;
  while (at < dxcc.size()) {
    std::size_t end = dxcc.find_first_of("\r\n", at);
    if (end == std::string::npos) end = dxcc.size();
    const std::string entity = dxcc.substr(at, end - at);
    if (!entity.empty() && entity != "K" && entity != "VE") entities += entity + "\r\n";
    at = dxcc.find_first_not_of("\r\n", end);
    if (at == std::string::npos) break;
  }
  write(folder + "ARRLDX_DXCC.MLT", entities);
  write(folder + "ARRLDX_STPR.MLT",
        lines({"AL", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "ID", "IL", "IN", "IA", "KS", "KY", "LA", "ME",
               "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK",
               "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "DC", "NB", "NS",
               "QC", "ON", "MB", "SK", "AB", "BC", "NT", "NL", "YT", "PE", "NU"}));
  write(folder + "CA_CNTY.MLT",
        lines({"ALAM", "ALPI", "AMAD", "BUTT", "CALA", "COLU", "CCOS", "DELN", "ELDO", "FRES", "GLEN", "HUMB",
               "IMPE", "INYO", "KERN", "KING", "LAKE", "LASS", "LANG", "MADE", "MARN", "MARP", "MEND", "MERC",
               "MODO", "MONO", "MONT", "NAPA", "NEVA", "ORAN", "PLAC", "PLUM", "RIVE", "SACR", "SBEN", "SBER",
               "SDIE", "SFRA", "SJOA", "SLUI", "SMAT", "SBAR", "SCLA", "SCRU", "SHAS", "SIER", "SISK", "SOLA",
               "SONO", "STAN", "SUTT", "TEHA", "TRIN", "TULA", "TUOL", "VENT", "YOLO", "YUBA"}));
  return 0;
}
