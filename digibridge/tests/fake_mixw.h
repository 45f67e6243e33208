// A stand-in for the digital-modes program MixW: the server of the service "MixW" with
// the topics "Info" and "QSO" and their items, served from a thread of its own. A test
// fills the QSO's items as MixW does while a QSO is logged and then saves it.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "platform/dde/dde.h"

namespace zol::testing {

class FakeMixw {
 public:
  FakeMixw() {
    server.addTopic("Info");
    server.addTopic("QSO");
    server.set("Info", "MyCall", "Q1ABC");
    server.set("Info", "Version", "");
    for (const char* item : {"Call", "Name", "QTH", "RstSnt", "RstRcv", "Mhz", "Mode", "Date", "Time", "Notes",
                             "Command", "EndTime", "Loc", "IOTA"})
      server.set("QSO", item, "");
  }
  ~FakeMixw() { stop(); }

  bool start(const std::string& service = "MixW") {
    if (!server.listen(service)) return false;
    running_ = true;
    thread_ = std::thread([this] {
      while (running_) server.serve(10);
    });
    return true;
  }
  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    server.close();
  }
  // The QSO's items as the operator filled them in MixW.
  void fill(const std::map<std::string, std::string>& items) {
    for (const auto& [item, value] : items) server.set("QSO", item, value);
  }
  // The operator saves the QSO.
  void save() { server.set("QSO", "Command", "Save"); }

  dde::Server server;

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// A QSO as MixW would hold it.
inline std::map<std::string, std::string> mixwQso(const std::string& call) {
  return {{"Call", call},     {"Name", "Hans"},       {"QTH", "M\xc3\xbcnchen"}, {"RstSnt", "599"},
          {"RstRcv", "579"},  {"Mhz", "14.070"},      {"Mode", "BPSK31"},        {"Date", "20261214"},
          {"Time", "134500"}, {"EndTime", "134800"},  {"Notes", "tnx qso"},      {"IOTA", "EU-001"},
          {"Loc", "JN58"}};
}

}  // namespace zol::testing
