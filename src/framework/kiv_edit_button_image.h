// "Edit Button Image": a toolbar button image painted pixel by pixel in an
// enlarged grid, with pencil, fill, colour picker, line, rectangle and
// ellipse, a colour bar, copy, paste and clear, and a 1:1 preview. It edits
// its caller's bitmap in place. The pixel mapping, the inclusive shapes and
// the paste placement are plain functions, tested without windows.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/kiv_color_bar.h"
#include "framework/kiv_toolbar.h"
#include "platform/command.h"
#include "platform/controls_basic.h"
#include "platform/dialog.h"
#include "platform/graphics.h"

namespace kiv_dialog {
constexpr int32_t kEditButtonImage = 16133;
}  // namespace kiv_dialog

// The dialog's items, its tools toolbar and its messages.
namespace kiv_edit_image {
constexpr int kPixelEditorId = 16513;
constexpr int kColorsFrameId = 16516;  // the colour bar takes the same id
constexpr int kToolsFrameId = 16533;
constexpr int kPreviewId = 16519;
constexpr uint32_t kToolBarResource = 16138;

constexpr uint32_t kPencilCommand = 16902;
constexpr uint32_t kFillCommand = 16901;
constexpr uint32_t kPickerCommand = 16903;
constexpr uint32_t kLineCommand = 16904;
constexpr uint32_t kRectangleCommand = 16905;
constexpr uint32_t kEllipseCommand = 16906;
constexpr uint32_t kCopyCommand = 16907;
constexpr uint32_t kPasteCommand = 16908;
constexpr uint32_t kClearCommand = 16909;

constexpr int32_t kPasteFailedText = 16004;
constexpr int32_t kInternalErrorText = 16008;
constexpr int32_t kCopyFailedText = 16010;

// The tools, as the editor's tool member holds them.
enum Tool : int { kPencil = 0, kFill = 1, kLine = 2, kRectangle = 3, kEllipse = 4, kPicker = 5 };
// The command of each tool, in the order of the tools' numbers.
constexpr uint32_t kToolCommands[] = {kPencilCommand,    kFillCommand,    kLineCommand,
                                      kRectangleCommand, kEllipseCommand, kPickerCommand};

// The cursor resource of a tool (0 for a number that names none).
int32_t ToolCursorId(int tool);

// ---- the plain rules ----

// The size of one image pixel on the screen: the client area less a pixel on
// each side, divided by the image size; never below 1 pixel, so that an image
// larger than the grid still maps every point.
gfx::Size PixelCellSize(gfx::Size client, gfx::Size image);
// The image pixel under a client point, limited to the image.
gfx::Point PixelAtPoint(gfx::Point client, gfx::Size cell, gfx::Size image);
// The centre of a pixel's cell on the screen (the shape preview goes through
// it).
gfx::Point PixelCellCentre(gfx::Point pixel, gfx::Size cell);
// The cell of a pixel on the screen, without its grid line.
gfx::Rect PixelCellRect(gfx::Point pixel, gfx::Size cell);
// The pixels a rectangle or an ellipse dragged from one pixel to another
// covers, both ends included, whichever way it was dragged.
gfx::Rect InclusiveShapeRect(gfx::Point start, gfx::Point end);
// Where a picture of the clipboard's size lands in the image: centred when
// smaller, at the top-left edge when larger.
gfx::Point PastePlacement(gfx::Size image, gfx::Size picture);

// The image keeps the system's 3D colours where the standard greys were
// painted, so that a button follows the desktop's colours. One convention
// both ways: writing maps black, 0x808080, 0xC0C0C0 and white to the button
// text, shadow, face and highlight colours; reading maps them back.
gfx::Color ImageColorOf(gfx::Color standard);
gfx::Color StandardColorOf(gfx::Color stored);

// Drawing into the image with a colour (the standard colour; what is stored
// is its image colour). The shapes include both end pixels; a shape whose
// ends are the same pixel sets that pixel.
void PaintImagePixel(gfx::Bitmap& image, gfx::Point pixel, gfx::Color color);
void PaintImageLine(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color);
void PaintImageRectangle(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color);
void PaintImageEllipse(gfx::Bitmap& image, gfx::Point start, gfx::Point end, gfx::Color color);
// Replaces the connected area (4 neighbours) of the pixel's colour.
bool FillImageArea(gfx::Bitmap& image, gfx::Point pixel, gfx::Color color);
// The whole image in the button face colour.
void ClearImage(gfx::Bitmap& image);
// The image in the button face colour with the picture copied in at its
// placement: only the pixels the picture has and the image can hold.
void PasteIntoImage(gfx::Bitmap& image, const gfx::Bitmap& picture);

}  // namespace kiv_edit_image

class CKIVEditButtonImageDlg;

// The enlarged pixel grid: an owner-drawn button that paints the image cell
// by cell and draws into it with the current tool.
class CKIVPixelEditor : public ui::Button {
 public:
  explicit CKIVPixelEditor(CKIVEditButtonImageDlg* owner);
  ~CKIVPixelEditor() override;

  // The image to edit (not owned); null edits nothing.
  void SetBitmap(gfx::Bitmap* bitmap);
  gfx::Bitmap* GetBitmap() const { return m_pBitmap; }
  void SetColor(gfx::Color color);
  gfx::Color GetColor() const { return m_Color; }
  gfx::Size GetCellSize() const { return {m_nCellWidth, m_nCellHeight}; }
  gfx::Size GetImageSize() const { return {m_nWidth, m_nHeight}; }
  // Where the owner shows the 1:1 preview (owner's client coordinates).
  void SetPreviewRect(const gfx::Rect& rect) { m_rectPreview = rect; }
  const gfx::Rect& GetPreviewRect() const { return m_rectPreview; }
  // The shape being dragged: start and end pixel (left, top, right, bottom).
  const gfx::Rect& GetShape() const { return m_rectShape; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  bool OnChildNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam,
                     ui::LRESULT* result) override;

  // The current tool (kiv_edit_image::Tool); the dialog's commands set it.
  int m_nTool = kiv_edit_image::kPencil;

 private:
  void DrawItem(const ui::DrawItemInfo& item);
  void OnLButtonDown(gfx::Point point);
  void OnMouseMove(gfx::Point point, ui::WPARAM keys);
  void OnLButtonUp(gfx::Point point);
  bool OnSetCursor();
  // The pencil: the pixel under the point in the current colour, on the
  // screen and in the image.
  void SetPixelAt(gfx::Point point);
  // Draws the preview of the line, rectangle or ellipse with the inverting
  // mix, so that drawing it again takes it away.
  void DrawShapePreview(gfx::DrawContext& dc, const gfx::Rect& shape);
  // The editor and the owner's preview paint again.
  void Changed(bool wholeEditor);

  gfx::Rect m_rectPreview;
  gfx::Color m_Color = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  gfx::Bitmap* m_pBitmap = nullptr;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  CKIVEditButtonImageDlg* m_pOwner = nullptr;
  std::unique_ptr<gfx::Pen> m_pBandPen;
  gfx::Rect m_rectShape;
};

// The tools toolbar: the framework's toolbar without the visual manager's
// extra button size.
class CKIVEditImageToolBar : public CKIVToolBar {
 public:
  bool WantsExtraButtonSize() const override { return false; }
  bool IsListedInCustomize() const override { return false; }
};

class CKIVEditButtonImageDlg : public ui::Dialog, public ui::CommandTarget {
 public:
  // Edits `bitmap` (not owned) of `bitsPerPixel` (-1: the bitmap's own).
  CKIVEditButtonImageDlg(gfx::Bitmap* bitmap, ui::Window* parent, int bitsPerPixel = 0);
  ~CKIVEditButtonImageDlg() override;

  // The colour picker picked a colour: the bar selects it, the editor takes
  // it and the pencil becomes the tool.
  void OnColorPicked(gfx::Color color);
  // The toolbar's commands.
  void OnCopy();
  void OnPaste();
  void OnClear();
  // Whether Paste is offered: the clipboard holds a picture.
  static bool CanPaste();

  CKIVPixelEditor& Editor() { return m_wndLargeDrawArea; }
  CKIVEditImageToolBar& ToolBar() { return m_wndToolbar; }
  CKIVColorBar& ColorBar() { return m_wndColorBar; }
  const gfx::Rect& PreviewFrameRect() const { return m_rectPreviewFrame; }
  const gfx::Rect& PreviewImageRect() const { return m_rectPreviewImage; }
  int BitsPerPixel() const { return m_nBitsPerPixel; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;

 private:
  void AddHandlers();
  void DrawPreview(const ui::DrawItemInfo& item);
  void CreateToolBar();
  void CreateColorBar();
  // The client rectangle of a frame item, in the dialog's client
  // coordinates.
  gfx::Rect ItemRect(int itemId) const;
  void InvalidateImage();

 public:
  // The preview paints again (the editor calls it after every change).
  void InvalidatePreview();

  CKIVPixelEditor m_wndLargeDrawArea;
  gfx::Bitmap* m_pBitmap = nullptr;
  int m_nBitsPerPixel = 0;
  gfx::Rect m_rectPreviewFrame;
  gfx::Rect m_rectPreviewImage;
  CKIVEditImageToolBar m_wndToolbar;
  CKIVColorBar m_wndColorBar;
};

// The dialog's template (registered once under the program's module).
void KIVRegisterEditButtonImageDialog();
