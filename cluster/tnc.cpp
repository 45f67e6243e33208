// The serial TNC of the cluster link: its port opened on first use from the TNC device's
// settings, read without waiting and written with a bounded wait. Serial errors are not
// reported: a TNC that cannot be opened stays silent.
#include <string>
#include <string_view>

#include "cluster/terminal.h"
#include "common/basic.h"
#include "common/ini.h"
#include "platform/serial/serial.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {

namespace {

struct Tnc {
  serial::Port port;
  bool tried = false;
};
Tnc& tnc() {
  static Tnc t;
  return t;
}

}  // namespace

bool tncPortOpen() {
  Tnc& t = tnc();
  if (!station::devices.TncOn) return false;
  if (t.port.isOpen() || t.tried) return t.port.isOpen();
  t.tried = true;
  const station::DeviceSettings& d = station::devices.DeviceTable[station::TNC];
  const int com = static_cast<int>(VAL(d.com));
  if (com < 1) return false;
  const std::string configured = GETINI(shell::settings.SettingsPath, "Serial Devices", "COM" + std::to_string(com), "");
  if (t.port.open(serial::comDevicePath(com, TRIM(configured))) != serial::OpenStatus::Opened) return false;
  serial::LineSettings line;
  if (VAL(d.baud) > 0) line.baud = static_cast<std::uint32_t>(VAL(d.baud));
  if (VAL(d.data) >= 5 && VAL(d.data) <= 8) line.dataBits = static_cast<int>(VAL(d.data));
  const std::string parity = UCASE(LEFT(TRIM(d.parity), 1));
  line.parity = parity == "E" ? serial::Parity::Even : parity == "O" ? serial::Parity::Odd : serial::Parity::None;
  line.stopBits = VAL(d.stop) >= 2 ? 2 : 1;
  if (!t.port.apply(line)) t.port.close();
  return t.port.isOpen();
}

std::string tncReceive() {
  std::string text;
  if (!tncPortOpen()) return text;
  char buffer[1024];
  const long n = tnc().port.read(buffer, sizeof buffer, 0);
  if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
  return text;
}

void tncSend(std::string_view bytes) {
  if (bytes.empty() || !tncPortOpen()) return;
  if (!tnc().port.write(bytes.data(), bytes.size(), 1000)) {
    // Serial errors are not reported; the operator sees the TNC fall silent.
  }
}

void closeTnc() { tnc() = Tnc{}; }

}  // namespace zol::cluster
