// EQUIPMENT.INI's bytes as the window shows them and back. Texts are written as UTF-8;
// a text from a file of Windows that is not UTF-8 shows as Latin-1, as WIN-ZOL's label
// printer reads it too, and what the operator leaves unchanged keeps its bytes (the
// window remembers them).
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace zol::gearcodes {

inline QString fromFile(std::string_view bytes) { return QString::fromStdString(codepage::utf8OrLatin1(bytes)); }

// At most `maxBytes` bytes of UTF-8, cut before a character that would not fit whole.
inline std::string toFile(const QString& text, std::size_t maxBytes = std::string::npos) {
  QByteArray bytes = text.toUtf8();
  if (static_cast<std::size_t>(bytes.size()) > maxBytes) {
    qsizetype keep = static_cast<qsizetype>(maxBytes);
    while (keep > 0 && (static_cast<unsigned char>(bytes[keep]) & 0xC0) == 0x80) --keep;
    bytes.truncate(keep);
  }
  return bytes.toStdString();
}

}  // namespace zol::gearcodes
