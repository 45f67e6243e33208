// A pass over the logbook writes the QSOs it changes back in blocks and flushes once; a
// pass killed in the middle leaves every QSO as it was or as the pass made it, and the
// next opening completes a QSO that the system had written only up to a page boundary.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logbook/tests/logfiles_fixture.h"
#include "logbook/writeback.h"

namespace zol::logbook::testing {
namespace {

class WriteBack : public LogfilesTest {
 protected:
  static QsoRecord numbered(int n) { return makeQso("T" + std::to_string(n)); }
  static QsoRecord keyed(const QsoRecord& q) {
    QsoRecord k = q;
    k.set(qso::dxccPrefix, "DL");
    k.set(qso::country, "Fed. Rep. of Germany");
    return k;
  }
  std::vector<QsoRecord> logbookOf(int count) {
    std::vector<QsoRecord> qsos;
    for (int n = 1; n <= count; ++n) qsos.push_back(numbered(n));
    return qsos;
  }
  std::string journal() const { return logs + "WB.L_J"; }
  // The byte offset of field `f` of QSO n in the file.
  static std::int64_t offsetOf(int n, qso::Field f) {
    return static_cast<std::int64_t>(n - 1) * QsoRecord::SIZE + qso::LAYOUT[f].offset;
  }
};

TEST_F(WriteBack, ChangedQsosReachTheLogbookInBlocks) {
  const int count = static_cast<int>(QsoWriteBack::BLOCK_RECORDS) * 2 + 100;
  writeLog("WB", logbookOf(count));
  open("WB");
  std::vector<QsoRecord> expected = readLog("WB");
  {
    QsoWriteBack writer;
    for (int n = 2; n <= count; n += 2) {
      ASSERT_TRUE(writer.put(n, keyed(numbered(n))));
      expected[static_cast<std::size_t>(n - 1)] = keyed(numbered(n));
    }
    // A QSO staged again replaces its first version; one staged out of order finds its
    // place; one staged unchanged is left as it is.
    QsoRecord again = keyed(numbered(count));
    again.set(qso::country, "Germany");
    ASSERT_TRUE(writer.put(count, again));
    expected.back() = again;
    ASSERT_TRUE(writer.put(1, keyed(numbered(1))));
    expected[0] = keyed(numbered(1));
    ASSERT_TRUE(writer.put(3, numbered(3)));
    EXPECT_EQ(writer.staged(count)->get(qso::country), "Germany");
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(writer.written(), count / 2 + 1);
  }
  EXPECT_EQ(readLog("WB"), expected);
  EXPECT_FALSE(exists(journal()));
  // A QSO beyond the logbook's end is refused, and nothing after it is written.
  QsoWriteBack past;
  ASSERT_TRUE(past.put(count + 1, numbered(1)));
  EXPECT_FALSE(past.finish());
  EXPECT_NE(past.lastError().find("is not in the logbook"), std::string::npos) << past.lastError();
  EXPECT_EQ(readLog("WB"), expected);
}

// The system hands a write to the file page by page and may stop at a page boundary:
// QSO 155's entity key starts 88 bytes into the record, right at the end of the file's
// eleventh page (154 x 292 + 88 = 11 x 4096); QSOs 169 and 183 have their country fields
// across the next two boundaries. The pass is killed after the journal of its block; then
// the cut the system may make is laid on QSO 155 by hand, and QSO 169 is changed by
// someone else meanwhile. The next opening completes 155 and 183 from the journal and
// leaves 169 alone.
TEST_F(WriteBack, TheNextOpeningCompletesAQsoCutAtAPageBoundary) {
  const int count = 200;
  writeLog("WB", logbookOf(count));
  const std::string before = readFile(logs + "WB.LOG");
  CLOSEALLFILES();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    writeBackCheckpoint = [] { raise(SIGKILL); };
    open("WB");
    QsoWriteBack writer;
    for (int n = 1; n <= count; ++n)
      if (!writer.put(n, keyed(numbered(n)))) _exit(2);
    (void)writer.finish();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_TRUE(exists(journal()));
  EXPECT_EQ(readFile(logs + "WB.LOG"), before);

  std::string cut = before;
  cut[static_cast<std::size_t>(offsetOf(155, qso::dxccPrefix))] = 'D';  // up to the boundary
  ASSERT_EQ((offsetOf(155, qso::dxccPrefix) + 1) % 4096, 0);
  const std::size_t foreign = static_cast<std::size_t>(offsetOf(169, qso::country));
  cut.replace(foreign, 7, "ELSEWHE");
  writeFile(logs + "WB.LOG", cut);

  open("WB");
  const auto disk = readLog("WB");
  EXPECT_EQ(disk[154], keyed(numbered(155)));
  EXPECT_EQ(disk[182], keyed(numbered(183)));
  EXPECT_EQ(disk[168].get(qso::country), "ELSEWHE");
  // QSOs whose changes lie on one page were not in the journal: as they were.
  EXPECT_EQ(disk[0], numbered(1));
  EXPECT_FALSE(exists(journal()));
  EXPECT_TRUE(errors.empty());
}

// A journal that was itself cut short stands for a block not begun: it goes, and the
// logbook stays as it is.
TEST_F(WriteBack, AJournalCutShortChangesNothing) {
  writeLog("WB", logbookOf(200));
  const std::string before = readFile(logs + "WB.LOG");
  open("WB");
  std::string text;
  {
    writeBackCheckpoint = [&] { text = readFile(journal()); };
    QsoWriteBack writer;
    for (int n = 1; n <= 200; ++n) ASSERT_TRUE(writer.put(n, keyed(numbered(n))));
    ASSERT_TRUE(writer.finish());
    writeBackCheckpoint = nullptr;
  }
  ASSERT_FALSE(text.empty());
  CLOSEALLFILES();
  for (const std::size_t keep : {text.size() - 1, text.size() / 2, std::size_t{0}}) {
    writeFile(logs + "WB.LOG", before);
    writeFile(journal(), text.substr(0, keep));
    open("WB");
    EXPECT_EQ(readFile(logs + "WB.LOG"), before) << keep;
    EXPECT_FALSE(exists(journal())) << keep;
    CLOSEALLFILES();
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace zol::logbook::testing
