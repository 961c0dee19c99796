// The shared look of the framework's chrome: one record of system colours,
// brushes, fonts and text heights (KIVGlobalData, through KIVGlobal()), the
// visual manager that paints the parts whose look can vary (bar backgrounds
// and borders, grippers, separators, caption buttons, button interiors and
// borders, menu highlights), and the menu image strip that menus and caption
// buttons draw their arrows and marks from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/kiv_image_list.h"
#include "platform/graphics.h"
#include "platform/window.h"

// Sizing cursors of the bars, resources of the program.
constexpr int32_t kStretchCursorId = 30980;
constexpr int32_t kStretchVertCursorId = 30981;

class CKIVTabWnd;

struct KIVGlobalData {
  // System brushes (owned by the platform, replaced when colours change).
  const gfx::Brush* hbrBtnHilite = nullptr;
  const gfx::Brush* hbrBtnShadow = nullptr;
  gfx::Color clrBtnFace = 0;
  gfx::Color clrBtnShadow = 0;
  gfx::Color clrBtnHilite = 0;
  gfx::Color clrBtnText = 0;
  gfx::Color clrWindowFrame = 0;
  gfx::Color clr3DDkShadow = 0;
  gfx::Color clr3DLight = 0;
  gfx::Color clrGrayText = 0;
  gfx::Color clrHilite = 0;
  gfx::Color clrTextHilite = 0;
  const gfx::Brush* brBtnFace = nullptr;
  const gfx::Brush* brHilite = nullptr;
  const gfx::Brush* brBlack = nullptr;
  // Owned: at 8 bits per pixel or fewer a one-pixel checkerboard pattern
  // (draw it with FillLight, which gives the pattern its two colours), above
  // that a solid brush of the colour halfway from face to highlight.
  std::unique_ptr<gfx::Brush> brLight;
  // Loaded on first use (StretchCursor, StretchVertCursor).
  const ui::Cursor* hcurStretch = nullptr;
  const ui::Cursor* hcurStretchVert = nullptr;
  std::unique_ptr<gfx::Font> fontSmall;
  std::unique_ptr<gfx::Font> fontRegular;
  std::unique_ptr<gfx::Font> fontBold;
  // The drawing layer's fonts carry no underline: this is the regular font,
  // kept apart so that callers keep one font per use.
  std::unique_ptr<gfx::Font> fontUnderline;
  std::unique_ptr<gfx::Font> fontVert;         // text running downwards
  std::unique_ptr<gfx::Font> fontVertCaption;  // text running upwards
  // No symbol font with menu arrows and marks exists here: they are drawn
  // from the menu image strip (CKIVMenuImages), and this font stays empty.
  std::unique_ptr<gfx::Font> fontMarlett;
  bool bIsWindowsNT4 = false;
  int nBitsPerPixel = 24;
  int nTextHeightHorz = 0;
  int nTextHeightVert = 0;

  KIVGlobalData();
  ~KIVGlobalData();
  KIVGlobalData(const KIVGlobalData&) = delete;
  KIVGlobalData& operator=(const KIVGlobalData&) = delete;

  // Refreshes the colours and system brushes and rebuilds brLight.
  void UpdateSysColors();
  // Rebuilds the fonts from the system's menu font, then the text heights.
  void UpdateFonts();
  // The same from a given menu font (the settings the system reports).
  void UpdateFontsFrom(const gfx::Font& menuFont);
  // Horizontal: the regular, underlined and bold fonts from the font given;
  // otherwise the vertical font only. Then the text heights.
  bool SetMenuFont(const gfx::Font& font, bool horizontal);
  void UpdateTextMetrics();
  // Stops the menu sounds and frees the light brush and the fonts.
  void CleanUp();

  // The face the menu fonts use for a menu font: for the ANSI, default and
  // symbol character sets "Tahoma" when that family is installed, else
  // "MS Sans Serif"; any other character set keeps the menu font's face.
  static std::string MenuFaceFor(const gfx::Font& menuFont);

  // Fills with brLight: the checkerboard takes the face colour where its
  // pattern bit is clear and the highlight colour where it is set.
  void FillLight(gfx::DrawContext& dc, const gfx::Rect& r) const;

  const ui::Cursor* StretchCursor();
  const ui::Cursor* StretchVertCursor();
};

// The one record, built on first use (before the first framework window).
KIVGlobalData& KIVGlobal();
// The 8 x 8 checker brush (alternate pixels set) that trackers and rubber
// bands are inverted with, so that what lies beneath stays readable; made
// once.
const gfx::Brush* KIVHalftoneBrush();
// A window's client area drawn off the screen and shown in one copy of the
// part the context may paint (its clip box within the client rectangle) when
// the object goes, so that nothing half-drawn reaches the screen. Without
// memory for the picture, or with nothing to paint, drawing goes straight
// into the context.
class KIVBufferedPaint {
 public:
  KIVBufferedPaint(gfx::DrawContext& dc, const gfx::Rect& client);
  ~KIVBufferedPaint();
  KIVBufferedPaint(const KIVBufferedPaint&) = delete;
  KIVBufferedPaint& operator=(const KIVBufferedPaint&) = delete;

  gfx::DrawContext& target() { return buffer_ ? memory_ : dc_; }
  const gfx::Rect& clip() const { return clip_; }
  bool buffered() const { return buffer_ != nullptr; }

 private:
  gfx::DrawContext& dc_;
  gfx::Rect clip_;
  std::unique_ptr<gfx::Bitmap> buffer_;
  gfx::DrawContext memory_;
};

// Whether the record has been built: clean-up frees only what was made, so
// that a run which never drew a framework window (a second start handing its
// files over) does not build fonts just to free them.
bool KIVGlobalMade();

// The framework's menu image strip (bitmap 16129: 28 images of 9 x 9,
// transparent magenta), one image list loaded once with its 3D colours
// mapped to the system's. Indexes: 0 arrow down, 2 arrow right, 3 arrow right greyed,
// 16 arrow up, 17 arrow up greyed, 18 double chevron down, 19 arrow left,
// 20 small cross, 21 double chevron right, 24 to 27 the menu push button's
// arrows (down, down greyed, right, right greyed).
class CKIVMenuImages {
 public:
  static constexpr int32_t kBitmapId = 16129;
  static constexpr int32_t kImageWidth = 9;
  static constexpr int32_t kImageHeight = 9;
  static constexpr int32_t kImageCount = 28;
  static constexpr gfx::Color kTransparent = 0xFF00FF;

  // Loads the strip once; false when the bitmap cannot be read.
  static bool Initialize();
  // Draws one image transparently with its top-left corner at the point,
  // stretched to the size (zero: the strip's image size). Nothing happens for an index outside the
  // strip or when the strip cannot be loaded.
  static void Draw(gfx::DrawContext& dc, int index, gfx::Point at, gfx::Size size = {});
  // Empties the strip (framework clean-up).
  static void CleanUp();
  static bool IsLoaded();
  static gfx::Size ImageSize() { return {kImageWidth, kImageHeight}; }
};

// The same strip under the names the menu push buttons use.
class CKIVMenuMarkImages {
 public:
  static bool Load() { return CKIVMenuImages::Initialize(); }
  static void Paint(gfx::DrawContext& dc, int index, gfx::Point at, gfx::Size size = {}) {
    CKIVMenuImages::Draw(dc, index, at, size);
  }
  static void Free() { CKIVMenuImages::CleanUp(); }
};

// Toolbar button style bits the visual manager reads.
namespace kiv_button_style {
constexpr uint32_t kChecked = 0x10000;
constexpr uint32_t kPressed = 0x20000;
constexpr uint32_t kDisabled = 0x40000;
constexpr uint32_t kIndeterminate = 0x100000;
}  // namespace kiv_button_style

// Bar style bits of the border drawing.
namespace kiv_bar_style {
constexpr uint32_t kBorder3D = 0x80;
constexpr uint32_t kBorderLeft = 0x100;
constexpr uint32_t kBorderTop = 0x200;
constexpr uint32_t kBorderRight = 0x400;
constexpr uint32_t kBorderBottom = 0x800;
}  // namespace kiv_bar_style

// A caption button of a sizing bar as the visual manager draws it.
struct KIVCaptionButtonState {
  static constexpr int kHide = 19;
  static constexpr int kExpand = 9;
  int hitTest = kHide;
  gfx::Point position;
  bool pushed = false;
  bool hot = false;
};

// What kind of button the button interior and border are drawn for.
enum class KIVButtonKind { kPlain, kShowAll, kOutlook };

// Button states of the interior and border drawing.
namespace kiv_button_state {
constexpr int kNormal = 0;
constexpr int kPressed = 1;
constexpr int kHighlighted = 2;
}  // namespace kiv_button_state

// The framework's look. The first one constructed is the global one; a
// program may construct its own (derived) manager before the framework asks
// for one, and keeps it; one the framework makes itself is deleted by
// KIVCleanUp.
class CKIVVisualManager {
 public:
  CKIVVisualManager();
  virtual ~CKIVVisualManager();
  CKIVVisualManager(const CKIVVisualManager&) = delete;
  CKIVVisualManager& operator=(const CKIVVisualManager&) = delete;

  // The global manager, made (and marked for automatic deletion) when none.
  static CKIVVisualManager* GetInstance();
  // The global manager without making one; may be null.
  static CKIVVisualManager* Current();

  // Stores the style and repaints the main window and every bar.
  void SetLook2000(bool on);

  virtual void OnUpdateSystemColors() {}
  // Fills the clip rectangle (the rectangle when the clip is empty) with the
  // face brush.
  virtual void OnFillBarBackground(gfx::DrawContext& dc, const gfx::Rect& rect,
                                   const gfx::Rect& clip, bool nonClient);
  // Bars without a dock context (canDock false) get an etched line across
  // the top; the rectangle shrinks by the sides that have a border.
  virtual void OnDrawBarBorder(gfx::DrawContext& dc, uint32_t barStyle, bool canDock,
                               gfx::Rect* rect);
  virtual void OnDrawMenuBorder(gfx::DrawContext& dc, const gfx::Rect& rect);
  virtual void OnDrawBarGripper(gfx::DrawContext& dc, gfx::Rect gripper, bool horizontal);
  virtual void OnDrawSeparator(gfx::DrawContext& dc, const gfx::Rect& rect, bool horizontal);
  virtual void OnDrawCaptionButton(gfx::DrawContext& dc, const KIVCaptionButtonState& button,
                                   bool horizontal, bool expanded, bool aloneInRow);
  // Minimise, close and restore (menu.h's system commands) as caption
  // buttons; pressed and disabled styles push or grey them. Any other
  // command draws nothing.
  virtual void OnDrawMenuSystemButton(gfx::DrawContext& dc, const gfx::Rect& rect,
                                      uint32_t sysCommand, uint32_t style, bool highlight);
  virtual void OnDrawTearOffCaption(gfx::DrawContext& dc, gfx::Rect rect, bool highlight);
  virtual void OnFillButtonInterior(gfx::DrawContext& dc, KIVButtonKind kind, const gfx::Rect& rect,
                                    int state, uint32_t style);
  virtual void OnDrawButtonBorder(gfx::DrawContext& dc, KIVButtonKind kind, const gfx::Rect& rect,
                                  int state);
  virtual void OnHighlightMenuItem(gfx::DrawContext& dc, const gfx::Rect& rect);
  // Highlights a run of rarely used menu items and frames it sunken.
  virtual void OnHighlightRarelyUsedItems(gfx::DrawContext& dc, const gfx::Rect& rect);
  virtual void OnEraseTabsArea(gfx::DrawContext& dc, const gfx::Rect& rect);
  // One tab of a tab window whose tabs lie below its window area: outline,
  // image and label (cut with an ellipsis when it does not fit). An inactive
  // tab sits 2 pixels shorter; the active one joins the area above it.
  virtual void OnDrawTab(gfx::DrawContext& dc, gfx::Rect rect, int tab, bool active,
                         const CKIVTabWnd* wnd);
  // Returns the colour the caller draws the entry's text in.
  virtual gfx::Color OnFillCommandsListBackground(gfx::DrawContext& dc, const gfx::Rect& rect,
                                                  bool selected);
  virtual gfx::Size GetButtonExtraBorder() const { return {0, 0}; }
  virtual bool IsLook2000Allowed() const { return true; }

  bool m_bLook2000 = false;
  int m_nMenuShadowDepth = 6;
  bool m_bEmbossDisabledImage = true;
  bool m_bAutoDestroy = false;
};

// A 3D frame: the top and left edges in one colour, the bottom and right in
// the other.
void KIVDraw3dRect(gfx::DrawContext& dc, const gfx::Rect& r, gfx::Color topLeft,
                   gfx::Color bottomRight);
