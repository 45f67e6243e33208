// The prompt service of the windowed programs (LogSender, DigiBridge, GearCodes): the
// boxes as Qt message and input boxes.
#pragma once

#include <memory>

#include "common/prompt.h"

class QWidget;

namespace zol::qtkit {

// How the program's texts are written: GearCodes and LogSender keep UTF-8; DigiBridge
// hands on the logbook's code page 850.
enum class Texts { Utf8, CodePage850 };

// The boxes belong to `parent` (may be null).
std::unique_ptr<PromptService> makeQtPrompts(QWidget* parent, Texts texts = Texts::Utf8);

}  // namespace zol::qtkit
