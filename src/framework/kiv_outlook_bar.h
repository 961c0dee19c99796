// The shortcut bar: a toolbar of large command buttons standing in a column
// (docked left or right) or a row (docked top or bottom) beside the frame's
// view. Its buttons may be grouped into pages, one shown at a time, each
// with a header button that brings it forward (sliding into place when the
// animation is on); scroll buttons reach buttons past the bar's end, a
// caption may carry a close button, a picture may stand behind the buttons,
// and a splitter strip along the edge facing the view resizes the bar.
//
// The program creates no shortcut bar; one reaches the program through a
// plug-in or through a stored state that names its buttons, which are made
// by name (CKIVOutlookButton). The bar is laid out by its frame directly (a
// child of the frame with a side in its bar style, an id among the frame's
// control bars), not through a dock bar: it spans the whole side.
//
// Archive body of a CKIVOutlookButton, after the toolbar button's:
//
//   item      form
//   -------   ----------------------------------------------------------
//   page id   32 bits, signed; only in a state of version 4.71 or later
//             (a major version above 4, or above 3 with a minor version
//             above 70); an older state holds none and the page is 0
//
// Archive body of a CKIVOutlookBarPage: the page id (32 bits, signed) and
// the name (string).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/kiv_button.h"
#include "framework/kiv_image_list.h"
#include "framework/kiv_toolbar.h"
#include "framework/kiv_toolbar_button.h"

class CKIVOutlookBar;

// One page of a shortcut bar: its id (which its buttons name), its name on
// its header button, and a window of the program's shown over the buttons
// area while the page is active (none by default).
class CKIVOutlookBarPage : public ui::ArchiveObject {
 public:
  CKIVOutlookBarPage();
  // Destroys the header button and hides the page window.
  ~CKIVOutlookBarPage() override;
  CKIVOutlookBarPage(const CKIVOutlookBarPage&) = delete;
  CKIVOutlookBarPage& operator=(const CKIVOutlookBarPage&) = delete;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  // Loading clears the page window; a short body leaves the page as it was.
  void Serialize(ui::Archive& archive) override;

  int m_nPageId = 0;
  std::string m_strName;
  // The program's; shown while the page is active.
  ui::Window* m_pWnd = nullptr;
  // A child of the bar once the bar has a window.
  CKIVButton m_btnHeader;
  // In the bar's client coordinates.
  gfx::Rect m_rectHeader{};
};

// A large button of a shortcut bar: the image over its caption in a column,
// beside it in a row, both drawn in the bar's colours.
class CKIVOutlookButton : public CKIVToolbarButton {
 public:
  // The room around the content: from the top to the image, and what the
  // size adds to image and text (which is also the gap between image and
  // text in a row).
  static constexpr int32_t kTopMargin = 5;
  static constexpr int32_t kPadding = 10;
  // The frame around a lit image stands this far outside it.
  static constexpr int32_t kFrameOutset = 2;
  // The percentage a lit image's frame darkens a background picture to.
  static constexpr int kPictureHighlight = 85;
  // The first stored version whose buttons carry their page id: 4.71.
  static constexpr int32_t kPageIdMajor = 4;
  static constexpr int32_t kPageIdMinor = 70;

  CKIVOutlookButton();
  // The image is an index into the bar's images; the caption always shows.
  CKIVOutlookButton(uint32_t command, int image, const std::string& text, int pageId = 0);
  ~CKIVOutlookButton() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;
  // Whether a state of the version the workspace read carries page ids:
  // with no workspace, or before it read a version, the state is one this
  // version wrote, which does.
  static bool StoredStateHasPageId();

  // ---- the toolbar button's slots ----
  // Only a shortcut bar takes the button.
  bool CanDropOn(ui::Window* bar) override;
  // Also the page id, from another shortcut button.
  void CopyFrom(const CKIVToolbarButton& source) override;
  void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
            bool horizontal = true, bool customizeMode = false, bool highlight = false,
            bool drawBorder = true, bool grayDisabled = true) override;
  gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal) override;
  // Remembers the bar when it is a shortcut bar.
  void AttachToBar(ui::Window* bar) override;
  // The same command on the same page.
  bool IsSameCommand(const CKIVToolbarButton& other) const override;
  // Stores the index only: the bar's images are its own, not the commands'.
  void SetImage(int image) override;

  // ---- fields ----
  CKIVOutlookBar* m_pBar = nullptr;
  int m_nPageId = 0;
  int32_t m_nMinWidth = 0;
  int32_t m_nMinHeight = 0;
  bool m_bTextOnOneLine = true;
};

class CKIVOutlookBar : public CKIVToolBar {
 public:
  // The child buttons' ids, and the header buttons' first id (one more for
  // each page after the first).
  static constexpr int kScrollUpId = 1;
  static constexpr int kScrollDownId = 2;
  static constexpr int kCloseId = 20;
  static constexpr int kFirstHeaderId = 0x100;
  // The bar's timers: scrolling back and forward while a scroll button is
  // held, the delayed page switch, and the steps of the sliding header.
  static constexpr uintptr_t kScrollBackTimer = 1;
  static constexpr uintptr_t kScrollForwardTimer = 2;
  static constexpr uintptr_t kPageRequestTimer = 3;
  static constexpr uintptr_t kAnimationTimer = 4;
  static constexpr uint32_t kScrollDelay = 100;
  static constexpr uint32_t kPageRequestDelay = 500;
  static constexpr uint32_t kAnimationDelay = 10;
  // The splitter strip's width, and the text "Close" of the close button.
  static constexpr int32_t kSplitterWidth = 3;
  static constexpr int32_t kCloseTextId = 16105;
  // What the caption adds to the menu text height across the bar, and
  // what it leaves to the splitter at its far end.
  static constexpr int32_t kCaptionExtra = 5;
  static constexpr int32_t kCaptionSplitterGap = 5;
  // A caption's width in a column is the bar's less three of these, and so
  // is the width a caption under its image wraps at.
  static constexpr int32_t kSpace = 5;
  // The bar's thickness until a splitter drag sets one: a column wide
  // enough for a 32-pixel image with a short caption under it, a row tall
  // enough for a 32-pixel image with its margins.
  static constexpr int32_t kDefaultColumnWidth = 100;
  static constexpr int32_t kDefaultRowHeight = 48;

  // Initial state: no pages and the pages switch off (every button shows),
  // no page active (-1), nothing scrolled, no splitter, the page switch
  // animated, no background picture, captions in the window colour over
  // the button-shadow colour, disabled captions in the face colour, the
  // default thickness, and the bar's own images empty (the toolbars'
  // standard images stand in).
  CKIVOutlookBar();
  ~CKIVOutlookBar() override;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;

  // A side (cbrs::kLeft, kTop, kRight or kBottom) in the style; add
  // ws::kCaption for a caption with a close button.
  bool Create(ui::Window* parent,
              uint32_t style = ui::ws::kChild | ui::ws::kVisible | ui::cbrs::kLeft,
              int id = ui::idw::kToolBar) override;

  // ---- pages ----
  // Adds a page at the end; -1 (and nothing added) for an id in use or
  // -1. The index of the new page.
  int AddPage(int pageId, const std::string& name, ui::Window* pageWindow = nullptr);
  // Removes the page (its buttons stay, shown with no page); the active
  // page removed leaves none active.
  bool RemovePage(int pageId);
  int GetPageCount() const { return int(m_Pages.size()); }
  CKIVOutlookBarPage* GetPage(int index) const;
  CKIVOutlookBarPage* FindPage(int pageId) const;
  // Nothing (false) when the page is active already or no page has the id
  // (-1 names none). With animate, and an active page before, the new
  // page's header slides into place on the animation timer.
  bool SetActivePage(int pageId, bool animate);
  int GetActivePage() const { return m_nActivePage; }
  // Only the active page's buttons show.
  void EnablePages(bool on);
  bool ArePagesOn() const { return m_bPagesOn; }
  // A switch asked for now happens after the page-request delay, to the
  // page whose header is then under the cursor (dragging a button over a
  // header asks for one).
  void RequestPageUnderCursor();
  bool IsAnimating() const { return m_bAnimating; }

  // ---- looks ----
  void EnableAnimation(bool on) { m_bAnimation = on; }
  void EnableSplitter(bool on);
  bool HasSplitter() const { return m_bSplitter; }
  // Loads the bitmap behind the buttons (0: none) from the bars' resource
  // module, its 3D colours mapped; it is drawn only on screens of more
  // than 8 bits per pixel. False when the bitmap cannot be loaded (the bar
  // then has none).
  bool SetBackImage(uint32_t resourceId);
  uint32_t GetBackImage() const { return m_nBackImageId; }
  bool IsDrawingBackImage() const { return m_bDrawBackImage && m_BackImages.GetCount() > 0; }
  void SetTextColor(gfx::Color color);
  gfx::Color GetTextColor() const { return m_clrText; }
  // Disabled captions in the grey-text colour (else the face colour).
  void EnableGrayDisabledText(bool on) { m_bGrayDisabledText = on; }
  bool GrayDisabledText() const { return m_bGrayDisabledText; }
  // The bar's own button images: a strip of images of the size given from
  // the bars' resource module. False when it cannot be loaded.
  bool SetButtonImages(uint32_t bitmapId, gfx::Size imageSize);
  gfx::Size GetButtonImageSize() const;
  // The thickness across the bar's side (the width of a column, the height
  // of a row).
  int32_t GetThickness() const;
  void SetThickness(int32_t thickness);

  // ---- geometry, in client coordinates ----
  const gfx::Rect& GetButtonsArea() const { return m_rectButtons; }
  const gfx::Rect& GetCaptionRect() const { return m_rectCaption; }
  const gfx::Rect& GetSplitterRect() const { return m_rectSplitter; }
  // The buttons area on the screen, as of the last page switch.
  const gfx::Rect& GetPageScreenRect() const { return m_rectPageScreen; }
  int GetFirstShown() const { return m_iFirstShown; }
  int32_t GetScrollOffset() const { return m_nScrollOffset; }
  CKIVButton* GetScrollButton(bool forward) const;
  CKIVButton* GetCloseButton() const { return m_pCloseButton.get(); }
  // The buttons of the active page (every one with the pages off), in
  // order; buttons that are no shortcut buttons count as page 0's.
  std::vector<CKIVToolbarButton*> GetShownButtons() const;

  // ---- scrolling ----
  // One button forward, while there is a shown button after the first
  // shown one; false when there is none.
  bool ScrollForward();
  // One button back; false at the start.
  bool ScrollBack();
  // A scroll button went down: one step now, then one each time the timer
  // fires while the button is held.
  void OnScrollButtonPressed(int id);

  // ---- the toolbar's slots ----
  void PlaceButtons() override;
  gfx::Size CalcFixedLayout(bool stretch, bool horizontal) override;
  gfx::Size CalcDynamicLayout(int32_t length, uint32_t mode) override;
  bool OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  uint32_t OnDragOver(const ui::DataObject& data, uint32_t keyState, gfx::Point point) override;
  // A shortcut button dropped here joins the active page.
  bool OnDrop(const ui::DataObject& data, uint32_t effect, gfx::Point point) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // ---- the splitter (the message handlers; tests call them too) ----
  bool IsSplitterDragging() const { return m_bDragging; }
  // In the bar's client coordinates: the tracker's near edge.
  int32_t GetDragPosition() const { return m_nDragPos; }
  // The tracker line as drawn, in the parent's client coordinates (empty
  // when none is drawn).
  const gfx::Rect& GetTrackerRect() const { return m_rectTracker; }

 protected:
  void DoPaint(gfx::DrawContext* dc) override;

 private:
  friend class CKIVOutlookButton;

  // The index of the page of an id, -1 when none.
  int PageIndex(int pageId) const;
  // Caption, splitter strip, headers (for the active page given) and the
  // buttons area between them; the header rectangles go to *headers.
  gfx::Rect ComputeAreas(int activeIndex, std::vector<gfx::Rect>* headers);
  // Moves the headers, the page window and the child buttons where the
  // areas say.
  void PlaceHeaders(const std::vector<gfx::Rect>& headers);
  void PlaceChildButtons();
  void ShowPageWindow();
  // The sizes of the shown buttons as placed (the bar's extent across).
  std::vector<gfx::Size> MeasureShown(const std::vector<CKIVToolbarButton*>& shown);
  void MakeHeader(CKIVOutlookBarPage* page, int index);
  void RepaintButtonsArea();
  // The animation's steps.
  void StartAnimation(const std::vector<gfx::Rect>& from, const std::vector<gfx::Rect>& to);
  void AnimationStep();
  void FinishAnimation();
  // The splitter drag.
  bool OnSplitterLButtonDown(gfx::Point point);
  void OnSplitterMouseMove(gfx::Point point);
  void OnSplitterLButtonUp();
  void CancelSplitterDrag();
  void InvertTracker();
  const ui::Cursor* SplitterCursor() const;
  void OnOutlookCreate();
  void OnOutlookSize();
  void OnOutlookTimer(uintptr_t id);
  void OnOutlookSysColorChange();
  void OnOutlookContextMenu(gfx::Point screen);
  void OnOutlookDestroy();
  // Loads the picture of the id into the picture list; false when it
  // cannot be.
  bool LoadBackImage();

  // ---- fields ----
  std::vector<std::unique_ptr<CKIVOutlookBarPage>> m_Pages;
  int m_nActivePage = -1;
  bool m_bPagesOn = false;
  int32_t m_nScrollOffset = 0;
  int m_iFirstShown = 0;
  gfx::Rect m_rectButtons{};
  gfx::Rect m_rectCaption{};
  // What the caption and the splitter leave: the headers and the buttons.
  gfx::Rect m_rectPages{};
  gfx::Rect m_rectPageScreen{};
  bool m_bSplitter = false;
  gfx::Rect m_rectSplitter{};
  int32_t m_nDragPos = 0;
  // Where in the strip the pointer took it.
  int32_t m_nDragGrip = 0;
  int32_t m_nSize = 0;  // 0: the default thickness
  bool m_bDragging = false;
  gfx::Rect m_rectTracker{};
  bool m_bAnimation = true;
  uint32_t m_nBackImageId = 0;
  CKIVImageList m_BackImages;
  bool m_bDrawBackImage = false;
  gfx::Color m_clrText;
  bool m_bGrayDisabledText = false;
  CKIVImageList m_Images;
  std::unique_ptr<CKIVButton> m_pScrollUp;
  std::unique_ptr<CKIVButton> m_pScrollDown;
  std::unique_ptr<CKIVButton> m_pCloseButton;
  // The sliding headers: where each page's header starts and ends.
  bool m_bAnimating = false;
  int m_nAnimStep = 0;
  int m_nAnimSteps = 0;
  std::vector<gfx::Rect> m_animFrom;
  std::vector<gfx::Rect> m_animTo;
};
