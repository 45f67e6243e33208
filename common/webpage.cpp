#include "common/webpage.h"

#include <memory>
#include <optional>

#include "common/shellsound.h"
#include "platform/spawn/web_address.h"

namespace zol {

bool OPENWEBPAGE(const std::string& address) { return spawn::openWebAddress(address).started; }

bool OPENWEBPAGEBESIDE(const std::string& address, const std::string& title) {
  if (!spawn::isWebAddress(address)) return false;
  auto opening = std::make_shared<spawn::DesktopOpening>();
  if (spawn::startDesktopOpen(address, *opening).outcome != spawn::DesktopOpen::Outcome::Pending) return false;
  tellWhenAnswered(
      [opening, address]() -> std::optional<std::string> {
        const std::optional<spawn::DesktopOpen> known = opening->outcome();
        if (!known) return std::nullopt;
        if (known->outcome == spawn::DesktopOpen::Outcome::Shown) return std::string();
        return "The web page " + address + " could not be opened: no web browser could show it (xdg-open ended with " +
               std::to_string(known->exitStatus) + ").";
      },
      title);
  return true;
}

}  // namespace zol
