// The docked sizing bar's non-client area: border, sizing edges, caption
// strip and caption buttons; and its mouse input.
//
// Button positions are kept in window coordinates (the non-client drawing
// context's), edges are computed from a window rectangle on demand, and the
// caption buttons' tooltips get their rectangles in client coordinates, which
// are negative up there in the non-client area.
#include <algorithm>
#include <memory>
#include <vector>

#include "framework/kiv_global_data.h"
#include "framework/kiv_shading.h"
#include "framework/kiv_sizing_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/controls_bars.h"
#include "platform/docking.h"

namespace kiv_scb_nc {

// The client rectangle in the bar's window coordinates.
gfx::Rect ClientInWindow(const ui::Window& w) {
  const gfx::Rect wr = w.GetWindowRect();
  const gfx::Point o = w.ClientToScreen(gfx::Point{0, 0});
  const gfx::Rect c = w.GetClientRect();
  const int32_t x = o.x - wr.left;
  const int32_t y = o.y - wr.top;
  return {x, y, x + c.Width(), y + c.Height()};
}

gfx::Rect Moved(gfx::Rect r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

// The bar's own non-client painting now, over its window image.
void PaintFrameNow(ui::Window* w) {
  std::unique_ptr<gfx::DrawContext> dc = w->GetWindowDC();
  w->Send(ui::msg::kNcPaint, reinterpret_cast<ui::WPARAM>(dc.get()), 0);
  w->ReleaseDC(std::move(dc));
}

bool IsEdgeCode(ui::LRESULT hit) {
  return hit >= ui::ht::kLeft && hit <= ui::ht::kBottomRight;
}

}  // namespace kiv_scb_nc

// ---------------------------------------------------------------------------
// The caption style.

void CKIVSizingControlBar::SetCaptionStyle(bool drawText, bool forceGradient,
                                           bool hideExpandWhenAlone) {
  s_bDrawText = drawText;
  s_bHideExpandWhenAlone = hideExpandWhenAlone;
  // Forcing a gradient on a palette screen would only give bands.
  s_bGradient = ui::GetGradientCaptions() || (forceGradient && KIVGlobal().nBitsPerPixel > 8);
  // A copy: repainting must not be disturbed by a bar that goes meanwhile.
  const std::vector<CKIVSizingControlBar*> bars = AllBars();
  for (CKIVSizingControlBar* bar : bars) {
    if (!ui::IsWindow(bar)) continue;
    // Hiding Expand changes where the caption ends, so the frame is laid
    // out again before it is painted.
    bar->RecalcFrame();
    kiv_scb_nc::PaintFrameNow(bar);
  }
}

// ---------------------------------------------------------------------------
// Edges.

bool CKIVSizingControlBar::IsEdgeVisible(ui::LRESULT edge) const {
  const bool notLast = !IsFloating() && !IsLastInRow();
  switch (edge) {
    case ui::ht::kLeft:
      return m_nDockBarID == ui::idw::kDockBarRight && (m_nEdgeFlags & kEdgeLeft);
    case ui::ht::kRight:
      return (m_nEdgeFlags & kEdgeRight) && (m_nDockBarID == ui::idw::kDockBarLeft || notLast);
    case ui::ht::kTop:
      return m_nDockBarID == ui::idw::kDockBarBottom && (m_nEdgeFlags & kEdgeTop);
    case ui::ht::kBottom:
      return m_nDockBarID == ui::idw::kDockBarTop || ((m_nEdgeFlags & kEdgeBottom) && notLast);
    default:
      return false;
  }
}

gfx::Rect CKIVSizingControlBar::EdgeStrip(const gfx::Rect& rect, ui::LRESULT edge, int thickness) {
  gfx::Rect r = rect;
  switch (edge) {
    case ui::ht::kLeft:
      r.right = r.left + thickness;
      break;
    case ui::ht::kRight:
      r.left = r.right - thickness;
      break;
    case ui::ht::kTop:
      r.bottom = r.top + thickness;
      break;
    default:
      r.top = r.bottom - thickness;
      break;
  }
  return r;
}

bool CKIVSizingControlBar::GetEdgeRect(const gfx::Rect& windowRect, ui::LRESULT edge,
                                       gfx::Rect* out) const {
  if (out == nullptr || !IsEdgeVisible(edge)) return false;
  gfx::Rect r = windowRect;
  if (m_nEdgeFlags & kEdgesInUse) r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  const bool horz = IsHorzDocked();
  r = EdgeStrip(r, edge, m_cxEdge);
  const bool across = edge == ui::ht::kLeft || edge == ui::ht::kRight;
  // An edge stops short of the edges running the other way, so the corners
  // belong to neither.
  if (across && horz) {
    r.top += m_cxEdge;
    r.bottom -= m_cxEdge;
  } else if (!across && !horz) {
    r.left += m_cxEdge;
    r.right -= m_cxEdge;
  }
  // One pixel past the window on the side towards the frame's outside, so
  // the edges of neighbouring rows meet.
  if (across) {
    if (m_nDockBarID == ui::idw::kDockBarBottom) r.bottom += 1;
    if (m_nDockBarID == ui::idw::kDockBarTop) r.top -= 1;
  } else {
    if (m_nDockBarID == ui::idw::kDockBarLeft) r.left -= 1;
    if (m_nDockBarID == ui::idw::kDockBarRight) r.right += 1;
  }
  *out = r;
  return true;
}

// ---------------------------------------------------------------------------
// Layout of the non-client area.

void CKIVSizingControlBar::OnNcCalcSize(gfx::Rect* rect) {
  if (rect == nullptr) return;
  const gfx::Rect window = *rect;
  gfx::Rect r{window.left + m_nBorder, window.top + m_nBorder, window.right - m_nBorder,
              window.bottom - m_nBorder};

  m_nEdgeFlags &= ~(kEdgeLeft | kEdgeRight | kEdgeTop | kEdgeBottom);
  switch (m_nDockBarID) {
    case ui::idw::kDockBarTop:
      m_nEdgeFlags |= kEdgeBottom;
      r.left += m_cyGripper;
      break;
    case ui::idw::kDockBarLeft:
      m_nEdgeFlags |= kEdgeRight;
      r.top += m_cyGripper;
      break;
    case ui::idw::kDockBarRight:
      m_nEdgeFlags |= kEdgeLeft;
      r.top += m_cyGripper;
      break;
    case ui::idw::kDockBarBottom:
      m_nEdgeFlags |= kEdgeTop;
      r.left += m_cyGripper;
      break;
    default:
      break;
  }
  const bool horz = IsHorzDocked();
  const bool docked = horz || IsVertDocked();
  if (docked) {
    if (!IsFirstInRow()) m_nEdgeFlags |= horz ? kEdgeLeft : kEdgeTop;
    if (!IsLastInRow()) m_nEdgeFlags |= horz ? kEdgeRight : kEdgeBottom;
  }
  if (m_nEdgeFlags & kEdgesInUse) {
    if (IsEdgeVisible(ui::ht::kLeft)) r.left += m_cxEdge;
    if (IsEdgeVisible(ui::ht::kTop)) r.top += m_cxEdge;
    if (IsEdgeVisible(ui::ht::kRight)) r.right -= m_cxEdge;
    if (IsEdgeVisible(ui::ht::kBottom)) r.bottom -= m_cxEdge;
  }

  // The buttons, in window coordinates: down the strip of a horizontally
  // docked bar, leftwards along the strip of any other.
  m_Buttons[1].hidden = s_bHideExpandWhenAlone && m_bAloneInRow;
  const gfx::Size first = m_Buttons[0].GetSize();
  gfx::Point at;
  if (horz) {
    at = {r.left - m_cyGripper + (m_cyGripper - first.cx) / 2 - 3, r.top};
  } else {
    at = {r.right - first.cx, r.top - m_cyGripper + (m_cyGripper - first.cy) / 2 - 3};
  }
  at = {at.x - window.left, at.y - window.top};
  for (int i = 0; i < 2; ++i) {
    CKIVSCBButton& button = m_Buttons[i];
    const gfx::Size size = button.GetSize();
    if (i > 0) {
      if (horz)
        at.y += 2;
      else
        at.x -= 2 + size.cx;
    }
    button.position = at;
    if (horz) at.y += size.cy;
  }

  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  if (m_pToolTip && ui::IsWindow(m_pToolTip.get())) {
    // Tool rectangles are client coordinates.
    const int32_t dx = window.left - r.left;
    const int32_t dy = window.top - r.top;
    for (int i = 0; i < 2; ++i)
      m_pToolTip->NewToolRect(this, uintptr_t(i + 1),
                              kiv_scb_nc::Moved(m_Buttons[i].GetRect(), dx, dy));
  }
  *rect = r;

  // A capture taken for a caption button is not kept across a new layout;
  // a drag of the dock context keeps its own.
  const bool dragging =
      m_pDockContext && (m_pDockContext->dragging() || m_pDockContext->resizing());
  if (!m_bTracking && !dragging && ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
}

gfx::Rect CKIVSizingControlBar::CaptionRect() const {
  const gfx::Rect client = kiv_scb_nc::ClientInWindow(*this);
  const gfx::Rect expand = m_Buttons[1].GetRect();
  if (IsHorzDocked()) return {2, expand.bottom + 3, 2 + m_cyGripper, client.bottom};
  return {client.left, 2, expand.left - 3, 2 + m_cyGripper};
}

// ---------------------------------------------------------------------------
// Hit testing.

ui::LRESULT CKIVSizingControlBar::OnNcHitTest(gfx::Point screen) {
  const gfx::Rect wr = GetWindowRect();
  for (ui::LRESULT edge : {ui::ht::kLeft, ui::ht::kTop, ui::ht::kRight, ui::ht::kBottom}) {
    gfx::Rect r;
    if (GetEdgeRect(wr, edge, &r) && r.Contains(screen)) return edge;
  }
  // Floating, the frame around the bar does the sizing and moving.
  if (IsFloating())
    return ui::ControlBar::WindowProc(ui::msg::kNcHitTest, 0, ui::PointToLParam(screen));
  if (m_cyGripper > 0) {
    const gfx::Point local{screen.x - wr.left, screen.y - wr.top};
    for (const CKIVSCBButton& button : m_Buttons)
      if (button.GetRect().Contains(local)) return button.hitTest;
  }
  if (ClientToScreen(GetClientRect()).Contains(screen)) return ui::ht::kClient;
  return ui::ht::kCaption;
}

// ---------------------------------------------------------------------------
// Painting.

void CKIVSizingControlBar::OnNcPaint(gfx::DrawContext* dcGiven, const gfx::Rect* updateRegion) {
  if (m_bTracking) return;
  std::unique_ptr<gfx::DrawContext> own;
  gfx::DrawContext* dc = dcGiven;
  if (dc == nullptr) {
    own = GetWindowDC();
    dc = own.get();
  }
  const gfx::Rect wr = GetWindowRect();
  const gfx::Rect whole{0, 0, wr.Width(), wr.Height()};
  const gfx::Rect client = kiv_scb_nc::ClientInWindow(*this);

  dc->SaveDC();
  const std::vector<gfx::Rect> frame =
      gfx::Region::Combine(gfx::Region::FromRect(whole), gfx::Region::FromRect(client),
                           gfx::RegionOp::kDiff)
          .Rects();
  dc->SelectClipRegion(frame.data(), int(frame.size()));
  if (!m_rectRedraw.IsEmpty()) dc->IntersectClipRect(m_rectRedraw);
  if (updateRegion != nullptr && ClipCaptionToUpdateRegion()) dc->IntersectClipRect(*updateRegion);

  CKIVVisualManager* look = CKIVVisualManager::GetInstance();
  const KIVGlobalData& g = KIVGlobal();
  look->OnFillBarBackground(*dc, whole, {}, true);

  const bool horz = IsHorzDocked();
  const bool vert = IsVertDocked();
  if (m_nEdgeFlags & kEdgesInUse) {
    for (ui::LRESULT edge : {ui::ht::kBottom, ui::ht::kRight, ui::ht::kTop, ui::ht::kLeft}) {
      gfx::Rect r;
      if (!GetEdgeRect(whole, edge, &r)) continue;
      gfx::Rect a = r;
      switch (edge) {
        case ui::ht::kLeft:
          a = {a.left - 3, a.top, a.right + 1, a.bottom};
          break;
        case ui::ht::kRight:
          a = vert ? gfx::Rect{a.left - 1, a.top, a.right + 3, a.bottom}
                   : gfx::Rect{a.left - 1, a.top, a.right + 1, a.bottom};
          break;
        case ui::ht::kTop:
          a = {a.left, a.top - 3, a.right, a.bottom + 1};
          break;
        default:
          a = horz ? gfx::Rect{a.left, a.top - 1, a.right, a.bottom + 3}
                   : gfx::Rect{a.left, a.top - 1, a.right, a.bottom + 1};
          break;
      }
      if (look->m_bLook2000) {
        const bool across = edge == ui::ht::kLeft || edge == ui::ht::kRight;
        const gfx::Rect sunken = across ? gfx::Rect{r.left, r.top - 1, r.right, r.bottom + 1}
                                        : gfx::Rect{r.left - 1, r.top, r.right + 1, r.bottom};
        KIVDraw3dRect(*dc, sunken, g.clrBtnShadow, g.clrBtnHilite);
      }
      KIVDraw3dRect(*dc, a, g.clrBtnHilite, look->m_bLook2000 ? g.clrBtnShadow : g.clr3DDkShadow);
    }
  }

  if ((horz || vert) && m_cyGripper > 0) {
    const gfx::Rect caption = CaptionRect();
    if (s_bDrawText)
      DrawCaption(*dc, caption);
    else
      look->OnDrawBarGripper(*dc, caption, horz);
    for (const CKIVSCBButton& button : m_Buttons) {
      if (button.hidden) continue;
      look->OnFillBarBackground(*dc, button.GetRect(), {}, true);
      look->OnDrawCaptionButton(*dc, button, horz, m_bExpanded, m_bAloneInRow);
    }
  }
  dc->RestoreDC(-1);
  if (own) ReleaseDC(std::move(own));
}

void CKIVSizingControlBar::DrawCaption(gfx::DrawContext& dc, const gfx::Rect& rect) {
  if (rect.IsEmpty()) return;
  const gfx::Color back = ui::GetSysColor(m_bActive ? ui::color::kActiveCaption
                                                    : ui::color::kInactiveCaption);
  const bool horz = IsHorzDocked();
  if (s_bGradient) {
    // A forced gradient on a desktop without gradient captions fades into
    // the bar's face.
    const gfx::Color end =
        ui::GetGradientCaptions()
            ? ui::GetSysColor(m_bActive ? ui::color::kGradientActiveCaption
                                        : ui::color::kGradientInactiveCaption)
            : KIVGlobal().clrBtnFace;
    CKIVShading(dc).FillGradient(rect.left, rect.top, rect.right, rect.bottom, back, end, horz);
  } else {
    const std::unique_ptr<gfx::Brush> brush = gfx::Brush::Solid(back);
    dc.FillRect(rect, brush.get());
  }

  const KIVGlobalData& g = KIVGlobal();
  const gfx::Font* font = horz ? g.fontVertCaption.get() : g.fontRegular.get();
  if (font == nullptr) return;
  dc.SaveDC();
  dc.IntersectClipRect(rect);
  dc.SelectFont(font);
  dc.SetBkMode(gfx::BkMode::kTransparent);
  dc.SetTextColor(ui::GetSysColor(m_bActive ? ui::color::kCaptionText
                                            : ui::color::kInactiveCaptionText));
  // The upward font turns about its cell's top-left, so the text starts at
  // the strip's bottom and its cell lies right of the strip's left.
  if (horz)
    dc.TextOut(rect.left, rect.bottom - 3, GetText());
  else
    dc.TextOut(rect.left + 3, rect.top, GetText());
  dc.RestoreDC(-1);
}

void CKIVSizingControlBar::NcPaintButtons() {
  for (CKIVSCBButton& button : m_Buttons)
    if (!button.hidden) RedrawButton(button);
}

void CKIVSizingControlBar::RedrawButton(CKIVSCBButton& button) {
  if (!ui::IsWindow(this)) return;
  m_rectRedraw = button.GetRect();
  if (!m_rectRedraw.IsEmpty()) kiv_scb_nc::PaintFrameNow(this);
  m_rectRedraw = {};
  Update();
}

void CKIVSizingControlBar::DoPaint(gfx::DrawContext*) {
  // The panel inside covers the client area; painting only validates it.
}

// ---------------------------------------------------------------------------
// The mouse.

void CKIVSizingControlBar::UpdateButtonsHot(gfx::Point window) {
  if (m_pDockContext && (m_pDockContext->dragging() || m_pDockContext->resizing())) return;
  bool anyPushed = false;
  for (const CKIVSCBButton& button : m_Buttons) anyPushed |= button.pushed;
  // Without the flat look only a held button follows the mouse.
  const bool track = CKIVVisualManager::GetInstance()->m_bLook2000 || anyPushed;
  const bool captioned = (IsHorzDocked() || IsVertDocked()) && m_cyGripper > 0;
  bool anyHot = false;
  for (CKIVSCBButton& button : m_Buttons) {
    const bool over = captioned && !button.hidden && button.GetRect().Contains(window);
    const bool hot = track && over && (!anyPushed || button.pushed);
    if (hot != button.hot) {
      button.hot = hot;
      RedrawButton(button);
    }
    anyHot |= button.hot;
  }
  // The capture tells when the mouse leaves the button; a held button keeps
  // it for the release.
  if (anyHot || anyPushed) {
    if (ui::Window::GetCapture() != this) SetCapture();
  } else if (!m_bTracking && ui::Window::GetCapture() == this) {
    ui::Window::ReleaseCapture();
  }
}

bool CKIVSizingControlBar::OnNcLButtonDown(ui::LRESULT hit, gfx::Point screen) {
  if (m_bTracking || IsFloating()) return false;
  if (hit == KIVCaptionButtonState::kHide || hit == KIVCaptionButtonState::kExpand) {
    // Expanding needs another bar in the row to give way.
    if (hit == KIVCaptionButtonState::kExpand && m_bAloneInRow) return true;
    CKIVSCBButton& button = m_Buttons[hit == KIVCaptionButtonState::kHide ? 0 : 1];
    button.pushed = true;
    button.hot = true;
    SetCapture();
    RedrawButton(button);
    return true;
  }
  if (kiv_scb_nc::IsEdgeCode(hit)) {
    StartTracking(hit);
    return true;
  }
  if (hit == ui::ht::kCaption && m_pDockContext) {
    m_pDockContext->StartDrag(screen);
    return true;
  }
  return false;
}

void CKIVSizingControlBar::OnLButtonDown(gfx::Point client) {
  if (dynamic_cast<ui::DockBar*>(GetParent()) == nullptr) {
    ui::ControlBar::WindowProc(ui::msg::kLButtonDown, ui::mk::kLButton, ui::PointToLParam(client));
    return;
  }
  for (CKIVSCBButton& button : m_Buttons) {
    if (!button.pushed && !button.hot) continue;
    button.pushed = false;
    button.hot = false;
    RedrawButton(button);
  }
  const gfx::Point screen = ClientToScreen(client);
  // With a button's capture the press may lie outside the client area.
  const ui::LRESULT hit = OnNcHitTest(screen);
  if (hit == ui::ht::kClient) {
    if (m_pDockContext) m_pDockContext->StartDrag(screen);
    return;
  }
  OnNcLButtonDown(hit, screen);
}

void CKIVSizingControlBar::OnLButtonUp(gfx::Point client) {
  CKIVSCBButton* pushed = nullptr;
  for (CKIVSCBButton& button : m_Buttons)
    if (button.pushed) pushed = &button;
  if (pushed == nullptr) {
    ui::ControlBar::WindowProc(ui::msg::kLButtonUp, 0, ui::PointToLParam(client));
    return;
  }
  // The release point decides, whatever the last move said.
  const gfx::Rect inWindow = kiv_scb_nc::ClientInWindow(*this);
  const gfx::Point at{inWindow.left + client.x, inWindow.top + client.y};
  UpdateButtonsHot(at);
  const bool fire = pushed->hot;
  pushed->pushed = false;
  UpdateButtonsHot(at);
  RedrawButton(*pushed);
  if (!fire) return;
  if (pushed->hitTest == KIVCaptionButtonState::kExpand) {
    ToggleExpand(true);
    return;
  }
  if (!CanHide()) return;
  if (ui::Window::GetCapture() == this) ui::Window::ReleaseCapture();
  pushed->hot = false;
  auto* frame = dynamic_cast<ui::Window*>(GetDockSite());
  if (frame != nullptr) ui::ShowControlBar(frame, this, false, false);
}

void CKIVSizingControlBar::OnMouseMove(gfx::Point client) {
  const gfx::Rect inWindow = kiv_scb_nc::ClientInWindow(*this);
  UpdateButtonsHot({inWindow.left + client.x, inWindow.top + client.y});
}

void CKIVSizingControlBar::OnNcMouseMove(ui::LRESULT, gfx::Point screen) {
  const gfx::Rect wr = GetWindowRect();
  UpdateButtonsHot({screen.x - wr.left, screen.y - wr.top});
}

void CKIVSizingControlBar::OnLButtonDblClk(gfx::Point client) {
  const gfx::Point screen = ClientToScreen(client);
  OnNcLButtonDblClk(OnNcHitTest(screen), screen);
}

void CKIVSizingControlBar::OnNcLButtonDblClk(ui::LRESULT hit, gfx::Point screen) {
  if (dynamic_cast<ui::DockBar*>(GetParent()) == nullptr || m_pDockContext == nullptr) return;
  if (kiv_scb_nc::IsEdgeCode(hit)) return;
  // The second press of a quick double click on a caption button is a
  // press of the button, not a request to float the bar.
  if (hit == KIVCaptionButtonState::kHide || hit == KIVCaptionButtonState::kExpand) {
    OnNcLButtonDown(hit, screen);
    return;
  }
  m_pDockContext->ToggleDocking();
}

void CKIVSizingControlBar::OnRButtonDown(gfx::Point screen) {
  SendPopupMenuRequest(screen);
}

void CKIVSizingControlBar::SendPopupMenuRequest(gfx::Point screen) {
  if (CKIVToolBar::IsCustomizeMode()) return;
  auto* frame = dynamic_cast<ui::Window*>(GetDockSite());
  if (frame == nullptr) frame = GetTopLevel();
  if (frame == nullptr || frame == this) return;
  frame->Send(KIVToolbarMessageIds().popupMenu, reinterpret_cast<ui::WPARAM>(this),
              ui::PointToLParam(screen));
}

bool CKIVSizingControlBar::OnSetCursor(ui::LRESULT hit) {
  if (!IsHorzDocked() && !IsVertDocked()) return false;
  const ui::Cursor* cursor = nullptr;
  if (hit == ui::ht::kLeft || hit == ui::ht::kRight)
    cursor = KIVGlobal().StretchCursor();
  else if (hit == ui::ht::kTop || hit == ui::ht::kBottom)
    cursor = KIVGlobal().StretchVertCursor();
  if (cursor == nullptr) return false;
  ui::SetCursor(cursor);
  return true;
}
