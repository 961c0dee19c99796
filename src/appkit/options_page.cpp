/*
 * Gives the option pages their shared life cycle and adds helpers for bold titles, combo lists and
 * enabling controls. OnInitDialog fills the controls with change notices muted, and from then on
 * MarkModified can light the Apply button. OnApply runs ReadAndStore first, so the global record
 * g_Options is up to date before the main window hears of the change.
 */
#include "appkit/options_page.h"

#include "appkit/wmx_messages.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/controls_lists.h"
#include "platform/graphics.h"

namespace {
constexpr int32_t kOptionsTitleWeight = 700;
}  // namespace

COptionsPage::COptionsPage(int32_t templateId, bool announcesApply)
    : ui::PropertyPage(templateId), announcesApply_(announcesApply) {}

COptionsPage::~COptionsPage() {
  // The window (whose titles hold the bold font) leaves the sheet before the
  // font goes.
  if (ui::PropertySheet* owner = sheet()) owner->RemovePage(owner->GetPageIndex(this));
  if (created()) Destroy();
}

bool COptionsPage::OnInitDialog() {
  // The flag would still be true if the page's window were created a second time, so it is cleared
  // before the base class fills the controls.
  initialised_ = false;
  ui::PropertyPage::OnInitDialog();
  boldFont_ = SetBoldTitles(this, {options_page::kTitle1, options_page::kTitle2, options_page::kTitle3});
  initialised_ = true;
  return true;
}

void COptionsPage::MarkModified() {
  if (initialised_) SetModified(true);
}

bool COptionsPage::ReadAndStore() {
  if (!UpdateData(true)) return false;
  Store(*g_Options);
  return true;
}

bool COptionsPage::OnApply() {
  if (!ReadAndStore()) return false;
  // By now the record holds the page's values, so a handler that reads g_Options sees the new
  // ones.
  if (announcesApply_)
    if (ui::Window* main = ui::MainWindow()) main->Send(WMX_OPTIONSCHANGED, 0, 0);
  return true;
}

std::unique_ptr<gfx::Font> SetBoldTitles(ui::Dialog* dialog, std::initializer_list<int> ids) {
  const gfx::Font* font = dialog->dialogFont();
  if (font == nullptr) return nullptr;
  // Everything but the weight is taken from the dialog's font, so the titles keep its size and
  // character set.
  auto bold = std::make_unique<gfx::Font>(font->face(), font->height(), kOptionsTitleWeight,
                                          font->italic(), font->escapement(), font->charSet());
  for (int id : ids)
    if (ui::Window* w = dialog->GetDlgItem(id)) w->SetFont(bold.get());
  return bold;
}

void AddComboEntries(ui::Window* combo, std::span<const char* const> texts) {
  if (combo == nullptr) return;
  for (const char* text : texts)
    combo->Send(ui::cb::kAddString, 0, reinterpret_cast<ui::LPARAM>(text));
}

void EnableDialogItem(ui::Dialog* dialog, int id, bool enable) {
  if (ui::Window* w = dialog->GetDlgItem(id)) w->Enable(enable);
}
