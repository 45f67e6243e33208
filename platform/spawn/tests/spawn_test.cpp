#include "platform/spawn/spawn.h"

#include <gtest/gtest.h>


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

}  // namespace
}  // namespace zol::spawn
