// "Help Keyboard": every command of a chosen category with the shortcuts an
// accelerator table gives it and its description; the selected rows copied
// to the clipboard as text or printed. Its place is kept in the settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/kiv_button.h"
#include "framework/kiv_dialog.h"
#include "platform/controls_listview.h"
#include "resources/accelerators.h"

class CKIVToolbarButton;
class CKIVToolbarCustomize;
namespace gfx {
class DrawContext;
class Icon;
}  // namespace gfx

// The map's rules over plain values.
namespace kiv_key_map {
// Controls of template 16982.
constexpr int kAcceleratorLabel = 16996;
constexpr int kList = 16992;
constexpr int kCategory = 16601;
constexpr int kIcon = 16526;
constexpr int kAccelerator = 16642;
constexpr int kPrint = 16990;
constexpr int kCopy = 16991;
// Pictures.
constexpr int32_t kPrintBitmap = 16993;
constexpr int32_t kCopyBitmap = 16994;
constexpr int32_t kDialogIcon = 16995;
// Texts.
constexpr int32_t kCommandColumnText = 16029;
constexpr int32_t kKeysColumnText = 16030;
constexpr int32_t kDescriptionColumnText = 16031;
constexpr int32_t kDefaultText = 16114;
// Where the dialog's place is kept, below the workspace's section.
constexpr const char* kPlacementKey = "KeyMapWindowPlacement";
constexpr const char* kPlacementValue = "KeyMapWindowRect";
// The widest shortcut text the columns and the printout leave room for.
constexpr const char* kWidestKeys = "Ctrl+Shift+W";

// One row: "%-30s\t%-20s\t%s" of the command, the keys ("-" when none) and
// the description.
std::string FormatRow(const std::string& command, const std::string& keys,
                      const std::string& description);
// The shortcut texts of every entry of the command, in table order, joined
// with "; "; "" when none has it.
std::string JoinKeys(std::span<const ui::ACCEL_ENTRY> entries, uint32_t command);
// Byte order, case-sensitive; descending swaps the two.
int CompareTexts(const std::string& first, const std::string& second, bool ascending);

// The sort: a click on the sort column turns the direction, a click on
// another column sorts ascending by it.
struct SortOrder {
  int column = 0;
  bool ascending = true;
  void Click(int clicked) {
    if (clicked == column) {
      ascending = !ascending;
    } else {
      column = clicked;
      ascending = true;
    }
  }
};

// With a = width - keysWidth - scrollBarWidth - 10: a / 3, keysWidth + 10
// and a * 2 / 3.
struct ColumnWidths {
  int32_t command = 0;
  int32_t keys = 0;
  int32_t description = 0;
};
ColumnWidths ComputeColumnWidths(int32_t width, int32_t keysWidth, int32_t scrollBarWidth);

// Where each row goes on the printout: rows start below the page's header
// (headerHeight(page) gives the y at which its rows start); a row that would
// reach below the page height starts the next page.
struct RowPlace {
  int page = 1;
  int32_t y = 0;
};
std::vector<RowPlace> Paginate(std::span<const int32_t> rowHeights, int32_t pageHeight,
                               const std::function<int32_t(int page)>& headerHeight);
// The header text of a page: "- %d -\r\n%s: %s".
std::string PageHeaderText(int page, const std::string& application, const std::string& caption);

// A stored rectangle is used only when it has a positive size and overlaps
// one of the work areas.
bool UsableStoredRect(const gfx::Rect& stored, std::span<const gfx::Rect> workAreas);
}  // namespace kiv_key_map

class CKIVKeyMapDlg : public CKIVDialog {
 public:
  static constexpr int32_t kTemplate = 16982;
  CKIVKeyMapDlg(ui::Window* frame, bool enablePrint);
  ~CKIVKeyMapDlg() override;

  intptr_t DoModal() override;
  // Modeless, from template 16982.
  virtual bool Create(ui::Window* parent);

  virtual void CopyKeyMap();
  virtual void PrintKeyMap();
  // Draws the page's header; the y at which the rows start.
  virtual int32_t OnPrintHeader(gfx::DrawContext& dc, int page, int32_t width);
  // Draws (or only measures) one row at y; the row's height.
  virtual int32_t OnPrintItem(gfx::DrawContext& dc, int item, int32_t y, int32_t width,
                              bool measureOnly);
  virtual std::string FormatItem(int item);

  // What the dialog shows, for its owner and tests.
  ui::ListView& List() { return list_; }
  const std::vector<ui::ACCEL_ENTRY>& Accelerators() const { return accelerators_; }
  const kiv_key_map::SortOrder& Sort() const { return sort_; }
  // The application's name in the printout's header.
  static std::string ApplicationName();

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  virtual void CreateColumns();
  virtual void OnInsertItem(const CKIVToolbarButton* button, int index);
  virtual void SetColumnWidths();
  virtual std::string GetCommandKeys(uint32_t command);

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT OnNotify(ui::NotifyHeader* header);

  void OnSelchangeAccelerator();
  void OnSelchangeCategory();
  void SortList();
  void OnSize();
  void OnDestroyWindow();

  ui::Window* frame_ = nullptr;
  bool enablePrint_ = true;

 private:
  // The header's text laid out (drawn unless measureOnly); the y at which
  // the rows start.
  int32_t PrintHeaderLayout(gfx::DrawContext& dc, int page, int32_t width, bool measureOnly);
  static int CompareItems(ui::LPARAM first, ui::LPARAM second, ui::LPARAM sortData);
  void ShowIcon(const gfx::Icon* icon);
  void RestorePlacement();
  // The width of the widest shortcut text in the list's font.
  int32_t KeysTextWidth();

  ui::ListView list_;
  CKIVButton print_;
  CKIVButton copy_;
  std::vector<ui::ACCEL_ENTRY> accelerators_;
  std::unique_ptr<CKIVToolbarCustomize> customize_;
  kiv_key_map::SortOrder sort_;
  std::unique_ptr<gfx::Icon> smallIcon_;
  std::unique_ptr<gfx::Icon> fallbackIcon_;
};
