// The records of the reference libraries: PREFIX.LIB (PrefixLibRecord), the entity
// lists DXCC.LIB and DELETED.LIB (DxccLibLine), STATES.LIB (StatesLibEntry), and the
// award libraries COUNTIES.LIB (CountyLibLine) and IOTA.LIB (IotaLibRecord).
// The fixed-length records keep their byte image, so that bytes nobody reads survive
// a round trip; every field is reached by name through its layout table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_record.h"

namespace zol {

namespace prefixlib {
// Fields of a PREFIX.LIB record. A record has one of two layouts, told apart by the
// 14 bytes at offset 58: an active entity's record (ituZone .. utcOffset) or a deleted
// entity's record (deletedCqZone .. dateOff).
enum Field : std::uint8_t {
  callPrefix, entityKey, countryName,
  ituZone, cqZone, continent, latitude, longitude, utcOffset,     // active layout
  deletedCqZone, deletedMark, dateOn, dateOff,                    // deleted layout
  zoneField58,                                                    // the 14 bytes at 58, either layout
  recordEnd, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{
    {0, 12}, {12, 8}, {20, 24},
    {44, 14}, {58, 14}, {72, 3}, {75, 5}, {80, 5}, {85, 3},
    {44, 14}, {58, 10}, {68, 8}, {77, 8},
    {58, 14},
    {88, 2}}};
}  // namespace prefixlib

// One record of PREFIX.LIB: 88 bytes of text and CR LF.
class PrefixLibRecord : public FixedRecord<90, prefixlib::Field, prefixlib::LAYOUT> {
 public:
  static constexpr std::size_t KEY_WIDTH = 12;

  // Takes a record image; a shorter text is padded with blanks.
  static PrefixLibRecord read(std::string_view bytes) {
    PrefixLibRecord r;
    r.load(bytes);
    return r;
  }

  // A deleted entity's record: "DELETED" in the 14 bytes at offset 58, or those bytes
  // beginning with "DE".
  bool isDeleted() const;
  static bool isDeletedImage(std::string_view image);
  // Makes the record a deleted entity's one (writes the mark "DELETED").
  void markDeleted();
  // The entity key without one leading "*".
  std::string entityPrefix() const;

  bool operator==(const PrefixLibRecord& other) const = default;
};

namespace dxcclib {
// The mark shares the bytes of the record end: on disk CR LF, in memory "++" or "--".
enum Field : std::uint8_t { entityKey, entityName, mark, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 8}, {8, 23}, {31, 2}}};
}  // namespace dxcclib

// One record of Awards/DXCC.LIB or Awards/DELETED.LIB: 8-character key, 23-character
// name and CR LF; in memory the last two bytes are "++" (active) or "--" (deleted).
class DxccLibLine : public FixedRecord<33, dxcclib::Field, dxcclib::LAYOUT> {
 public:
  static constexpr std::size_t KEY_WIDTH = 8;
  static constexpr std::size_t NAME_WIDTH = 23;

  static DxccLibLine read(std::string_view bytes) {
    DxccLibLine l;
    l.load(bytes);
    return l;
  }
  static DxccLibLine make(std::string_view key, std::string_view name, bool active);

  std::string entityKey() const { return get(dxcclib::entityKey); }
  std::string entityName() const { return get(dxcclib::entityName); }
  std::string_view rawKey() const { return raw(dxcclib::entityKey); }
  std::string_view rawName() const { return raw(dxcclib::entityName); }
  bool isActive() const { return raw(dxcclib::mark) == "++"; }
  void setActive(bool active) { set(dxcclib::mark, active ? "++" : "--"); }
  // The whole 33-byte in-memory text (by which the entity table is sorted).
  std::string_view text() const { return std::string_view(image().data(), SIZE); }
  bool operator==(const DxccLibLine& other) const = default;
};

// One entry of STATES.LIB: six items, one to a line, read with sequential-input rules.
struct StatesLibEntry {
  std::string code;       // state or province code
  std::string latitude;   // degrees, north positive
  std::string longitude;  // degrees, east positive
  std::string name;       // display name
  std::string zone;       // zone text; its first two characters are the CQ zone
  std::string utcOffset;  // hours from UTC (standard time)

  static constexpr std::size_t ITEMS = 6;
  // Takes six items in order (missing items are empty).
  static StatesLibEntry read(const std::vector<std::string>& items);
  // The entry as six CR LF lines; an item holding a comma, a quote or outer blanks is
  // written in double quotes.
  std::string write() const;
};

namespace countylib {
enum Field : std::uint8_t { text, recordEnd, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 23}, {23, 2}}};
}  // namespace countylib

// One line of COUNTIES.LIB: "SS County Name" in 23 bytes and CR LF.
class CountyLibLine : public FixedRecord<25, countylib::Field, countylib::LAYOUT> {
 public:
  static constexpr std::size_t TEXT_WIDTH = 23;

  static CountyLibLine read(std::string_view bytes) {
    CountyLibLine l;
    l.load(bytes);
    return l;
  }
  static CountyLibLine make(std::string_view state, std::string_view county) {
    CountyLibLine l;
    l.set(countylib::text, std::string(state) + " " + std::string(county));
    return l;
  }
  std::string_view text() const { return raw(countylib::text); }
  bool operator==(const CountyLibLine& other) const = default;
};

namespace iotalib {
enum Field : std::uint8_t { iotaKey, flag, callPrefix, islandName, recordEnd, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 8}, {8, 1}, {9, 10}, {19, 24}, {43, 2}}};
}  // namespace iotalib

// One record of IOTA.LIB: key (continent digit, blank, "XX-nnn"), flag, call prefix,
// island name, CR LF.
class IotaLibRecord : public FixedRecord<45, iotalib::Field, iotalib::LAYOUT> {
 public:
  static IotaLibRecord read(std::string_view bytes) {
    IotaLibRecord r;
    r.load(bytes);
    return r;
  }
  // The library key of a reference such as "EU-026": "3 EU-026"; empty when the
  // continent code is not one of AF AN AS EU NA OC SA.
  static std::string keyOf(std::string_view reference);
  bool operator==(const IotaLibRecord& other) const = default;
};

}  // namespace zol
