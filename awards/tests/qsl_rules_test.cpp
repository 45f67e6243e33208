// The replacement rule of each award against the outcome tables of the awards: for every
// status letter, the set of held letters it replaces. The held QSO has a callsign and an
// older date, so an equal letter never replaces it; empty units are tested apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "awards/qsl.h"
#include "awards/records.h"

namespace zol::awards {
namespace {

// "N" stands for a letter in no group, "_" for a blank letter.
constexpr std::string_view LETTERS = "ARYCMXSDBOEWPIN_";

// Maps the '_' spelling of LETTERS to the blank status ' ' the rules see; every other character,
// 'N' and '-' included, passes through unchanged.
char letterOf(char c) { return c == '_' ? ' ' : c; }

// One line of an outcome table. The status may lie outside LETTERS, as '-' or 'a' does, and is
// then handed to the rule unchanged.
struct Row {
  char status;
  std::string replaces;  // held letters replaced, as in LETTERS
};

using Rule = std::function<bool(const NewQso&, const HeldQso&)>;

// For each row, asks the rule about every held letter in LETTERS order: the new QSO dated
// 20240101, the held one with a blank check mark, a callsign and the date 20200101. The expected
// string is also rebuilt in LETTERS order, so a row's letters may be listed in any order, and
// letters not in LETTERS are dropped. For example, the DXCC row {'W', "A_"} passes only if a new W
// replaces a held A and a held blank, and nothing else.
void checkTable(const char* award, const Rule& rule, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    std::string got;
    for (char held : LETTERS) {
      // The fields in order: letter, check mark, callsign flag, date.
      const HeldQso h{letterOf(held), ' ', true, "20200101"};
      if (rule({letterOf(row.status), "20240101"}, h)) got += held;
    }
    std::string want;
    for (char held : LETTERS)
      if (row.replaces.find(held) != std::string::npos) want += held;
    // Many rows share this one check, so the message names the award and the row's status.
    EXPECT_EQ(got, want) << award << " status " << row.status;
  }
}

// In this table A, C and M replace every held letter, their own included, while '-' replaces none.
TEST(QslRules, DxccPerQso) {
  checkTable("DXCC", [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::PerQso); },
             {{'A', std::string(LETTERS)},
              {'C', std::string(LETTERS)},
              {'M', std::string(LETTERS)},
              {'X', "ARYSDBOEWPIN_"},
              {'R', "ASDBOEWPIN_"},
              {'Y', "AWPIN_"}, {'S', "AWPIN_"}, {'D', "AWPIN_"}, {'B', "AWPIN_"}, {'O', "AWPIN_"}, {'E', "AWPIN_"},
              {'W', "A_"},
              {'P', "_"},
              {'I', "AWPN_"},
              {'N', "ASDBOEWPI_"},
              {'_', "ASDBOEWPIN"},
              {'-', ""}});
}

// Only three rows are checked. C and M now leave a held C or M in place, and P still replaces only
// a blank.
TEST(QslRules, DxccAutomaticKeepsTheFirstConfirmation) {
  checkTable("DXCC auto", [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::Automatic); },
             {{'C', "ARYXSDBOEWPIN_"}, {'M', "ARYXSDBOEWPIN_"}, {'P', "_"}});
}

// A held R with any of these three marks stays against A and C, although the per-QSO table lets
// both replace an unmarked R.
TEST(QslRules, DxccCheckMarksProtect) {
  for (char check : {'Y', 'A', CHECK_CHAR}) {
    EXPECT_FALSE(dxccReplaces({'A', "20240101"}, {'R', check, true, "20200101"}, Way::PerQso)) << check;
    EXPECT_FALSE(dxccReplaces({'C', "20240101"}, {'R', check, true, "20200101"}, Way::PerQso)) << check;
  }
}

TEST(QslRules, EqualLettersAndEmptySlots) {
  // DXCC: an equal letter fills only a slot without callsign, towards a later date.
  EXPECT_TRUE(dxccReplaces({'W', "20240101"}, {'W', ' ', false, "20200101"}, Way::PerQso) == false);
  // With no callsign held, W over W and S over S still give false.
  EXPECT_TRUE(dxccReplaces({'S', "20240101"}, {'S', ' ', false, "20200101"}, Way::PerQso) == false);
  // N over N with no callsign held is true for a later date; the next line shows that an earlier
  // date gives false.
  EXPECT_TRUE(dxccReplaces({'N', "20240101"}, {'N', ' ', false, "20200101"}, Way::PerQso));
  EXPECT_FALSE(dxccReplaces({'N', "20190101"}, {'N', ' ', false, "20200101"}, Way::PerQso));
  // An empty slot is filled by every status but "-", a blank one included.
  for (char s : std::string("ARYCMXSDBOEWPIN ")) {
    // The empty slot has a blank letter, a blank mark, no callsign and a date of eight spaces.
    EXPECT_TRUE(dxccReplaces({s, "20240101"}, {' ', ' ', false, "        "}, Way::PerQso)) << s;
  }
  // WAS, WAZ, VUCC, Ten-Ten: an equal letter only towards an older date; so a blank status
  // never fills an empty slot.
  EXPECT_FALSE(wasReplaces({' ', "20240101"}, {' ', ' ', false, "        "}, Way::PerQso));
  // A W fills an empty WAS slot, where a blank status does not.
  EXPECT_TRUE(wasReplaces({'W', "20240101"}, {' ', ' ', false, "        "}, Way::PerQso));
  EXPECT_FALSE(wazReplaces({' ', "20240101"}, {' ', ' ', false, "        "}, Way::PerQso));
  // In WAZ the equal letter N wins only towards the older date 20190101. The date 20210101 on the
  // next line loses.
  EXPECT_TRUE(wazReplaces({'N', "20190101"}, {'N', ' ', false, "20200101"}, Way::PerQso));
  EXPECT_FALSE(wazReplaces({'N', "20210101"}, {'N', ' ', false, "20200101"}, Way::PerQso));
  EXPECT_FALSE(vuccReplaces({' ', "20240101"}, {' ', ' ', false, "        "}, Way::PerQso));
  EXPECT_TRUE(tenTenReplaces({'N', "20190101"}, {'N', ' ', false, "20200101"}));
}

TEST(QslRules, Was) {
  // Rows shared by the per-QSO table. Only P is checked apart, because its row differs between the
  // two ways. The lower-case 'a' replaces every held letter, where 'A' replaces all but A.
  const std::vector<Row> common = {{'A', "RYCMXSDBOEWPIN_"},
                                   {'a', "ARYCMXSDBOEWPIN_"},
                                   {'X', "ARYCMSDBOEWPIN_"},
                                   {'R', "ASDBOEWPIN_"}, {'C', "ASDBOEWPIN_"},
                                   {'Y', "AWPIN_"}, {'M', "AWPIN_"}, {'S', "AWPIN_"}, {'E', "AWPIN_"},
                                   {'W', "AIN_"},
                                   {'I', "AWPN_"},
                                   {'N', "ASDBOEWPI_"},
                                   {'_', "ASDBOEWPIN"},
                                   {'-', ""}};
  checkTable("WAS", [](const NewQso& q, const HeldQso& h) { return wasReplaces(q, h, Way::PerQso); }, common);
  checkTable("WAS", [](const NewQso& q, const HeldQso& h) { return wasReplaces(q, h, Way::PerQso); },
             {{'P', "ASDBOEWIN_"}});
  // In the automatic way P replaces only a blank.
  checkTable("WAS auto", [](const NewQso& q, const HeldQso& h) { return wasReplaces(q, h, Way::Automatic); },
             {{'P', "_"}});
  // A check mark "A" does not protect a WAS slot; "Y" and the check character do.
  EXPECT_TRUE(wasReplaces({'S', "20240101"}, {'W', 'A', true, "20200101"}, Way::PerQso));
  // Even an A does not replace a held W that carries the check character.
  EXPECT_FALSE(wasReplaces({'A', "20240101"}, {'W', CHECK_CHAR, true, "20200101"}, Way::PerQso));
}

TEST(QslRules, Waz) {
  const Rule perQso = [](const NewQso& q, const HeldQso& h) { return wazReplaces(q, h, Way::PerQso); };
  checkTable("WAZ", perQso,
             {{'A', "RYCMXSDBOEWPIN_"},
              {'X', "ARYCMSDBOEWPIN_"},
              {'R', "ASDBOEWPIN_"}, {'C', "ASDBOEWPIN_"},
              {'Y', "AWPIN_"}, {'M', "AWPIN_"},
              {'S', "AWPIN_"}, {'D', "AWPIN_"}, {'O', "AWPIN_"},
              {'W', "AIN_"},
              {'P', "ASDBOEWIN_"},
              {'I', "AWPN_"},
              {'N', "ASDBOEWPI_"},
              {'_', "ASDBOEWPIN"}});
  // In the automatic way X and W no longer replace a held A, and P replaces only a blank.
  checkTable("WAZ auto", [](const NewQso& q, const HeldQso& h) { return wazReplaces(q, h, Way::Automatic); },
             {{'X', "RYCMSDBOEWPIN_"}, {'P', "_"}, {'W', "IN_"}});
  // The check character keeps a held A against a new A.
  EXPECT_FALSE(wazReplaces({'A', "20240101"}, {'A', CHECK_CHAR, true, "20200101"}, Way::PerQso));
}

TEST(QslRules, Vucc) {
  checkTable("VUCC", [](const NewQso& q, const HeldQso& h) { return vuccReplaces(q, h, Way::PerQso); },
             {{'A', "RYCMXSDBOEWPIN_"},
              {'X', "ARYCMSDBOEWPIN_"},
              {'R', "ASDBOEWPIN_"}, {'C', "ASDBOEWPIN_"},
              {'S', "AWPIN_"}, {'M', "AWPIN_"}, {'Y', "AWPIN_"},
              {'W', "AIPN_"},
              {'P', "ASDBOEWIN_"},
              {'I', "AWPN_"},
              {'N', "ASDBOEWPI_"},
              {'_', "ASDBOEWPIN"},
              {'-', ""}});
  // A grid check protects against all but "A" ("a" too in the automatic update).
  EXPECT_TRUE(vuccReplaces({'A', "20240101"}, {'X', CHECK_CHAR, true, "20200101"}, Way::PerQso));
  // With the check character, X leaves a held R in place.
  EXPECT_FALSE(vuccReplaces({'X', "20240101"}, {'R', CHECK_CHAR, true, "20200101"}, Way::PerQso));
  // A lower-case 'a' is refused per QSO, but the next line shows it accepted in the automatic way.
  EXPECT_FALSE(vuccReplaces({'a', "20240101"}, {'W', CHECK_CHAR, true, "20200101"}, Way::PerQso));
  EXPECT_TRUE(vuccReplaces({'a', "20240101"}, {'W', CHECK_CHAR, true, "20200101"}, Way::Automatic));
}

TEST(QslRules, County) {
  // countyReplaces takes no Way argument, so it is passed as the Rule directly. Here A replaces
  // nothing.
  checkTable("County", countyReplaces,
             {{'A', ""},
              {'X', "ARYCMSDBOEWPIN_"},
              {'R', "ASDBOEWPIN_"},
              {'S', "AWPIN_"}, {'Y', "AWPIN_"},
              {'W', "AIN_"},
              {'P', "_"},
              {'I', "AWPN_"},
              {'N', "ASDBOEWPI_"},
              {'_', "ASDBOEWPIN"},
              {'-', ""}});
}

TEST(QslRules, TenTen) {
  // This table has no row for the blank status.
  checkTable("Ten-Ten", tenTenReplaces,
             {{'A', "RYCMXSDBOEWPIN_"},
              {'X', "ARYCMSDBOEWPIN_"},
              {'R', "ASDBOEWPIN_"}, {'C', "ASDBOEWPIN_"},
              {'Y', "AWPIN_"}, {'M', "AWPIN_"}, {'S', "AWPIN_"}, {'E', "AWPIN_"},
              {'W', "AIPN_"},
              {'I', "AWPN_"},
              {'N', "ASDBOEWPI_"},
              {'-', ""}});
}

TEST(QslRules, Iota) {
  // No row of this table contains A: no status replaces a held A in IOTA.
  checkTable("IOTA", iotaReplaces,
             {{'A', "RYCMXSDBOEWPIN_"},
              {'X', "RYCMSDBOEWPIN_"},
              {'R', "SDBOEWPIN_"}, {'C', "SDBOEWPIN_"},
              {'Y', "WPIN_"}, {'M', "WPIN_"}, {'D', "WPIN_"}, {'E', "WPIN_"},
              {'S', "WIN_"},
              {'W', "IN_"},
              {'I', "WPN_"},
              {'P', "SDBOEWIN_"},
              {'N', "SDBOEWPI_"},
              {'-', ""}});
}

// The lower-case "p" (a card received while ours is still pending) ranks as a card
// received: in every award it replaces and is replaced as "R" is.
TEST(QslRules, ACardReceivedWhileOursIsPendingRanksAsReceived) {
  // All ten rule variants of this file, each with its name for failure messages.
  const std::vector<std::pair<const char*, Rule>> rules = {
      {"DXCC", [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::PerQso); }},
      {"DXCC auto", [](const NewQso& q, const HeldQso& h) { return dxccReplaces(q, h, Way::Automatic); }},
      {"WAS", [](const NewQso& q, const HeldQso& h) { return wasReplaces(q, h, Way::PerQso); }},
      {"WAS auto", [](const NewQso& q, const HeldQso& h) { return wasReplaces(q, h, Way::Automatic); }},
      {"WAZ", [](const NewQso& q, const HeldQso& h) { return wazReplaces(q, h, Way::PerQso); }},
      {"WAZ auto", [](const NewQso& q, const HeldQso& h) { return wazReplaces(q, h, Way::Automatic); }},
      {"VUCC", [](const NewQso& q, const HeldQso& h) { return vuccReplaces(q, h, Way::PerQso); }},
      {"County", countyReplaces},
      {"Ten-Ten", tenTenReplaces},
      {"IOTA", iotaReplaces}};
  // Compares p with R in both roles against every held letter. The first check covers p as the new
  // status, the second p as the held one, so p must win and lose exactly where R does.
  for (const auto& [award, rule] : rules) {
    for (char other : LETTERS) {
      const char o = letterOf(other);
      EXPECT_EQ(rule({'p', "20240101"}, {o, ' ', true, "20200101"}), rule({'R', "20240101"}, {o, ' ', true, "20200101"}))
          << award << ": new p over " << other;
      EXPECT_EQ(rule({o, "20240101"}, {'p', ' ', true, "20200101"}), rule({o, "20240101"}, {'R', ' ', true, "20200101"}))
          << award << ": new " << other << " over p";
    }
  }
  // isReceived treats the lower-case p as received and the upper-case P as not.
  EXPECT_TRUE(isReceived('p'));
  EXPECT_FALSE(isReceived('P'));
}

}  // namespace
}  // namespace zol::awards
