// A process killed in the middle of a run of saves leaves a logbook of whole records:
// every QSO whose save had returned is there, the one being written is there whole or
// not at all.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "logbook/tests/logfiles_fixture.h"

namespace zol::logbook::testing {
namespace {

QsoRecord numbered(int n) {
  QsoRecord q = makeQso("T" + std::to_string(n));
  q.set(qso::name, std::string(25, static_cast<char>('A' + n % 26)));
  q.set(qso::infoField, "QSO number " + std::to_string(n));
  return q;
}

TEST_F(LogfilesTest, KilledDuringSavesLeavesWholeRecords) {
  writeLog("CRASH", {numbered(1)});
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    open("CRASH");
    for (int n = 2;; ++n) {
      screenQso() = numbered(n);
      // Every fifth save rewrites an earlier QSO in place with the same data.
      if (n % 5 == 0) {
        screenQso() = numbered(n / 2);
        if (!SAVEQSO(screenQso(), n / 2)) _exit(2);
        screenQso() = numbered(n);
      }
      if (!SAVEQSO(screenQso(), n)) _exit(3);
      if (write(pipeFds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
  }
  close(pipeFds[1]);
  fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
  int lastSaved = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lastSaved < 200 && std::chrono::steady_clock::now() < deadline) {
    int n = 0;
    while (read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastSaved = n;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  int n = 0;
  while (read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) lastSaved = n;
  close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process ended on its own: " << WEXITSTATUS(status);
  ASSERT_GE(lastSaved, 20);

  const std::string bytes = readFile(logs + "CRASH.LOG");
  EXPECT_EQ(bytes.size() % QsoRecord::SIZE, 0u);
  const auto disk = readLog("CRASH");
  ASSERT_GE(static_cast<int>(disk.size()), lastSaved);
  ASSERT_LE(static_cast<int>(disk.size()), lastSaved + 1);
  for (std::size_t i = 0; i < disk.size(); ++i) EXPECT_EQ(disk[i], numbered(static_cast<int>(i) + 1)) << i + 1;

  open("CRASH");
  EXPECT_EQ(book.QsoCount, static_cast<std::int32_t>(disk.size()));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("T" + std::to_string(lastSaved), 12)), lastSaved);
}

}  // namespace
}  // namespace zol::logbook::testing
