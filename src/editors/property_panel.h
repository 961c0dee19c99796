// The Properties panel: a floating mini frame (CPropertyFrame) holding one
// panel dialog (CPropertyPanel), which holds the ten property pages and shows
// one of them at a time. The main frame owns the frame through a switcher
// (CPropertySwitcher), which decides which page a request shows
// (PropertyRequestOf) and drives the switch, asking the main frame what it
// needs through PROPERTY_HOST; the pages read and write the active glyph
// window's glyph.
//
// The pages fill a table, one entry per kind (RegisterPropertyPage); until a
// page has its own code, its entry makes an empty stand-in page of the
// page's template id. Tests replace the whole table with a page factory
// (SetPropertyPageFactory).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dialog.h"
#include "platform/mini_frame.h"

class GLYPH;
class GLYPH_WINDOW_HOOKS;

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
  int32_t templateId = 0;      // the page's dialog template
  int32_t titleId = 0;
  int pageCode = 0;    // 1 .. 10; the panel switches when it changes
  int subKind = 0;     // handed to the page (1 horizontal, 2 vertical for hints, guides, links)
  bool focus = false;  // the page takes the keyboard focus
  intptr_t argument = 0;
};

// The request table. `selectionPart` is the glyph's second selection value
// (GLYPH::selectedPart; 0 without a glyph, and 0 when a selection kind is
// read): the node page's sub-kind. When it is 1 the selection is the handle
// that belongs to the previous node, so the node shown is one less than
// `argument`.
PROPERTY_REQUEST PropertyRequestOf(int code, int selectionPart, intptr_t argument);

// The page class of a kind ("CNodeProp" ...; "" for none) and its dialog
// template.
const char* PropertyPageClassName(int kind);
int32_t PropertyPageTemplateId(int kind);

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
  // Enter in the page: the main frame stores the page that fits the
  // selection and gives the keyboard back to the glyph view.
  virtual void OnEnter();

  // Enter runs OnEnter; Esc gives the keyboard back to the glyph window
  // (WMX_REQUEST 2006 to the main frame) and hides the property frame.
  void OnOK() override;
  void OnCancel() override;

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
// Installs the factory panels made from now on use (null: the page table);
// returns the one installed before.
PROPERTY_PAGE_FACTORY SetPropertyPageFactory(PROPERTY_PAGE_FACTORY factory);

// The page table's entry of a kind: what makes the page. The pages' own code
// registers its maker here; null puts the stand-in back. Returns the maker
// before (null while the stand-in is in place).
using PROPERTY_PAGE_MAKER = std::function<std::unique_ptr<CParentProperty>()>;
PROPERTY_PAGE_MAKER RegisterPropertyPage(int kind, PROPERTY_PAGE_MAKER make);

// The page a kind has while no page code is registered for it: empty, of the
// kind's template id, of the kind's size in dialog units.
class CStandInPropertyPage : public CParentProperty {
 public:
  explicit CStandInPropertyPage(int kind);
  int kind() const { return kind_; }

 private:
  int kind_;
};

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
  // a page object leaves the panel empty at its size). A page whose window
  // cannot be made leaves the panel without a page and without a page code,
  // so that the next request tries again; false then.
  bool SwitchPage(int kind);

  // Enter and Esc in the page shown reach the panel's keyboard handling:
  // they go to that page. A close request only hides the panel.
  void OnOK() override;
  void OnCancel() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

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

// What the property panel needs of the main frame that owns it.
class PROPERTY_HOST {
 public:
  virtual ~PROPERTY_HOST() = default;
  // The main frame's window: the frame's owner.
  virtual ui::Window* HostWindow() = 0;
  // Whether a font is current, and the active window's current glyph (null
  // when none).
  virtual bool HasCurrentFont() = 0;
  virtual GLYPH* CurrentGlyph() = 0;
  // The active glyph window (null when the active child is no glyph window)
  // and its hooks.
  virtual ui::MDIChildWindow* ActiveGlyphFrame() = 0;
  virtual GLYPH_WINDOW_HOOKS* ActiveGlyphHooks() = 0;
  // The "General" section's integers.
  virtual int32_t ReadGeneralInt(const char* key, int32_t defaultValue) = 0;
  virtual void WriteGeneralInt(const char* key, int32_t value) = 0;
  // Whether a code without a page hides the frame (on by default).
  virtual bool HideFrameWithoutPage() { return true; }
};

// The main frame's side of the panel: it owns the frame, shows and places
// it, switches pages on WMX_UPDATEPROPERTIES and stores the page that fits
// the selection on WMX_SYNCPROPERTYPAGE.
class CPropertySwitcher {
 public:
  // The request that shows the frame and gives its page the keyboard.
  static constexpr int kFocusRequest = 0xFFFF;

  explicit CPropertySwitcher(PROPERTY_HOST* host);
  ~CPropertySwitcher();

  CPropertyFrame* frame() { return frame_.get(); }
  bool FrameExists() const;
  bool FrameVisible() const;
  bool busy() const { return busy_; }

  // Shows the frame, making and placing it on first use ("PropertiesPosX",
  // "PropertiesPosY", each limited to the screen).
  void Show();
  void Hide();
  // Writes the frame's place back (nothing before it exists).
  void SavePosition();

  ui::LRESULT Update(int code, ui::LPARAM argument);
  ui::LRESULT Sync(int focus);
  // Reloads the glyph page when it is the page on screen.
  void RefreshGlyphPage();

 private:
  PROPERTY_HOST* host_;
  std::unique_ptr<CPropertyFrame> frame_;
  bool busy_ = false;
};

// A stored place limited to the screen: compared as unsigned, so that a
// negative place counts as too large and lands on the edge.
int32_t PropertyFramePlace(int32_t stored, int32_t screen);
