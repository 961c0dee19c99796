// The framework's owner-drawn push button: its message handling (one switch
// near the top), the owner-draw request it answers for itself, its images and
// its tooltip.
#include "framework/kiv_button.h"

#include <algorithm>

#include "framework/kiv_global_data.h"
#include "framework/kiv_image_list.h"
#include "platform/controls.h"
#include "platform/controls_bars.h"

namespace kiv_button {
namespace {

// The margin the image keeps from the content's edge, the text's indent
// under left or right alignment, and what FitToContent adds around each.
constexpr int32_t kMargin = 5;
constexpr int32_t kFitPadding = 10;

bool ButtonInside(const ui::Window& w, ui::LPARAM lParam) {
  return w.GetClientRect().Contains(ui::LParamToPoint(lParam));
}

}  // namespace
}  // namespace kiv_button

CKIVButton::CKIVButton() = default;

CKIVButton::~CKIVButton() {
  // The window goes while the button is whole, so that its handlers run as
  // this class's.
  if (created()) Destroy();
}

ui::LRESULT CKIVButton::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::msg::kCreate: {
      // Whatever kind of push button the template asked for, this one draws
      // itself and never takes the dialog's default look.
      ModifyStyle(ui::bs::kTypeMask, ui::bs::kOwnerDraw);
      return ui::Button::WindowProc(message, wParam, lParam);
    }
    case ui::msg::kDestroy:
      // The tip is a pop-up owned by this window: it goes with it.
      m_pToolTip.reset();
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kMouseMove:
      ui::Button::WindowProc(message, wParam, lParam);
      OnMouseMove(wParam, lParam);
      return 0;
    case ui::msg::kLButtonDown:
    case ui::msg::kLButtonDblClk:
      m_bPushed = true;
      m_bClickedInside = true;
      m_bHighlighted = true;
      if (message == ui::msg::kLButtonDown) {
        SetFocus();
        if (!ui::IsWindow(this)) return 0;
        SetCapture();
        m_bCaptured = true;
      }
      Repaint();
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kLButtonUp: {
      m_bPushed = false;
      m_bClickedInside = false;
      m_bHighlighted = false;
      Repaint();
      // The platform's handling clicks; the parent may destroy the button
      // while it hears of it.
      const ui::LRESULT r = ui::Button::WindowProc(message, wParam, lParam);
      if (ui::IsWindow(this)) ReleaseMouse();
      return r;
    }
    case ui::msg::kCaptureChanged:
      // Another window took the mouse: the next move captures it again.
      m_bCaptured = false;
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kCancelMode:
    case ui::msg::kKillFocus:
      ReleaseMouse();
      ClearMouseState();
      Repaint();
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kEnable:
      if (wParam == 0) {
        m_bPushed = false;
        m_bClickedInside = false;
        m_bHighlighted = false;
        ReleaseMouse();
      }
      return ui::Button::WindowProc(message, wParam, lParam);
    case ui::msg::kEraseBackground:
      // The owner-draw request paints every pixel.
      return 1;
    case ui::msg::kSetFont:
      m_pFont = reinterpret_cast<const gfx::Font*>(wParam);
      DefaultProc(message, wParam, lParam);
      if (lParam) Repaint();
      return 0;
    case ui::msg::kGetFont:
      return reinterpret_cast<ui::LRESULT>(m_pFont);
    default:
      return ui::Button::WindowProc(message, wParam, lParam);
  }
}

bool CKIVButton::OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                               ui::LRESULT* result) {
  if (message == ui::msg::kDrawItem) {
    const auto* item = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
    if (item && item->dc && item->controlType == ui::odt::kButton) {
      DrawItem(*item);
      if (result) *result = 1;
      return true;
    }
  }
  return ui::Button::OnChildNotify(message, wParam, lParam, result);
}

bool CKIVButton::PreTranslateMessage(ui::Message& message) {
  if (m_pToolTip && m_pToolTip->created()) {
    switch (message.message) {
      case ui::msg::kMouseMove:
      case ui::msg::kLButtonDown:
      case ui::msg::kLButtonUp:
        m_pToolTip->RelayEvent(message);
        break;
      default:
        break;
    }
  }
  if (message.message == ui::msg::kKeyDown && message.wParam == ui::vk::kReturn) {
    // Enter on the focused button is its click, heard once: the dialog does
    // not see the key.
    if (ui::Window* parent = GetParent())
      parent->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id()), ui::bn::kClicked),
                   reinterpret_cast<ui::LPARAM>(static_cast<ui::Window*>(this)));
    return true;
  }
  return ui::Button::PreTranslateMessage(message);
}

// ---- Mouse ----

void CKIVButton::OnMouseMove(ui::WPARAM keys, ui::LPARAM lParam) {
  m_bMouseInside = false;
  const bool leftDown = (keys & ui::mk::kLButton) != 0;
  // A three-dimensional button looks the same under the mouse; it follows
  // the mouse only while a press is under way.
  if (!leftDown && m_nBorderStyle == kBorder3D) return;
  bool changed = false;
  if (kiv_button::ButtonInside(*this, lParam)) {
    m_bMouseInside = true;
    if (!m_bHighlighted) {
      m_bHighlighted = true;
      changed = true;
    }
    if (leftDown && m_bClickedInside && !m_bPushed) {
      m_bPushed = true;
      changed = true;
    }
    if (!m_bCaptured) {
      // Held so that leaving the button is seen.
      SetCapture();
      m_bCaptured = true;
      changed = true;
    }
  } else if (leftDown) {
    if (m_bPushed) {
      m_bPushed = false;
      changed = true;
    }
  } else {
    if (m_bHighlighted) {
      m_bHighlighted = false;
      changed = true;
    }
    if (m_bCaptured && keys == 0) {
      ReleaseMouse();
      changed = true;
    }
  }
  if (changed) Repaint();
}

void CKIVButton::ReleaseMouse() {
  const bool held = m_bCaptured;
  m_bCaptured = false;
  if (held && GetCapture() == this) ReleaseCapture();
}

void CKIVButton::Repaint() {
  if (!created()) return;
  Invalidate(nullptr, false);
  Update();
}

void CKIVButton::ClearMouseState() {
  m_bPushed = false;
  m_bClickedInside = false;
  m_bHighlighted = false;
  m_bCaptured = false;
  m_bMouseInside = false;
}

// ---- Drawing ----

void CKIVButton::DrawItem(const ui::DrawItemInfo& item) {
  gfx::DrawContext& dc = *item.dc;
  ui::Rect rect = item.rect;
  PaintBackground(dc, rect);
  const bool pressed = (m_bPushed && m_bHighlighted) || (item.itemState & ui::ods::kSelected);
  PaintBorder(dc, rect, pressed);
  PaintContent(dc, rect, item.itemState);
  if ((item.itemState & ui::ods::kFocus) && m_bDrawFocusRect) PaintFocus(dc, item.rect);
}

void CKIVButton::PaintBackground(gfx::DrawContext& dc, const ui::Rect& rect) {
  ui::Window* parent = GetParent();
  if (m_bTransparent && parent) {
    // The parent erases into this context as if it were its own: its
    // origin lies where the parent's client origin is seen from here.
    const ui::Rect at = GetRectInParent();
    const gfx::Point origin = dc.viewportOrg();
    const int saved = dc.SaveDC();
    dc.SetViewportOrg(origin.x - at.left, origin.y - at.top);
    parent->Send(ui::msg::kEraseBackground, reinterpret_cast<ui::WPARAM>(&dc));
    dc.RestoreDC(saved);
    return;
  }
  dc.FillRect(rect, KIVGlobal().brBtnFace);
}

void CKIVButton::PaintBorder(gfx::DrawContext& dc, ui::Rect& rect, bool pressed) {
  const KIVGlobalData& g = KIVGlobal();
  auto shrink = [&rect](int32_t by) {
    rect.left += by;
    rect.top += by;
    rect.right -= by;
    rect.bottom -= by;
  };
  // Every style leaves the content two pixels in, so that nothing moves as
  // the border comes and goes; only the press moves it.
  if (m_nBorderStyle == kBorderNone) {
    shrink(2);
    return;
  }
  if (pressed) {
    KIVDraw3dRect(dc, rect, g.clr3DDkShadow, g.clrBtnHilite);
    shrink(1);
    if (m_nBorderStyle != kBorderFlat) KIVDraw3dRect(dc, rect, g.clrBtnShadow, g.clr3DLight);
    shrink(1);
    rect.left += kPushedOffset;
    rect.top += kPushedOffset;
    return;
  }
  if (m_nBorderStyle == kBorderFlat && !m_bHighlighted) {
    shrink(2);
    return;
  }
  KIVDraw3dRect(dc, rect, g.clrBtnHilite, g.clr3DDkShadow);
  shrink(1);
  if (m_nBorderStyle == kBorder3D || (m_nBorderStyle == kBorderSemiFlat && m_bHighlighted))
    KIVDraw3dRect(dc, rect, g.clr3DLight, g.clrBtnShadow);
  shrink(1);
}

void CKIVButton::PaintFocus(gfx::DrawContext& dc, ui::Rect rect) {
  rect.left += 2;
  rect.top += 2;
  rect.right -= 2;
  rect.bottom -= 2;
  if (rect.IsEmpty()) return;
  // The dotted frame inverts what lies under it: a face frame first keeps it
  // the same on every button.
  dc.FrameRect(rect, KIVGlobal().brBtnFace);
  dc.DrawFocusRect(rect);
}

void CKIVButton::PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t itemState) {
  const KIVGlobalData& g = KIVGlobal();
  const std::string text = GetText();
  const bool hasImage = (m_pBitmap || m_nMarkImage >= 0) && m_nImageWidth > 0 && m_nImageHeight > 0;
  const bool disabled = (itemState & ui::ods::kDisabled) != 0;

  ui::Rect textRect = rect;
  gfx::Point imageAt{};
  if (hasImage && !text.empty()) {
    if (m_bImageOnRight) {
      imageAt.x = rect.right - kiv_button::kMargin - m_nImageWidth;
      textRect.right = imageAt.x;
    } else {
      imageAt.x = rect.left + kiv_button::kMargin;
      textRect.left = imageAt.x + m_nImageWidth;
    }
    imageAt.y = rect.top + std::max(0, (rect.Height() - m_nImageHeight) / 2);
  } else if (hasImage) {
    imageAt.x = rect.left + (rect.Width() - m_nImageWidth) / 2;
    imageAt.y = rect.top + (rect.Height() - m_nImageHeight) / 2;
  }

  if (!text.empty()) {
    const gfx::Font* oldFont = dc.SelectFont(ChooseFont());
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::kTransparent);
    const gfx::Color oldColor = dc.SetTextColor(g.clrBtnText);
    uint32_t format = gfx::text::kSingleLine | gfx::text::kVCenter | gfx::text::kEndEllipsis |
                      gfx::text::kMnemonic;
    switch (m_nAlign) {
      case kAlignLeft:
        format |= gfx::text::kLeft;
        textRect.left += kiv_button::kMargin;
        break;
      case kAlignRight:
        format |= gfx::text::kRight;
        textRect.right -= kiv_button::kMargin;
        break;
      default:
        format |= gfx::text::kCenter;
        break;
    }
    if (disabled && m_bGrayDisabled) {
      // Embossed: the highlight one pixel down and right, the grey on top.
      dc.SetTextColor(g.clrBtnHilite);
      ui::Rect shadow = textRect;
      shadow.left += 1;
      shadow.top += 1;
      shadow.right += 1;
      shadow.bottom += 1;
      PaintText(dc, text, shadow, format);
      dc.SetTextColor(g.clrGrayText);
    }
    PaintText(dc, text, textRect, format);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
  }

  if (!hasImage) return;
  if (m_nMarkImage >= 0) {
    CKIVMenuMarkImages::Paint(dc, m_nMarkImage, imageAt);
    return;
  }
  if (disabled && m_bGrayDisabled && m_pDisabledBitmap) {
    gfx::DrawDisabledBitmap(dc, imageAt.x, imageAt.y, *m_pDisabledBitmap, g.clrBtnHilite,
                            g.clrBtnShadow);
    return;
  }
  const gfx::Bitmap* shown = (m_bHighlighted && m_pHotBitmap) ? m_pHotBitmap : m_pBitmap;
  gfx::DrawContext source;
  source.SelectBitmap(const_cast<gfx::Bitmap*>(shown));
  dc.BitBlt(imageAt.x, imageAt.y, shown->width(), shown->height(), source, 0, 0,
            gfx::rop::kSrcCopy);
  source.SelectBitmap(nullptr);
}

void CKIVButton::PaintText(gfx::DrawContext& dc, const std::string& text, ui::Rect rect,
                           uint32_t format) {
  dc.DrawText(text, rect, format);
}

const gfx::Font* CKIVButton::ChooseFont() {
  return m_pFont ? m_pFont : &gfx::SystemFont(gfx::SystemFontKind::kMenu);
}

// ---- Images ----

bool CKIVButton::SetImage(int32_t bitmapId, int32_t hotBitmapId, res::ModuleId module) {
  ReleaseImages();
  if (bitmapId == 0) {
    Repaint();
    return true;
  }
  std::unique_ptr<gfx::Bitmap> bitmap = KIVLoadSysColorBitmap(bitmapId, module);
  std::unique_ptr<gfx::Bitmap> hot;
  if (hotBitmapId != 0) hot = KIVLoadSysColorBitmap(hotBitmapId, module);
  if (!bitmap || (hotBitmapId != 0 && !hot)) {
    Repaint();
    return false;
  }
  SetImage(bitmap.release(), true, hot.release());
  return true;
}

void CKIVButton::SetImage(gfx::Bitmap* bitmap, bool owned, gfx::Bitmap* hotBitmap) {
  ReleaseImages();
  if (bitmap) {
    m_pBitmap = bitmap;
    m_pHotBitmap = hotBitmap;
    if (owned) {
      m_pOwnedBitmap.reset(bitmap);
      m_pOwnedHotBitmap.reset(hotBitmap);
    }
    m_nImageWidth = bitmap->width();
    m_nImageHeight = bitmap->height();
    MakeDisabledImage();
  }
  Repaint();
}

void CKIVButton::SetMarkImage(int index) {
  ReleaseImages();
  CKIVMenuMarkImages::Load();
  const gfx::Size size = CKIVMenuImages::ImageSize();
  m_nImageWidth = size.cx;
  m_nImageHeight = size.cy;
  m_nMarkImage = index;
  Repaint();
}

void CKIVButton::ReleaseImages() {
  m_pOwnedBitmap.reset();
  m_pOwnedHotBitmap.reset();
  m_pDisabledBitmap.reset();
  m_pBitmap = nullptr;
  m_pHotBitmap = nullptr;
  m_nImageWidth = 0;
  m_nImageHeight = 0;
  m_nMarkImage = -1;
}

void CKIVButton::MakeDisabledImage() {
  m_pDisabledBitmap.reset();
  if (!m_pBitmap) return;
  const int32_t w = m_pBitmap->width();
  const int32_t h = m_pBitmap->height();
  auto copy = gfx::Bitmap::Create(w, h, 32);
  if (!copy) return;
  {
    gfx::DrawContext source;
    source.SelectBitmap(m_pBitmap);
    gfx::DrawContext target;
    target.SelectBitmap(copy.get());
    // A monochrome image keeps black and white.
    target.SetTextColor(0x000000);
    target.SetBkColor(0xFFFFFF);
    target.BitBlt(0, 0, w, h, source, 0, 0, gfx::rop::kSrcCopy);
    target.SelectBitmap(nullptr);
    source.SelectBitmap(nullptr);
  }
  // The face becomes the background the disabled look leaves out.
  const gfx::Color face = KIVGlobal().clrBtnFace;
  constexpr gfx::Color kWhite = 0xFFFFFF;
  if (face != kWhite) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if (copy->GetPixel(x, y) == face) copy->SetPixel(x, y, kWhite);
  }
  m_pDisabledBitmap = std::move(copy);
}

// ---- Size and tooltip ----

gfx::Size CKIVButton::FitToContent(bool measureOnly) {
  const std::string text = GetText();
  gfx::Size textSize{};
  if (!text.empty()) {
    gfx::DrawContext dc;
    dc.SelectFont(ChooseFont());
    ui::Rect measured{0, 0, 0, 0};
    dc.DrawText(text, &measured,
                gfx::text::kSingleLine | gfx::text::kMnemonic | gfx::text::kCalcRect);
    dc.SelectFont(nullptr);
    textSize = {measured.Width(), measured.Height()};
  }
  gfx::Size size{m_nImageWidth + textSize.cx + kiv_button::kFitPadding,
                 std::max(m_nImageHeight, textSize.cy) + kiv_button::kFitPadding};
  if (!text.empty()) size.cx += kiv_button::kFitPadding;
  if (!measureOnly && created()) ResizeTo(size);
  return size;
}

void CKIVButton::ResizeTo(gfx::Size size) {
  SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
               ui::swp::kNoMove | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

ui::Window* CKIVButton::TooltipToolWindow() {
  // Where the tooltip keeps a whole-window tool: its parent, else its owner.
  if (ui::Window* parent = GetParent()) return parent;
  if (ui::Window* owner = GetOwner()) return owner;
  return this;
}

void CKIVButton::SetTooltip(const char* text) {
  if (!text) {
    if (m_pToolTip) m_pToolTip->Activate(false);
    return;
  }
  if (!m_pToolTip) {
    if (!created()) return;
    auto tip = std::make_unique<ui::ToolTip>();
    if (!tip->Create(this)) return;
    if (!tip->AddTool(this, text)) return;
    m_pToolTip = std::move(tip);
  } else {
    m_pToolTip->UpdateTipText(TooltipToolWindow(), reinterpret_cast<uintptr_t>(this), text);
  }
  m_pToolTip->Activate(true);
}
