// The %-macro expander: every macro with its value, the slot selectors and the keyer
// variant, empty values taking their blanks along, and the 80-character tail.
#include <gtest/gtest.h>

#include <string>

#include "logbook/macros.h"
#include "logbook/state.h"
#include "testsupport/program_test.h"

namespace zol::logbook {
namespace {

class Macros : public zol::testing::ProgramTest {
 protected:
  QsoRecord& slot(int n) { return book.QsoBuffer[static_cast<std::size_t>(n)]; }
  // A QSO with every field a macro reads.
  void fill(QsoRecord& q) {
    q.set(qso::callsign, "Q1ABC");
    q.set(qso::frequency, "14.025");
    q.setFullMode("PSK31");
    q.set(qso::trackField, "DIPOLE");
    q.set(qso::state, "CT");
    q.set(qso::infoField, "FIELD DAY");
    q.set(qso::name, "JOHN SMITH");
    q.set(qso::operatorCall, "Q1OP");
    q.set(qso::reportSent, "599");
    q.set(qso::reportRcvd, "579");
    q.set(qso::qth, "NEWTOWN");
    q.set(qso::country, "Somewhere");
    q.set(qso::power, "100");
    q.set(qso::qslVia, "Q2MGR");
    q.set(qso::qslRcvd, "Y");
    q.set(qso::dxccPrefix, "Q1");
    q.set(qso::grid, "FN31PR");
    q.set(qso::serialSent, "0012");
  }
  std::string expand(std::string text, int selector = 2, MacroNumbers numbers = {}) {
    EXPANDMACROS(text, selector, numbers);
    return text;
  }
};

TEST_F(Macros, EveryMacroTakesItsValue) {
  fill(slot(2));
  found.HeadingText = " 296";
  found.PrefixRecordBuffer.set(prefixlib::cqZone, "05");
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {"<%C>", "<Q1ABC>"},          {"<%F>", "<14.025>"},   {"<%M>", "<PSK31>"},
      {"<%T>", "<DIPOLE>"},         {"<%H>", "<296>"},      {"<%A>", "<CT>"},
      {"<%I>", "<FIELD DAY>"},      {"<%N>", "<JOHN>"},     {"<%U>", "<Q1OP>"},
      {"<%Z>", "<05>"},             {"<%S>", "<599>"},      {"<%R>", "<579>"},
      {"<%Y>", "<NEWTOWN>"},        {"<%X>", "<Somewhere>"}, {"<%P>", "<100>"},
      {"<%Q>", "<VIA: Q2MGR>"},     {"<%K>", "<TNX QSL>"},  {"<%D>", "<Q1>"},
      {"<%G>", "<FN31PR>"},
      {"%c de %u", "Q1ABC de Q1OP"},  // either case
      {"%C %C", "Q1ABC Q1ABC"},       // every occurrence
      {"no macros 100%", "no macros 100%"},
      {"%W stays", "%W stays"},       // not a macro
      {"ends in %", "ends in %"},
      {"ends in ^%C", "ends in ^Q1ABC"},
      {"%C DE %U^", "Q1ABC DE Q1OP^"},  // the caret of a terminal line end stays
      {"%C^", "Q1ABC^"},
      {"TU %^", "TU %^"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.text), c.expected) << c.text;
}

TEST_F(Macros, EmptyValuesGoWithTheBlanksBeforeThem) {
  struct Case { const char* name; const char* manager; const char* rcvd; const char* text; const char* expected; };
  const Case cases[] = {
      {"JOHN SMITH", "", "Y", "73 %N", "73 JOHN"},
      {"J SMITH", "", "Y", "73 %N", "73 J SMITH"},  // a one-letter first word is no first name
      {"", "", "Y", "73 %N", "73"},
      {"", "", "Y", "TU   %N   GL", "TU   GL"},
      {"", "", "Y", "QSL %Q", "QSL"},
      {"", "Q2MGR", "Y", "QSL %Q", "QSL VIA: Q2MGR"},
      {"", "M", "Y", "QSL %Q", "QSL M"},
      {"", "", "N", "%K", "PSE QSL"},
      {"", "", "", "%K", "PSE QSL"},
      {"", "", "A", "%K", "TNX QSL"},
      {"", "", "", "%N %Q %G %D", ""},
      {"", "", "Y", "73 %N^", "73^"},  // a text of only empty macros becomes empty
  };
  for (const Case& c : cases) {
    slot(2).blank();
    slot(2).set(qso::name, c.name);
    slot(2).set(qso::qslVia, c.manager);
    slot(2).set(qso::qslRcvd, c.rcvd);
    EXPECT_EQ(expand(c.text), c.expected) << c.text << " / " << c.name;
  }
}

TEST_F(Macros, SlotSelectorsAndTheKeyerVariant) {
  for (int s : {0, 1, 2}) slot(s).set(qso::callsign, "SLOT" + std::to_string(s));
  slot(1).set(qso::reportSent, "599");
  slot(2).set(qso::reportSent, "599");
  EXPECT_EQ(expand("%C", 0), "SLOT0");
  EXPECT_EQ(expand("%C", 1), "SLOT1");
  EXPECT_EQ(expand("%C", 2), "SLOT2");
  EXPECT_EQ(expand("%C %S", 102), "SLOT2 5NN");
  EXPECT_EQ(expand("%C %S", 101), "SLOT1 5NN");
  EXPECT_EQ(expand("%S", 2), "599");
  EXPECT_EQ(slot(2).get(qso::reportSent), "599");  // the slot keeps its report
  EXPECT_EQ(expand("%C", 7), "%C");                  // no such slot: nothing changes
  EXPECT_EQ(expand("%C", -1), "%C");
}

TEST_F(Macros, ContestSerialNumbers) {
  struct Case { const char* serial; bool zeros; bool cut; const char* expected; };
  const Case cases[] = {
      {"0012", true, true, "TA2"},   // cut to 3 characters, then 1 -> A, 0 -> T
      {"0012", true, false, "012"},
      {"0012", false, false, "12"},
      {"0012", false, true, "A2"},
      {"1234", false, false, "1234"},  // 999 and above keep all their digits
      {"0999", false, true, "NNN"},
      {"0090", false, true, "NT"},
      {"", false, false, ""},
  };
  for (const Case& c : cases) {
    slot(2).set(qso::serialSent, c.serial);
    slot(2).set(qso::name, "JOHN");
    EXPECT_EQ(expand("NR %N", 2, {true, c.zeros, c.cut}), TRIM(std::string("NR ") + c.expected)) << c.serial;
  }
}

TEST_F(Macros, LaterMacrosExpandInsideEarlierValuesAndTheTailIsCut) {
  slot(2).set(qso::callsign, "Q1ABC");
  slot(2).set(qso::infoField, "QTH %Y");
  slot(2).set(qso::qth, "NEWTOWN");
  EXPECT_EQ(expand("%I"), "QTH NEWTOWN");
  // A value is never scanned again for its own macro.
  slot(2).set(qso::trackField, "%T%T");
  EXPECT_EQ(expand("%T!"), "%T%T!");
  const std::string tail(100, 'x');
  EXPECT_EQ(expand("%C " + tail), "Q1ABC " + std::string(79, 'x'));
}

}  // namespace
}  // namespace zol::logbook
