#include "appkit/options_sheet.h"

#include "model/program_options.h"

int COptionsSheet::rememberedPage = 0;

COptionsSheet::COptionsSheet(ui::Window* parent, int startPage, const PROGRAM_OPTIONS& options,
                             bool ntFamily)
    : ui::PropertySheet("Serivox Options", parent, startPage < 0 ? rememberedPage : startPage),
      general(options),
      fontWindow(options),
      fontAudit(options),
      type1(options),
      trueType(options),
      openType(options),
      trace(options) {
  general.SetNtFamily(ntFamily);
  for (COptionsPage* page : std::initializer_list<COptionsPage*>{
           &general, &fontWindow, &fontAudit, &type1, &trueType, &openType})
    AddPage(page);
  if (options.AutotracePresent != 0) AddPage(&trace);
}

COptionsSheet::~COptionsSheet() = default;

bool COptionsSheet::OnInitDialog() {
  return ui::PropertySheet::OnInitDialog();
}

bool COptionsSheet::OnCommand(int commandId, int code, ui::Window* control) {
  return ui::PropertySheet::OnCommand(commandId, code, control);
}

int RunOptionsSheet(ui::Window* parent, int startPage, ui::Window* glyphWindow, bool ntFamily) {
  COptionsSheet sheet(parent, startPage, *g_Options, ntFamily);
  sheet.general.SetGlyphWindow(glyphWindow);
  return int(sheet.DoModal());
}
