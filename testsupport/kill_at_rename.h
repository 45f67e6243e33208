// A process killed at the very moment after one of its renames (or removals), as a power cut or the
// OOM killer could end it there: for a child process of a test (fork), which the test
// then finds in the state that moment leaves.
#pragma once

#include <functional>
#include <string>

namespace zol::testing {

// The process kills itself (SIGKILL) right after its next rename of a file onto a path
// that ends in `suffix` has been made (rename, renameat2). An empty suffix disarms.
void killAfterRenameOnto(const std::string& suffix);

// Runs `work` in a child process armed so (it ends there when `work` returns); true when
// the child was killed, false when it ended on its own.
bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work);

// The same for the removal of a file whose path ends in `suffix` (unlink).
bool killedAfterRemovalOf(const std::string& suffix, const std::function<void()>& work);

}  // namespace zol::testing
