// The Properties panel: a floating mini frame (CPropertyFrame) holding one
// panel dialog (CPropertyPanel), which holds the ten property pages and shows
// one of them at a time. The main frame decides which page a request shows
// (PropertyRequestOf) and drives the switch; the pages read and write the
// active glyph window's glyph.
//
// The pages belong to the font and glyph windows' panels: the program makes
// them through a page factory, which tests replace (SetPropertyPageFactory).
// Until the pages exist the factory makes none, and the panel shows with its
// title and no page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dialog.h"
#include "platform/mini_frame.h"

namespace ui {
class MDIChildWindow;
}

// The ten pages in the order the panel holds them.
enum PROPERTY_PAGE_KIND : int {
  kNodePage,         // CNodeProp
  kGuidePage,        // CGuideProp
  kHintPage,         // CHintProp
  kGlyphPage,        // CGlyphProp
  kSelectionPage,    // CPropSelection
  kMetricsPage,      // CPropMetrics
  kBasePage,         // CPropBase
  kLinkPage,         // CPropLink
  kGlobalGuidePage,  // CGlobalGuideProp
  kAnchorsPage,      // CPropAnchors
  kPropertyPageCount,
  kNoPropertyPage = -1,
};

// The panel's titles in the string table.
namespace property_title {
constexpr int32_t kGlyph = 123;
constexpr int32_t kNode = 124;
constexpr int32_t kHint = 125;
constexpr int32_t kGuide = 126;
constexpr int32_t kSelection = 127;
constexpr int32_t kAnchors = 129;
constexpr int32_t kBaseline = 130;
constexpr int32_t kMetrics = 131;
constexpr int32_t kLink = 133;
}  // namespace property_title

// What a request (WMX_UPDATEPROPERTIES's code), or a glyph's selection kind
// read in its place, asks of the panel.
struct PROPERTY_REQUEST {
  int page = kNoPropertyPage;  // kNoPropertyPage: the panel hides
  int32_t titleId = 0;
  int pageCode = 0;  // 1 .. 10; the panel switches when it changes
  int subKind = 0;   // handed to the page (1 horizontal, 2 vertical for hints, guides, links)
  bool focus = false;  // the page takes the keyboard focus
  intptr_t argument = 0;
};

// The request table. `selectionPart` is the glyph's second selection value
// (GLYPH::selectedPart; 0 without a glyph, and 0 when a selection kind is
// read): the node page's sub-kind. When it is 1 the selection is the handle
// that belongs to the previous node, so the node shown is one less than
// `argument`.
PROPERTY_REQUEST PropertyRequestOf(int code, int selectionPart, intptr_t argument);

// The base of the pages: a dialog made from the page's own template as a
// child of the panel, whenever it becomes the page shown, and destroyed when
// another takes its place.
class CParentProperty : public ui::Dialog {
 public:
  // The size a page has before its window first exists.
  static constexpr int32_t kDefaultWidth = 300;
  static constexpr int32_t kDefaultHeight = 100;

  explicit CParentProperty(int32_t templateId);
  ~CParentProperty() override;

  // In their slot order. Store writes what the page shows back into the
  // glyph (the main frame's refresh of the page that fits the selection);
  // Load shows item `index` of the glyph window's glyph; SetSelectionKind
  // tells the page the glyph's selection kind before each Load. `subKind` as
  // in PROPERTY_REQUEST. The defaults do nothing but remember the kind.
  virtual void Store(ui::MDIChildWindow* glyphWindow, int subKind);
  virtual void Load(ui::MDIChildWindow* glyphWindow, intptr_t index, int subKind);
  virtual void SetSelectionKind(int kind);

  // Makes the page's window inside the panel and takes its size; false when
  // the window could not be made.
  bool CreatePage(ui::Window* panel);
  int32_t pageWidth() const { return pageWidth_; }
  int32_t pageHeight() const { return pageHeight_; }
  int selectionKind() const { return selectionKind_; }

 private:
  int selectionKind_ = 0;
  int32_t pageWidth_ = kDefaultWidth;
  int32_t pageHeight_ = kDefaultHeight;
};

// Makes the page object of a kind; null when the program has no such page.
using PROPERTY_PAGE_FACTORY = std::function<std::unique_ptr<CParentProperty>(int kind)>;
// Installs the factory panels made from now on use (null: the program's,
// which makes no page yet); returns the one installed before.
PROPERTY_PAGE_FACTORY SetPropertyPageFactory(PROPERTY_PAGE_FACTORY factory);

// The panel dialog inside the frame: the page objects, the page shown, its
// rectangle and its page code.
class CPropertyPanel : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 27297;

  CPropertyPanel();
  ~CPropertyPanel() override;

  // Makes the panel's window in the frame; false when it could not be made.
  bool CreatePanel(ui::Window* frame);

  // A page object (null when the factory made none or the kind is unknown).
  CParentProperty* page(int kind) const;
  // The page shown: at first the glyph page, without a window.
  CParentProperty* currentPage() const { return currentPage_; }
  int currentPageKind() const { return currentKind_; }
  const ui::Rect& panelRect() const { return panelRect_; }
  int currentPageCode() const { return currentPageCode_; }
  void SetCurrentPageCode(int code) { currentPageCode_ = code; }

  // Puts the page of `kind` in place of the one shown: the old page's window
  // goes, the new one is made and the panel takes its size (a kind without
  // a page object leaves the panel empty at its size).
  void SwitchPage(int kind);

 private:
  std::unique_ptr<CParentProperty> pages_[kPropertyPageCount];
  CParentProperty* currentPage_ = nullptr;
  int currentKind_ = kGlyphPage;
  ui::Rect panelRect_{0, 0, CParentProperty::kDefaultWidth, CParentProperty::kDefaultHeight};
  int currentPageCode_ = 0;
};

// The empty template of the panel dialog.
const ui::DialogTemplate& PropertyPanelTemplate();

// The floating frame. Its window makes the panel; without the panel there is
// no frame. Closing it only hides it: the frame lives until the main frame
// goes.
class CPropertyFrame : public ui::MiniFrameWindow {
 public:
  CPropertyFrame();
  ~CPropertyFrame() override;

  // Makes the window, owned by `owner`, titled "Glyph Properties", with the
  // panel inside and sized to it.
  bool CreateFrame(ui::Window* owner);

  CPropertyPanel* panel() { return panel_.get(); }

  // Shows the page of a request: when its page code differs from the one
  // shown, switches the panel's page, sizes the frame around it (not moving
  // it, the z-order and activation as they are) and takes the page's title.
  // True when the page was switched.
  bool ShowPage(const PROPERTY_REQUEST& request);

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  // Sizes the frame so that its client area holds the panel's rectangle.
  void FitToPanel();

  std::unique_ptr<CPropertyPanel> panel_;
};
