// The record layouts of the award files, each one codec over the shared fixed-record
// scheme: the 833-byte grid record of DXCC, WAS and WAZ (a key and 3 mode classes x 11
// bands of 25-byte slots), the VUCC grid record with its 26-byte band slots, and the unit
// records of the county, WPX, Ten-Ten and IOTA files. Callers reach slots and fields by
// name; only these layouts know where they stand.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_record.h"

namespace zol::awards {

// Award bands 1 to 11 (160 m ... 2 m) and the mode classes 1 PHONE, 2 CW, 3 OTHER.
constexpr int GRID_BANDS = 11;
constexpr int GRID_MODES = 3;

// The check mark of a slot confirmed for the award sponsor (character 251).
constexpr char CHECK_CHAR = '\xFB';

namespace slot {
enum Field : std::uint8_t { callsign, qsoDate, report, qslLetter, checkMark, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 12}, {12, 8}, {20, 3}, {23, 1}, {24, 1}}};
}  // namespace slot

// One band and mode slot of a grid record.
class AwardSlot : public FixedRecord<25, slot::Field, slot::LAYOUT, RecordEnd::None> {
 public:
  static AwardSlot read(std::string_view bytes) {
    AwardSlot s;
    s.load(bytes);
    return s;
  }
  char letter() const { return raw(slot::qslLetter)[0]; }
  char check() const { return raw(slot::checkMark)[0]; }
  // No callsign: the slot is empty.
  bool hasCall() const;
  bool operator==(const AwardSlot& other) const = default;
};

namespace grid {
// Field 0 the key; field 1 + (mode - 1) x 11 + (band - 1) the slot of that mode and band.
constexpr std::size_t FIELD_COUNT = 1 + GRID_MODES * GRID_BANDS;
using Field = std::uint8_t;
constexpr std::array<FieldLayout, FIELD_COUNT> makeLayout() {
  std::array<FieldLayout, FIELD_COUNT> l{};
  l[0] = {0, 8};
  for (std::size_t i = 1; i < FIELD_COUNT; ++i) l[i] = {static_cast<std::uint16_t>(8 + 25 * (i - 1)), 25};
  return l;
}
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = makeLayout();
constexpr Field slotField(int mode, int band) {
  return static_cast<Field>(1 + (mode - 1) * GRID_BANDS + (band - 1));
}
}  // namespace grid

// The record of the DXCC, WAS and WAZ files: 833 bytes, no line end.
class AwardRecord : public FixedRecord<833, grid::Field, grid::LAYOUT, RecordEnd::None> {
 public:
  static AwardRecord read(std::string_view bytes) {
    AwardRecord r;
    r.load(bytes);
    return r;
  }
  // A fresh record: the key and 33 empty slots.
  static AwardRecord make(std::string_view key) {
    AwardRecord r;
    r.set(0, key);
    return r;
  }
  std::string_view rawKey() const { return raw(0); }
  std::string key() const { return get(0); }
  AwardSlot slot(int mode, int band) const { return AwardSlot::read(raw(grid::slotField(mode, band))); }
  void setSlot(int mode, int band, const AwardSlot& s) {
    set(grid::slotField(mode, band), std::string_view(s.image().data(), AwardSlot::SIZE));
  }
  // The 1-based byte position of a slot in the file, for a write of the slot alone.
  static std::int64_t slotPosition(std::int64_t record, int mode, int band) {
    return (record - 1) * static_cast<std::int64_t>(SIZE) + grid::LAYOUT[grid::slotField(mode, band)].offset + 1;
  }
  bool operator==(const AwardRecord& other) const = default;
};

// ---- VUCC ----------------------------------------------------------------------------

namespace vslot {
enum Field : std::uint8_t { callsign, qsoDate, mode, qslLetter, gridCheck, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 12}, {12, 8}, {20, 4}, {24, 1}, {25, 1}}};
}  // namespace vslot

class VuccSlot : public FixedRecord<26, vslot::Field, vslot::LAYOUT, RecordEnd::None> {
 public:
  static VuccSlot read(std::string_view bytes) {
    VuccSlot s;
    s.load(bytes);
    return s;
  }
  char letter() const { return raw(vslot::qslLetter)[0]; }
  char check() const { return raw(vslot::gridCheck)[0]; }
  bool hasCall() const;
  bool operator==(const VuccSlot& other) const = default;
};

constexpr int VUCC_BANDS = 11;

namespace vgrid {
// Field 0 the grid, 1 to 11 the band slots, 12 the record end.
constexpr std::size_t FIELD_COUNT = 2 + VUCC_BANDS;
using Field = std::uint8_t;
constexpr std::array<FieldLayout, FIELD_COUNT> makeLayout() {
  std::array<FieldLayout, FIELD_COUNT> l{};
  l[0] = {0, 4};
  for (std::size_t b = 1; b <= VUCC_BANDS; ++b) l[b] = {static_cast<std::uint16_t>(4 + 26 * (b - 1)), 26};
  l[FIELD_COUNT - 1] = {290, 2};
  return l;
}
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = makeLayout();
}  // namespace vgrid

// One grid of the VUCC file: 292 bytes ending in CR LF.
class VuccGridRecord : public FixedRecord<292, vgrid::Field, vgrid::LAYOUT> {
 public:
  static VuccGridRecord read(std::string_view bytes) {
    VuccGridRecord r;
    r.load(bytes);
    return r;
  }
  static VuccGridRecord make(std::string_view grid) {
    VuccGridRecord r;
    r.set(0, grid);
    return r;
  }
  std::string_view grid() const { return raw(0); }
  VuccSlot slot(int band) const { return VuccSlot::read(raw(static_cast<vgrid::Field>(band))); }
  void setSlot(int band, const VuccSlot& s) {
    set(static_cast<vgrid::Field>(band), std::string_view(s.image().data(), VuccSlot::SIZE));
  }
  // The 1-based byte position of a band slot in the file.
  static std::int64_t slotPosition(std::int64_t record, int band) {
    return (record - 1) * static_cast<std::int64_t>(SIZE) + vgrid::LAYOUT[static_cast<std::size_t>(band)].offset + 1;
  }
  bool operator==(const VuccGridRecord& other) const = default;
};

// ---- U.S. counties -------------------------------------------------------------------

namespace county {
enum Field : std::uint8_t { countyKey, callsign, qsoDate, frequency, mode, city, qslLetter, recordEnd, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 23}, {23, 12}, {35, 8}, {43, 5}, {48, 4}, {52, 15}, {67, 1}, {68, 2}}};
}  // namespace county

class CountyAwardRecord : public FixedRecord<70, county::Field, county::LAYOUT> {
 public:
  static CountyAwardRecord read(std::string_view bytes) {
    CountyAwardRecord r;
    r.load(bytes);
    return r;
  }
  char letter() const { return raw(county::qslLetter)[0]; }
  bool operator==(const CountyAwardRecord& other) const = default;
};

// ---- WPX -----------------------------------------------------------------------------

namespace wpx {
enum Field : std::uint8_t { prefix, callsign, packageNumber, recordEnd, FIELD_COUNT };
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {{{0, 4}, {4, 12}, {16, 1}, {17, 2}}};
}  // namespace wpx

class WpxRecord : public FixedRecord<19, wpx::Field, wpx::LAYOUT> {
 public:
  static WpxRecord read(std::string_view bytes) {
    WpxRecord r;
    r.load(bytes);
    return r;
  }
  bool operator==(const WpxRecord& other) const = default;
};

// ---- Ten-Ten -------------------------------------------------------------------------

namespace tenten {
enum Field : std::uint8_t {
  tenTenNumber, vpNumber, callsign, name, state, cityOrCountry, qsoDate, qslLetter, recordEnd, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 8}, {8, 8}, {16, 12}, {28, 12}, {40, 2}, {42, 15}, {57, 8}, {65, 1}, {66, 2}}};
}  // namespace tenten

class TenTenRecord : public FixedRecord<68, tenten::Field, tenten::LAYOUT> {
 public:
  static TenTenRecord read(std::string_view bytes) {
    TenTenRecord r;
    r.load(bytes);
    return r;
  }
  char letter() const { return raw(tenten::qslLetter)[0]; }
  bool operator==(const TenTenRecord& other) const = default;
};

// ---- IOTA ----------------------------------------------------------------------------

namespace iota {
enum Field : std::uint8_t {
  iotaKey, callsign, qsoDate, qslLetter, callPrefix, islandName, comments, recordEnd, FIELD_COUNT
};
inline constexpr std::array<FieldLayout, FIELD_COUNT> LAYOUT = {
    {{0, 8}, {8, 12}, {20, 8}, {28, 1}, {29, 10}, {39, 23}, {62, 16}, {78, 2}}};
}  // namespace iota

class IotaAwardRecord : public FixedRecord<80, iota::Field, iota::LAYOUT> {
 public:
  static IotaAwardRecord read(std::string_view bytes) {
    IotaAwardRecord r;
    r.load(bytes);
    return r;
  }
  char letter() const { return raw(iota::qslLetter)[0]; }
  bool operator==(const IotaAwardRecord& other) const = default;
};

// A callsign field that holds a callsign: not all blanks, not starting with a zero byte.
bool callWorked(std::string_view callsignField);

// The entries of one record of an award file (its length tells which award's): the
// slots or records that hold a QSO or a QSL letter. A record of another length counts
// as one entry.
std::int64_t awardEntries(std::string_view record);

}  // namespace zol::awards
