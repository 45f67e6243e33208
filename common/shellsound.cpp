#include "common/shellsound.h"

#include "platform/console/console.h"
#include "platform/spawn/spawn.h"

namespace zol {

namespace {

std::function<bool(const std::string&)>& soundPlayer() {
  static std::function<bool(const std::string&)> player;
  return player;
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
  if (terminal) console::current().backend().stop();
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

bool PLAYWAV(const std::string& path, int soundsOn) {
  if (!soundsOn || !soundPlayer()) return false;
  return soundPlayer()(path);
}

void setSoundPlayer(std::function<bool(const std::string& path)> player) { soundPlayer() = std::move(player); }

}  // namespace zol
