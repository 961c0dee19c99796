// The framework's owner-drawn push buttons. CKIVButton is a dialog's button
// control that shows a bitmap and/or its text inside a three-dimensional,
// flat, semi-flat or no border, lights up under the mouse and carries a
// tooltip; the dialogs and panels use it for their small image buttons.
// CKIVMenuButton drops down a menu and reports the chosen command to its
// parent as its own click.
//
// Bind one to a dialog's button (ui::Dialog::BindControl) or create it: the
// window becomes owner-drawn and never the default button, and it draws
// itself when its parent reflects the owner-draw request back to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "resources/resources.h"

namespace ui {
class Menu;
class ToolTip;
}  // namespace ui

class CKIVButton : public ui::Button {
 public:
  enum BorderStyle { kBorder3D = 0, kBorderFlat = 1, kBorderSemiFlat = 2, kBorderNone = 3 };
  enum TextAlign { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };
  // The content moves by this much while the button is pressed.
  static constexpr int kPushedOffset = 2;

  CKIVButton();
  ~CKIVButton() override;

  // Loads the bitmap (and the hot bitmap, shown under the mouse, when not 0)
  // from the resources with the three-dimensional greys mapped to the
  // system's colours; the button owns them. Id 0 only releases the images.
  // False when a bitmap cannot be loaded (the button then has none).
  bool SetImage(int32_t bitmapId, int32_t hotBitmapId = 0,
                res::ModuleId module = res::kProgramModule);
  // Takes bitmaps the caller made; with `owned` the button deletes them.
  // The disabled look is made from the bitmap at once.
  void SetImage(gfx::Bitmap* bitmap, bool owned, gfx::Bitmap* hotBitmap = nullptr);
  // Shows an image of the menu mark strip (9 x 9) instead of a bitmap.
  void SetMarkImage(int index);
  // Null: the tooltip (when there is one) stops showing.
  void SetTooltip(const char* text);

  // Deletes the owned bitmaps and the disabled one; no image is left.
  virtual void ReleaseImages();
  // Image width + text width + 10 (+ 10 more with text) by the larger of the
  // image and text heights + 10, the text measured in the button's font;
  // unless measureOnly the window takes that size where it is.
  virtual gfx::Size FitToContent(bool measureOnly = false);

  bool PreTranslateMessage(ui::Message& message) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

  // Set by the owner before the button is shown.
  int m_nBorderStyle = kBorder3D;
  int m_nAlign = kAlignCenter;
  bool m_bImageOnRight = false;
  // The parent's background shows under the button instead of the face.
  bool m_bTransparent = false;
  bool m_bDrawFocusRect = true;
  // Disabled, the text is embossed grey and the disabled bitmap shows.
  bool m_bGrayDisabled = true;

  // The mouse state, read by tests and derived buttons.
  bool IsPushed() const { return m_bPushed; }
  bool IsHighlighted() const { return m_bHighlighted; }
  bool HasMouseCapture() const { return m_bCaptured; }
  gfx::Size GetImageSize() const { return {m_nImageWidth, m_nImageHeight}; }
  int GetMarkImage() const { return m_nMarkImage; }
  const gfx::Bitmap* GetBitmap() const { return m_pBitmap; }
  const gfx::Bitmap* GetHotBitmap() const { return m_pHotBitmap; }
  const gfx::Bitmap* GetDisabledBitmap() const { return m_pDisabledBitmap.get(); }
  ui::ToolTip* GetToolTip() const { return m_pToolTip.get(); }

 protected:
  // One owner-draw request: background, border (which shrinks the
  // rectangle to the content), content, and the focus rectangle.
  virtual void DrawItem(const ui::DrawItemInfo& item);
  virtual void PaintBackground(gfx::DrawContext& dc, const ui::Rect& rect);
  // "pressed" is pushed and highlighted, or selected by the system.
  virtual void PaintBorder(gfx::DrawContext& dc, ui::Rect& rect, bool pressed);
  virtual void PaintFocus(gfx::DrawContext& dc, ui::Rect rect);
  virtual void PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t itemState);
  virtual void PaintText(gfx::DrawContext& dc, const std::string& text, ui::Rect rect,
                         uint32_t format);
  // A copy of the bitmap with every pixel of the face colour but white
  // turned white.
  virtual void MakeDisabledImage();
  // The font from WM_SETFONT, else the system's default GUI font.
  virtual const gfx::Font* ChooseFont();

  // Invalidates and updates at once.
  void Repaint();
  void ClearMouseState();
  // Tracks the mouse over the button: the highlight, the pushed look while a
  // press started here, and the capture that sees it leave.
  void OnMouseMove(ui::WPARAM keys, ui::LPARAM lParam);
  // Gives the mouse back when this button holds it.
  void ReleaseMouse();
  // Takes the size where the window is, without activating it.
  void ResizeTo(gfx::Size size);
  // The window the tooltip files this button's tool under.
  ui::Window* TooltipToolWindow();

  // The mouse state.
  bool m_bPushed = false;
  bool m_bClickedInside = false;
  bool m_bHighlighted = false;
  bool m_bCaptured = false;
  bool m_bMouseInside = false;

  // The images. Owned bitmaps live in the unique pointers; the raw pointers
  // are what is drawn.
  gfx::Bitmap* m_pBitmap = nullptr;
  gfx::Bitmap* m_pHotBitmap = nullptr;
  std::unique_ptr<gfx::Bitmap> m_pOwnedBitmap;
  std::unique_ptr<gfx::Bitmap> m_pOwnedHotBitmap;
  std::unique_ptr<gfx::Bitmap> m_pDisabledBitmap;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  int m_nMarkImage = -1;

  std::unique_ptr<ui::ToolTip> m_pToolTip;
  const gfx::Font* m_pFont = nullptr;
};

class CKIVMenuButton : public CKIVButton {
 public:
  // The mark image width the arrow adds to the button.
  static constexpr int kArrowWidth = 9;

  CKIVMenuButton();
  ~CKIVMenuButton() override;

  // Drops the menu down (or to the right) and sends the parent the button's
  // command when an item was chosen; the chosen id is kept, 0 when the menu
  // was dismissed.
  virtual void OpenMenu();
  gfx::Size FitToContent(bool measureOnly = false) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Set by the owner; the menu stays the owner's.
  ui::Menu* m_pMenu = nullptr;
  bool m_bOpenRight = false;
  bool m_bStayPressed = true;
  bool IsMenuOpen() const { return m_bMenuOpen; }
  uint32_t GetChosenCommand() const { return m_nChosenCommand; }

 protected:
  void PaintContent(gfx::DrawContext& dc, ui::Rect rect, uint32_t itemState) override;

  bool m_bMenuOpen = false;
  uint32_t m_nChosenCommand = 0;
};
