#include "common/librecords.h"

#include <algorithm>

#include "common/basic.h"

namespace zol {

namespace {

// An item of a sequential text file: quoted when the reader would otherwise change it.
std::string itemText(const std::string& item) {
  bool quote = item.find(',') != std::string::npos || item.find('"') != std::string::npos ||
               (!item.empty() && (item.front() == ' ' || item.back() == ' '));
  if (!quote) return item;
  std::string text = "\"";
  for (char c : item) text += (c == '"') ? '\'' : c;  // a quoted item cannot hold a quote
  return text + "\"";
}

}  // namespace

// ---- PrefixLibRecord ----

bool PrefixLibRecord::isDeletedImage(std::string_view image) {
  std::string_view z = fieldOf(image, prefixlib::zoneField58);
  return z.substr(0, 2) == "DE" || z.find("DELETED") != std::string_view::npos;
}

bool PrefixLibRecord::isDeleted() const {
  return isDeletedImage(std::string_view(image_.data(), SIZE));
}

void PrefixLibRecord::markDeleted() { set(prefixlib::deletedMark, "DELETED"); }

std::string PrefixLibRecord::entityPrefix() const {
  std::string k = get(prefixlib::entityKey);
  if (!k.empty() && k[0] == '*') k.erase(0, 1);
  return TRIM(k);
}

// ---- DxccLibLine ----

DxccLibLine DxccLibLine::make(std::string_view key, std::string_view name, bool active) {
  DxccLibLine l;
  l.set(dxcclib::entityKey, key);
  l.set(dxcclib::entityName, name);
  l.setActive(active);
  return l;
}

// ---- StatesLibEntry ----

StatesLibEntry StatesLibEntry::read(const std::vector<std::string>& items) {
  auto item = [&](std::size_t i) { return i < items.size() ? items[i] : std::string(); };
  return StatesLibEntry{item(0), item(1), item(2), item(3), item(4), item(5)};
}

std::string StatesLibEntry::write() const {
  std::string s;
  for (const std::string* item : {&code, &latitude, &longitude, &name, &zone, &utcOffset}) {
    s += itemText(*item);
    s += "\r\n";
  }
  return s;
}

// ---- IotaLibRecord ----

std::string IotaLibRecord::keyOf(std::string_view reference) {
  static constexpr std::string_view kContinents[] = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};
  std::string_view code = reference.substr(0, std::min<std::size_t>(2, reference.size()));
  for (std::size_t i = 0; i < std::size(kContinents); ++i) {
    if (code == kContinents[i]) return std::string(1, static_cast<char>('0' + i)) + " " + std::string(reference);
  }
  return {};
}

}  // namespace zol
