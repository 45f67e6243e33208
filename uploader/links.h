// What LogSender's routines need of its window, filled by the window when it is made
// (and by the tests with their own). Every member may stay empty: the routines then do
// without it.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <type_traits>

namespace zol::uploader {

// An open or save dialog.
struct FileDialog {
  std::string title;
  std::string folder;       // where it opens
  std::string defaultName;  // the name it offers (save dialogs)
  std::string filter;       // "ADIF Files (*.ADI *.adi);;All Files (*)"
  std::string defaultExtension;
};

struct WindowLinks {
  // The window shows the state again: title, status line, greyed commands, controls.
  std::function<void()> refresh;
  // The state takes over what the operator did to the controls (check boxes, location).
  std::function<void()> readControls;
  // The hourglass cursor on or off.
  std::function<void(bool)> busy;
  // Keeps the window painted while LogSender waits for another program.
  std::function<void()> idle;
  // A chosen existing file (open) or a file name (save; an existing file is confirmed
  // by the dialog); nothing when cancelled.
  std::function<std::optional<std::string>(const FileDialog&)> openFile;
  std::function<std::optional<std::string>(const FileDialog&)> saveFile;
  // The window closes (the settings are written already).
  std::function<void()> close;
};
inline WindowLinks links;

// Runs an exchange with a server (`work`, which touches nothing of the window) on a
// thread of its own and returns what it returns; meanwhile the window keeps painting
// itself and stays inert, however long the server takes.
template <class Work>
std::invoke_result_t<Work> whileTheWindowWaits(Work work) {
  std::future<std::invoke_result_t<Work>> done = std::async(std::launch::async, std::move(work));
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    if (links.idle) links.idle();
  return done.get();
}

}  // namespace zol::uploader
