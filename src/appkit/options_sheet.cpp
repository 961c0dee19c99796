/*
 * Assembles the option pages into one modal sheet, places it near its parent and remembers the
 * page it was confirmed on. RunOptionsSheet builds the sheet on the stack from g_Options, hands
 * the glyph window to the General page and then runs the modal loop. The pages write to the record
 * themselves when applied.
 */
#include "appkit/options_sheet.h"

#include <initializer_list>

#include "model/program_options.h"
#include "resources/resources.h"

namespace {
// Where the sheet opens: this far right of and below its parent's corner.
constexpr int32_t kOptionsSheetOffset = 100;
}  // namespace

int COptionsSheet::rememberedPage = 0;

COptionsSheet::COptionsSheet(ui::Window* parent, int startPage, const PROGRAM_OPTIONS& options,
                             bool ntFamily)
    : ui::PropertySheet(res::LoadText(kTitleString), parent,
                        startPage < 0 ? rememberedPage : startPage),
      general(options),
      fontWindow(options),
      fontAudit(options),
      type1(options),
      trueType(options),
      openType(options),
      trace(options) {
  general.SetNtFamily(ntFamily);
  for (COptionsPage* page : std::initializer_list<COptionsPage*>{&general, &fontWindow, &fontAudit,
                                                                 &type1, &trueType, &openType})
    AddPage(page);
  // The page is constructed in either case and merely left out of the sheet. Being added last, it
  // leaves the other pages at indices 0 to 5 whether it is there or not.
  if (options.AutotracePresent != 0) AddPage(&trace);
}

// Members are destroyed before the base class, so a page's destructor can still remove the page
// from a living property sheet.
COptionsSheet::~COptionsSheet() = default;

bool COptionsSheet::OnInitDialog() {
  const bool result = ui::PropertySheet::OnInitDialog();
  if (ui::Window* parent = parentWindow(); parent != nullptr && ui::IsWindow(parent)) {
    const ui::Rect corner = parent->GetWindowRect();
    SetWindowPos(nullptr, corner.left + kOptionsSheetOffset, corner.top + kOptionsSheetOffset, 0, 0,
                 ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  }
  return result;
}

bool COptionsSheet::OnCommand(int commandId, int code, ui::Window* control) {
  // The page the user confirmed on is the one the next opening starts on.
  if (commandId == ui::dlgid::kOk) rememberedPage = GetActiveIndex();
  return ui::PropertySheet::OnCommand(commandId, code, control);
}

int RunOptionsSheet(ui::Window* parent, int startPage, ui::Window* glyphWindow, bool ntFamily) {
  COptionsSheet sheet(parent, startPage, *g_Options, ntFamily);
  // This has to precede DoModal, which does not return until the sheet is closed.
  sheet.general.SetGlyphWindow(glyphWindow);
  return int(sheet.DoModal());
}
