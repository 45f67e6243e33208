// A program whose exit routine never returns (a wait on something that cannot come, outside
// the console) is still ended by the next hang-up or termination signal, once the shutdown
// has had its time; a second signal that comes at once, as a closed terminal sends them,
// leaves the exit routine to finish.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/console/headless.h"

using namespace zol::console;

namespace {

// Runs a program in a child process whose exit routine blocks for ever; the child's id.
pid_t startStuckProgram() {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  install(std::make_unique<HeadlessBackend>());
  installSignalHandlers();
  current().setShutdownHandler([](ShutdownReason) {
    for (;;) ::pause();  // a join, a read or a lock that never comes back
  });
  for (;;) current().poll(UNTIL_INPUT);
}

// The child's exit status, or -1 when it still runs after `ms`.
int statusWithin(pid_t pid, int ms) {
  for (int waited = 0; waited <= ms; waited += 10) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

struct LateSignal {
  const char* name;
  int first, second;
};

std::ostream& operator<<(std::ostream& out, const LateSignal& c) { return out << c.name; }

class StuckExitRoutine : public ::testing::TestWithParam<LateSignal> {};

TEST_P(StuckExitRoutine, ASignalLongAfterTheShutdownBeganEndsTheProgram) {
  const LateSignal& c = GetParam();
  const pid_t pid = startStuckProgram();
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its handlers in place
  ASSERT_EQ(::kill(pid, c.first), 0);
  // A second signal right behind the first lets the exit routine go on.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(::kill(pid, c.second), 0);
  EXPECT_EQ(statusWithin(pid, 300), -1) << "ended while its exit routine had its time";
  std::this_thread::sleep_for(std::chrono::milliseconds(LATE_SIGNAL_MS));
  ASSERT_EQ(::kill(pid, c.second), 0);
  const int status = statusWithin(pid, 2000);
  if (status == -1) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(status, 128 + c.second);
}

INSTANTIATE_TEST_SUITE_P(Signals, StuckExitRoutine,
                         ::testing::Values(LateSignal{"TerminateAfterHangup", SIGHUP, SIGTERM},
                                           LateSignal{"HangupAfterHangup", SIGHUP, SIGHUP},
                                           LateSignal{"TerminateAfterTerminate", SIGTERM, SIGTERM},
                                           LateSignal{"InterruptAfterTerminate", SIGTERM, SIGINT}),
                         [](const ::testing::TestParamInfo<LateSignal>& info) { return std::string(info.param.name); });

}  // namespace
