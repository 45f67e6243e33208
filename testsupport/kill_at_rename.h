// A process killed at the very moment after one of its renames (or links, removals, trash
// entries written), as a power cut or the OOM killer could end it there: for a child
// process of a test (fork), which the test then finds in the state that moment leaves.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zol::testing {

// The process kills itself (SIGKILL) right after its next rename of a file onto a path
// that ends in `suffix` has been made (rename, renameat2, or link: a second name is where
// a file system without a rename that refuses to replace makes one). An empty suffix
// disarms.
void killAfterRenameOnto(const std::string& suffix);

// Runs `work` in a child process armed so (it ends there when `work` returns); true when
// the child was killed, false when it ended on its own.
bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work);

// The same for the removal of a file whose path ends in `suffix` (unlink).
bool killedAfterRemovalOf(const std::string& suffix, const std::function<void()>& work);

// A step that a process takes on the files: a rename made (from `from` onto `path`), a
// second name made (`path` for the file `from`, link), a removal made (of `path`), or
// the information file of an entry of the desktop's trash written (`path`, a name ending
// in ".trashinfo", closed after it was written). For the steps listed by fileStepsOf that put a file at `path`, the bytes it
// holds then, when it is a regular file.
struct FileStep {
  enum class Kind { Rename, Link, Removal, Written };
  Kind kind = Kind::Rename;
  std::string from, path;
  std::optional<std::string> placed;
};
std::string describe(const FileStep& step);

// The steps on files under `folder` (a path with a trailing "/") that `work` takes, in
// the order taken (a rename or link counts when either of its paths is under `folder`);
// `work` runs in a child process, so that nothing of it stays in this one.
std::vector<FileStep> fileStepsOf(const std::string& folder, const std::function<void()>& work);

// Runs `work` in a child process that kills itself right after its step `n` (1-based) of
// those fileStepsOf lists. True when the child was killed there, false when it ended on
// its own; `last`, when given, receives the step it took last.
bool killedAfterStep(const std::string& folder, std::size_t n, const std::function<void()>& work,
                     FileStep* last = nullptr);

}  // namespace zol::testing
