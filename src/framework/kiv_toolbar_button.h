// The element of every bar of the framework: a toolbar button, a separator,
// a menu item, a control hosted on a bar. A button holds a command, a style
// word, an image index into the standard or the user image list, a caption
// and whether image and caption show; it measures and draws itself in the
// rectangle its bar gives it, stores itself in an archive and travels as
// drag data between bars.
//
// Archive body of a button (the platform's archive forms, little-endian):
//
//   item                  form
//   -------------------   ------------------------------------------------
//   command               32 bits
//   style                 32 bits
//   image                 32 bits: the current image (user or standard)
//   caption               string
//   user-image flag       32 bits
//   from-command-list     32 bits
//   show text             32 bits
//   show image            32 bits
//
// Reading stores every item but the image and then calls SetImage with it.
// Derived buttons append their own items after these. A bar writes its
// buttons as object records (class name, 16-bit schema, body), so a reader
// makes the right class again; only classes derived from CKIVToolbarButton
// are ever made.
//
// One plain button (command 57600, style 0, image 5, no caption, image
// shown, text off) in a bar's list of one:
//   01 00                        count
//   11 'CKIVToolbarButton'       class name (17 bytes)
//   01 00                        schema
//   00 E1 00 00  00 00 00 00     command, style
//   05 00 00 00  00              image, empty caption
//   00 00 00 00  00 00 00 00     user image, from command list
//   00 00 00 00  01 00 00 00     show text, show image
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "platform/clipboard.h"
#include "platform/graphics.h"

namespace ui {
class Window;
class DataObject;
struct ToolInfo;
}  // namespace ui
class CKIVImageList;
class CKIVPopupMenu;

// Toolbar button style bits.
namespace tbbs {
constexpr uint32_t kButton = 0x00000000;
constexpr uint32_t kSeparator = 0x00000001;
constexpr uint32_t kCheckBox = 0x00000002;
constexpr uint32_t kGroup = 0x00000004;
constexpr uint32_t kCheckGroup = kGroup | kCheckBox;
constexpr uint32_t kChecked = 0x00010000;
constexpr uint32_t kPressed = 0x00020000;
constexpr uint32_t kDisabled = 0x00040000;
constexpr uint32_t kIndeterminate = 0x00100000;
}  // namespace tbbs

// Command ranges the bars treat apart.
namespace kiv_cmd {
constexpr uint32_t kFirstRecentFile = 0xE110;  // 57616
constexpr uint32_t kLastRecentFile = 0xE11F;   // 57631
constexpr uint32_t kFirstSystem = 0xF000;
constexpr uint32_t kLastSystem = 0xF1EF;
constexpr uint32_t kFirstOleVerb = 0xE210;
constexpr uint32_t kLastOleVerb = 0xE21F;
constexpr uint32_t kLastNormal = 0xFEFF;  // above: window-list and other reserved ids
inline bool IsSystem(uint32_t id) { return id >= kFirstSystem && id <= kLastSystem; }
inline bool IsRecentFile(uint32_t id) { return id >= kFirstRecentFile && id <= kLastRecentFile; }
inline bool IsOleVerb(uint32_t id) { return id >= kFirstOleVerb && id <= kLastOleVerb; }
}  // namespace kiv_cmd

// The separator's width when it stores none.
constexpr int32_t kKIVSeparatorSize = 8;

class CKIVToolbarButton : public ui::ArchiveObject {
 public:
  CKIVToolbarButton();
  // Stores the flags and command, then SetImage(image); a null text is
  // empty. A command that is not 0, on a button without a fixed image,
  // takes its image from the command image registry when image is -1 and
  // records any other image there.
  CKIVToolbarButton(uint32_t command, int image, const char* text = nullptr,
                    bool userImage = false, bool fixedImage = false);
  ~CKIVToolbarButton() override;
  CKIVToolbarButton(const CKIVToolbarButton&) = delete;
  CKIVToolbarButton& operator=(const CKIVToolbarButton&) = delete;

  static const ui::RuntimeClass* Class();
  const ui::RuntimeClass* GetRuntimeClass() const override;
  void Serialize(ui::Archive& archive) override;

  // ---- virtual slots, in the order derived buttons know them ----
  virtual bool CanDropOn(ui::Window* bar);
  virtual void CopyFrom(const CKIVToolbarButton& source);
  virtual void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, CKIVImageList* images,
                    bool horizontal = true, bool customizeMode = false, bool highlight = false,
                    bool drawBorder = true, bool grayDisabled = true);
  virtual gfx::Size MeasureSize(gfx::DrawContext& dc, gfx::Size sizeDefault, bool horizontal);
  // Whether the button handled a press itself (a menu button opens its
  // popup); the bar then sends no command.
  virtual bool OnClick(ui::Window* bar, bool delay = true);
  virtual bool OnClickUp();
  virtual void AttachToBar(ui::Window* bar);
  // Gives an empty menu item text the command's tooltip text.
  virtual bool FillMenuItemText(CKIVToolbarButton* menuButton);
  virtual void OnMoved() {}
  virtual void SetWidth(int32_t) {}
  virtual ui::Window* GetControlWindow() { return nullptr; }
  virtual bool IsResizable() const { return false; }
  virtual bool OnControlNotify(uint32_t) { return false; }
  virtual void OnAddToCommandList() {}
  virtual const gfx::Brush* GetControlBrush(gfx::DrawContext&, uint32_t) { return nullptr; }
  virtual void OnDoubleClick(ui::Window*) {}
  virtual bool IsStorable() const { return true; }
  virtual bool HasHotBorder() const { return true; }
  virtual void OnCancel() {}
  virtual bool IsCustomizable() const;
  virtual bool OnHelpHitTest(ui::Window*) { return false; }
  // Draws the entry of the customise dialog's command list; its width.
  virtual int32_t DrawInCommandList(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected);
  virtual bool IsPopupOpen() const { return false; }
  // Whether a drag may start (a menu button first closes the popups open
  // inside its own).
  virtual bool OnBeforeDrag() { return true; }
  // Asks the top-level frame (KIVFrameHooks::OnMenuItemToolHitTest).
  virtual bool AskFrameForTooltip(ui::Window* bar, ui::ToolInfo* info);
  virtual void OnQuickCustomizeDrop() {}
  virtual void OnShow(bool) {}
  virtual void GetRepaintRect(gfx::Rect* rect) const { *rect = m_rect; }
  virtual void SetStyle(uint32_t style) { m_nStyle = style; }
  virtual void RestoreDefaultImage();
  virtual bool IsSameCommand(const CKIVToolbarButton& other) const {
    return m_nCommand == other.m_nCommand;
  }
  virtual void EnableControl(bool enable = true);
  virtual bool IsControlVisible();
  virtual bool OwnsWindow(const ui::Window* window);
  virtual void SetImage(int image);
  virtual void ShowAsRadio() {}

  // ---- drag data ----
  // Caches the class record and the button under the drag format in the
  // data object; a button that is not storable caches nothing. False when
  // the body could not be written.
  bool PrepareDrag(ui::DataObject& data);
  // A new button (the caller's) from drag data, or null when the format is
  // missing or the bytes do not read back as a button of a class derived
  // from this one. Nothing else is made.
  static std::unique_ptr<CKIVToolbarButton> CreateFromOleData(const ui::DataObject& data);
  // The same from the bytes of the block.
  static std::unique_ptr<CKIVToolbarButton> CreateFromDragBytes(std::span<const uint8_t> bytes);
  // "KIVToolbarButton" and this process's random token in lower-case
  // hexadecimal: unique per running copy, revealing nothing of the process.
  static std::string DragFormatName();
  static ui::ClipboardFormat GetDragFormat();

  // ---- state ----
  // The current image: the user image when the button uses one.
  int GetImage() const { return m_bUseUserImage ? m_iUserImage : m_iImage; }
  bool IsSeparator() const { return (m_nStyle & tbbs::kSeparator) != 0; }
  bool IsHidden() const { return m_bHidden; }
  bool IsDisabled() const { return (m_nStyle & tbbs::kDisabled) != 0; }
  bool IsChecked() const { return (m_nStyle & tbbs::kChecked) != 0; }
  bool IsPressed() const { return (m_nStyle & tbbs::kPressed) != 0; }
  // The caption with the mnemonic marks ("&") taken out ("&&" stays "&").
  std::string TextWithoutMnemonic() const;
  // The colour the caption is drawn in: grey when the button may not be
  // placed (customising) or not used now, the bars' hot colour when lit.
  gfx::Color CaptionColor(bool customizeMode, bool highlight) const;

  // Class-wide: captions under images wrap (on by default).
  static bool s_bWrapText;
  // Class-wide: SetImage records real images in the command image
  // registry (the workspace turns it off while it loads).
  static bool s_bUpdateImages;

  bool m_bUseUserImage = false;
  uint32_t m_nCommand = 0;
  uint32_t m_nStyle = 0;
  std::string m_strText;
  bool m_bShowText = false;
  bool m_bShowImage = true;
  bool m_bNewRow = false;
  bool m_bTextUnderImage = false;
  std::string m_strAltText;
  bool m_bFromCommandList = false;
  gfx::Rect m_rect{};
  int m_iImage = -1;
  int m_iUserImage = -1;
  bool m_bFixedImage = false;
  bool m_bHidden = false;
  gfx::Size m_sizeText{0, 0};
  bool m_bNoInteriorFill = false;
  bool m_bExtraSize = false;
  bool m_bHorz = true;
};

// A new button of the source's run-time class with its fields (the caller's
// to delete); null when the class cannot be made.
CKIVToolbarButton* KIVCopyButton(const CKIVToolbarButton& source);
// The character after a caption's first "&" (read as UTF-8), with ASCII
// letters upper-cased; 0 when there is none.
uint32_t KIVMnemonicOf(const std::string& text);

// A bar that hosts buttons, as a button asks it (the toolbar implements it).
class KIVButtonHost {
 public:
  virtual ~KIVButtonHost() = default;
  virtual bool WantsExtraButtonSize() const = 0;
};

// The frame a window serves: its top-level window, followed through owners,
// since popups and floating frames are owned by the frame they came from.
// Null for null.
ui::Window* KIVServedFrame(const ui::Window* window);

// What the framework's frames answer for the bars' hooks; a frame that
// implements it is found as the bar's top-level window (tests use a fake).
class KIVFrameHooks {
 public:
  virtual ~KIVFrameHooks() = default;
  // A tooltip text of the frame's own for a button; false: the bar's.
  virtual bool OnGetToolbarButtonTooltip(CKIVToolbarButton*, std::string*) { return false; }
  virtual bool OnMenuItemToolHitTest(CKIVToolbarButton*, ui::ToolInfo*) { return false; }
  // Whether the bar is one of the frame's user-defined toolbars.
  virtual bool IsUserDefinedToolbar(const ui::Window*) const { return false; }
  // A framework popup menu is shown (null: the chain closed); false refuses
  // it, and the popup closes. The popups call ShowPopupMenu, in which a
  // framework frame does its own part before asking OnShowPopupMenu.
  virtual bool ShowPopupMenu(CKIVPopupMenu* popup) { return OnShowPopupMenu(popup); }
  virtual bool OnShowPopupMenu(CKIVPopupMenu*) { return true; }
  // A popup menu closes.
  virtual void OnClosePopupMenu(CKIVPopupMenu*) {}
  // Draws a menu item's image for an item that has none; true when drawn.
  virtual bool OnDrawMenuImage(gfx::DrawContext&, CKIVToolbarButton*, const gfx::Rect&) {
    return false;
  }
};
// The hooks of the window's top-level frame; null when it has none.
KIVFrameHooks* KIVFrameHooksOf(const ui::Window* window);
