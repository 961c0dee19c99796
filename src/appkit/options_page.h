// What every page of the Options sheet shares: working copies of the
// preference fields it edits, filled from the record when the sheet is built
// (before any page window exists); the group titles and the static controls
// 1944, 1945 and 1946 in a bold variant of the dialog's font; and the apply,
// which reads the controls back (refusing a field keeps the page), writes the
// working copies into the record and, unless the page keeps the plain apply,
// tells the main window WMX_OPTIONSCHANGED.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "platform/property_sheet.h"

struct PROGRAM_OPTIONS;
namespace gfx {
class Font;
}

// The static controls of a page that carry its group titles.
namespace options_page {
constexpr int kTitle1 = 1944;
constexpr int kTitle2 = 1945;
constexpr int kTitle3 = 1946;
}  // namespace options_page

class COptionsPage : public ui::PropertyPage {
 public:
  // `announcesApply` false keeps the platform's apply: no WMX_OPTIONSCHANGED.
  explicit COptionsPage(int32_t templateId, bool announcesApply = true);
  ~COptionsPage() override;

  // The working copies into the record.
  virtual void Store(PROGRAM_OPTIONS& options) = 0;

  // The bold font of the titles (null before the page's window exists).
  const gfx::Font* boldFont() const { return boldFont_.get(); }

  // Reads the controls back and stores; a refused field keeps the page
  // (false) and stores nothing.
  bool OnApply() override;

 protected:
  // The platform's initialisation (which pushes the working copies into the
  // controls), then the bold titles. A page fills its lists before calling
  // it and sets its dependent controls after.
  bool OnInitDialog() override;
  // Reads the controls and, when every field was accepted, stores: true.
  bool ReadAndStore();
  // Marks the page modified, which enables the sheet's Apply. Ignored while
  // the initialisation fills the controls: their change notices are not the
  // user's.
  void MarkModified();

 private:
  std::unique_ptr<gfx::Font> boldFont_;
  bool announcesApply_;
  bool initialised_ = false;
};

// What the Options pages and the import and export options dialogs share.
// The dialog's font in bold, set on those of the controls `ids` the dialog
// has; the caller keeps the font for as long as they live. Null when the
// dialog has no font.
std::unique_ptr<gfx::Font> SetBoldTitles(ui::Dialog* dialog, std::initializer_list<int> ids);
// Appends the texts to a combo box (null: nothing).
void AddComboEntries(ui::Window* combo, std::span<const char* const> texts);
// Enables or disables a control of the dialog (an id it lacks: nothing).
void EnableDialogItem(ui::Dialog* dialog, int id, bool enable);
