// The entity of logged QSOs: the date window of a deleted entity, the logged country of a
// shared prefix, the operator's choice (scripted), and calls no key fits.
#include <gtest/gtest.h>

#include "common/console_kit.h"
#include "logbook/entitychoice.h"
#include "logbook/tests/location_fixture.h"

namespace zol::logbook::testing {
namespace {

class EntityChoice : public ShippedLibraryTest {
 protected:
  void SetUp() override {
    ShippedLibraryTest::SetUp();
    // "QQ" is shared by two active entities and one deleted from 1950 to 1960.
    install({active("DL", "DL", "Germany"), active("K", "K", "United States"), active("QQ", "QQ", "Alpha Land"),
             active("QQ", "QR", "Beta Land"), deleted("QQ", "QX", "Old Land", "19500101", "19601231")});
    context.askChoices = true;
    context.recordNumber = 7;
    context.writeBack = [this](std::int32_t n, const QsoRecord& q) {
      written.push_back(n);
      writtenQso = q;
      return true;
    };
  }
  std::string choose(const std::string& call, const std::string& date, const std::string& country) {
    qso = QsoRecord();
    qso.set(qso::callsign, call);
    qso.set(qso::qsoDate, date);
    qso.set(qso::country, country);
    std::string entity;
    CHOOSEDXCCENTITY(call, entity, qso, context);
    return entity;
  }
  EntityChoiceContext context;
  QsoRecord qso, writtenQso;
  std::vector<std::int32_t> written;
};

TEST_F(EntityChoice, DateWindowAndLoggedCountryDecide) {
  // Inside the window the deleted entity's name confirms it.
  EXPECT_EQ(choose("QQ1A", "19550101", "Old Land"), "QX");
  // Before the window the deleted entity does not count; the logged country picks.
  EXPECT_EQ(choose("QQ1A", "19400101", "Beta Land"), "QR");
  EXPECT_EQ(choose("QQ1A", "19400101", "ALPHA LAND ISLAND"), "QQ");
  EXPECT_TRUE(prompts.questions.empty());
  // An unshared key needs nothing; the QSO's empty entity prefix is filled and written back.
  EXPECT_EQ(choose("DL1ABC", "19400101", ""), "DL");
  EXPECT_EQ(written, (std::vector<std::int32_t>{7, 7, 7, 7}));
  EXPECT_EQ(writtenQso.get(qso::dxccPrefix), "DL");
  EXPECT_EQ(writtenQso.get(qso::country), "Germany");
}

TEST_F(EntityChoice, OperatorIsAskedBeforeTheDateWindow) {
  // Logged before the window without a country: the first active record is offered. A
  // Cancel left by an earlier box (a choice cancelled in the run before) is no answer.
  shell::loop.cancelFlag = -1;
  prompts.answer(true);
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "QQ");
  EXPECT_FALSE(context.cancelled);
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_NE(prompts.questions[0].find(" (ACTIVE COUNTRY) "), std::string::npos) << prompts.questions[0];
  EXPECT_NE(prompts.questions[0].find("QQ1A QTH in your LOG as: [EMPTY]"), std::string::npos);
  EXPECT_NE(prompts.questions[0].find("...IS ALPHA LAND THE CORRECT COUNTRY"), std::string::npos);
  // The Yes decides, and the country goes into the logged QSO.
  EXPECT_EQ(writtenQso.get(qso::country), "Alpha Land");
  EXPECT_EQ(writtenQso.get(qso::dxccPrefix), "QQ");

  // No to every offer: nothing is decided, each shared entity was offered once.
  prompts.questions.clear();
  prompts.answer(false);
  prompts.answer(false);
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "");
  EXPECT_EQ(prompts.questions.size(), 2u);

  // Without questions, or from the logging screen's award pane, nothing is asked.
  prompts.questions.clear();
  context.askChoices = false;
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "");
  context.askChoices = true;
  context.fromLogScreen = true;
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "");
  EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(EntityChoice, CancelStopsWithTheFirstEntity) {
  prompts.answers.push_back(Answer::Cancel);
  EXPECT_EQ(choose("QQ1A", "19400101", "Nowhere"), "QQ");
  EXPECT_TRUE(context.cancelled);
  EXPECT_NE(shell::loop.cancelFlag, 0);
}

TEST_F(EntityChoice, EscWaitingLeavesAnUnresolvedSharedPrefixWithoutEntity) {
  install({active("Q", "Q", "Q Land"), active("QQ", "QQ", "Alpha Land"), active("QQ", "QR", "Beta Land"),
           active("QR", "QS", "Sierra Land")});
  context.askChoices = false;
  // Unresolved, the scan goes on to the shorter key...
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "Q");
  // ...unless the operator has typed Esc, which stays for the rebuild to stop on.
  script->key("Esc");
  ASSERT_TRUE(ConsolePEEK());  // the console has taken the key in
  EXPECT_EQ(choose("QQ1A", "19400101", ""), "");
  EXPECT_EQ(ConsoleINKEY(), "\x1b");
}

TEST_F(EntityChoice, UnknownCallsAreListedSixteenToABox) {
  std::string entity = "-";
  for (int i = 1; i <= 17; ++i) {
    QsoRecord q;
    const std::string call = "9Z" + std::to_string(i) + "ZZ";
    CHOOSEDXCCENTITY(call, entity, q, context);
    EXPECT_EQ(entity, "");
    if (i == 16) {
      EXPECT_EQ(TRIM(text(24, 2, 14)), call);
    }
  }
  EXPECT_EQ(TRIM(text(8, 2, 14)), "NOT in LIBRARY");
  EXPECT_EQ(TRIM(text(9, 2, 14)), "9Z17ZZ");  // the 17th starts the list again
  EXPECT_EQ(context.notInLibraryLine, 1);
}

TEST_F(EntityChoice, PossibilitiesOfAPrefixOrACountryName) {
  std::string text = "QQ  ", result;
  DXCCPOSSIBLE(text, result);
  EXPECT_EQ(text, "QQ");
  EXPECT_EQ(result, "QQ");
  EXPECT_NE(row(6).find(" DXCC Possibilities for QQ "), std::string::npos);
  EXPECT_NE(shown().find("Alpha Land"), std::string::npos);
  text = "germany";
  DXCCPOSSIBLE(text, result);
  EXPECT_EQ(result, "DL");
  text = "";
  DXCCPOSSIBLE(text, result);
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace zol::logbook::testing
