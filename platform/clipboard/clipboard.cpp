/*
 * Copies text to up to three places and reads it back. copy always keeps it in a file-scope buffer
 * and tries the desktop clipboard through wl-copy or xclip found on PATH. When a terminal writer
 * is set, it also sends an OSC 52 sequence carrying the text in base64. paste prefers the desktop
 * tool's output and falls back to the buffer. desktop() is evaluated again on every copy and
 * paste, and each tool runs through runTool, which spawns it without a shell, moves data through
 * nonblocking pipes under one deadline and kills tools that overrun.
 */
#include "platform/clipboard/clipboard.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zol::clipboard {

namespace {

// An empty buffer counts as no text for paste.
std::string programBuffer;
TerminalWriter terminalWriter;

// A clipboard tool that does not answer in this time (an X11 owner that hangs, say)
// is given up; the in-program buffer then serves.
constexpr int TOOL_TIMEOUT_MS = 1500;
// Compared with the encoded length: 100000 base64 characters is about 75000 input bytes.
constexpr std::size_t OSC52_LIMIT = 100000;

// An unset variable and one set to "" are treated alike.
bool nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Full path of an executable found on PATH; empty when there is none.
std::string findOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest(path);
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH entry means the current directory, so "/usr/bin::/bin" tries /usr/bin, then
    // ".", then /bin; the first regular, executable match wins.
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + std::string(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// Owns one descriptor. close() is idempotent through -1, and copying is deleted so no descriptor
// is closed twice. Closing early is how the loop below sends EOF and stops polling.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  void close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

struct ToolResult {
  bool ran = false;      // started and ended by itself within the time
  int exitStatus = -1;   // its exit status when it ended normally
  std::string output;    // what it wrote to standard output (when captured)
};

// Runs a tool with an argument vector (never through a shell), feeds `input` to its
// standard input and, when asked, collects its standard output. Standard error goes to
// /dev/null. A tool that outlives the time limit is killed.
ToolResult runTool(const std::vector<std::string>& argv, std::string_view input, bool captureOutput) {
  ToolResult result;
  int inPipe[2] = {-1, -1};
  int outPipe[2] = {-1, -1};
  // O_CLOEXEC keeps these ends out of other spawned processes; dup2 onto 0 and 1 gives the child
  // descriptors without that flag. An early return leaves ran false.
  if (::pipe2(inPipe, O_CLOEXEC) != 0) return result;
  Fd inRead(inPipe[0]), inWrite(inPipe[1]);
  Fd outRead, outWrite;
  if (captureOutput) {
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return result;
    outRead.fd = outPipe[0];
    outWrite.fd = outPipe[1];
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inRead.fd, 0);
  if (captureOutput) posix_spawn_file_actions_adddup2(&actions, outWrite.fd, 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must be a full path, as findOnPath gives.
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return result;
  // The parent drops the child's ends; with outWrite still open here, the read end would never see
  // EOF.
  inRead.close();
  outWrite.close();

  // A tool that dies before it has read its input must not take the program down
  // with SIGPIPE: block it on this thread while writing and drop any that arrived.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

  ::fcntl(inWrite.fd, F_SETFL, ::fcntl(inWrite.fd, F_GETFL) | O_NONBLOCK);
  // With nothing to send, the tool sees EOF at once.
  if (input.empty()) inWrite.close();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TOOL_TIMEOUT_MS);
  auto remainingMs = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(left.count() < 0 ? 0 : left.count());
  };
  std::size_t written = 0;
  bool timedOut = false;
  // The poll set is rebuilt each pass from whichever ends are still open; the loop ends when both
  // are closed or the deadline passes.
  while (inWrite.fd >= 0 || outRead.fd >= 0) {
    pollfd fds[2];
    int n = 0;
    int inIndex = -1, outIndex = -1;
    if (inWrite.fd >= 0) {
      inIndex = n;
      fds[n++] = {inWrite.fd, POLLOUT, 0};
    }
    if (outRead.fd >= 0) {
      outIndex = n;
      fds[n++] = {outRead.fd, POLLIN, 0};
    }
    const int wait = remainingMs();
    if (wait == 0) {
      timedOut = true;
      break;
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(n), wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A poll time-out loops back, and remainingMs then returns 0, setting timedOut.
    if (ready == 0) continue;
    // revents also reports POLLERR and POLLHUP; the write then fails with EPIPE, since SIGPIPE is
    // blocked, and the end is closed.
    if (inIndex >= 0 && fds[inIndex].revents != 0) {
      const ssize_t w = ::write(inWrite.fd, input.data() + written, input.size() - written);
      if (w > 0) written += static_cast<std::size_t>(w);
      if (w < 0 && errno != EAGAIN && errno != EINTR) inWrite.close();
      else if (written >= input.size()) inWrite.close();
    }
    if (outIndex >= 0 && fds[outIndex].revents != 0) {
      char buffer[4096];
      const ssize_t r = ::read(outRead.fd, buffer, sizeof buffer);
      if (r > 0) result.output.append(buffer, static_cast<std::size_t>(r));
      else if (r == 0 || (errno != EAGAIN && errno != EINTR)) outRead.close();
    }
  }
  inWrite.close();
  outRead.close();

  struct timespec zero {};
  // Drains any pending SIGPIPE with a zero wait before the old mask returns, since unblocking
  // would otherwise deliver it.
  while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);

  int status = 0;
  // Polls every 5 ms against the same deadline. A tool still running then is killed and reaped
  // with a blocking wait, leaving no zombie, and ran stays false.
  while (true) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    if (timedOut || remainingMs() == 0) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return result;
    }
    if (done == 0) {
      struct timespec pause {0, 5'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }
  // Death by a signal leaves ran false.
  result.ran = WIFEXITED(status);
  if (result.ran) result.exitStatus = WEXITSTATUS(status);
  return result;
}

struct Tools {
  std::string copy, paste;
};

Tools desktopTools(Desktop which) {
  Tools tools;
  if (which == Desktop::wayland) {
    tools.copy = findOnPath("wl-copy");
    tools.paste = findOnPath("wl-paste");
  } else if (which == Desktop::x11) {
    // X11 uses xclip both ways; Desktop::none leaves both paths empty.
    tools.copy = tools.paste = findOnPath("xclip");
  }
  return tools;
}

// A failure here is returned but copy ignores it, since the buffer still holds the text.
bool desktopCopy(std::string_view text) {
  const Desktop which = desktop();
  const Tools tools = desktopTools(which);
  if (tools.copy.empty()) return false;
  std::vector<std::string> argv;
  if (which == Desktop::wayland) argv = {tools.copy, "--type", "text/plain;charset=utf-8"};
  else argv = {tools.copy, "-selection", "clipboard", "-in"};
  const ToolResult r = runTool(argv, text, false);
  return r.ran && r.exitStatus == 0;
}

std::optional<std::string> desktopPaste() {
  const Desktop which = desktop();
  const Tools tools = desktopTools(which);
  if (tools.paste.empty()) return std::nullopt;
  std::vector<std::string> argv;
  // Empty output counts as no desktop text, so paste falls back to the buffer.
  if (which == Desktop::wayland) argv = {tools.paste, "--no-newline", "--type", "text"};
  else argv = {tools.paste, "-selection", "clipboard", "-out"};
  ToolResult r = runTool(argv, {}, true);
  if (!r.ran || r.exitStatus != 0 || r.output.empty()) return std::nullopt;
  return std::move(r.output);
}

std::string base64(std::string_view data) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters per started group of three: 5 bytes reserve 8.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) | (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  const std::size_t left = data.size() - i;
  // A tail of 1 or 2 bytes is padded with '=': "M" gives "TQ==", "Ma" gives "TWE=".
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += left == 2 ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// A Wayland session with only xclip and DISPLAY set falls through to x11.
Desktop desktop() {
  if (nonEmptyEnv("WAYLAND_DISPLAY") && !findOnPath("wl-copy").empty() && !findOnPath("wl-paste").empty())
    return Desktop::wayland;
  if (nonEmptyEnv("DISPLAY") && !findOnPath("xclip").empty()) return Desktop::x11;
  return Desktop::none;
}

bool copy(std::string_view utf8) {
  // Set first, so paste has a fallback even when the desktop tool and terminal both fail; the
  // result is always true.
  programBuffer.assign(utf8);
  desktopCopy(utf8);
  if (terminalWriter) {
    const std::string sequence = osc52(utf8);
    if (!sequence.empty()) terminalWriter(sequence);
  }
  return true;
}

// The desktop wins over the buffer, so text copied by other programs is seen.
std::optional<std::string> paste() {
  if (auto text = desktopPaste()) return text;
  if (programBuffer.empty()) return std::nullopt;
  return programBuffer;
}

// Runs the paste tool, so it costs a process and up to the time limit.
bool hasText() { return paste().has_value(); }

void setTerminalWriter(TerminalWriter writer) { terminalWriter = std::move(writer); }

std::string osc52(std::string_view utf8) {
  std::string encoded = base64(utf8);
  if (encoded.size() > OSC52_LIMIT) return {};
  // ESC ] 52 ; c ; data BEL, where "c" selects the clipboard.
  return "\x1b]52;c;" + encoded + "\x07";
}

// Leaves the desktop clipboard untouched.
void reset() {
  programBuffer.clear();
  terminalWriter = nullptr;
}

}  // namespace zol::clipboard
