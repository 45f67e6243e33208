#include "platform/portio/portio.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace zol::portio {

namespace {

constexpr std::array<std::uint32_t, 4> PARALLEL_BASES{0x378, 0x278, 0x3BC, 0x2BC};
constexpr std::array<std::uint32_t, 4> SERIAL_BASES{0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr int MODEM_CONTROL = 4, MODEM_STATUS = 6;

std::string hexAddress(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "&H%04X", address);
  return text;
}

// The real lines: one descriptor per device, opened at its first use and kept.
class DeviceLines : public Lines {
 public:
  std::array<std::string, 4> parallelPaths;
  std::map<int, std::string> serialPaths;
  HeldLineWriter held;

  bool open() override { return true; }

  void close() override {
    for (int& fd : parallelFd_) {
      if (fd >= 0) {
        ioctl(fd, PPRELEASE);
        ::close(fd);
      }
      fd = -1;
    }
    for (auto& [com, fd] : serialFd_) ::close(fd);
    serialFd_.clear();
    modemControl_.clear();
  }

  bool write(std::uint32_t address, std::uint8_t value, std::string& problem) override {
    const RegisterAddress reg = decodeAddress(address);
    if (reg.kind == PortKind::Parallel) {
      const int fd = parallel(reg.unit, problem);
      if (fd < 0) return false;
      unsigned char byte = value;
      const unsigned long request = reg.offset == 0 ? PPWDATA : reg.offset == 2 ? PPWCONTROL : 0;
      if (request == 0) {
        problem = "the status register of a parallel port cannot be written";
        return false;
      }
      if (ioctl(fd, request, &byte) != 0) {
        problem = std::string("the parallel port refused the write (") + std::strerror(errno) + ")";
        return false;
      }
      return true;
    }
    if (reg.kind == PortKind::Serial && reg.offset == MODEM_CONTROL) {
      const bool dtr = (value & 1) != 0, rts = (value & 2) != 0;
      modemControl_[reg.unit] = value;
      if (held && held(reg.unit, dtr, rts)) return true;
      const int fd = serial(reg.unit, problem);
      if (fd < 0) return false;
      int lines = 0;
      if (ioctl(fd, TIOCMGET, &lines) != 0) lines = 0;
      lines = (lines & ~(TIOCM_DTR | TIOCM_RTS)) | (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
      if (ioctl(fd, TIOCMSET, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
        problem = std::string("the serial port refused its modem lines (") + std::strerror(errno) + ")";
        return false;
      }
      return true;
    }
    problem = reg.kind == PortKind::Serial ? "only the modem lines of a serial port are reached"
                                           : "no parallel or serial port has this address";
    return false;
  }

  bool read(std::uint32_t address, std::uint8_t& value, std::string& problem) override {
    const RegisterAddress reg = decodeAddress(address);
    value = 0;
    if (reg.kind == PortKind::Parallel) {
      const int fd = parallel(reg.unit, problem);
      if (fd < 0) return false;
      unsigned char byte = 0;
      const unsigned long request = reg.offset == 0 ? PPRDATA : reg.offset == 1 ? PPRSTATUS : PPRCONTROL;
      if (ioctl(fd, request, &byte) != 0) {
        problem = std::string("the parallel port refused the read (") + std::strerror(errno) + ")";
        return false;
      }
      value = byte;
      return true;
    }
    if (reg.kind == PortKind::Serial && reg.offset == MODEM_CONTROL) {
      const auto it = modemControl_.find(reg.unit);
      value = it == modemControl_.end() ? 0 : it->second;
      return true;
    }
    if (reg.kind == PortKind::Serial && reg.offset == MODEM_STATUS) {
      const int fd = serial(reg.unit, problem);
      if (fd < 0) return false;
      int lines = 0;
      if (ioctl(fd, TIOCMGET, &lines) != 0) return true;  // no modem lines: all low
      value = static_cast<std::uint8_t>(((lines & TIOCM_CTS) ? 0x10 : 0) | ((lines & TIOCM_DSR) ? 0x20 : 0) |
                                        ((lines & TIOCM_RI) ? 0x40 : 0) | ((lines & TIOCM_CD) ? 0x80 : 0));
      return true;
    }
    problem = "no register of a port is read at this address";
    return false;
  }

 private:
  std::array<int, 4> parallelFd_{-1, -1, -1, -1};
  std::map<int, int> serialFd_;
  std::map<int, std::uint8_t> modemControl_;

  int parallel(int unit, std::string& problem) {
    int& fd = parallelFd_[static_cast<std::size_t>(unit)];
    if (fd >= 0) return fd;
    const std::string path = parallelPaths[static_cast<std::size_t>(unit)].empty()
                                 ? "/dev/parport" + std::to_string(unit)
                                 : parallelPaths[static_cast<std::size_t>(unit)];
    const int opened = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (opened < 0) {
      problem = "cannot open " + path + " (" + std::strerror(errno) + ")";
      return -1;
    }
    if (ioctl(opened, PPCLAIM) != 0) {
      problem = "cannot claim " + path + " (" + std::strerror(errno) + ")";
      ::close(opened);
      return -1;
    }
    fd = opened;
    return fd;
  }

  int serial(int com, std::string& problem) {
    if (const auto it = serialFd_.find(com); it != serialFd_.end()) return it->second;
    const auto configured = serialPaths.find(com);
    const std::string path =
        configured != serialPaths.end() ? configured->second : "/dev/ttyS" + std::to_string(com - 1);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      problem = "cannot open " + path + " (" + std::strerror(errno) + ")";
      return -1;
    }
    serialFd_[com] = fd;
    return fd;
  }
};

struct Layer {
  std::mutex lock;
  DeviceLines device;
  Lines* lines = &device;
  std::int32_t handle = 0;
  std::set<std::uint32_t> dead;
  std::map<std::uint32_t, std::uint64_t> dropped;
  std::vector<std::string> notices;
  std::set<std::string> told;

  // An address that reached nothing: told once, dropped from then on. The registers of one
  // port share its device: a device that cannot be opened is told for the first of them.
  void failed(std::uint32_t address, const std::string& problem) {
    if (!dead.insert(address).second) return;
    const RegisterAddress reg = decodeAddress(address);
    const std::string key = reg.kind == PortKind::None
                                ? hexAddress(address)
                                : std::to_string(static_cast<int>(reg.kind)) + "/" + std::to_string(reg.unit) + " " + problem;
    if (told.insert(key).second)
      notices.push_back("Port " + hexAddress(address) + ": " + problem + ".\\nIts port lines are not set.");
  }
  void forget() {
    dead.clear();
    dropped.clear();
    told.clear();
  }
};

Layer& layer() {
  static Layer instance;
  return instance;
}

}  // namespace

RegisterAddress decodeAddress(std::uint32_t address) {
  for (std::size_t i = 0; i < PARALLEL_BASES.size(); ++i) {
    if (address >= PARALLEL_BASES[i] && address <= PARALLEL_BASES[i] + 2)
      return {PortKind::Parallel, static_cast<int>(i), static_cast<int>(address - PARALLEL_BASES[i])};
  }
  for (std::size_t i = 0; i < SERIAL_BASES.size(); ++i) {
    if (address >= SERIAL_BASES[i] && address <= SERIAL_BASES[i] + 7)
      return {PortKind::Serial, static_cast<int>(i) + 1, static_cast<int>(address - SERIAL_BASES[i])};
  }
  return {};
}

std::int32_t openDriver() {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (l.handle == 0 && l.lines->open()) l.handle = 1;
  return l.handle;
}

void closeDriver() {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (l.handle != 0) l.lines->close();
  l.handle = 0;
  l.forget();
}

std::int32_t driverHandle() {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  return l.handle;
}

void setPortByte(std::uint32_t address, std::uint8_t value) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (l.handle == 0) return;
  if (l.dead.count(address) != 0) {
    ++l.dropped[address];
    return;
  }
  std::string problem;
  if (!l.lines->write(address, value, problem)) {
    l.failed(address, problem);
    ++l.dropped[address];
  }
}

std::uint8_t getPortByte(std::uint32_t address) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (l.handle == 0 || l.dead.count(address) != 0) return 0;
  std::uint8_t value = 0;
  std::string problem;
  if (!l.lines->read(address, value, problem)) {
    l.failed(address, problem);
    return 0;
  }
  return value;
}

std::vector<std::string> takeNotices() {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  return std::exchange(l.notices, {});
}

std::uint64_t droppedWrites(std::uint32_t address) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  const auto it = l.dropped.find(address);
  return it == l.dropped.end() ? 0 : it->second;
}

void setParallelDevice(int unit, const std::string& path) {
  if (unit < 0 || unit > 3) return;
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  l.device.parallelPaths[static_cast<std::size_t>(unit)] = path;
}

void setSerialDevice(int com, const std::string& path) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (path.empty()) l.device.serialPaths.erase(com);
  else l.device.serialPaths[com] = path;
}

void setHeldLineWriter(HeldLineWriter writer) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  l.device.held = std::move(writer);
}

void useLines(Lines* lines) {
  Layer& l = layer();
  std::lock_guard guard(l.lock);
  if (l.handle != 0) l.lines->close();
  l.handle = 0;
  l.forget();
  l.notices.clear();
  l.lines = lines != nullptr ? lines : &l.device;
}

}  // namespace zol::portio
