// The prompt service of GearCodes' window: the boxes as Qt message and input boxes.
// GearCodes' texts (its own and what the operator typed) are UTF-8.
#pragma once

#include <memory>

#include "common/prompt.h"

class QWidget;

namespace zol::gearcodes {

// The boxes belong to `parent` (may be null).
std::unique_ptr<PromptService> makeQtPrompts(QWidget* parent);

}  // namespace zol::gearcodes
