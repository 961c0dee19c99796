#include "app/splash.h"

namespace {
bool g_enabled = false;
}  // namespace

void CSplashWnd::SetEnabled(bool enabled) {
  g_enabled = enabled;
}

void CSplashWnd::ShowSplash(ui::Window*, bool) {}

bool CSplashWnd::InterceptMessage(const ui::Message&) {
  return false;
}

void CSplashWnd::CloseSplash() {}

CSplashWnd* CSplashWnd::Current() {
  return nullptr;
}
