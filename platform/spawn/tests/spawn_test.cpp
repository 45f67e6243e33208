#include "platform/spawn/spawn.h"

#include <gtest/gtest.h>

#include <cstdlib>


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
