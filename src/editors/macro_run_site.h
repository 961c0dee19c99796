// What the windows' calls into macros share (the font window's caption
// macro, the metrics window's layout macros): their output goes to the main
// window's output panel; a call is stopped once its time is up, and every
// later trace event answers stop, so that a macro catching the first stop is
// stopped again; and a call is never entered again from inside itself (its
// output reached a window that repainted or laid its line out at once). Each
// site is a tag type with its time limit, kLimitMs, and keeps its own state.
#pragma once

#include <cstdint>

#include "appkit/scripting_calls.h"
#include "model/frame_link.h"
#include "platform/application.h"
#include "platform/window.h"

// Standard output and errors alike: shown in the main window's output panel.
inline void SendMacroOutputToMainWindow(const char* text) {
  if (text != nullptr) ui::SendToMainWindow(WMX_OUTPUTTEXT, 0, reinterpret_cast<ui::LPARAM>(text));
}

template <class Site>
class MACRO_RUN_SITE {
 public:
  // Marks a call as running from its start, whose time it notes.
  class Scope {
   public:
    Scope() {
      running_ = true;
      startTick_ = ui::GetTickCount();
    }
    ~Scope() { running_ = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  static bool Running() { return running_; }

  static SCRIPTING_RUN_HOOKS Hooks() {
    SCRIPTING_RUN_HOOKS hooks;
    hooks.stdOut = &SendMacroOutputToMainWindow;
    hooks.stdErr = &SendMacroOutputToMainWindow;
    hooks.trace = &StopWhenTimeIsUp;
    return hooks;
  }

  // Called at each trace event before the clock is read, so that a test on
  // the manual clock can let time pass inside a macro that only loops.
  static void SetTraceObserver(void (*observer)()) { traceObserver_ = observer; }

 private:
  static int StopWhenTimeIsUp(int /*event*/) {
    if (traceObserver_ != nullptr) traceObserver_();
    return ui::GetTickCount() - startTick_ < Site::kLimitMs ? 1 : 0;
  }

  static inline bool running_ = false;
  // When the running call began, in ms of ui::GetTickCount.
  static inline uint32_t startTick_ = 0;
  static inline void (*traceObserver_)() = nullptr;
};
