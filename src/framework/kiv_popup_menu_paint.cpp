// The popup's looks: how it unfolds, slides or fades in, its border and
// the soft shadow it casts over the screen image read before it showed.
//
// Each window here owns the image it shows, so nothing of the screen lies
// under a popup's surface: the shadow strips and the parts of the window an
// animation frame does not cover yet are painted from the screen image read
// while the window was still hidden.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_popup_menu.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_toolbar.h"

namespace {

// The animation kinds of the class-wide setting.
constexpr int kAnimNone = 0;
constexpr int kAnimUnfold = 1;
constexpr int kAnimSlide = 2;
constexpr int kAnimFade = 3;
// The outer and inner brightness of the shadow: darkest next to the menu.
constexpr int kAnimShadowOuter = 100;
constexpr int kAnimShadowInner = 65;

// The kind in effect: a value the settings file holds but no kind names
// shows no animation (it would never finish).
int AnimKind() {
  const int kind = CKIVToolBar::s_nMenuAnimation;
  return kind >= kAnimUnfold && kind <= kAnimFade ? kind : kAnimNone;
}

// Paints what is pending in a window and in every window inside it, parents
// before their children, so that the screen shows them as they are now.
void AnimUpdateTree(ui::Window* window, int depth = 0) {
  if (window == nullptr || !ui::IsWindow(window) || depth > 64) return;
  window->Update();
  for (ui::Window* child : window->Children()) AnimUpdateTree(child, depth + 1);
}

bool AnimRectsOverlap(const gfx::Rect& a, const gfx::Rect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Copies a w x h block of one image to another; the parts outside either are
// left out.
void AnimCopyPixels(gfx::Bitmap& to, int32_t toX, int32_t toY, const gfx::Bitmap& from,
                    int32_t fromX, int32_t fromY, int32_t w, int32_t h) {
  gfx::DrawContext source;
  source.SelectBitmap(const_cast<gfx::Bitmap*>(&from));
  gfx::DrawContext target;
  target.SelectBitmap(&to);
  target.BitBlt(toX, toY, w, h, source, fromX, fromY, gfx::rop::kSrcCopy);
  target.SelectBitmap(nullptr);
  source.SelectBitmap(nullptr);
}

// Lays our own shown windows, bottom to top, over what the display gave for
// a screen rectangle. The display takes a window's new image some time after
// the window painted it, so a window just updated (the frame under a menu,
// a parent menu just shown) may still show older pixels there; its own image
// is what it shows from now on.
void AnimLayOwnWindows(gfx::Bitmap& screen, const gfx::Rect& area, const ui::Window* except) {
  const std::vector<ui::Window*> tops = ui::Window::TopLevelWindows();  // top first
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    ui::Window* top = *it;
    if (top == except || !ui::IsWindow(top) || !top->IsVisible() || top->IsMinimized() ||
        !top->redraw())
      continue;
    const gfx::Rect where = top->GetWindowRect();
    const gfx::Rect overlap{std::max(where.left, area.left), std::max(where.top, area.top),
                            std::min(where.right, area.right),
                            std::min(where.bottom, area.bottom)};
    if (overlap.IsEmpty()) continue;
    const std::unique_ptr<gfx::Bitmap> image = top->ComposeImage();
    if (!image) continue;
    AnimCopyPixels(screen, overlap.left - area.left, overlap.top - area.top, *image,
                   overlap.left - where.left, overlap.top - where.top, overlap.Width(),
                   overlap.Height());
  }
}

// Draws the top-left w x h part of an image on a context at (x, y).
void AnimDrawImage(gfx::DrawContext& dc, gfx::Bitmap& image, int32_t x, int32_t y, int32_t w,
                   int32_t h) {
  gfx::DrawContext source;
  source.SelectBitmap(&image);
  dc.BitBlt(x, y, w, h, source, 0, 0, gfx::rop::kSrcCopy);
  source.SelectBitmap(nullptr);
}

}  // namespace

void CKIVPopupMenu::InitAnimationState() {
  const bool customizing = CKIVToolBar::IsCustomizeMode();
  const bool fewColours = KIVGlobal().nBitsPerPixel <= 8;
  m_iShadowSize = 0;
  if (CKIVToolBar::s_bMenuShadows && !customizing && !fewColours)
    m_iShadowSize = std::max(0, CKIVVisualManager::GetInstance()->m_nMenuShadowDepth);
  // A fade needs more colours than a palette has: it is switched off for
  // good, and this popup shows at once.
  if (CKIVToolBar::s_nMenuAnimation == kAnimFade && fewColours)
    CKIVToolBar::s_nMenuAnimation = kAnimNone;
  m_bAnimationIsDone = AnimKind() == kAnimNone || customizing;
}

void CKIVPopupMenu::PlaceAnimation(bool movedLeft, bool movedUp, bool stayedBelow) {
  // Placement runs again after an expansion: the anchors start afresh.
  m_bAnimateRight = true;
  m_bAnimateDown = true;
  if (movedLeft) {
    // The menu lies left of where it was asked for: it unfolds from its
    // right edge.
    m_bAnimateRight = false;
    if (AnimKind() == kAnimFade) m_bAnimateDown = false;
  }
  if (movedUp) m_bAnimateDown = stayedBelow;

  // A button under the shadow must show its final state before the screen
  // under the shadow is read.
  const int32_t shadow = CKIVToolBar::IsCustomizeMode() ? 0 : m_iShadowSize;
  CKIVToolBar* bar = GetParentToolBar();
  if (shadow <= 0 || bar == nullptr || m_pParentBtn == nullptr) return;
  const gfx::Rect window = GetWindowRect();
  const gfx::Rect menu{window.left, window.top, window.left + m_FinalSize.cx,
                       window.top + m_FinalSize.cy};
  const gfx::Rect rightStrip{menu.right, menu.top, menu.right + shadow, menu.bottom + shadow};
  const gfx::Rect bottomStrip{menu.left, menu.bottom, menu.right + shadow, menu.bottom + shadow};
  const gfx::Rect button = bar->ClientToScreen(m_pParentBtn->m_rect);
  if (!AnimRectsOverlap(rightStrip, button) && !AnimRectsOverlap(bottomStrip, button)) return;
  bar->InvalidateButton(bar->ButtonToIndex(m_pParentBtn));
  bar->Update();
}

void CKIVPopupMenu::StartAnimation() {
  if (m_bAnimationIsDone || CKIVToolBar::IsCustomizeMode()) return;
  const gfx::Size full{m_FinalSize.cx + m_iShadowSize, m_FinalSize.cy + m_iShadowSize};
  switch (AnimKind()) {
    case kAnimUnfold:
      m_AnimSize = {m_wndMenuBar.GetButtonColumnWidth(), m_wndMenuBar.GetButtonRowHeight()};
      break;
    case kAnimSlide:
      m_AnimSize = {full.cx, m_wndMenuBar.GetButtonRowHeight()};
      break;
    default:
      m_AnimSize = full;
      break;
  }
  m_iFadePercent = 0;
  if (ui::IsWindow(&m_wndMenuBar)) m_wndMenuBar.Show(ui::sw::kHide);
  SetTimer(kAnimationTimer, kAnimationPeriod);
  s_lastAnimationTime = ui::GetTickCount();
}

void CKIVPopupMenu::CaptureScreenUnder() {
  m_bmpScreenSrc.reset();
  if (!ui::IsWindow(this)) return;
  // Only an animation or a shadow shows what lies under the popup.
  const bool animating = !m_bAnimationIsDone && !CKIVToolBar::IsCustomizeMode();
  if (!animating && m_iShadowSize <= 0) return;
  const gfx::Rect rect = GetWindowRect();
  m_bmpScreenSrc = ui::ReadScreen(rect);
  m_ptScreenSrc = {rect.left, rect.top};
  // Offscreen the screen is composed of our windows' images already.
  if (m_bmpScreenSrc && ui::HasDisplay()) AnimLayOwnWindows(*m_bmpScreenSrc, rect, this);
}

void CKIVPopupMenu::DropSavedImages() {
  m_bmpScreenSrc.reset();
  m_bmpMenuImage.reset();
  m_bmpFadeOutput.reset();
  m_bmpShadowBottom.reset();
  m_bmpShadowRight.reset();
}

void CKIVPopupMenu::CheckShadowFits(bool keepSize) {
  if (m_iShadowSize <= 0 || !ui::IsWindow(this)) return;
  const gfx::Rect window = GetWindowRect();
  const gfx::Rect withShadow{window.left, window.top,
                             window.left + m_FinalSize.cx + m_iShadowSize,
                             window.top + m_FinalSize.cy + m_iShadowSize};
  ui::Window* top = KIVServedFrame(this);
  if (top != nullptr && top != this && ui::IsWindow(top)) {
    const gfx::Rect frame = top->GetWindowRect();
    if (withShadow.left >= frame.left && withShadow.top >= frame.top &&
        withShadow.right <= frame.right && withShadow.bottom <= frame.bottom) {
      // The screen under the shadow is read next: it must be current.
      AnimUpdateTree(top);
      return;
    }
  }
  // A shadow cast outside the application would darken what the popup
  // cannot keep up to date.
  m_iShadowSize = 0;
  m_AnimSize.cx = std::min(m_AnimSize.cx, m_FinalSize.cx);
  m_AnimSize.cy = std::min(m_AnimSize.cy, m_FinalSize.cy);
  if (!keepSize)
    SetWindowPos(nullptr, 0, 0, m_FinalSize.cx, m_FinalSize.cy,
                 ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

void CKIVPopupMenu::OnAnimationTimer() {
  if (m_bAnimationIsDone) {
    KillTimer(kAnimationTimer);
    return;
  }
  const uint32_t now = ui::GetTickCount();
  // Elapsed periods, rounded: (elapsed / 30 + 0.5) truncated, in integers.
  const uint64_t elapsed = uint32_t(now - s_lastAnimationTime);
  const int64_t steps = int64_t((2 * elapsed + kAnimationPeriod) / (2 * kAnimationPeriod));
  const int kind = AnimKind();
  const gfx::Size full{m_FinalSize.cx + m_iShadowSize, m_FinalSize.cy + m_iShadowSize};
  // The sizes stop at the full image: no step can overflow them.
  const auto grow = [](int32_t value, int64_t by, int32_t most) {
    return int32_t(std::min<int64_t>(int64_t(value) + by, std::max(most, value)));
  };
  if (kind == kAnimUnfold)
    m_AnimSize.cx = grow(m_AnimSize.cx, steps * m_wndMenuBar.GetButtonColumnWidth(), full.cx);
  if (kind == kAnimUnfold || kind == kAnimSlide)
    m_AnimSize.cy = grow(m_AnimSize.cy, steps * m_wndMenuBar.GetButtonRowHeight(), full.cy);
  if (kind == kAnimFade) {
    m_iFadePercent += 10;
    if (steps * 10 + 100 < m_iFadePercent) m_iFadePercent = 101;
  }

  // The setting may have been switched off while the popup unfolded: it
  // then shows at once.
  const bool done = kind == kAnimNone ||
                    (kind != kAnimFade && m_AnimSize.cy - m_iShadowSize >= m_FinalSize.cy) ||
                    (kind == kAnimUnfold && m_AnimSize.cx - m_iShadowSize >= m_FinalSize.cx) ||
                    (kind == kAnimFade && m_iFadePercent > 100);
  if (done) {
    m_AnimSize = full;
    KillTimer(kAnimationTimer);
    if (ui::IsWindow(&m_wndMenuBar)) {
      m_wndMenuBar.SetWindowPos(nullptr, 0, 0, 0, 0,
                                ui::swp::kShowWindow | ui::swp::kNoRedraw | ui::swp::kNoMove |
                                    ui::swp::kNoSize | ui::swp::kNoZOrder |
                                    ui::swp::kNoActivate);
      // The bar's own image has never been painted while it was hidden,
      // and it is what shows of it from now on: it is painted once now,
      // which leaves it validated.
      m_wndMenuBar.Invalidate(nullptr, false);
      m_wndMenuBar.Update();
    }
    m_bAnimationIsDone = true;
  }
  Invalidate(nullptr, false);
  Update();
  s_lastAnimationTime = now;
}

void CKIVPopupMenu::OnPaintPopup() {
  ui::PaintInfo info;
  gfx::DrawContext* dc = BeginPaint(&info);
  if (dc != nullptr) {
    if (!m_bAnimationIsDone && !CKIVToolBar::IsCustomizeMode())
      PaintAnimationFrame(*dc);
    else
      PaintMenu(*dc);
  }
  EndPaint(&info);
}

void CKIVPopupMenu::PaintMenu(gfx::DrawContext& dc) {
  gfx::Rect menu = GetClientRect();
  if (m_iShadowSize > 0 && !CKIVToolBar::IsCustomizeMode()) {
    menu.right -= m_iShadowSize;
    menu.bottom -= m_iShadowSize;
    if ((!m_bmpShadowBottom || !m_bmpShadowRight) && m_bmpScreenSrc) {
      // The first shadow is cast on the screen read under the popup, in an
      // image of its own, whatever part of the window this paint covers;
      // the strips it leaves are what every paint draws back.
      const gfx::Rect client = GetClientRect();
      std::unique_ptr<gfx::Bitmap> under = gfx::Bitmap::Create(client.Width(), client.Height(), 32);
      if (under) {
        const gfx::Point origin = ClientToScreen(gfx::Point{0, 0});
        AnimCopyPixels(*under, 0, 0, *m_bmpScreenSrc, origin.x - m_ptScreenSrc.x,
                       origin.y - m_ptScreenSrc.y, client.Width(), client.Height());
        gfx::DrawContext memory;
        memory.SelectBitmap(under.get());
        CKIVShading(memory).DrawShadow(menu, m_iShadowSize, kAnimShadowOuter, kAnimShadowInner,
                                       m_bmpShadowBottom, m_bmpShadowRight);
        memory.SelectBitmap(nullptr);
      }
    }
    CKIVShading(dc).DrawShadow(menu, m_iShadowSize, kAnimShadowOuter, kAnimShadowInner,
                               m_bmpShadowBottom, m_bmpShadowRight);
  }
  CKIVVisualManager::GetInstance()->OnDrawMenuBorder(dc, menu);
  menu = {menu.left + 2, menu.top + 2, menu.right - 2, menu.bottom - 2};
  if (!m_rectTearOffCaption.IsEmpty())
    CKIVVisualManager::GetInstance()->OnDrawTearOffCaption(dc, m_rectTearOffCaption,
                                                          m_bIsTearOffCaptionActive);
  PaintScrollButtons(dc);
  m_bPainted = true;
}

void CKIVPopupMenu::PaintAnimationFrame(gfx::DrawContext& dc) {
  const gfx::Rect area = GetClientRect();
  const int32_t width = m_FinalSize.cx + m_iShadowSize;
  const int32_t height = m_FinalSize.cy + m_iShadowSize;
  const bool fade = AnimKind() == kAnimFade;

  if (!m_bmpMenuImage) {
    // The first frame: the screen under the popup, and the finished menu
    // painted over a copy of it.
    std::unique_ptr<gfx::Bitmap> screen = gfx::Bitmap::Create(width, height, 32);
    std::unique_ptr<gfx::Bitmap> menu = gfx::Bitmap::Create(width, height, 32);
    std::unique_ptr<gfx::Bitmap> output = fade ? gfx::Bitmap::Create(width, height, 32) : nullptr;
    if (!screen || !menu || (fade && !output)) return;
    if (m_bmpScreenSrc) {
      const gfx::Point origin = ClientToScreen(gfx::Point{0, 0});
      AnimCopyPixels(*screen, 0, 0, *m_bmpScreenSrc, origin.x - m_ptScreenSrc.x,
                     origin.y - m_ptScreenSrc.y, width, height);
    }
    AnimCopyPixels(*menu, 0, 0, *screen, 0, 0, width, height);
    {
      gfx::DrawContext memory;
      memory.SelectBitmap(menu.get());
      PaintMenu(memory);
      if (ui::IsWindow(&m_wndMenuBar)) {
        const gfx::Point at = m_wndMenuBar.MapPointTo(this, gfx::Point{0, 0});
        memory.SetViewportOrg(at.x, at.y);
        m_wndMenuBar.DoPaint(&memory);
      }
      memory.SelectBitmap(nullptr);
    }
    m_bmpScreenSrc = std::move(screen);
    m_ptScreenSrc = ClientToScreen(gfx::Point{0, 0});
    m_bmpMenuImage = std::move(menu);
    m_bmpFadeOutput = std::move(output);
  }

  // What the frame does not cover yet shows the screen under the popup.
  gfx::Bitmap& screen = *m_bmpScreenSrc;
  gfx::Bitmap& menu = *m_bmpMenuImage;
  if (fade && m_bmpFadeOutput) {
    gfx::Bitmap& output = *m_bmpFadeOutput;
    const int percentage = std::clamp(m_iFadePercent, 0, 100);
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* under = screen.bits() + size_t(y) * size_t(screen.bytesPerRow());
      const uint8_t* over = menu.bits() + size_t(y) * size_t(menu.bytesPerRow());
      uint8_t* to = output.bits() + size_t(y) * size_t(output.bytesPerRow());
      for (int32_t x = 0; x < width; ++x) {
        const size_t i = size_t(x) * 4;
        // Blue, green, red in memory.
        const gfx::Color a = gfx::Rgb(under[i + 2], under[i + 1], under[i]);
        const gfx::Color b = gfx::Rgb(over[i + 2], over[i + 1], over[i]);
        // (screen x (100 - p) + menu x p) / 100.
        const gfx::Color blended = BlendColors(a, b, 100 - percentage);
        to[i] = gfx::Blue(blended);
        to[i + 1] = gfx::Green(blended);
        to[i + 2] = gfx::Red(blended);
        to[i + 3] = 0;
      }
    }
    AnimDrawImage(dc, output, area.left, area.top, width, height);
    return;
  }

  const int32_t w = std::clamp(m_AnimSize.cx, 0, width);
  const int32_t h = std::clamp(m_AnimSize.cy, 0, height);
  AnimDrawImage(dc, screen, area.left, area.top, width, height);
  const int32_t x = m_bAnimateRight ? area.left : area.right - w;
  const int32_t y = m_bAnimateDown ? area.top : area.bottom - h;
  AnimDrawImage(dc, menu, x, y, w, h);
}
