#include "common/librecords.h"

#include <algorithm>

#include "common/basic.h"

namespace zol {

namespace {

template <std::size_t N>
void fillFrom(std::array<char, N>& image, std::string_view bytes) {
  image.fill(' ');
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), image.begin());
}

template <std::size_t N>
void putField(std::array<char, N>& image, FieldLayout f, std::string_view text) {
  std::size_t n = std::min<std::size_t>(text.size(), f.width);
  std::copy_n(text.begin(), n, image.begin() + f.offset);
  std::fill_n(image.begin() + f.offset + n, f.width - n, ' ');
}

template <std::size_t N>
void setEnd(std::array<char, N>& image) {
  image[N - 2] = '\r';
  image[N - 1] = '\n';
}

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

DxccLibLine::DxccLibLine() {
  image_.fill(' ');
  setEnd(image_);
}

DxccLibLine DxccLibLine::read(std::string_view bytes) {
  DxccLibLine l;
  fillFrom(l.image_, bytes);
  return l;
}

DxccLibLine DxccLibLine::make(std::string_view key, std::string_view name, bool active) {
  DxccLibLine l;
  putField(l.image_, {0, KEY_WIDTH}, key);
  putField(l.image_, {KEY_WIDTH, NAME_WIDTH}, name);
  l.setActive(active);
  return l;
}

std::string DxccLibLine::write() const {
  std::string s(image_.data(), SIZE);
  s[SIZE - 2] = '\r';
  s[SIZE - 1] = '\n';
  return s;
}

std::string DxccLibLine::entityKey() const { return TRIM(rawKey()); }
std::string DxccLibLine::entityName() const { return TRIM(rawName()); }

void DxccLibLine::setActive(bool active) {
  image_[31] = image_[32] = active ? '+' : '-';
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

// ---- CountyLibLine ----

CountyLibLine::CountyLibLine() {
  image_.fill(' ');
  setEnd(image_);
}

CountyLibLine CountyLibLine::read(std::string_view bytes) {
  CountyLibLine l;
  fillFrom(l.image_, bytes);
  return l;
}

CountyLibLine CountyLibLine::make(std::string_view state, std::string_view county) {
  CountyLibLine l;
  std::string text = std::string(state) + " " + std::string(county);
  putField(l.image_, {0, TEXT_WIDTH}, text);
  return l;
}

std::string CountyLibLine::write() const {
  std::string s(image_.data(), SIZE);
  s[SIZE - 2] = '\r';
  s[SIZE - 1] = '\n';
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
