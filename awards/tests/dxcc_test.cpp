// The DXCC award file: made for a fresh logbook, rebuilt by key when the entity lists
// change, kept in step by the per-QSO update and the removal, and filled by the automatic
// update over a whole logbook.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <tuple>

#include "awards/awards.h"
#include "awards/dxcc.h"
#include "awards/entity.h"
#include "awards/logscan.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"
#include "logbook/prefixlib.h"
#include "platform/files/files.h"

namespace zol::awards::testing {
namespace {

class Dxcc : public AwardTest {
 protected:
  std::vector<AwardRecord> dxc() const { return readRecords<AwardRecord>(awardPath(".DXC")); }
  AwardRecord recordOf(const std::string& key) const {
    for (const AwardRecord& r : dxc())
      if (r.key() == key) return r;
    ADD_FAILURE() << "no record " << key;
    return AwardRecord();
  }
  // The screen QSO saved and entered, as the save chain of the logging screen does.
  void saveAndUpdate(const Q& q) {
    screen() = q.record();
    ASSERT_TRUE(logbook::SAVEQSO(logbook::screenQso(), logbook::book.QsoCount + 1));
    DXCCUPDATEQSO(logbook::screenQso());
  }
  static const DxccLibLine& tableEntry(std::int32_t n) { return logbook::library.EntityTable[static_cast<std::size_t>(n)]; }
};

TEST_F(Dxcc, FreshLogbookGetsOneEmptyRecordPerEntity) {
  writeLog("FRESH", std::vector<Q>{});
  open("FRESH");
  const auto records = dxc();
  ASSERT_EQ(static_cast<std::int32_t>(records.size()), logbook::library.EntityCount);
  ASSERT_GT(logbook::library.ActiveEntityCount, 300);
  ASSERT_GT(logbook::library.DeletedEntityCount, 10);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].rawKey(), tableEntry(static_cast<std::int32_t>(i + 1)).rawKey());
    EXPECT_EQ(std::string(records[i].image().data() + 8, 825), std::string(825, ' '));
  }
  EXPECT_TRUE(prompts.errors.empty());
  // Nothing was there to keep: no empty backup copy beside it.
  EXPECT_FALSE(std::filesystem::exists(awardPath(".DX_")));
}

TEST_F(Dxcc, AnEmptyFileLeavesTheBackupOfAnEarlierRebuild) {
  writeLog("KEEP", std::vector<Q>{});
  open("KEEP");
  writeFile(awardPath(".DX_"), "the copy of an earlier rebuild");
  writeFile(awardPath(".DXC"), "");
  DXCCREBUILD();
  EXPECT_EQ(static_cast<std::int32_t>(dxc().size()), logbook::library.EntityCount);
  EXPECT_EQ(readFile(awardPath(".DX_")), "the copy of an earlier rebuild");
}

TEST_F(Dxcc, RebuildCarriesSlotsByKeyWhereverTheyStood) {
  writeLog("MOVE", std::vector<Q>{});
  open("MOVE");
  auto records = dxc();
  AwardSlot s;
  s.set(slot::callsign, "DL1ABC");
  s.set(slot::qsoDate, "20240115");
  s.set(slot::qslLetter, "R");
  for (auto& r : records)
    if (r.key() == "DL") r.setSlot(2, 5, s);
  // The old file in reverse order, one record missing.
  std::string shuffled;
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->key() != "F") shuffled += std::string(it->image().data(), AwardRecord::SIZE);
  writeFile(awardPath(".DXC"), shuffled);
  DXCCREBUILD();
  const auto rebuilt = dxc();
  ASSERT_EQ(rebuilt.size(), records.size());
  for (std::size_t i = 0; i < rebuilt.size(); ++i) EXPECT_EQ(rebuilt[i].rawKey(), records[i].rawKey());
  EXPECT_EQ(recordOf("DL").slot(2, 5), s);
  EXPECT_FALSE(recordOf("F").slot(1, 1).hasCall());
  EXPECT_EQ(readFile(awardPath(".DX_")), shuffled);
}

TEST_F(Dxcc, AnEntityAddedToTheLibraryGetsItsRecordAndTheOthersKeepTheirs) {
  writeLog("GROW", std::vector<Q>{{"DL1ABC", "20240115", "14.025", "CW", "DL", "Y", "Y"}});
  open("GROW");
  screen() = Q{"DL1ABC", "20240115", "14.025", "CW", "DL", "Y", "Y"}.record();
  DXCCUPDATEQSO(logbook::screenQso());
  const std::string before = readFile(awardPath(".DXC"));
  const std::int32_t total = logbook::library.EntityCount;
  // A new entity "0Z" appended to PREFIX.LIB and the library re-indexed.
  PrefixLibRecord rec;
  rec.set(prefixlib::callPrefix, "0Z");
  rec.set(prefixlib::entityKey, "0Z");
  rec.set(prefixlib::countryName, "Test Island");
  rec.set(prefixlib::cqZone, "14");
  rec.set(prefixlib::ituZone, "27");
  rec.set(prefixlib::continent, "EU");
  folder.write("PREFIX.LIB", readFile(home() + "PREFIX.LIB") + rec.write());
  ASSERT_TRUE(logbook::REINDEXPREFIXLIB());
  logbook::LOADPREFIXLIB();
  DXCCOPEN();
  ASSERT_EQ(logbook::library.EntityCount, total + 1);
  const auto records = dxc();
  ASSERT_EQ(static_cast<std::int32_t>(records.size()), total + 1);
  EXPECT_EQ(records[0].key(), "0Z");  // its sorted place: first
  EXPECT_FALSE(records[0].slot(2, 5).hasCall());
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL1ABC");
  EXPECT_EQ(readFile(awardPath(".DX_")), before);
}

// A cut DXCC file is rebuilt when the logbook is opened, every entity keeping its
// slots, and the operator is told once where the file as it was is kept.
TEST_F(Dxcc, ACutFileIsRebuiltAndTold) {
  writeLog("CUT", std::vector<Q>{});
  open("CUT");
  saveAndUpdate({"DL1ABC", "20240115", "14.025", "CW", "DL"});
  const std::string whole = readFile(awardPath(".DXC"));
  const std::string cut = whole.substr(0, whole.size() - 400);
  writeFile(awardPath(".DXC"), cut);
  open("CUT");
  EXPECT_EQ(readFile(awardPath(".DXC")).size(), whole.size());
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL1ABC");
  EXPECT_EQ(readFile(awardPath(".DX_")), cut);
  const auto told = [&] {
    int n = 0;
    for (const std::string& m : prompts.messages) n += m.find(awardPath(".DX_")) != std::string::npos;
    return n;
  };
  EXPECT_EQ(told(), 1);
  open("CUT");
  EXPECT_EQ(told(), 1);
}

TEST_F(Dxcc, RebuildWithoutItsCopyLeavesTheFileAlone) {
  writeLog("SAFE", std::vector<Q>{});
  open("SAFE");
  const std::string before = readFile(awardPath(".DXC"));
  // The copy cannot be written: a folder stands where it would go.
  std::filesystem::remove(awardPath(".DX_"));
  std::filesystem::create_directories(awardPath(".DX_") + "/x");
  writeFile(awardPath(".DXC"), before.substr(833));  // short by one record
  DXCCREBUILD();
  EXPECT_EQ(readFile(awardPath(".DXC")), before.substr(833));
  EXPECT_EQ(prompts.errors.size(), 1u);
}

TEST_F(Dxcc, EntitySearchFindsTheEndsAndNothingOutside) {
  writeLog("KEYS", std::vector<Q>{});
  open("KEYS");
  const std::int32_t total = logbook::library.EntityCount;
  EXPECT_EQ(dxccRecordOf(std::string(tableEntry(1).rawKey())), 1);
  EXPECT_EQ(dxccRecordOf(std::string(tableEntry(total).rawKey())), total);
  EXPECT_EQ(findEntity(tableEntry(1).rawKey()), 1);
  EXPECT_EQ(findEntity(tableEntry(total).rawKey()), total);
  for (const char* absent : {"!", "ZZZZZZZ", "DL1", "0"}) {
    EXPECT_EQ(dxccRecordOf(absent), 0) << absent;
    EXPECT_EQ(findEntity(absent), 0) << absent;
  }
}

TEST_F(Dxcc, PerQsoUpdateAndRemoval) {
  writeLog("LIVE", std::vector<Q>{});
  open("LIVE");
  saveAndUpdate({"DL1ABC", "20240115", "14.025", "CW", "DL"});
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL1ABC");
  EXPECT_EQ(recordOf("DL").slot(2, 5).letter(), 'W');
  // A card received replaces it; a LoTW confirmation checks the slot.
  saveAndUpdate({"DL2XYZ", "20240116", "14.030", "CW", "DL", "Y", "Y"});
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL2XYZ");
  saveAndUpdate({"DL3QQ", "20240117", "14.040", "CW", "DL", "N", "N", "Y"});
  EXPECT_EQ(recordOf("DL").slot(2, 5).letter(), 'A');
  EXPECT_EQ(recordOf("DL").slot(2, 5).check(), CHECK_CHAR);
  // Nothing beats a checked slot.
  saveAndUpdate({"DL4CC", "20240118", "14.040", "CW", "DL", "Y", "C"});
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL3QQ");
  // Deleted, "-" and no band: nothing written.
  saveAndUpdate({"F5AA", "20240115", "7.010", "CW", "F", "N", "N", "N", true});
  saveAndUpdate({"F5BB", "20240115", "7.010", "CW", "F", "-", "N"});
  saveAndUpdate({"F5CC", "20240115", "5.300", "CW", "F"});
  for (int m = 1; m <= 3; ++m)
    for (int b = 1; b <= 11; ++b) EXPECT_FALSE(recordOf("F").slot(m, b).hasCall());
  // 432 MHz goes to 2 m OTHER whatever its mode.
  saveAndUpdate({"F5DD", "20240115", "432.100", "CW", "F"});
  EXPECT_EQ(recordOf("F").slot(3, 11).get(slot::callsign), "F5DD");

  // The removal takes out only the slot of that QSO, and only while it holds it.
  const Q first{"G4AA", "20240110", "7.010", "CW", "G"};
  saveAndUpdate(first);
  saveAndUpdate({"G4AA", "20240110", "14.010", "SSB", "G"});
  DXCCREMOVEQSO(first.with(qso::qsoDate, "20240109").record());  // another date: not this slot's QSO
  EXPECT_EQ(recordOf("G").slot(2, 3).get(slot::callsign), "G4AA");
  DXCCREMOVEQSO(first.record());
  EXPECT_FALSE(recordOf("G").slot(2, 3).hasCall());
  EXPECT_EQ(recordOf("G").slot(1, 5).get(slot::callsign), "G4AA");
  // A key the file does not hold changes nothing at all.
  const std::string before = readFile(awardPath(".DXC"));
  Q other = first;
  for (const char* key : {"QQQ", "!", ""}) {
    other.dxcc = key;
    DXCCREMOVEQSO(other.record());
  }
  EXPECT_EQ(readFile(awardPath(".DXC")), before);
}

TEST_F(Dxcc, AutomaticUpdateOverAFixtureLogbook) {
  shell::settings.DxccSkip = 0;  // skip the choices
  writeLog("AUTO", std::vector<Q>{
                       {"DL1AA", "20240101", "14.025", "CW", "DL"},                   // 1 W
                       {"DL1BB", "20240102", "14.025", "CW", "DL", "Y", "C"},         // 2 C beats W
                       {"DL1CC", "20240103", "14.025", "CW", "DL", "Y", "M"},         // 3 C stays
                       {"DL1DD", "20240104", "14.025", "CW", "DL", "-", "Y"},         // 4 "-": skipped
                       {"DL1EE", "20240105", "7.025", "CW", "DL", "Y", "Y", "N", true},  // 5 deleted
                       {"F5AA", "20240105", "7.025", "SSB", ""},                       // 6 blank key
                       {"F5BB", "20240106", "3.525", "CW", "ZZZ", "N", "N", "Y"},      // 7 unknown key, LoTW
                       {"G4AA", "20240107", "432.100", "SSB", "G"},                    // 8 2 m OTHER
                       {"G4BB", "20240108", "5.300", "SSB", "G"},                      // 9 no band
                   });
  open("AUTO");
  prompts.messages.clear();
  prompts.messageTitles.clear();
  DXCCAUTOUPDATE();
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL1BB");
  EXPECT_EQ(recordOf("DL").slot(2, 5).letter(), 'C');
  EXPECT_FALSE(recordOf("DL").slot(2, 3).hasCall());
  EXPECT_EQ(recordOf("F").slot(1, 3).get(slot::callsign), "F5AA");
  EXPECT_EQ(recordOf("F").slot(2, 2).get(slot::callsign), "F5BB");
  EXPECT_EQ(recordOf("F").slot(2, 2).letter(), 'A');
  EXPECT_EQ(recordOf("F").slot(2, 2).check(), CHECK_CHAR);
  EXPECT_EQ(recordOf("G").slot(3, 11).get(slot::callsign), "G4AA");
  int filled = 0;
  for (const AwardRecord& r : dxc())
    for (int m = 1; m <= 3; ++m)
      for (int b = 1; b <= 11; ++b) filled += r.slot(m, b).hasCall();
  EXPECT_EQ(filled, 4);
  // The blank key was written back into the logbook; the unknown one stays as it was.
  QsoRecord q6, q7;
  ASSERT_TRUE(readStoredQso(6, q6));
  ASSERT_TRUE(readStoredQso(7, q7));
  EXPECT_EQ(q6.get(qso::dxccPrefix), "F");
  EXPECT_EQ(q6.get(qso::country), "France");
  EXPECT_EQ(q7.get(qso::dxccPrefix), "ZZZ");
  ASSERT_EQ(prompts.messageTitles.size(), 1u);
  EXPECT_EQ(prompts.messageTitles[0], "DXCC Auto Update Done");
  EXPECT_NE(prompts.messages[0].find("New WORKed:\\t 4"), std::string::npos) << prompts.messages[0];
  EXPECT_NE(prompts.messages[0].find("New ARRL/LoTW:\\t 1"), std::string::npos) << prompts.messages[0];
  // The per-QSO update of a later "C" replaces the first.
  screen() = Q{"DL1ZZ", "20240201", "14.025", "CW", "DL", "Y", "C"}.record();
  DXCCUPDATEQSO(logbook::screenQso());
  EXPECT_EQ(recordOf("DL").slot(2, 5).get(slot::callsign), "DL1ZZ");
}

// Every call of the logbook that the library lacks stays in the "NOT in LIBRARY" list of
// the update, one line each, whatever QSOs lie between them.
TEST_F(Dxcc, AutomaticUpdateListsEveryCallTheLibraryLacks) {
  shell::settings.DxccSkip = 0;
  writeLog("UNKNOWN", std::vector<Q>{{"Q1AA", "20240101", "14.025", "CW", ""},
                                     {"F5AA", "20240102", "14.025", "CW", ""},
                                     {"Q2BB", "20240103", "14.025", "CW", ""},
                                     {"G4AA", "20240104", "7.025", "SSB", "G"},
                                     {"0X9ZZ", "20240105", "14.025", "CW", ""}});
  open("UNKNOWN");
  DXCCAUTOUPDATE();
  EXPECT_EQ(TRIM(text(8, 2, 14)), "NOT in LIBRARY");
  EXPECT_EQ(TRIM(text(9, 2, 14)), "Q1AA");
  EXPECT_EQ(TRIM(text(10, 2, 14)), "Q2BB");
  EXPECT_EQ(TRIM(text(11, 2, 14)), "0X9ZZ");
  EXPECT_EQ(TRIM(text(12, 2, 14)), "");
}

// A card received while ours is still pending (QSL SENT "P", RCVD "Y") is a card in hand:
// it enters as "p", counts as QSL'd and holds its slot against a card merely sent.
TEST_F(Dxcc, ACardReceivedWhileOursIsPendingCountsAsQsled) {
  shell::settings.DxccSkip = 0;
  writeLog("PEND", std::vector<Q>{{"KH6PQ", "20240101", "50.150", "USB", "KH6", "P", "Y"}});
  open("PEND");
  DXCCAUTOUPDATE();
  EXPECT_EQ(recordOf("KH6").slot(1, 10).letter(), 'p');
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("New QSLed: \\t 1"), std::string::npos) << prompts.messages[0];
  std::int32_t worked = 0, qsled = 0, checked = 0;
  DXCCCOUNT(worked, qsled, checked);
  EXPECT_EQ(qsled, 1);
  // After a save: a card sent does not push it out, nor does a pending one; "X" does.
  for (const auto& [sent, rcvd, stays] :
       {std::tuple{"Y", "N", true}, std::tuple{"P", "N", true}, std::tuple{"Y", "Y", false}}) {
    saveAndUpdate({"KH6ZZ", "20240301", "50.150", "USB", "KH6", sent, rcvd});
    EXPECT_EQ(recordOf("KH6").slot(1, 10).get(slot::callsign), stays ? "KH6PQ" : "KH6ZZ") << sent << rcvd;
  }
  // The per-QSO update keeps the "p" too.
  saveAndUpdate({"KH6AB", "20240302", "14.200", "SSB", "KH6", "P", "Y"});
  EXPECT_EQ(recordOf("KH6").slot(1, 5).letter(), 'p');
}

// DXCC counts digital voice as phone.
TEST_F(Dxcc, DigitalVoiceQsosTakePhoneSlots) {
  shell::settings.DxccSkip = 0;
  writeLog("DV", std::vector<Q>{{"JA1AA", "20240109", "145.500", "DSTAR", "JA"},
                                {"VK2BB", "20240110", "144.200", "C4FM", "VK"}});
  open("DV");
  DXCCAUTOUPDATE();
  for (const char* key : {"JA", "VK"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(recordOf(key).slot(1, 11).hasCall());
    EXPECT_FALSE(recordOf(key).slot(3, 11).hasCall());
  }
}

TEST_F(Dxcc, EscOnTheSkipQuestionEndsTheUpdateUntouched) {
  writeLog("ESC", std::vector<Q>{{"DL1AA", "20240101", "14.025", "CW", "DL"}});
  open("ESC");
  const std::string before = readFile(awardPath(".DXC"));
  prompts.answers.push_back(Answer::Cancel);
  DXCCAUTOUPDATE();
  EXPECT_EQ(readFile(awardPath(".DXC")), before);
  EXPECT_TRUE(prompts.messages.empty());
}

// An award file that could not be made gets no run that reports nothing new.
TEST_F(Dxcc, AutomaticUpdateWithoutTheAwardFileSaysSo) {
  shell::settings.DxccSkip = 0;
  writeLog("GONE", std::vector<Q>{{"DL1AA", "20240101", "14.025", "CW", "DL", "Y", "C"}});
  open("GONE");
  ASSERT_TRUE(fs::removeFile(awardPath(".DXC")));
  DXCCAUTOUPDATE();
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("no QSO could be entered"), std::string::npos) << prompts.errors[0];
  EXPECT_TRUE(prompts.messages.empty());
}

// A process killed while it updates or rebuilds leaves the old or the new file whole.
TEST_F(Dxcc, KilledDuringUpdatesAndRebuildsLeavesAWholeFile) {
  std::vector<Q> qsos;
  for (int i = 0; i < 3000; ++i)
    qsos.push_back({"DL" + std::to_string(i), "20240101", i % 2 ? "14.025" : "7.010", i % 3 ? "CW" : "SSB", "DL", "Y",
                    i % 5 ? "N" : "Y"});
  writeLog("KILL", qsos);
  open("KILL");
  const std::string empty = readFile(awardPath(".DXC"));
  DXCCAUTOUPDATE();
  const std::string full = readFile(awardPath(".DXC"));
  ASSERT_NE(empty, full);
  writeFile(awardPath(".DXC"), empty);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int round = 0;; ++round) {
      if (round % 2) DXCCREBUILD();
      else DXCCAUTOUPDATE();
      if (!fs::writeAtomic(awardPath(".DXC"), empty)) _exit(2);
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string after = readFile(awardPath(".DXC"));
  EXPECT_TRUE(after == empty || after == full) << after.size();
}

// A process killed while the automatic update writes entity keys back into a logbook that
// has none leaves the logbook whole and every QSO either with its key or as it was; a
// second run completes it, as one uninterrupted run would have.
TEST_F(Dxcc, KilledWhileWritingKeysBackLeavesEachQsoWholeAndASecondRunCompletes) {
  shell::settings.DxccSkip = 0;
  static const char* const CALLS[] = {"F5", "G4", "ON4", "PA3", "OH2", "SM5", "EA5", "HA5", "SP9", "DL1"};
  std::vector<Q> qsos;
  for (int i = 0; i < 12'000; ++i)
    qsos.push_back({std::string(CALLS[i % 10]) + static_cast<char>('A' + i % 26) + static_cast<char>('A' + i / 26 % 26),
                    "20240101", i % 2 ? "14.025" : "7.010", i % 3 ? "CW" : "SSB", "", "Y", i % 5 ? "N" : "Y"});
  // What one run makes of the logbook, on a copy.
  writeLog("FULL", qsos);
  open("FULL");
  DXCCAUTOUPDATE();
  const std::vector<QsoRecord> full = readRecords<QsoRecord>(logs() + "FULL.LOG");
  const std::string fullAward = readFile(awardPath(".DXC"));
  ASSERT_EQ(full.size(), qsos.size());
  // DL is shared by two entities: without a logged country and without questions its
  // QSOs stay without a key.
  for (const QsoRecord& q : full)
    ASSERT_EQ(q.get(qso::dxccPrefix).empty(), q.get(qso::callsign).starts_with("DL")) << q.get(qso::callsign);

  writeLog("KILL", qsos);
  const std::vector<QsoRecord> before = readRecords<QsoRecord>(logs() + "KILL.LOG");
  CLOSEALLFILES();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    open("KILL");
    DXCCAUTOUPDATE();
    _exit(0);
  }
  // Killed once the first QSOs hold their keys.
  const std::string path = logs() + "KILL.LOG";
  const auto firstKey = [&] {
    char key = ' ';
    std::ifstream in(path, std::ios::binary);
    in.seekg(qso::LAYOUT[qso::dxccPrefix].offset);
    in.read(&key, 1);
    return key;
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline && firstKey() != 'F')
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the update ended before it was killed";

  EXPECT_EQ(readFile(path).size(), qsos.size() * QsoRecord::SIZE);
  open("KILL");
  const std::vector<QsoRecord> after = readRecords<QsoRecord>(path);
  ASSERT_EQ(after.size(), qsos.size());
  std::size_t keyed = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_TRUE(after[i] == before[i] || after[i] == full[i]) << "QSO " << i + 1 << ": " << after[i].write();
    keyed += after[i] == full[i];
  }
  EXPECT_GT(keyed, 0u);
  EXPECT_LT(keyed, after.size());

  DXCCAUTOUPDATE();
  EXPECT_EQ(readRecords<QsoRecord>(path), full);
  EXPECT_EQ(readFile(awardPath(".DXC")), fullAward);
  EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace zol::awards::testing
