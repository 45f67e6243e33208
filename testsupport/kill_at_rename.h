// A process killed at the very moment after one of its renames (or removals), as a power cut or the
// OOM killer could end it there: for a child process of a test (fork), which the test
// then finds in the state that moment leaves.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zol::testing {

// The process kills itself (SIGKILL) right after its next rename of a file onto a path
// that ends in `suffix` has been made (rename, renameat2). An empty suffix disarms.
void killAfterRenameOnto(const std::string& suffix);

// Runs `work` in a child process armed so (it ends there when `work` returns); true when
// the child was killed, false when it ended on its own.
bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work);

// The same for the removal of a file whose path ends in `suffix` (unlink).
bool killedAfterRemovalOf(const std::string& suffix, const std::function<void()>& work);

// A step that a process takes on the files: a rename made (from `from` onto `path`) or
// a removal made (of `path`). For a rename listed by fileStepsOf, the bytes of the file it
// put in place, when that is a regular file.
struct FileStep {
  bool removal = false;
  std::string from, path;
  std::optional<std::string> placed;
};
std::string describe(const FileStep& step);

// The renames and removals of files under `folder` (a path with a trailing "/") that
// `work` makes, in the order made (a rename counts when either of its paths is under
// `folder`); `work` runs in a child process, so that nothing of it stays in this one.
std::vector<FileStep> fileStepsOf(const std::string& folder, const std::function<void()>& work);

// Runs `work` in a child process that kills itself right after its step `n` (1-based) of
// those fileStepsOf lists. True when the child was killed there, false when it ended on
// its own; `last`, when given, receives the step it took last.
bool killedAfterStep(const std::string& folder, std::size_t n, const std::function<void()>& work,
                     FileStep* last = nullptr);

}  // namespace zol::testing
