#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zol::codepage {

namespace {

constexpr int UTF8_CODE_PAGE = 65001;

// The pictures a PC console shows for the control codes 1 to 31.
constexpr std::array<char32_t, 32> kControlPictures = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kHousePicture = U'\u2302';

struct Table {
  std::array<char32_t, 256> toUnicode{};
  std::unordered_map<char32_t, unsigned char> fromUnicode;
};

// One byte through iconv; 0 when the code page has no character for it.
char32_t iconvByte(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char32_t out[2] = {0, 0};
  char* inPtr = in;
  size_t inLeft = 1;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return 0;
  return out[0];
}

// Builds the byte table of a single-byte code page from the system's converter, once.
const Table* tableFor(int codePage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<Table>> tables;
  std::lock_guard lock(mutex);
  auto found = tables.find(codePage);
  if (found != tables.end()) return found->second.get();
  std::string name = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    tables[codePage] = nullptr;
    return nullptr;
  }
  auto table = std::make_unique<Table>();
  for (int b = 0; b < 256; ++b) {
    char32_t c = b < 128 ? static_cast<char32_t>(b) : iconvByte(cd, static_cast<unsigned char>(b));
    table->toUnicode[b] = c;
    if (c != 0 && !table->fromUnicode.count(c)) table->fromUnicode[c] = static_cast<unsigned char>(b);
  }
  iconv_close(cd);
  const Table* result = table.get();
  tables[codePage] = std::move(table);
  return result;
}

// Decodes one code point of UTF-8; a malformed byte gives U+FFFD and advances by one.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int length = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t c = b0 & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += length;
  return c;
}

}  // namespace

std::string encodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool isUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char b0 = static_cast<unsigned char>(bytes[at]);
    if (b0 < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) return false;
    // The second byte's range rules out the longer forms of shorter characters, the
    // surrogates and what lies beyond U+10FFFF.
    const unsigned char b1 = static_cast<unsigned char>(bytes[at + 1]);
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F))
      return false;
    at += length;
  }
  return true;
}

std::string utf8OrLatin1(std::string_view bytes) {
  if (isUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) out += encodeUtf8(b);
  return out;
}

bool isSupported(int codePage) { return codePage == UTF8_CODE_PAGE || tableFor(codePage) != nullptr; }

std::string toUtf8(std::string_view text, int codePage) {
  if (codePage == UTF8_CODE_PAGE) return std::string(text);
  const Table* table = tableFor(codePage);
  if (!table) table = tableFor(OEM_CODE_PAGE);
  std::string out;
  out.reserve(text.size());
  for (unsigned char b : text) {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      char32_t c = table ? table->toUnicode[b] : 0;
      out += c ? encodeUtf8(c) : std::string("?");
    }
  }
  return out;
}

std::string fromUtf8(std::string_view utf8, int codePage) {
  if (codePage == UTF8_CODE_PAGE) return std::string(utf8);
  const Table* table = tableFor(codePage);
  if (!table) table = tableFor(OEM_CODE_PAGE);
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = decodeUtf8(utf8, pos);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    unsigned char b = '?';
    if (table) {
      auto it = table->fromUnicode.find(c);
      if (it != table->fromUnicode.end()) b = it->second;
    }
    out += static_cast<char>(b);
  }
  return out;
}

std::string convert(std::string_view text, int fromCodePage, int toCodePage) {
  if (fromCodePage == toCodePage) return std::string(text);
  return fromUtf8(toUtf8(text, fromCodePage), toCodePage);
}

char32_t glyph(unsigned char byte) {
  if (byte < 32) return kControlPictures[byte];
  if (byte == 127) return kHousePicture;
  if (byte < 128) return byte;
  const Table* table = tableFor(OEM_CODE_PAGE);
  char32_t c = table ? table->toUnicode[byte] : 0;
  // CP850 has the soft hyphen and the no-break space: show them as what they look like.
  if (c == 0xAD) return U'-';
  // The award files mark a QSO confirmed for the award's sponsor with character 251,
  // the check mark of the PC's first code page; CP850 put a superscript one there, which
  // no logbook text needs. The screens show the check mark.
  if (byte == CHECK_MARK_BYTE) return CHECK_MARK;
  if (c == 0xA0 || c == 0) return U' ';
  return c;
}

unsigned char byteOf(char32_t character) {
  if (character < 128) return static_cast<unsigned char>(character);
  if (character == kHousePicture) return 127;
  if (character == CHECK_MARK) return CHECK_MARK_BYTE;
  // The real character wins over a control-code picture of the same look (the pilcrow
  // and section signs are both).
  const Table* table = tableFor(OEM_CODE_PAGE);
  if (table) {
    auto it = table->fromUnicode.find(character);
    if (it != table->fromUnicode.end()) return it->second;
  }
  for (int b = 1; b < 32; ++b)
    if (kControlPictures[b] == character) return static_cast<unsigned char>(b);
  return 0;
}

}  // namespace zol::codepage
