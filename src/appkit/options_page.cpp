#include "appkit/options_page.h"

#include "appkit/wmx_messages.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/graphics.h"

namespace {
constexpr int32_t kOptionsTitleWeight = 700;
}  // namespace

COptionsPage::COptionsPage(int32_t templateId, bool announcesApply)
    : ui::PropertyPage(templateId), announcesApply_(announcesApply) {}

COptionsPage::~COptionsPage() = default;

bool COptionsPage::OnInitDialog() {
  ui::PropertyPage::OnInitDialog();
  if (const gfx::Font* font = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), kOptionsTitleWeight,
                                            font->italic(), font->escapement(), font->charSet());
    for (int title : {options_page::kTitle1, options_page::kTitle2, options_page::kTitle3})
      if (ui::Window* w = GetDlgItem(title)) w->SetFont(boldFont_.get());
  }
  return true;
}

bool COptionsPage::ReadAndStore() {
  if (!UpdateData(true)) return false;
  Store(*g_Options);
  return true;
}

bool COptionsPage::OnApply() {
  if (!ReadAndStore()) return false;
  if (announcesApply_)
    if (ui::Window* main = ui::MainWindow()) main->Send(WMX_OPTIONSCHANGED, 0, 0);
  return true;
}
