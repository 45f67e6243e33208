// The keyer connection: its state, the open handshake and the close, the writer and the
// reader thread, and every wk_ call.
#include "keyerlink/keyerlink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "keyerlink/rings.h"
#include "platform/serial/serial.h"

namespace zol::keyerlink {

namespace {

using namespace std::chrono_literals;

// The parameter block, in the order of the keyer's load-defaults command.
enum Param : std::size_t {
  MODE = 0,
  SPEED = 1,
  SIDETONE = 2,
  WEIGHT = 3,
  LEAD = 4,
  TAIL = 5,
  POT_MINIMUM = 6,
  POT_RANGE = 7,
  FIRST_EXTENSION = 8,
  COMPENSATION = 9,
  FARNSWORTH = 10,
  PADDLE_SETPOINT = 11,
  RATIO = 12,
  PIN_CONFIGURATION = 13,
  POT_THIRD = 14,
  PARAMS = 16,  // the last byte is spare and never sent
  DEFAULTS = 15,
};

constexpr auto SETTLE_TIME = 400ms;       // a keyer needs this after the port opened
constexpr int HANDSHAKE_READ_MS = 250;
constexpr int READER_READ_MS = 10;        // how soon the reader sees that it is to end
constexpr auto WRITER_WAIT = 3ms;         // one queued byte may go out per wait
constexpr int WRITE_TIMEOUT_MS = 1000;    // a line that takes no byte for this long has failed
constexpr std::uint8_t ADMIN = 0x00;

// Wakes the writer: a signal is kept until the writer's next wait takes it.
class WakeEvent {
 public:
  void signal() {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    cv_.notify_one();
  }
  // True when woken, false when the time ran out.
  bool wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const bool woken = cv_.wait_for(lock, timeout, [this] { return signalled_; });
    signalled_ = false;
    return woken;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

// The one keyer connection of the process. The calling thread, the writer and the
// reader share it: single values are atomics, the two rings have their own locks, and
// open, close and power take `lifecycle`.
struct Connection {
  std::mutex lifecycle;
  std::atomic<bool> open{false};
  serial::Port port;       // the open keyer's port
  serial::Port powerPort;  // a port held by wk_power
  std::array<std::string, 256> devices;  // COM number -> device path, "" the usual one

  std::atomic<bool> isWinKey2{false};
  std::atomic<wk_callback> callback{nullptr};
  WakeEvent wake;
  std::atomic<bool> readerRun{false};
  std::atomic<bool> closeRequest{false};

  std::array<std::atomic<std::uint8_t>, PARAMS> wanted{};
  std::array<std::atomic<std::uint8_t>, PARAMS> sent{};
  std::atomic<std::uint8_t> keyWanted{0}, keySent{0};
  std::atomic<std::uint8_t> pauseWanted{0}, pauseSent{0};
  std::atomic<std::uint8_t> directWanted{0}, directSent{0};
  std::atomic<std::uint8_t> hscwValue{0};

  // One-shot requests: set by a call, cleared by the writer when it has acted.
  std::atomic<bool> clearBuffer{false}, getPot{false}, getVersion{false}, dumpDebug{false}, setWk1Mode{false},
      setWk2Mode{false}, loadDefaults{false}, backspace{false}, hscw{false};

  SendRing ring;
  KeyerReplies replies;
  std::thread writer;
  std::thread reader;

  ~Connection();
};

Connection& link() {
  static Connection connection;
  return connection;
}

std::uint8_t low(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// One command as one write. A write that fails is not reported: the writer goes on.
void send(Connection& c, std::initializer_list<std::uint8_t> bytes) {
  std::array<std::uint8_t, 20> buffer{};
  std::size_t n = 0;
  for (std::uint8_t b : bytes) buffer[n++] = b;
  (void)c.port.write(buffer.data(), n, WRITE_TIMEOUT_MS);
}

// A parameter of one byte: sent when the wanted value differs from the one last sent.
void sendParam(Connection& c, Param index, std::uint8_t command) {
  const std::uint8_t value = c.wanted[index].load();
  if (value == c.sent[index].load()) return;
  c.sent[index].store(value);
  send(c, {command, value});
}

// A wanted/sent pair of the key, pause and direct-key states.
bool takeChange(std::atomic<std::uint8_t>& wanted, std::atomic<std::uint8_t>& sentValue, std::uint8_t& value) {
  value = wanted.load();
  if (value == sentValue.load()) return false;
  sentValue.store(value);
  return true;
}

// What the writer does when it is woken, in this order. True when the host close went
// out and the writer is to end.
bool workThrough(Connection& c) {
  if (c.clearBuffer.exchange(false)) {
    c.ring.clear();
    send(c, {0x0A});
  }
  sendParam(c, SPEED, 0x02);
  {
    const std::uint8_t minimum = c.wanted[POT_MINIMUM].load(), range = c.wanted[POT_RANGE].load(),
                       third = c.wanted[POT_THIRD].load();
    if (minimum != c.sent[POT_MINIMUM].load() || range != c.sent[POT_RANGE].load() ||
        third != c.sent[POT_THIRD].load()) {
      c.sent[POT_MINIMUM].store(minimum);
      c.sent[POT_RANGE].store(range);
      c.sent[POT_THIRD].store(third);
      send(c, {0x05, minimum, range, third});
    }
  }
  sendParam(c, SIDETONE, 0x01);
  sendParam(c, WEIGHT, 0x03);
  {
    const std::uint8_t lead = c.wanted[LEAD].load(), tail = c.wanted[TAIL].load();
    if (lead != c.sent[LEAD].load() || tail != c.sent[TAIL].load()) {
      c.sent[LEAD].store(lead);
      c.sent[TAIL].store(tail);
      send(c, {0x04, lead, tail});
    }
  }
  sendParam(c, FIRST_EXTENSION, 0x10);
  sendParam(c, COMPENSATION, 0x11);
  sendParam(c, FARNSWORTH, 0x0D);
  sendParam(c, PADDLE_SETPOINT, 0x12);
  sendParam(c, RATIO, 0x17);
  sendParam(c, MODE, 0x0E);
  sendParam(c, PIN_CONFIGURATION, 0x09);
  std::uint8_t value = 0;
  if (takeChange(c.keyWanted, c.keySent, value)) send(c, {0x0B, static_cast<std::uint8_t>(value ? 1 : 0)});
  if (c.getPot.exchange(false)) send(c, {0x07});
  if (takeChange(c.pauseWanted, c.pauseSent, value)) send(c, {0x06, static_cast<std::uint8_t>(value ? 1 : 0)});
  if (takeChange(c.directWanted, c.directSent, value)) send(c, {0x14, value});
  if (c.getVersion.exchange(false)) send(c, {ADMIN, 0x09});
  if (c.dumpDebug.exchange(false)) send(c, {ADMIN, 0x08});
  if (c.setWk1Mode.exchange(false)) send(c, {ADMIN, 0x0A});
  if (c.setWk2Mode.exchange(false)) send(c, {ADMIN, 0x0B});
  if (c.loadDefaults.exchange(false)) {
    std::array<std::uint8_t, 18> block{};
    block[0] = 0x0F;
    for (std::size_t i = 0; i < DEFAULTS; ++i) block[i + 1] = c.sent[i].load();
    block[16] = 0x07;  // then the speed pot and the status, so that the caller learns both
    block[17] = 0x15;
    (void)c.port.write(block.data(), block.size(), WRITE_TIMEOUT_MS);
  }
  if (c.backspace.exchange(false)) {
    if (!c.ring.removeNewest()) send(c, {0x08});
  }
  if (c.hscw.exchange(false)) send(c, {0x0C, c.hscwValue.load()});
  if (c.closeRequest.load()) {
    send(c, {ADMIN, 0x03});
    return true;
  }
  return false;
}

// Waits for a wake-up; on each time-out feeds one queued byte while the keyer's buffer
// has room (status bit 0 clear).
void writerLoop(Connection& c) {
  for (;;) {
    if (c.wake.wait(WRITER_WAIT)) {
      if (c.replies.breakIn.exchange(false)) c.ring.clear();
      if (workThrough(c)) return;
      continue;
    }
    if (c.replies.status.load() & 0x01) continue;
    // The paddles broke in: what was queued for the message is not sent any more, also
    // when no call has woken the writer since. Looked at after the status, which the
    // reader stores after the break-in.
    if (c.replies.breakIn.exchange(false)) {
      c.ring.clear();
      continue;
    }
    std::uint8_t byte = 0;
    if (!c.ring.peek(byte)) continue;
    (void)c.port.write(&byte, 1, WRITE_TIMEOUT_MS);
    c.ring.dropOldest();
  }
}

// Sorts every byte from the keyer, stores it and tells the callback.
void readerLoop(Connection& c) {
  while (c.readerRun.load()) {
    std::uint8_t byte = 0;
    const long n = c.port.read(&byte, 1, READER_READ_MS);
    if (n < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(READER_READ_MS));  // the line failed
      continue;
    }
    if (n == 0) continue;
    const Report report = sortReply(c.replies, byte, c.sent[POT_MINIMUM].load());
    if (const wk_callback callback = c.callback.load()) callback(report.kind, report.value);
  }
}

// Ends an open connection: the writer sends what is pending and host close before
// anything else happens to the port, then both threads end, DTR drops and the port
// closes.
void closeConnection(Connection& c) {
  c.closeRequest.store(true);
  c.wake.signal();
  if (c.writer.joinable()) c.writer.join();
  c.readerRun.store(false);
  if (c.reader.joinable()) c.reader.join();
  (void)c.port.setModemLines(false, false);
  c.port.close();
  c.open.store(false);
}

Connection::~Connection() {
  if (open.load()) closeConnection(*this);
}

// Opens the port of COM `com` with the keyer's line: 1200 baud, 8N1, DTR on, RTS off.
std::int32_t openLine(Connection& c, std::int32_t com, serial::Port& port) {
  const std::string path = serial::comDevicePath(com, c.devices[static_cast<std::size_t>(com)]);
  if (port.open(path) != serial::OpenStatus::Opened) return WK_CANNOT_OPEN;
  serial::LineSettings line;
  if (!port.query(line)) return WK_CANNOT_READ_LINE;
  line.baud = 1200;
  line.dataBits = 8;
  line.parity = serial::Parity::None;
  line.stopBits = 1;
  if (!port.apply(line)) return WK_CANNOT_SET_LINE;
  (void)port.setModemLines(true, false);
  return WK_OK;
}

bool writeBytes(serial::Port& port, std::initializer_list<std::uint8_t> bytes) {
  return port.write(bytes.begin(), bytes.size(), WRITE_TIMEOUT_MS);
}

// One reply byte within the handshake's read time.
bool readByte(serial::Port& port, std::uint8_t& byte) { return port.readExact(&byte, 1, HANDSHAKE_READ_MS) == 1; }

template <typename Action>
std::int32_t whenOpen(Action action) {
  Connection& c = link();
  if (!c.open.load()) return WK_NOT_OPEN;
  return action(c);
}

std::int32_t setParam(Param index, std::int32_t value) {
  return whenOpen([&](Connection& c) {
    c.wanted[index].store(low(value));
    c.wake.signal();
    return WK_OK;
  });
}

std::int32_t request(std::atomic<bool> Connection::*flag) {
  return whenOpen([&](Connection& c) {
    (c.*flag).store(true);
    c.wake.signal();
    return WK_OK;
  });
}

std::int32_t wantState(std::atomic<std::uint8_t> Connection::*wanted, std::int32_t value) {
  return whenOpen([&](Connection& c) {
    (c.*wanted).store(low(value));
    c.wake.signal();
    return WK_OK;
  });
}

// Buffered commands do not wake the writer: it feeds them on its own.
std::int32_t queue(std::initializer_list<std::int32_t> values) {
  return whenOpen([&](Connection& c) {
    std::array<std::uint8_t, 3> bytes{};
    std::size_t n = 0;
    for (std::int32_t v : values) bytes[n++] = low(v);
    return c.ring.queue(bytes.data(), n) ? WK_OK : WK_QUEUE_FULL;
  });
}

}  // namespace

}  // namespace zol::keyerlink

using namespace zol::keyerlink;

extern "C" {

WK_API int32_t wk_set_callback(wk_callback callback) {
  link().callback.store(callback);
  return WK_OK;
}

WK_API int32_t wk_set_device(int32_t comPort, const char* path) {
  Connection& c = link();
  std::lock_guard lock(c.lifecycle);
  c.devices[low(comPort)] = path ? path : "";
  return WK_OK;
}

WK_API int32_t wk_open(uint8_t* versionByte, int32_t comPort) {
  Connection& c = link();
  std::lock_guard lock(c.lifecycle);
  if (c.open.load()) return WK_ALREADY_OPEN;
  // A port that wk_power holds is given up: the connection opens it itself.
  c.powerPort.close();

  zol::serial::Port port;  // closed again by its destructor on every failure
  if (const std::int32_t result = openLine(c, low(comPort), port); result != WK_OK) return result;
  std::this_thread::sleep_for(SETTLE_TIME);
  if (!port.purge(zol::serial::Port::Purge::Input)) return WK_CANNOT_PURGE;
  for (int i = 0; i < 3; ++i) (void)writeBytes(port, {0x13});

  (void)writeBytes(port, {ADMIN, 0x04, 0x55});
  std::uint8_t echo = 0;
  if (!readByte(port, echo)) return WK_NO_ANSWER;
  if (echo != 0x55) return WK_WRONG_ECHO;
  (void)writeBytes(port, {ADMIN, 0x02});
  std::uint8_t version = 0;
  if (!readByte(port, version)) return WK_NO_VERSION;

  if (versionByte) *versionByte = version;
  c.isWinKey2.store(version > 19);
  c.port = std::move(port);
  c.ring.clear();
  c.closeRequest.store(false);
  c.readerRun.store(true);
  c.wake.reset();
  c.open.store(true);
  c.writer = std::thread(writerLoop, std::ref(c));
  c.reader = std::thread(readerLoop, std::ref(c));
  return WK_OK;
}

WK_API int32_t wk_close(void) {
  Connection& c = link();
  std::lock_guard lock(c.lifecycle);
  if (!c.open.load()) return WK_NOT_OPEN;
  closeConnection(c);
  return WK_OK;
}

WK_API int32_t wk_power(int32_t comPort, int32_t on) {
  Connection& c = link();
  std::lock_guard lock(c.lifecycle);
  if (c.open.load()) return WK_OK;  // the connection's threads own the port
  if (on != 0 && !c.powerPort.isOpen()) {
    zol::serial::Port port;
    if (openLine(c, low(comPort), port) != WK_OK) return WK_CANNOT_OPEN;
    c.powerPort = std::move(port);
  } else if (on == 0 && c.powerPort.isOpen()) {
    (void)c.powerPort.setModemLines(false, false);
    c.powerPort.close();
  }
  return WK_OK;
}

WK_API int32_t wk_getstatus(void) {
  return whenOpen([](Connection& c) { return static_cast<std::int32_t>(c.replies.status.load()); });
}
WK_API int32_t wk_getecho(void) {
  return whenOpen([](Connection& c) { return static_cast<std::int32_t>(c.replies.echoes.pop()); });
}
WK_API int32_t wk_xoff(void) {
  return whenOpen([](Connection& c) { return c.ring.xoff() ? 1 : 0; });
}
WK_API int32_t wk_getpot(void) {
  return whenOpen([](Connection& c) {
    const std::int32_t previous = c.replies.potValue.load();
    c.getPot.store(true);
    c.wake.signal();
    return previous;
  });
}
WK_API int32_t wk_get_pot_a2d(void) {
  return whenOpen([](Connection&) { return WK_OK; });
}
WK_API int32_t wk_get_pdl_a2d(void) {
  return whenOpen([](Connection&) { return WK_OK; });
}

WK_API int32_t wk_setmode(int32_t mode) { return setParam(MODE, mode); }
WK_API int32_t wk_wpm(int32_t wpm) { return setParam(SPEED, wpm); }
WK_API int32_t wk_st_freq(int32_t value) { return setParam(SIDETONE, value); }
WK_API int32_t wk_weight(int32_t value) { return setParam(WEIGHT, value); }
WK_API int32_t wk_ptt_leadtail(int32_t lead, int32_t tail) {
  return whenOpen([&](Connection& c) {
    c.wanted[LEAD].store(low(lead));
    c.wanted[TAIL].store(low(tail));
    c.wake.signal();
    return WK_OK;
  });
}
WK_API int32_t wk_setup_speedpot(int32_t minimum, int32_t range, int32_t third) {
  return whenOpen([&](Connection& c) {
    c.wanted[POT_MINIMUM].store(low(minimum));
    c.wanted[POT_RANGE].store(low(range));
    c.wanted[POT_THIRD].store(low(third));
    c.wake.signal();
    return WK_OK;
  });
}
WK_API int32_t wk_xtnd1st(int32_t value) { return setParam(FIRST_EXTENSION, value); }
WK_API int32_t wk_kcomp(int32_t value) { return setParam(COMPENSATION, value); }
WK_API int32_t wk_setfarns(int32_t wpm) { return setParam(FARNSWORTH, wpm); }
WK_API int32_t wk_keysample(int32_t value) { return setParam(PADDLE_SETPOINT, value); }
WK_API int32_t wk_ditdah_ratio(int32_t value) { return setParam(RATIO, value); }
WK_API int32_t wk_pincfg(int32_t value) { return setParam(PIN_CONFIGURATION, value); }

WK_API int32_t wk_key(int32_t down) { return wantState(&Connection::keyWanted, down); }
WK_API int32_t wk_pause(int32_t on) { return wantState(&Connection::pauseWanted, on); }
WK_API int32_t wk_directkey(int32_t value) { return wantState(&Connection::directWanted, value); }
WK_API int32_t wk_hscw(int32_t value) {
  return whenOpen([&](Connection& c) {
    c.hscwValue.store(low(value));
    c.hscw.store(true);
    c.wake.signal();
    return WK_OK;
  });
}
WK_API int32_t wk_clearbuf(void) { return request(&Connection::clearBuffer); }
WK_API int32_t wk_backspace(void) { return request(&Connection::backspace); }
WK_API int32_t wk_getversion(void) { return request(&Connection::getVersion); }
WK_API int32_t wk_dumpdebug(void) { return request(&Connection::dumpDebug); }
WK_API int32_t wk_setwk1mode(void) { return request(&Connection::setWk1Mode); }
WK_API int32_t wk_setwk2mode(void) { return request(&Connection::setWk2Mode); }

WK_API int32_t wk_send_defaults(const uint8_t* block) {
  return whenOpen([&](Connection& c) {
    if (!block) return WK_OK;
    for (std::size_t i = 0; i < DEFAULTS; ++i) {
      c.wanted[i].store(block[i]);
      c.sent[i].store(block[i]);
    }
    // A keyer before the WinKey 2 takes no bit 7 in its sidetone byte.
    if (!c.isWinKey2.load()) c.sent[SIDETONE].store(static_cast<std::uint8_t>(block[SIDETONE] & 0x7F));
    c.loadDefaults.store(true);
    c.wake.signal();
    return WK_OK;
  });
}

WK_API int32_t wk_char(int32_t c) { return queue({c}); }
WK_API int32_t wk_setptr_ovr(int32_t n) { return queue({0x16, 0x01, n}); }
WK_API int32_t wk_setptr_ins(int32_t n) { return queue({0x16, 0x02, n}); }
WK_API int32_t wk_ptr_reset(void) { return queue({0x16, 0x00}); }
WK_API int32_t wk_load_nulls(int32_t n) { return queue({0x16, 0x03, n}); }
WK_API int32_t wk_buf_ptt(int32_t on) { return queue({0x18, on}); }
WK_API int32_t wk_buf_key(int32_t seconds) { return queue({0x19, seconds}); }
WK_API int32_t wk_buf_wait(int32_t seconds) { return queue({0x1A, seconds}); }
WK_API int32_t wk_mergechar(int32_t a, int32_t b) { return queue({0x1B, a, b}); }
WK_API int32_t wk_buf_wpm(int32_t wpm) { return queue({0x1C, wpm}); }
WK_API int32_t wk_buf_hscw(int32_t value) { return queue({0x1D, value}); }
WK_API int32_t wk_cancel_bufwpm(void) { return queue({0x1E}); }
WK_API int32_t wk_buffered_null(void) { return queue({0x1F}); }

}  // extern "C"
