#include "app/splash.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/resource_images.h"
#include "resources/resources.h"

namespace {

constexpr const char* kClassName = "SerivoxSplash";

bool g_enabled = false;
CSplashWnd* g_current = nullptr;

// The clicks and keys that close the splash.
bool ClosesSplash(uint32_t message) {
  switch (message) {
    case ui::msg::kNcLButtonDown:
    case ui::msg::kNcRButtonDown:
    case ui::msg::kNcMButtonDown:
    case ui::msg::kKeyDown:
    case ui::msg::kSysKeyDown:
    case ui::msg::kLButtonDown:
    case ui::msg::kRButtonDown:
    case ui::msg::kMButtonDown:
      return true;
    default:
      return false;
  }
}

// The picture, decoded once for the run: the About box shows it again, and
// decoding the resource costs more than keeping it.
std::shared_ptr<const gfx::Bitmap> SplashPicture() {
  static std::shared_ptr<const gfx::Bitmap> picture;
  if (!picture) picture = gfx::LoadResourceBitmap(CSplashWnd::kPictureId);
  return picture;
}

void RegisterSplashClass() {
  if (ui::FindWindowClass(kClassName)) return;
  ui::WindowClass cls;
  cls.name = kClassName;
  cls.cursor = ui::LoadStandardCursor(ui::cursor_id::kArrow);
  // No background: the picture covers the whole window.
  ui::RegisterWindowClass(cls);
}

}  // namespace

void CSplashWnd::SetEnabled(bool enabled) {
  g_enabled = enabled;
}

void CSplashWnd::ShowSplash(ui::Window* parent, bool timer) {
  if (!g_enabled || g_current != nullptr) return;
  auto* splash = new CSplashWnd;
  g_current = splash;
  if (!splash->Make(parent, timer)) {
    delete splash;
    return;
  }
  splash->Update();
}

bool CSplashWnd::InterceptMessage(const ui::Message& message) {
  if (g_current == nullptr || !ClosesSplash(message.message)) return false;
  const bool mine = message.window == g_current;
  CloseSplash();
  return mine;
}

void CSplashWnd::CloseSplash() {
  if (g_current == nullptr) return;
  g_current->Destroy();
  if (ui::Window* main = ui::MainWindow()) main->Update();
}

CSplashWnd* CSplashWnd::Current() {
  return g_current;
}

CSplashWnd::~CSplashWnd() {
  if (g_current == this) g_current = nullptr;
}

// ---- Messages ----

ui::LRESULT CSplashWnd::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate:
      OnCreate();
      return 0;
    case ui::msg::kEraseBackground:
      return 1;
    case ui::msg::kPaint:
      OnPaint();
      return 0;
    case ui::msg::kTimer:
      CloseSplash();
      return 0;
    default:
      return DefaultProc(message, wParam, lParam);
  }
}

bool CSplashWnd::Make(ui::Window* parent, bool timer) {
  picture_ = SplashPicture();
  if (!picture_) return false;
  timer_ = timer;
  RegisterSplashClass();
  const ui::Rect rect{0, 0, picture_->width(), picture_->height()};
  if (!Create(kClassName, res::LoadText(kTitleId), ui::ws::kPopup | ui::ws::kVisible, 0, rect,
              parent, 0))
    return false;
  // Deletes itself with its window from now on; a failed creation is undone
  // by ShowSplash.
  SetAutoDelete(true);
  return true;
}

void CSplashWnd::OnCreate() {
  // Centred over the owner when it is on screen, else on the work area, and
  // kept within the work area.
  const ui::Rect work = ui::GetWorkArea();
  ui::Rect over = work;
  if (ui::Window* owner = GetOwner(); owner && owner->IsVisible() && !owner->IsMinimized())
    over = owner->GetWindowRect();
  const ui::Rect own = GetWindowRect();
  int32_t x = over.left + (over.Width() - own.Width()) / 2;
  int32_t y = over.top + (over.Height() - own.Height()) / 2;
  x = std::max(work.left, std::min(x, work.right - own.Width()));
  y = std::max(work.top, std::min(y, work.bottom - own.Height()));
  SetWindowPos(nullptr, x, y, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  if (timer_) SetTimer(kTimerId, kTimerMs);
}

void CSplashWnd::OnPaint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  // A context selects a bitmap it may draw on; this one is only read from.
  gfx::DrawContext source;
  source.SelectBitmap(const_cast<gfx::Bitmap*>(picture_.get()));
  dc->BitBlt(0, 0, picture_->width(), picture_->height(), source, 0, 0, gfx::rop::kSrcCopy);
  if (std::unique_ptr<gfx::Bitmap> label = gfx::LoadResourceBitmap(kLabelId)) {
    source.SelectBitmap(label.get());
    dc->BitBlt(picture_->width() - label->width() - kLabelRightMargin, kLabelTop, label->width(),
               label->height(), source, 0, 0, gfx::rop::kSrcCopy);
    source.SelectBitmap(const_cast<gfx::Bitmap*>(picture_.get()));
  }
  EndPaint(&info);
}
