/*
 * Checks the address, starts the desktop opener without waiting for it, and hands tellWhenAnswered
 * a poll. The poll gives nullopt while the opener is pending, an empty string once the page was
 * shown, and otherwise the message built by `telling`. The opening lives in a shared_ptr so the
 * poll can keep using it after this function returns.
 */
#include "common/webpage.h"

#include <memory>
#include <optional>

#include "common/shellsound.h"
#include "platform/spawn/web_address.h"

namespace zol {

bool OPENWEBPAGEBESIDE(const std::string& address, const std::string& title,
                       std::function<std::string(const std::string& why)> telling, int style) {
  if (!spawn::isWebAddress(address)) return false;
  // Shared so that the lambda's copy keeps the opening alive after this call ends.
  auto opening = std::make_shared<spawn::DesktopOpening>();
  // Any outcome other than Pending (an opener that could not start) returns false before anything
  // is registered.
  if (spawn::startDesktopOpen(address, *opening).outcome != spawn::DesktopOpen::Outcome::Pending) return false;
  if (!telling)
    telling = [address](const std::string& why) { return "The web page " + address + " could not be opened: " + why + "."; };
  tellWhenAnswered(
      [opening, telling]() -> std::optional<std::string> {
        const std::optional<spawn::DesktopOpen> known = opening->outcome();
        if (!known) return std::nullopt;
        if (known->outcome == spawn::DesktopOpen::Outcome::Shown) return std::string();
        return telling("no web browser could show it (xdg-open ended with " + std::to_string(known->exitStatus) + ")");
      },
      title, style);
  return true;
}

}  // namespace zol
