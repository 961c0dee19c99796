// Controls: windows of registered classes that draw themselves, take input and
// tell their parent what happened (the command message with a notification
// code in the high word of wParam, or the notify message with a record that
// starts with a NotifyHeader). This header holds what every control shares:
// the class names a dialog's control table names them by, the owner-draw and
// custom-draw records, the common notification codes, the image list, and
// the edit control's messages, which the list controls use for their editable
// parts. Each family of controls has its own header for its classes.
//
// Numbers (messages, styles, notification codes) are the ones the program's
// code is written against.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window.h"

namespace ui {

// Names of the control classes, registered by RegisterControlClasses. A
// window of one of these classes created by name (CreateWindowOfClass) is an
// object of the control's class that deletes itself after destruction.
namespace control_class {
constexpr const char* kButton = "Button";
constexpr const char* kStatic = "Static";
constexpr const char* kEdit = "Edit";
constexpr const char* kListBox = "ListBox";
constexpr const char* kComboBox = "ComboBox";
constexpr const char* kScrollBar = "ScrollBar";
constexpr const char* kUpDown = "UpDown";
constexpr const char* kListView = "ListView";
constexpr const char* kHeader = "Header";
constexpr const char* kTabControl = "TabControl";
constexpr const char* kToolTip = "ToolTip";
constexpr const char* kToolBar = "ToolBar";
}  // namespace control_class

// Registers every control class once; later calls do nothing. Window creation
// calls it, so a control class is known before anything creates one.
void RegisterControlClasses();

// The font a control draws with: the one set on it (the set-font message),
// else the system's menu font.
const gfx::Font& ControlFont(const Window* control);

// Messages shared by several controls.
namespace msg {
constexpr uint32_t kDeleteItem = 0x002D;   // wParam: control id; lParam: DeleteItemInfo*
constexpr uint32_t kVKeyToItem = 0x002E;   // low word of wParam: key; high word: caret
constexpr uint32_t kCharToItem = 0x002F;   // low word of wParam: character; high word: caret
constexpr uint32_t kCompareItem = 0x0039;  // wParam: control id; lParam: CompareItemInfo*
constexpr uint32_t kCut = 0x0300;
constexpr uint32_t kCopy = 0x0301;
constexpr uint32_t kPaste = 0x0302;
constexpr uint32_t kClear = 0x0303;
constexpr uint32_t kUndo = 0x0304;
}  // namespace msg

// Owner-draw: control types, actions and item states of DrawItemInfo and
// MeasureItemInfo.
namespace odt {
constexpr uint32_t kMenu = 1;
constexpr uint32_t kListBox = 2;
constexpr uint32_t kComboBox = 3;
constexpr uint32_t kButton = 4;
constexpr uint32_t kStatic = 5;
}  // namespace odt
namespace oda {
constexpr uint32_t kDrawEntire = 0x1;
constexpr uint32_t kSelect = 0x2;
constexpr uint32_t kFocus = 0x4;
}  // namespace oda
namespace ods {
constexpr uint32_t kSelected = 0x0001;
constexpr uint32_t kGrayed = 0x0002;
constexpr uint32_t kDisabled = 0x0004;
constexpr uint32_t kChecked = 0x0008;
constexpr uint32_t kFocus = 0x0010;
constexpr uint32_t kDefault = 0x0020;
constexpr uint32_t kHotLight = 0x0040;
constexpr uint32_t kComboBoxEdit = 0x1000;
}  // namespace ods

struct DeleteItemInfo {
  uint32_t controlType = 0;
  uint32_t controlId = 0;
  uint32_t itemId = 0;
  Window* item = nullptr;
  uintptr_t itemData = 0;
};
// The answer is -1, 0 or 1 as item 1 sorts before, with or after item 2.
struct CompareItemInfo {
  uint32_t controlType = 0;
  uint32_t controlId = 0;
  Window* item = nullptr;
  uint32_t itemId1 = 0;
  uintptr_t itemData1 = 0;
  uint32_t itemId2 = 0;
  uintptr_t itemData2 = 0;
};

// Notification codes every common control may send with the notify message.
namespace nm {
constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kClick = -2;
constexpr int32_t kDblClk = -3;
constexpr int32_t kReturn = -4;
constexpr int32_t kRClick = -5;
constexpr int32_t kRDblClk = -6;
constexpr int32_t kSetFocus = -7;
constexpr int32_t kKillFocus = -8;
constexpr int32_t kCustomDraw = -12;
constexpr int32_t kHover = -13;
}  // namespace nm

// Custom draw: the stages a control announces and the answers it takes.
namespace cdds {
constexpr uint32_t kPrePaint = 0x00000001;
constexpr uint32_t kPostPaint = 0x00000002;
constexpr uint32_t kPreErase = 0x00000003;
constexpr uint32_t kPostErase = 0x00000004;
constexpr uint32_t kItem = 0x00010000;
constexpr uint32_t kItemPrePaint = kItem | kPrePaint;
constexpr uint32_t kItemPostPaint = kItem | kPostPaint;
constexpr uint32_t kSubItem = 0x00020000;
}  // namespace cdds
namespace cdrf {
constexpr LRESULT kDoDefault = 0x00;
constexpr LRESULT kNewFont = 0x02;
constexpr LRESULT kSkipDefault = 0x04;
constexpr LRESULT kNotifyPostPaint = 0x10;
constexpr LRESULT kNotifyItemDraw = 0x20;
constexpr LRESULT kNotifySubItemDraw = 0x20;
constexpr LRESULT kNotifyPostErase = 0x40;
}  // namespace cdrf
namespace cdis {
constexpr uint32_t kSelected = 0x0001;
constexpr uint32_t kGrayed = 0x0002;
constexpr uint32_t kDisabled = 0x0004;
constexpr uint32_t kChecked = 0x0008;
constexpr uint32_t kFocus = 0x0010;
constexpr uint32_t kDefault = 0x0020;
constexpr uint32_t kHot = 0x0040;
}  // namespace cdis

// The custom-draw record (nm::kCustomDraw). The context draws on the
// control's paint; a painter may change the text colours of the list view's
// record before answering kDoDefault or kNewFont.
struct CustomDrawInfo {
  NotifyHeader header;
  uint32_t drawStage = 0;
  gfx::DrawContext* dc = nullptr;
  Rect rect;
  uintptr_t itemSpec = 0;
  uint32_t itemState = 0;
  uintptr_t itemParam = 0;
};

// ---------------------------------------------------------------------------
// The edit control's messages, styles and notifications. Character positions
// are byte offsets into the control's UTF-8 text and always fall on the start
// of a character; a multi-line edit breaks lines at "\r\n".
namespace es {
constexpr uint32_t kLeft = 0x0000;
constexpr uint32_t kCenter = 0x0001;
constexpr uint32_t kRight = 0x0002;
constexpr uint32_t kMultiLine = 0x0004;
constexpr uint32_t kUpperCase = 0x0008;
constexpr uint32_t kLowerCase = 0x0010;
constexpr uint32_t kPassword = 0x0020;
constexpr uint32_t kAutoVScroll = 0x0040;
constexpr uint32_t kAutoHScroll = 0x0080;
constexpr uint32_t kNoHideSel = 0x0100;
constexpr uint32_t kReadOnly = 0x0800;
constexpr uint32_t kWantReturn = 0x1000;
constexpr uint32_t kNumber = 0x2000;
}  // namespace es
namespace em {
constexpr uint32_t kGetSel =
    0x00B0;  // wParam, lParam: uint32_t* start, end (or null); returns both packed
constexpr uint32_t kSetSel = 0x00B1;      // wParam: start; lParam: end (-1: the end of the text)
constexpr uint32_t kGetRect = 0x00B2;     // lParam: Rect*
constexpr uint32_t kScroll = 0x00B5;      // wParam: scroll code
constexpr uint32_t kLineScroll = 0x00B6;  // wParam: columns; lParam: lines
constexpr uint32_t kScrollCaret = 0x00B7;
constexpr uint32_t kGetModify = 0x00B8;
constexpr uint32_t kSetModify = 0x00B9;
constexpr uint32_t kGetLineCount = 0x00BA;
constexpr uint32_t kLineIndex =
    0x00BB;  // wParam: line (-1: the caret's); returns its first position
constexpr uint32_t kLineLength = 0x00C1;  // wParam: a position; returns the length of its line
constexpr uint32_t kReplaceSel = 0x00C2;  // wParam: can undo; lParam: const char*
constexpr uint32_t kGetLine =
    0x00C4;  // wParam: line; lParam: char* whose first 2 bytes hold its size
constexpr uint32_t kLimitText = 0x00C5;  // wParam: the most bytes (0: no limit)
constexpr uint32_t kCanUndo = 0x00C6;
constexpr uint32_t kUndo = 0x00C7;
constexpr uint32_t kLineFromChar = 0x00C9;  // wParam: a position (-1: the caret's)
constexpr uint32_t kSetTabStops =
    0x00CB;  // wParam: count; lParam: const int32_t* (dialog units); multi-line edits only
constexpr uint32_t kGetFirstVisibleLine = 0x00CE;
constexpr uint32_t kSetReadOnly = 0x00CF;
constexpr uint32_t kPosFromChar = 0x00D6;  // wParam: a position; returns the client point packed
constexpr uint32_t kCharFromPos =
    0x00D7;  // lParam: a client point packed; returns position low, line high
// The caret's hide count: a caret hidden n times shows after n shows.
constexpr uint32_t kHideCaret = 0x00DE;
constexpr uint32_t kShowCaret = 0x00DF;  // returns 0 when the caret was not hidden
}  // namespace em
namespace en {
constexpr uint16_t kSetFocus = 0x0100;
constexpr uint16_t kKillFocus = 0x0200;
constexpr uint16_t kChange = 0x0300;
constexpr uint16_t kUpdate = 0x0400;
constexpr uint16_t kErrSpace = 0x0500;
constexpr uint16_t kMaxText = 0x0501;
constexpr uint16_t kHScroll = 0x0601;
constexpr uint16_t kVScroll = 0x0602;
}  // namespace en

// ---------------------------------------------------------------------------
// An image list: images of one size kept side by side, each with a mask when
// the list is masked, drawn by index. List views, tab controls and toolbars
// draw their images from one.
class ImageList {
 public:
  // Draw styles.
  static constexpr uint32_t kNormal = 0x0;
  static constexpr uint32_t kTransparent = 0x1;  // only where the mask is 0 (masked lists)
  static constexpr uint32_t kSelected = 0x4;     // blended half with the highlight colour
  static constexpr uint32_t kFocus = 0x2;        // blended a quarter with the highlight colour

  // Null for an empty or oversized image size (at most 256 x 256).
  static std::unique_ptr<ImageList> Create(int32_t width, int32_t height, bool masked);

  // Adds the images of a strip (left to right, as many whole images as it
  // holds); pixels of the mask colour (gfx::kInvalidColor: none) become
  // transparent. Returns the index of the first image added, -1 when the
  // strip holds none.
  int Add(const gfx::Bitmap& strip, gfx::Color maskColor = gfx::kInvalidColor);
  // Adds an icon's image of the list's size (stretched from the other size
  // when it has only that); -1 when it cannot.
  int AddIcon(const gfx::Icon& icon);
  // Replaces one image; false for a bad index.
  bool Replace(int index, const gfx::Bitmap& image, gfx::Color maskColor = gfx::kInvalidColor);
  // Removes one image, or every image for -1.
  bool Remove(int index);
  int Count() const;
  Size imageSize() const { return {width_, height_}; }
  bool masked() const { return masked_; }
  // The colour behind the images when drawn without kTransparent
  // (gfx::kInvalidColor: the image as it is).
  void SetBackgroundColor(gfx::Color color) { background_ = color; }

  bool Draw(gfx::DrawContext& dc, int index, int32_t x, int32_t y,
            uint32_t style = kTransparent) const;
  // The pixels of one image (32-bit) and its mask (1 = transparent); null for
  // a bad index.
  const gfx::Bitmap* image(int index) const;

 private:
  ImageList() = default;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool masked_ = false;
  gfx::Color background_ = gfx::kInvalidColor;
  std::vector<std::unique_ptr<gfx::Bitmap>> images_;
  std::vector<std::unique_ptr<gfx::Bitmap>> masks_;
};

}  // namespace ui
