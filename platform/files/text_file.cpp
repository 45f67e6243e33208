/*
 * Implements TextFile on a State held by pointer, so a moved-from object simply has none. Input
 * reads the file with POSIX read in READ_CHUNK pieces and takes lines and items from that
 * read-ahead through peek and get. Output and append collect text in the same buffer: put hands it
 * on once it reaches READ_CHUNK bytes, and flush and close hand on the rest. Output goes through
 * detail::AtomicWriter, whose commit, keep or abort decides the old file's fate; append writes to
 * a descriptor opened with O_APPEND.
 */
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_writer.h"
#include "platform/files/files.h"

namespace zol::fs {

namespace {
constexpr std::size_t READ_CHUNK = 1 << 16;
// END lies outside 0..255, and peek returns bytes as unsigned char, so no byte value is ever taken
// for the end.
constexpr int END = -1;
constexpr char CTRL_Z = 26;
}  // namespace

struct TextFile::State {
  Mode mode = Mode::Input;
  bool open = false;
  bool failed = false;
  bool atEnd = false;  // input: nothing more to read
  int fd = -1;         // input and append
  detail::AtomicWriter writer;  // output
  std::string buffer;  // input: bytes read ahead; output and append: bytes not yet written
  std::size_t pos = 0;
  std::string path;
  std::string error;

  bool fail(const std::string& what, int errnum) {
    failed = true;
    error = detail::errorText(what, path, errnum);
    return false;
  }

  // Refills the buffer once pos has passed its end; a read error or the end of data sets atEnd, so
  // later calls return END without reading again.
  int peek() {
    if (pos >= buffer.size()) {
      if (atEnd || fd < 0) return END;
      buffer.resize(READ_CHUNK);
      pos = 0;
      ssize_t n;
      do n = ::read(fd, buffer.data(), READ_CHUNK);
      while (n < 0 && errno == EINTR);
      if (n <= 0) {
        if (n < 0) fail("Cannot read", errno);
        buffer.clear();
        atEnd = true;
        return END;
      }
      buffer.resize(static_cast<std::size_t>(n));
    }
    // A Ctrl-Z drops the read-ahead and sets atEnd, so nothing after it is ever read.
    if (buffer[pos] == CTRL_Z) {
      buffer.clear();
      pos = 0;
      atEnd = true;
      return END;
    }
    return static_cast<unsigned char>(buffer[pos]);
  }

  int get() {
    int c = peek();
    if (c != END) ++pos;
    return c;
  }

  // After a CR, an LF belongs to the same line end.
  void endLine(int c) {
    // peek may read the next chunk, so a CR that is a chunk's last byte still pairs with the LF
    // that starts the next one.
    if (c == '\r' && peek() == '\n') ++pos;
  }

  bool writeOut() {
    // Nothing to write still reports an earlier failure, which flush and close rely on.
    if (buffer.empty()) return !failed;
    bool ok;
    if (mode == Mode::Output) {
      ok = writer.append(buffer);
      if (!ok) {
        failed = true;
        error = writer.error();
      }
    } else {
      std::string_view rest = buffer;
      ok = true;
      while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          ok = fail("Cannot write", errno);
          break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    // The buffer is emptied even after a failed write; those bytes are not tried again.
    buffer.clear();
    return ok;
  }
};

TextFile::TextFile() : s_(std::make_unique<State>()) {}
// A caller that wants to know whether its output reached the disk closes the file itself.
TextFile::~TextFile() { static_cast<void>(close()); }
TextFile::TextFile(TextFile&& other) noexcept : s_(std::move(other.s_)) {}
TextFile& TextFile::operator=(TextFile&& other) noexcept {
  if (this != &other) {
    static_cast<void>(close());
    s_ = std::move(other.s_);
  }
  return *this;
}

bool TextFile::open(std::string_view path, Mode mode) {
  static_cast<void>(close());
  if (!s_) s_ = std::make_unique<State>();
  State& s = *s_;
  s = State{};
  s.mode = mode;
  s.path = resolve(path);
  if (mode == Mode::Output) {
    // The writer gets the path as the caller gave it, and path() then reports the writer's target,
    // which the tests expect in the existing file's letter case.
    if (!s.writer.begin(path)) {
      s.error = s.writer.error();
      return false;
    }
    s.path = s.writer.target();
  } else {
    int flags = mode == Mode::Input ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
    s.fd = ::open(s.path.c_str(), flags | O_CLOEXEC, 0666);
    if (s.fd < 0) return s.fail("Cannot open", errno);
  }
  s.open = true;
  return true;
}

bool TextFile::close() {
  if (!s_ || !s_->open) return true;
  State& s = *s_;
  bool ok = true;
  if (s.mode == Mode::Output) {
    ok = s.writeOut() && s.writer.commit();
    if (!ok) {
      // An error already recorded by a failed write is kept; otherwise the writer's own message
      // explains why commit failed.
      if (s.error.empty() || !s.failed) s.error = s.writer.error();
      s.writer.abort();
    }
  } else {
    // Append reports success only after fdatasync forces the data to disk; fail returns false, so
    // either failure gives false.
    if (s.mode == Mode::Append) ok = s.writeOut() && (::fdatasync(s.fd) == 0 || s.fail("Cannot write", errno));
    ::close(s.fd);
    s.fd = -1;
  }
  s.open = false;
  s.buffer.clear();
  s.pos = 0;
  return ok;
}

std::string TextFile::closeAside() {
  if (!s_ || !s_->open || s_->mode != Mode::Output) return close() ? path() : std::string();
  State& s = *s_;
  // keep returns the work file's path, or an empty string on failure, in which case the work file
  // is dropped as in a failed close.
  std::string kept = s.writeOut() ? s.writer.keep() : std::string();
  if (kept.empty()) {
    if (s.error.empty() || !s.failed) s.error = s.writer.error();
    s.writer.abort();
  }
  s.open = false;
  s.buffer.clear();
  s.pos = 0;
  return kept;
}

void TextFile::discard() {
  if (!s_ || !s_->open) return;
  State& s = *s_;
  if (s.mode != Mode::Output) {
    static_cast<void>(close());
    return;
  }
  s.writer.abort();
  s.open = false;
  s.buffer.clear();
  s.pos = 0;
}

bool TextFile::isOpen() const { return s_ && s_->open; }
TextFile::Mode TextFile::mode() const { return s_ ? s_->mode : Mode::Input; }

const std::string& TextFile::path() const {
  static const std::string none;
  return s_ ? s_->path : none;
}

const std::string& TextFile::lastError() const {
  static const std::string none;
  return s_ ? s_->error : none;
}

bool TextFile::lineInput(std::string& line) {
  line.clear();
  if (!isOpen() || s_->mode != Mode::Input) return false;
  State& s = *s_;
  // Checking first means an empty file, or a last line break followed by nothing, gives false
  // instead of an extra empty line: for a CR LF b CR LF the third call finds END.
  if (s.peek() == END) return false;
  // What stands before the line end in the bytes read ahead is taken at once.
  static constexpr char STOPS[] = {'\r', '\n', CTRL_Z};
  while (s.peek() != END) {
    const std::size_t stop = s.buffer.find_first_of(STOPS, s.pos, sizeof STOPS);
    const std::size_t end = stop == std::string::npos ? s.buffer.size() : stop;
    line.append(s.buffer, s.pos, end - s.pos);
    s.pos = end;
    // No stop in this chunk: the loop's peek reads the next one and the line grows by a whole
    // chunk at a time, as with a 150000-byte line that spans three.
    if (stop == std::string::npos) continue;
    const int c = s.get();  // END at a Ctrl+Z
    if (c == '\r' || c == '\n') s.endLine(c);
    break;
  }
  return true;
}

bool TextFile::itemInput(std::string& item) {
  item.clear();
  if (!isOpen() || s_->mode != Mode::Input) return false;
  State& s = *s_;
  if (s.peek() == END) return false;
  while (s.peek() == ' ' || s.peek() == '\t') s.get();
  if (s.peek() == '"') {
    s.get();
    // A quoted item ends at its closing quote, a line end or the end of the file, so an unclosed
    // quote keeps the rest of the line.
    for (int c = s.peek(); c != END && c != '"' && c != '\r' && c != '\n'; c = s.peek())
      item += static_cast<char>(s.get());
    if (s.peek() == '"') s.get();
    // Whatever stands between the closing quote and the comma is not part of the item.
    for (int c = s.get(); c != END && c != ','; c = s.get()) {
      if (c == '\r' || c == '\n') {
        s.endLine(c);
        break;
      }
    }
    return true;
  }
  for (int c = s.get(); c != END && c != ','; c = s.get()) {
    if (c == '\r' || c == '\n') {
      s.endLine(c);
      break;
    }
    item += static_cast<char>(c);
  }
  while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
  return true;
}

bool TextFile::eof() {
  if (!isOpen() || s_->mode != Mode::Input) return true;
  return s_->peek() == END;
}

bool TextFile::put(std::string_view text) {
  if (!isOpen() || s_->mode == Mode::Input) return false;
  State& s = *s_;
  if (s.failed) return false;
  s.buffer.append(text);
  // Text waits in memory until the buffer holds READ_CHUNK bytes; the return then tells whether
  // that write succeeded.
  return s.buffer.size() < READ_CHUNK || s.writeOut();
}

bool TextFile::print(std::string_view text) {
  if (!put(text)) return false;
  return put("\r\n");
}

bool TextFile::flush() {
  if (!isOpen()) return false;
  State& s = *s_;
  if (s.mode == Mode::Input) return true;
  // For output this only hands bytes to the writer; the old file stays as it was until close.
  if (!s.writeOut()) return false;
  if (s.mode == Mode::Append && ::fdatasync(s.fd) != 0) return s.fail("Cannot write", errno);
  return true;
}

}  // namespace zol::fs
