// The one codec of the fixed-length text records (logbook, libraries, award files):
// a record keeps its byte image, so that bytes nobody reads survive a round trip, and
// every field is reached by name through the record's layout table. Fields are cut to
// their width and padded with blanks when stored, trimmed when read as text; a record
// ends in CR LF on disk.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/basic.h"

namespace zol {

struct FieldLayout {
  std::uint16_t offset;
  std::uint16_t width;
};

// How a record ends on disk: in CR LF (text records), or with its last field (notes).
enum class RecordEnd { CrLf, None };

// N: the record length; Field: the enum of the fields; Layout: an array of FieldLayout
// indexed by Field; End: whether the last two bytes are the record end.
template <std::size_t N, typename Field, const auto& Layout, RecordEnd End = RecordEnd::CrLf>
class FixedRecord {
 public:
  static constexpr std::size_t SIZE = N;

  // A blank record: all fields blank, CR LF at the end.
  FixedRecord() { blank(); }

  void blank() {
    image_.fill(' ');
    endRecord(image_.data());
  }

  // The image to store; the record end is always CR LF.
  std::string write() const {
    std::string out(image_.data(), N);
    endRecord(out.data());
    return out;
  }

  // A field's bytes as they stand, padding included.
  std::string_view raw(Field field) const {
    const FieldLayout& l = Layout[field];
    return std::string_view(image_.data() + l.offset, l.width);
  }
  // A field's text with leading and trailing blanks removed.
  std::string get(Field field) const { return TRIM(raw(field)); }
  // Stores a text into a field: cut to the field's width, padded with blanks.
  void set(Field field, std::string_view text) {
    const FieldLayout& l = Layout[field];
    std::size_t n = std::min<std::size_t>(l.width, text.size());
    if (n > 0) std::memcpy(image_.data() + l.offset, text.data(), n);
    std::memset(image_.data() + l.offset + n, ' ', l.width - n);
  }
  void clear(Field field) { set(field, {}); }
  // A field read as a decimal number (blank reads as 0).
  double number(Field field) const { return VAL(raw(field)); }

  // A field's bytes inside a record image, without copying the record (for passes
  // over a whole file); empty when the image is too short.
  static std::string_view fieldOf(std::string_view image, Field field) {
    const FieldLayout& l = Layout[field];
    return image.size() >= static_cast<std::size_t>(l.offset + l.width) ? image.substr(l.offset, l.width)
                                                                          : std::string_view();
  }

  // What write() gives for the record read from `image`, appended to `out` without
  // building the record (a pass that copies a whole file): the bytes padded with blanks,
  // with the record end.
  static void appendImage(std::string_view image, std::string& out) {
    const std::size_t at = out.size(), n = std::min(image.size(), N);
    out.append(image.data(), n);
    out.append(N - n, ' ');
    endRecord(out.data() + at);
  }

  static constexpr std::uint16_t width(Field field) { return Layout[field].width; }

  const std::array<char, N>& image() const { return image_; }
  bool operator==(const FixedRecord& other) const = default;

 protected:
  // Takes a record image; a shorter text is padded with blanks.
  void load(std::string_view bytes) {
    std::size_t n = std::min(bytes.size(), N);
    if (n < N) blank();  // a whole image leaves nothing of the blank record
    if (n > 0) std::memcpy(image_.data(), bytes.data(), n);
  }

  std::array<char, N> image_;

 private:
  static void endRecord(char* image) {
    if constexpr (End == RecordEnd::CrLf) {
      image[N - 2] = '\r';
      image[N - 1] = '\n';
    }
  }
};

}  // namespace zol
