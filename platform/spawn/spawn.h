// Starting other programs: always with an argument vector (never a command string for a
// shell), either waiting for them to end or leaving them to run.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zol::spawn {

struct Result {
  bool started = false;  // the program could be started
  int exitStatus = -1;   // its exit status when it was waited for and ended normally
  std::string error;     // why it could not be started, in plain words
};

// Starts `program` with the arguments (argv[0] is the program itself). A program name
// without "/" is searched on PATH. With `wait` the call returns when the program has
// ended; otherwise at once, and the program is left to run on its own, its input and
// output away from the caller's terminal (/dev/null). Every program started is collected
// when it ends, also one nobody waits for: none stays behind as a zombie.
Result run(const std::string& program, const std::vector<std::string>& args, bool wait);

// The full path of an executable program: a name with "/" as it stands when it can be
// executed, a bare name searched on PATH; empty when there is none.
std::string findExecutable(const std::string& program);

// The folder of the running program's executable file, with a trailing "/"; empty when
// it cannot be told.
std::string executableFolder();

// A program started to run beside the caller, which may wait for it later. A child that
// is dropped without waiting is left to run and collected once it has ended.
class Child {
 public:
  Child() = default;
  ~Child();
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits until the program has ended; `idle` (when given) is called every 50 ms
  // meanwhile. The exit status, or -1 when it was ended by a signal or not started.
  int wait(const std::function<void()>& idle = {});
  // Waits at most `ms` milliseconds: the exit status (-1 after a signal) when the program
  // ended meanwhile, nothing when it still runs (it may be waited for again).
  std::optional<int> waitFor(int ms);
  // Asks the program to end (SIGTERM), as the caller is ending itself.
  void terminate();

 private:
  // One look at the program (waiting for its end when `block`): false once it has ended
  // (its status kept) or cannot be waited for, true while it runs.
  bool stillRunning(bool block);
  friend Result start(const std::string&, const std::vector<std::string>&, const std::string&, Child&, bool);
  int pid_ = -1;
  int status_ = -1;
};

// Starts `program` with the arguments (as run() does) in `workingFolder` (the caller's
// when empty) without waiting; `child` then stands for it. A `detached` program has its
// input and output away from the caller's terminal, as run() leaves one.
Result start(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
             Child& child, bool detached = false);

// What became of a file handed to the desktop's opener (xdg-open), which passes it to
// the viewer for its kind and ends, or ends with an error where there is none.
struct DesktopOpen {
  // Pending: the opener was started and has not answered yet (startDesktopOpen).
  enum class Outcome { Shown, NoOpener, NotStarted, NotShown, Pending };
  Outcome outcome = Outcome::NotStarted;
  int exitStatus = -1;  // NotShown: how the opener ended
  std::string error;    // NotStarted: why, in plain words
};
// How long the opener is given to say that it could not show a file: one still at work
// by then has found a viewer (some openers stay until the viewer is closed).
constexpr int DESKTOP_OPEN_GRACE_MS = 3000;
// A file handed to the opener and left to it: the caller goes on at once and asks again
// later (from its tick) what became of it.
class DesktopOpening {
 public:
  // Nothing while the opener is still undecided; then, for good: NotShown with its exit
  // status when it ended with an error within the grace time, else Shown. Never waits.
  std::optional<DesktopOpen> outcome();

 private:
  friend DesktopOpen startDesktopOpen(const std::string&, DesktopOpening&, int);
  Child opener_;
  std::chrono::steady_clock::time_point until_{};
  std::optional<DesktopOpen> known_;
};
// Hands `path` to xdg-open without waiting: a missing opener or one that cannot be started
// is told at once (NoOpener, NotStarted); otherwise the outcome is Pending and `opening`
// tells the rest later.
DesktopOpen startDesktopOpen(const std::string& path, DesktopOpening& opening, int graceMs = DESKTOP_OPEN_GRACE_MS);
// Hands `path` to xdg-open and waits at most `graceMs` for its answer, for a caller with
// no input loop to keep going (the help library, the windowed programs).
DesktopOpen openWithDesktop(const std::string& path, int graceMs = DESKTOP_OPEN_GRACE_MS);
// The words that tell a missing opener.
inline constexpr const char* NO_VIEWER_WORDS = "there is no viewer (xdg-open, of the package xdg-utils)";

// The operator's text editor as an argument vector: $VISUAL, else $EDITOR (each split at
// blanks, never given to a shell), else the desktop's opener (xdg-open).
std::vector<std::string> textEditor();

}  // namespace zol::spawn
