#include "common/shellsound.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "common/console_kit.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "platform/codepage/codepage.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/sound/sound.h"
#include "platform/spawn/spawn.h"

namespace zol {

namespace {

// A bell stands for one sound: alerts that come faster than this (a burst of spots) ring
// it once.
constexpr auto BELL_GAP = std::chrono::milliseconds(500);

struct SoundState {
  bool rung = false;
  std::chrono::steady_clock::time_point rungAt;
};

SoundState& sounds() {
  static SoundState s;
  return s;
}

void bell() {
  SoundState& s = sounds();
  const auto now = std::chrono::steady_clock::now();
  if (s.rung && now - s.rungAt < BELL_GAP) return;
  s.rung = true;
  s.rungAt = now;
  if (console::hasInstalledConsole()) console::current().beep();
}

struct Awaited {
  std::function<std::optional<std::string>()> answer;
  std::string title;
  int style = mb::ICONINFORMATION;
};

std::vector<Awaited>& awaited() {
  static std::vector<Awaited> list;
  return list;
}

// Why the desktop did not show the file, and where it is kept.
std::string notShown(const spawn::DesktopOpen& opened, const std::string& path, const std::string& what) {
  using Outcome = spawn::DesktopOpen::Outcome;
  std::string why;
  switch (opened.outcome) {
    case Outcome::Shown:
    case Outcome::Pending: return {};
    case Outcome::NoOpener: why = "The " + what + " cannot be shown: " + spawn::NO_VIEWER_WORDS + "."; break;
    case Outcome::NotStarted: why = "The viewer could not be started: " + opened.error; break;
    case Outcome::NotShown:
      why = "No viewer of the desktop could show the " + what + " (xdg-open ended with " +
            std::to_string(opened.exitStatus) + ").";
      break;
  }
  return why + "\\nIt is kept as " + path;
}

}  // namespace

std::string PFINDEXECUTABLE(const std::string& program) {
  if (program.find('/') == std::string::npos) {
    const std::string beside = spawn::findExecutable(spawn::executableFolder() + program);
    if (!beside.empty()) return beside;
  }
  return spawn::findExecutable(program);
}

int PSHELLTOAPP(const std::string& program, const std::vector<std::string>& args, int, std::string* error) {
  const std::string path = PFINDEXECUTABLE(program);
  if (path.empty()) {
    if (error) *error = "program not found: " + program;
    return -1;
  }
  const bool terminal = console::hasInstalledConsole();
  if (terminal) {
    // The program takes the whole terminal: a splash box that says why the screen is gone
    // and when it comes back is shown on the plain terminal, above that program's output.
    std::string note;
    for (const std::string& line : SplashBoxLines()) note += "  " + codepage::toUtf8(line) + "\n";
    console::current().backend().stop();
    if (!note.empty()) console::current().backend().showWhileStopped("\n" + note + "\n");
  }
  spawn::Child child;
  spawn::Result result = spawn::start(path, args, {}, child);
  // Asked to end meanwhile (a termination signal, the terminal gone): the program on the
  // terminal is asked too, and ends as its own exit does before this one goes on ending.
  bool told = false;
  if (result.started) result.exitStatus = child.wait([&] {
    if (told || !console::current().shutdownRequested()) return;
    told = true;
    child.terminate();
  });
  if (terminal) {
    console::Console& c = console::current();
    c.backend().start();
    c.setShownPage(c.shownPage());  // everything is shown again
    c.flushInput();
  }
  if (!result.started) {
    if (error) *error = result.error;
    return -1;
  }
  return result.exitStatus;
}

bool PSHELLEXECUTE(const std::string& program, const std::vector<std::string>& args) {
  const std::string path = PFINDEXECUTABLE(program);
  return !path.empty() && spawn::run(path, args, false).started;
}

bool showOnDesktop(const std::string& path, const std::string& what, const std::string& title) {
  auto opening = std::make_shared<spawn::DesktopOpening>();
  const spawn::DesktopOpen opened = spawn::startDesktopOpen(path, *opening);
  if (opened.outcome == spawn::DesktopOpen::Outcome::Pending) {
    tellWhenAnswered(
        [opening, path, what]() -> std::optional<std::string> {
          const std::optional<spawn::DesktopOpen> known = opening->outcome();
          if (!known) return std::nullopt;
          return notShown(*known, path, what);
        },
        title);
    return true;
  }
  prompt::message(notShown(opened, path, what), mb::ICONINFORMATION, title);
  return false;
}

void tellWhenAnswered(std::function<std::optional<std::string>()> answer, const std::string& title, int style) {
  awaited().push_back(Awaited{std::move(answer), title, style});
}

void tellWhenDone(std::function<std::string()> work, const std::string& title, int style) {
  auto done = std::make_shared<std::future<std::string>>(std::async(std::launch::async, std::move(work)));
  tellWhenAnswered(
      [done]() -> std::optional<std::string> {
        if (done->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
        return done->get();
      },
      title, style);
}

void tellWhatOpened() {
  std::vector<Awaited>& list = awaited();
  for (std::size_t i = 0; i < list.size();) {
    const std::optional<std::string> answer = list[i].answer();
    if (!answer) {
      ++i;
      continue;
    }
    // Taken off the list before its box: the box waits for a key, and the list may grow.
    const std::string title = list[i].title;
    const int style = list[i].style;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (!answer->empty()) {
      // Asked from the tick, the box waits once the tick has returned, so that the clock,
      // the rig poll and the link go on beside it.
      AfterTimer([text = *answer, title, style] { prompt::message(text, style, title); });
      return;
    }
  }
}

void forgetOpened() { awaited().clear(); }

void editInTextEditor(const std::string& path, const std::string& closing, const std::string& what) {
  const std::vector<std::string> words = spawn::textEditor();
  if (words == std::vector<std::string>{"xdg-open"}) {
    (void)showOnDesktop(path, what, VIEWER_BOX_TITLE);  // told where it is when not shown
    return;
  }
  const std::string program = words.front();
  std::vector<std::string> args(words.begin() + 1, words.end());
  args.push_back(path);

  CursorOff();
  SplashBoxShow(0, 0, 0x7FFF, 0x7FFF, "Win-ZOL* SHELL IN PROGRESS.", "Win-ZOL* will be QRV again once",
                "you close the " + closing + ".");
  std::string error;
  const int status = PSHELLTOAPP(program, args, 1, &error);
  SplashBoxHide();
  CursorOn();
  ConsoleFlushInput();
  MOUSEARROW();
  if (status < 0)
    prompt::error("The text editor " + program + " could not be started.\\n" + error + "\\nThe " + what + " is " + path);
  else if (status > 0)
    prompt::error("The text editor " + program + " ended with " + std::to_string(status) + ".\\nThe " + what + " is " +
                  path);
}

Heard PLAYWAV(const std::string& path, int soundsOn) {
  if (!soundsOn) return Heard::Nothing;
  const std::string file = fs::resolve(path);
  // The same alert again while it sounds (a spot after a spot) lets it play on.
  if (sound::playing(sound::Channel::Alert) == file) return Heard::Sound;
  if (fs::isFile(file) && sound::play(file, nullptr, sound::Channel::Alert)) return Heard::Sound;
  bell();
  return Heard::Bell;
}

void resetSounds() {
  sound::stopPlaying(sound::Channel::Alert);
  sounds() = SoundState{};
}

}  // namespace zol
