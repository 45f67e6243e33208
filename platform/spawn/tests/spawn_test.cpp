#include "platform/spawn/spawn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace zol::spawn {
namespace {

TEST(Spawn, RunsWithArgumentVectorAndReportsExitStatus) {
  // The arguments reach the program as they are: no shell takes the ";" or "$" apart.
  const auto r = run("sh", {"-c", "test \"$1\" = 'a; b $HOME' && exit 7", "sh", "a; b $HOME"}, true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitStatus, 7);
}

TEST(Spawn, MissingProgramIsNotStarted) {
  const auto r = run("/nonexistent/FILE-ZOL", {}, true);
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(run("no-such-program-zol-xyz", {}, true).started);
}

TEST(Spawn, FindsProgramsOnPathAndByPath) {
  EXPECT_FALSE(findExecutable("sh").empty());
  EXPECT_EQ(findExecutable("/bin/sh"), "/bin/sh");
  EXPECT_TRUE(findExecutable("/etc/passwd").empty());  // not executable
  EXPECT_FALSE(executableFolder().empty());
}

// A program left to run on its own neither reads the caller's terminal nor writes to it.
TEST(Spawn, AProgramLeftToRunHasNoTerminal) {
  const std::string file = "/tmp/zol-spawn-" + std::to_string(::getpid());
  std::remove(file.c_str());
  const auto r = run("sh", {"-c", "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); echo \"$fds\" > \"$1.part\"; "
                            "mv \"$1.part\" \"$1\"", "sh", file},
                     false);
  ASSERT_TRUE(r.started) << r.error;
  std::string seen;
  for (int i = 0; i < 100 && seen.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(file);
    seen.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(file.c_str());
  EXPECT_EQ(seen, "/dev/null\n/dev/null\n/dev/null\n");
}

TEST(Spawn, AChildRunsInItsFolderAndIsWaitedForLater) {
  Child child;
  const auto r = start("sh", {"-c", "sleep 0.2; test \"$(pwd)\" = /tmp && exit 3"}, "/tmp", child);
  ASSERT_TRUE(r.started) << r.error;
  int idles = 0;
  EXPECT_EQ(child.wait([&] { ++idles; }), 3);
  EXPECT_GT(idles, 0);  // the caller kept going while it ran
  EXPECT_FALSE(child.started());

  Child missing;
  EXPECT_FALSE(start("sh", {"-c", "exit 0"}, "/nonexistent-folder", missing).started);
  EXPECT_EQ(missing.wait(), -1);
}

// The zombie children of this process, by pid.
std::vector<int> zombieChildren() {
  std::vector<int> zombies;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;  // not a process
    std::ifstream in(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state == 'Z' && ppid == ::getpid())
      zombies.push_back(std::atoi(name.c_str()));
  }
  return zombies;
}

// A program nobody waits for, started on its own or dropped as a child, is collected as
// soon as it ends: no zombie stays behind until the next program is started.
TEST(Spawn, ProgramsNobodyWaitsForLeaveNoZombie) {
  ASSERT_TRUE(run("sh", {"-c", "exit 0"}, false).started);
  {
    Child dropped;
    ASSERT_TRUE(start("sh", {"-c", "exit 4"}, "", dropped).started);
  }
  Child timed;
  ASSERT_TRUE(start("sh", {"-c", "sleep 0.3; exit 5"}, "", timed, true).started);
  EXPECT_EQ(timed.waitFor(20), std::nullopt);  // still running
  EXPECT_EQ(timed.waitFor(5000), 5);
  std::vector<int> zombies = zombieChildren();
  for (int i = 0; i < 100 && !zombies.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    zombies = zombieChildren();
  }
  EXPECT_TRUE(zombies.empty()) << zombies.size() << " zombies";
}

// A file handed to the desktop's opener is left to it: the call returns at once, and the
// opener's answer is learnt later without a wait: an error within the grace time, a good
// end, or one still at work when the grace time is over (it found a viewer).
TEST(Spawn, ADesktopOpenReturnsAtOnceAndIsAnsweredLater) {
  using Outcome = DesktopOpen::Outcome;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zol_open_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir.string() + ":" + saved).c_str(), 1);
  const struct Case {
    const char* script;
    Outcome outcome;
    int exitStatus;
  } cases[] = {{"sleep 1; exit 3", Outcome::NotShown, 3}, {"sleep 1", Outcome::Shown, -1}, {"sleep 30", Outcome::Shown, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
    ::chmod((dir / "xdg-open").c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    DesktopOpening opening;
    EXPECT_EQ(startDesktopOpen("/tmp/PRINT.pdf", opening, 2000).outcome, Outcome::Pending);
    EXPECT_FALSE(opening.outcome());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    std::optional<DesktopOpen> known;
    while (!(known = opening.outcome()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->outcome, c.outcome);
    EXPECT_EQ(known->exitStatus, c.exitStatus);
  }
  // Without an opener that is known at once.
  std::filesystem::remove(dir / "xdg-open");
  ::setenv("PATH", dir.c_str(), 1);
  DesktopOpening opening;
  EXPECT_EQ(startDesktopOpen("/tmp/PRINT.pdf", opening).outcome, Outcome::NoOpener);
  EXPECT_EQ(opening.outcome()->outcome, Outcome::NoOpener);
  ::setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
}

TEST(Spawn, TextEditorFromTheEnvironment) {
  const char* visual = std::getenv("VISUAL");
  const char* editor = std::getenv("EDITOR");
  const std::string oldVisual = visual ? visual : "", oldEditor = editor ? editor : "";
  ::setenv("VISUAL", "", 1);
  ::setenv("EDITOR", "emacs  -nw", 1);
  EXPECT_EQ(textEditor(), (std::vector<std::string>{"emacs", "-nw"}));
  ::setenv("VISUAL", "gedit", 1);
  EXPECT_EQ(textEditor(), std::vector<std::string>{"gedit"});
  ::unsetenv("VISUAL");
  ::unsetenv("EDITOR");
  EXPECT_EQ(textEditor(), std::vector<std::string>{"xdg-open"});
  if (visual) ::setenv("VISUAL", oldVisual.c_str(), 1);
  if (editor) ::setenv("EDITOR", oldEditor.c_str(), 1);
}

}  // namespace
}  // namespace zol::spawn
