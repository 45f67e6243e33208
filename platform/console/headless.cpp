/*
 * Implements a scripted console back end for tests. Calls made while building the test append
 * items to one queue, script_, and the program's waits and sleeps take items from its front. Time
 * is only the counter now_, which moves inside waitInput and advance. Once the queue is empty,
 * waitInput tracks how long it has been idle and answers Esc after idleLimit_. Script items must
 * be added before the wait that should see them, because each wait looks only at the front item.
 */
#include "platform/console/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zol::console {

HeadlessBackend& HeadlessBackend::keys(std::string_view cp850Text) {
  for (char c : cp850Text) {
    const unsigned char b = static_cast<unsigned char>(c);
    KeyEvent k;
    switch (b) {
      // Both \r and \n become Enter, so a test string may end its lines either way.
      case '\r': case '\n': k = specialKey(Special::Enter); break;
      case 0x1B: k = specialKey(Special::Escape); break;
      case '\t': k = specialKey(Special::Tab); break;
      case '\b': k = specialKey(Special::Backspace); break;
      // Other control bytes become Ctrl with the character at '@' plus the byte: 0x01 gives Ctrl+A
      // and 0x1A gives Ctrl+Z. Bytes from 32 up, including those above 127, become plain character
      // keys.
      default: k = b < 32 ? ctrlLetter(static_cast<char>('@' + b)) : charKey(b); break;
    }
    key(k);
  }
  return *this;
}

HeadlessBackend& HeadlessBackend::key(std::string_view name) {
  auto k = keyByName(name);
  if (!k) {
    // The name is printed with its length because a string_view need not end in a null byte; abort
    // then stops the test at once.
    std::fprintf(stderr, "headless console: unknown key name \"%.*s\"\n", static_cast<int>(name.size()), name.data());
    std::abort();
  }
  return key(*k);
}

HeadlessBackend& HeadlessBackend::key(const KeyEvent& k) { return event(InputEvent::ofKey(k)); }

HeadlessBackend& HeadlessBackend::bytes(std::string_view terminalBytes) {
  // Each call uses a fresh decoder, so an escape sequence split across two bytes() calls is not
  // joined. timeout() turns a trailing lone Esc into the Esc key and drops any unfinished
  // sequence.
  Decoder decoder;
  decoder.feed(terminalBytes);
  decoder.timeout();
  while (auto e = decoder.next()) event(*e);
  return *this;
}

HeadlessBackend& HeadlessBackend::click(int row, int col, std::uint8_t button) {
  // The press and the release are queued back to back, so two successive waits return them with no
  // time passing between.
  mouse(MouseEvent{row, col, MouseAction::Press, button, 0});
  return mouse(MouseEvent{row, col, MouseAction::Release, button, 0});
}

HeadlessBackend& HeadlessBackend::mouse(const MouseEvent& m) { return event(InputEvent::ofMouse(m)); }

HeadlessBackend& HeadlessBackend::event(const InputEvent& e) {
  script_.push_back(e);
  return *this;
}

HeadlessBackend& HeadlessBackend::pause(int ms) {
  script_.push_back(Pause{ms});
  return *this;
}

HeadlessBackend& HeadlessBackend::then(std::function<void()> step) {
  script_.push_back(Step{std::move(step)});
  return *this;
}

HeadlessBackend& HeadlessBackend::hangup() {
  script_.push_back(Hangup{});
  return *this;
}

void HeadlessBackend::present(const Page& screen, const CursorState& cursor) {
  screen_ = screen;
  cursor_ = cursor;
  ++presents_;
  if (onPresent_) onPresent_(screen_);
}

void HeadlessBackend::advance(int ms) {
  while (ms > 0) {
    // A hang-up at the front ends the sleep at once and leaves the rest of ms unspent.
    if (!script_.empty() && std::holds_alternative<Hangup>(script_.front())) {
      script_.pop_front();
      hungUp_ = true;
      return;  // as the signal of a hang-up ends a sleep
    }
    if (!script_.empty()) {
      // A pause is used up in part. With advance(300) and Pause{500}, now_ gains 300 and 200 ms
      // stay queued. With Pause{100} followed by an event, the pause is popped and the loop runs
      // again.
      if (auto* p = std::get_if<Pause>(&script_.front())) {
        const int step = std::min(ms, p->ms);
        now_ += step;
        ms -= step;
        p->ms -= step;
        if (p->ms <= 0) script_.pop_front();
        continue;
      }
    }
    // Events and steps stay queued for waitInput, and the rest of the time passes over them. In
    // the Pause{100} case above, the remaining 200 ms are added here.
    now_ += ms;
    ms = 0;
  }
}

void HeadlessBackend::waitInput(int timeoutMs, std::vector<InputEvent>& out) {
  ++waits_;
  for (;;) {
    if (script_.empty()) {
      // idleSince_ is set only by the first empty wait, so repeated waits measure from the moment
      // the script ran out.
      if (idleSince_ < 0) idleSince_ = now_;
      // A wait without a limit jumps straight to the end of the idle period. With idleSince_ at
      // 1000000 and the default limit, now_ becomes 1060000 and the check below fires at once.
      if (timeoutMs < 0) now_ = std::max(now_, idleSince_ + idleLimit_);
      if (now_ - idleSince_ >= idleLimit_) {
        ++starved_;
        // A program that keeps waiting after 100000 Esc answers is taken to never finish.
        if (starved_ > 100000) {
          std::fprintf(stderr, "headless console: the program keeps waiting after its script ended\n");
          std::abort();
        }
        out.push_back(InputEvent::ofKey(specialKey(Special::Escape)));
        return;
      }
      // A limited wait passes its whole timeout, at least 1 ms. A program polling with timeout 0
      // therefore still reaches the idle limit after 60000 polls.
      now_ += std::max(timeoutMs, 1);
      return;
    }
    // Any queued item ends the idle period, so idling starts over after the next empty wait.
    idleSince_ = -1;
    Item& item = script_.front();
    if (auto* e = std::get_if<InputEvent>(&item)) {
      out.push_back(*e);
      script_.pop_front();
      return;
    }
    if (auto* p = std::get_if<Pause>(&item)) {
      // Every poll costs at least a millisecond, so that a program that polls without
      // waiting still gets through a pause.
      const int step = timeoutMs < 0 ? p->ms : std::min(std::max(timeoutMs, 1), p->ms);
      // With timeout 50 and Pause{120}, three waits pass 50, 50 and 20 ms.
      now_ += step;
      p->ms -= step;
      if (p->ms <= 0) script_.pop_front();
      return;
    }
    if (auto* s = std::get_if<Step>(&item)) {
      // The function is moved out and popped before it runs, so the step may add to or clear the
      // script without touching a removed item.
      auto fn = std::move(s->fn);
      script_.pop_front();
      if (fn) fn();
      // A step stands for something from outside (a signal, another window's work): a wait
      // without a limit ends there, so that the program looks again at what it changed.
      if (timeoutMs < 0) return;
      continue;
    }
    // Only a Hangup can remain here.
    script_.pop_front();  // Hangup
    hungUp_ = true;
    return;
  }
}

}  // namespace zol::console
