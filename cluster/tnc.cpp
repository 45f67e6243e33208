// The serial TNC of the cluster link, on the port that the station's set-up opens for it
// (at start-up, from the Setup menu and when the ports are reopened), which tells the
// operator when it cannot be opened. The port is read without waiting and written with a
// bounded wait; serial errors on an open port are not reported.
#include <string>
#include <string_view>

#include "cluster/terminal.h"
#include "common/fileio.h"
#include "platform/serial/serial.h"
#include "station/state.h"

namespace zol::cluster {

namespace {

// The TNC's port as the station holds it: a port opens to one user only, so the link
// takes no port of its own.
serial::Port* tncPort() {
  if (!station::devices.TncOn || station::devices.TncPortFile <= 0) return nullptr;
  serial::Port* port = SERIALPORT(station::devices.TncPortFile);
  return port && port->isOpen() ? port : nullptr;
}

}  // namespace

bool tncPortOpen() { return tncPort() != nullptr; }

std::string tncReceive() {
  std::string text;
  serial::Port* port = tncPort();
  if (!port) return text;
  char buffer[1024];
  const long n = port->read(buffer, sizeof buffer, 0);
  if (n > 0) text.assign(buffer, static_cast<std::size_t>(n));
  return text;
}

void tncSend(std::string_view bytes) {
  serial::Port* port = tncPort();
  if (bytes.empty() || !port) return;
  if (!port->write(bytes.data(), bytes.size(), 1000)) {
    // Serial errors are not reported; the operator sees the TNC fall silent.
  }
}

}  // namespace zol::cluster
