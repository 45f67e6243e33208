// What an export's file has no place for: the logbook fields that the exported QSOs
// fill and the format cannot carry, named in the closing box so that nothing is lost
// without a word.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/qso_record.h"

namespace zol::converter {

class FieldsNotCarried {
 public:
  // The fields, by the numbers that name them to the user (qso::Number), that the
  // format carries; more may be added with carry().
  explicit FieldsNotCarried(std::initializer_list<qso::Number> carried = {});
  // A format that carries every field but those named.
  static FieldsNotCarried allBut(std::initializer_list<qso::Number> notCarried);
  void carry(qso::Number n) { carried_[static_cast<std::size_t>(n)] = true; }
  // The field numbered by the record field it keeps first (qsoDate: DATE/TIME).
  void carry(qso::Field field);
  // A QSO written to the file: each field it fills that the format does not carry is
  // counted (a note counts when the QSO has one, a LoTW letter when it is not "N").
  void add(const QsoRecord& qso);
  // A QSO written to the file whose field `n` the file does not carry as it stands (a
  // value the format has no form for), whatever the format carries of the field.
  void add(qso::Number n) { ++filled_[static_cast<std::size_t>(n)]; }
  // The line of the closing box, after a line break, naming those fields with the
  // number of QSOs that filled each, under `heading`; empty when there are none.
  std::string report(std::string_view heading = "Not in the file, for its format has no place for them:") const;

 private:
  std::array<bool, qso::LAST_NUMBER + 1> carried_{};
  std::array<std::int64_t, qso::LAST_NUMBER + 1> filled_{};
};

}  // namespace zol::converter
