// LogSender's boxes, through the one prompt service: texts are given line by line and
// joined with the service's line break.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "common/msgbox.h"
#include "common/prompt.h"

namespace zol::uploader {

inline std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  bool first = true;
  for (const std::string& part : parts) {
    if (!first) text += "\\n";
    text += part;
    first = false;
  }
  return text;
}

// A box with a title and a style (buttons, icon, default button); the button pressed.
inline int box(const std::string& title, const std::string& text, int style) {
  return prompt::message(text, style, title);
}

// The error box: the message and a line "Aborting.".
inline void errorBox(const std::string& text, const std::string& title = " Error") {
  box(title, text + "\\nAborting.", mb::OK | mb::ICONSTOP);
}

// An input box that offers `current`; the trimmed answer is stored in it. False when the
// answer is empty or the box was cancelled (`current` then stays as it was for Cancel).
bool askSetting(const std::string& title, const std::string& text, std::string& current, bool masked = false);

// A further line for the boxes about an address when it is a plain http one.
std::string httpsHint(const std::string& url);
// The line an error box adds when the exchange with the server itself failed: why, in
// words (which time limit ran out, say); "" when it did not.
std::string exchangeLine(const std::string& why);
// The message of an upload result code of the LoTW upload.
std::string lotwUploadMessage(std::int32_t code, const std::string& url);

}  // namespace zol::uploader
