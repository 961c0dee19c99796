#include "platform/sound.h"

#include <deque>
#include <mutex>

#include "platform/window.h"

namespace ui {

namespace {

// Sounds may be asked for from the menu-sound thread as well as the
// interface thread. Neither the lock nor the list is ever destroyed: they may
// first be made after the menu sounds' state, and at exit, while that state
// still stops its thread, the thread may still ask for a sound.
std::mutex& RequestsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::deque<std::string>& Requests() {
  static auto* requests = new std::deque<std::string>;
  return *requests;
}

void Record(std::string request) {
  std::lock_guard<std::mutex> hold(RequestsLock());
  // A bound, so a long session of menu use cannot grow it without end.
  if (Requests().size() >= 4096) Requests().pop_front();
  Requests().push_back(std::move(request));
}

}  // namespace

void PlayEventSound(const std::string& alias) {
  Record(alias);
}

void PurgeEventSounds() {
  Record("purge");
}

void MessageBeep(uint32_t) {
  Record("beep");
}

namespace testing {

std::vector<std::string> EventSoundRequests() {
  std::lock_guard<std::mutex> hold(RequestsLock());
  return {Requests().begin(), Requests().end()};
}

void ClearEventSoundRequests() {
  std::lock_guard<std::mutex> hold(RequestsLock());
  Requests().clear();
}

}  // namespace testing

}  // namespace ui
