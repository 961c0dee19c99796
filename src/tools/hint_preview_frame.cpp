/*
 * Gives the preview panel a small floating window, keeps its position in the settings and paints
 * the sample text as grey pixels. The panel forwards visibility and repaint requests to the frame,
 * and the frame asks the panel for the rendered line when it paints. The window exists only after
 * CreateFrame, so panel calls made before that, or after its destruction, skip the window part.
 */
#include "tools/hint_preview_frame.h"

#include <algorithm>

#include "model/string_table.h"
#include "platform/graphics.h"
#include "settings/settings_store.h"

bool T1_PREVIEW_FRAME::PANEL::Visible() const {
  return ui::IsWindow(frame_) && frame_->IsVisible();
}

void T1_PREVIEW_FRAME::PANEL::SetVisible(bool on) {
  // Shown without activation, so the keyboard focus stays where the user is working.
  if (ui::IsWindow(frame_)) frame_->Show(on ? ui::sw::kShowNoActivate : ui::sw::kHide);
}

void T1_PREVIEW_FRAME::PANEL::Redraw() {
  T1_FACE_PANEL::Redraw();
  if (ui::IsWindow(frame_)) frame_->Invalidate();
}

void T1_PREVIEW_FRAME::PANEL::SetFontName(const std::string& name) {
  T1_FACE_PANEL::SetFontName(name);
  if (ui::IsWindow(frame_)) frame_->Invalidate();
}

// The panel only stores the frame pointer here, so passing it before the frame is fully built is
// fine.
T1_PREVIEW_FRAME::T1_PREVIEW_FRAME() : panel_(this) {}

T1_PREVIEW_FRAME::~T1_PREVIEW_FRAME() {
  if (ui::IsWindow(this)) Destroy();
}

ui::Point T1_PREVIEW_FRAME::StoredPlace(const ui::Rect& viewScreen, ui::Size screen) {
  const SettingsStore& profile = AppProfile();
  int32_t x = profile.GetInt(kSection, kPosXKey, viewScreen.left);
  int32_t y = profile.GetInt(kSection, kPosYKey, viewScreen.top + kDefaultDrop);
  // As unsigned, -5 is 4294967291, which exceeds a screen width of 1920, so x becomes 1920.
  if (uint32_t(x) > uint32_t(std::max(screen.cx, 0))) x = screen.cx;
  if (uint32_t(y) > uint32_t(std::max(screen.cy, 0))) y = screen.cy;
  return {x, y};
}

bool T1_PREVIEW_FRAME::StoredShow() {
  return AppProfile().GetInt(kSection, kShowKey, 0) != 0;
}

bool T1_PREVIEW_FRAME::CreateFrame(ui::Window* owner, const ui::Rect& viewScreen) {
  const ui::Point at = StoredPlace(viewScreen, ui::GetScreenSize());
  const char* title = StringFromTable(kTitle);
  if (!CreateMiniFrame(title ? title : "",
                       ui::ws::kPopup | ui::ws::kCaption | ui::ws::kSysMenu | ui::mfs::kThickFrame |
                           ui::mfs::kSyncActive,
                       ui::Rect{at.x, at.y, at.x + 20, at.y + 20}, owner))
    return false;
  // The borders and caption are measured on a window large enough to hold
  // them: the created one is too small.
  constexpr uint32_t kFlags = ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate;
  SetWindowPos(nullptr, 0, 0, kClientWidth, kClientHeight, kFlags);
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  // The difference between window and client is what the borders and caption take. If a 320 by 96
  // window leaves a client of 312 by 69, the new size is 328 by 123 and the client comes to 320 by
  // 96.
  SetWindowPos(nullptr, 0, 0, kClientWidth + window.Width() - client.Width(),
               kClientHeight + window.Height() - client.Height(), kFlags);
  return true;
}

// Has to run while the window still exists; afterwards nothing is stored. The show choice comes
// from the caller because the frame may be hidden at that moment.
void T1_PREVIEW_FRAME::SavePlace(bool shown) {
  if (!ui::IsWindow(this)) return;
  SettingsStore& profile = AppProfile();
  const ui::Rect r = GetWindowRect();
  profile.WriteInt(kSection, kPosXKey, r.left);
  profile.WriteInt(kSection, kPosYKey, r.top);
  profile.WriteInt(kSection, kShowKey, shown ? 1 : 0);
}

void T1_PREVIEW_FRAME::Paint() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (!dc) return;
  const ui::Rect client = GetClientRect();
  auto white = gfx::Brush::Solid(gfx::Rgb(255, 255, 255));
  dc->FillRect(client, white.get());
  // The text one line high, a margin around it.
  constexpr int32_t kMargin = 8;
  // A client height of 96 gives a line of 80 pixels; a very low window still asks for 1.
  const GREYMAP line = panel_.DrawLine(std::max(client.Height() - 2 * kMargin, int32_t(1)));
  // Drawing starts at the margin, so this stops it at the client's right edge: 320 wide allows 312
  // columns, the last at x 319.
  const int32_t width = std::min(line.width, client.Width() - kMargin);
  for (int32_t y = 0; y < line.height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Rows are line.width apart, not the clipped width; using the latter would skew the text.
      const uint8_t cover = line.pixels[size_t(y) * size_t(line.width) + size_t(x)];
      if (cover == 0) continue;
      // Coverage is ink on white: 255 gives black, 64 gives level 191.
      const uint8_t level = uint8_t(255 - cover);
      dc->SetPixel(kMargin + x, kMargin + y, gfx::Rgb(level, level, level));
    }
  }
  EndPaint(&info);
}

ui::LRESULT T1_PREVIEW_FRAME::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kPaint:
      Paint();
      return 0;
    case ui::msg::kClose:
      // Closing only hides: the tool owns the frame.
      Show(ui::sw::kHide);
      return 0;
    default:
      return MiniFrameWindow::WindowProc(message, wParam, lParam);
  }
}
