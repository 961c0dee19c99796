/*
 * Runs the windows and dialogs behind the main frame's commands. The typical method builds a
 * dialog on the stack, copies the caller's preset into its fields, runs it modally and copies the
 * outcome back through pointers, most of which may be null. Several methods open nothing and
 * answer Cancel at once. Callers reach all this through MainFrameDialogs, which prefers an
 * installed object over the built-in one, so a replacement can override single methods and inherit
 * the rest.
 */
#include "app/frame_dialogs.h"

#include <algorithm>
#include <memory>

#include "app/main_frame.h"
#include "app/main_frame_glyph_window.h"
#include "app/serivox_app.h"
#include "appkit/generate_dialogs.h"
#include "appkit/glyph_picker_dialog.h"
#include "appkit/message_dialog.h"
#include "appkit/one_action_dialog.h"
#include "appkit/outline_find_dialog.h"
#include "appkit/options_sheet.h"
#include "appkit/rename_glyph_dialogs.h"
#include "appkit/transform_dialog.h"
#include "editors/font_chart_frame.h"
#include "editors/kerning_dialog.h"
#include "editors/metrics_frame.h"
#include "framework/kiv_key_map_dialog.h"
#include "framework/kiv_toolbar_customize.h"
#include "model/font.h"
#include "resources/resources.h"

namespace {
MAIN_FRAME_DIALOGS g_defaultDialogs;
// Not owned: whoever installs an object must keep it alive until another, or null, is installed.
MAIN_FRAME_DIALOGS* g_installedDialogs = nullptr;

// The same value a dialog returns when cancelled, so callers need no separate case for a method
// that shows nothing.
constexpr int kCancel = 2;
}  // namespace

MAIN_FRAME_DIALOGS::~MAIN_FRAME_DIALOGS() = default;

ui::MDIChildWindow* MAIN_FRAME_DIALOGS::NewFontWindow(FMAIN& frame, int32_t, bool maximized) {
  // The frame tells the window its font and cell next.
  return FCHART::Create(&frame, maximized);
}
// The index goes straight into the creation here, whereas the font and metrics windows are made
// without it.
ui::MDIChildWindow* MAIN_FRAME_DIALOGS::NewGlyphWindow(FMAIN& frame, int32_t index, bool maximized) {
  return glyph_windows::NewWindow(&frame, index, maximized);
}
ui::MDIChildWindow* MAIN_FRAME_DIALOGS::NewMetricsWindow(FMAIN& frame, int32_t, bool maximized) {
  // The frame attaches the font, gives the text and the focus next.
  return FPREVIEW::Create(&frame, maximized);
}

int MAIN_FRAME_DIALOGS::Ask(ui::Window* parent, const std::string& text,
                            const std::string& second, int buttons) {
  CMsgDlg dialog(parent, app_dialog::kMessage);
  dialog.messageText = text;
  dialog.secondLine = second;
  // Only the captions change, so Yes still returns the OK result and No the Cancel result.
  if (buttons == kAskYesNo) {
    dialog.okCaption = res::LoadText(61344);
    dialog.cancelCaption = res::LoadText(61345);
  }
  // Both two-button kinds give 1; only kAskOk hides the second button.
  dialog.showCancel = buttons == kAskOk ? 0 : 1;
  return int(dialog.DoModal());
}

int MAIN_FRAME_DIALOGS::FontInfo(ui::Window*, FONT*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::Options(ui::Window* parent, int page, ui::Window* glyphWindow) {
  const auto* app = dynamic_cast<const CSerivoxApp*>(ui::Application::Current());
  // The cast gives null when there is no current application or it is of another class; the flag
  // then counts as set.
  return RunOptionsSheet(parent, page, glyphWindow, app == nullptr || app->ntFlag != 0);
}
int MAIN_FRAME_DIALOGS::TransformRange(ui::Window* parent, FONT* font, TRANSFORM_RANGE* range) {
  CTransform dialog(parent);
  dialog.font = font;
  dialog.currentCell = range->current;
  dialog.firstCell = range->first;
  dialog.lastCell = range->last;
  dialog.selection = range->selection;
  // The separate flag lets a caller pass an empty list on purpose; without it the dialog's own
  // text stays.
  if (range->hasGlyphList) dialog.glyphListText = range->glyphList;
  // Zero is a valid choice, so only negative values leave the dialog's own preset.
  if (range->rangeChoice >= 0) dialog.range = range->rangeChoice;
  return int(dialog.DoModal());
}
void MAIN_FRAME_DIALOGS::KeyboardMap(ui::Window* parent) {
  CKIVKeyMapDlg dialog(parent, true);
  dialog.DoModal();
}
void MAIN_FRAME_DIALOGS::Customize(ui::Window* frame) {
  // At most one sheet is open at a time: a second request activates the first and builds nothing.
  if (CKIVToolbarCustomize* open = CKIVToolbarCustomize::GetOpenSheet()) {
    open->SetActive();
    return;
  }
  auto sheet = std::make_unique<CKIVToolbarCustomize>(frame, true, kiv_customize::kProgramOptions);
  sheet->AllowUserToolbars(true);
  // Once its window exists the sheet deletes itself when it goes.
  if (sheet->Create()) sheet.release();
}
int MAIN_FRAME_DIALOGS::AddAxis(ui::Window*, FONT*, ADD_AXIS_CHOICE*) {
  // The choice is left untouched, so a caller may read it only after an OK.
  return kCancel;
}
int MAIN_FRAME_DIALOGS::RemoveAxis(ui::Window*, FONT*, int*, double*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::AxisGraph(ui::Window*, FONT*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::EditAxisNames(ui::Window*, FONT*, MMSPACE*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::AssignMask(ui::Window*, FONT*, int32_t*, WEIGHTVECTOR*, int*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::GenerateInstance(ui::Window*, FONT*, WEIGHTVECTOR*) {
  return kCancel;
}
int MAIN_FRAME_DIALOGS::ChooseGlyph(ui::Window* parent, FONT* font, bool overFontWindow,
                                    GLYPH_CHOICE* choice) {
  CGetGlyphDlg dialog(parent);
  dialog.font = font;
  dialog.fromFontWindow = overFontWindow ? 1 : 0;
  const int result = int(dialog.DoModal());
  // The fields are copied whichever button closed the dialog, so the caller must look at the
  // result first. The kind and the create flag are static members of the dialog class and
  // therefore outlast this dialog.
  if (choice) {
    choice->glyph = dialog.result;
    choice->kind = CGetGlyphDlg::searchType;
    choice->text = dialog.text;
    choice->create = CGetGlyphDlg::createFlag;
  }
  return result;
}
int MAIN_FRAME_DIALOGS::RenameGlyph(ui::Window* parent, FONT* font, int32_t glyph) {
  // The dialog renames as it goes (and on through "Rename Next Glyph").
  CRenameGlyph dialog(parent);
  dialog.font = font;
  dialog.glyphIndex = glyph;
  return int(dialog.DoModal());
}
int MAIN_FRAME_DIALOGS::FindOutline(ui::Window* parent, FONT* font) {
  CFindDialog dialog(parent);
  dialog.font = font;
  return int(dialog.DoModal());
}
int MAIN_FRAME_DIALOGS::ApplyAction(ui::Window* parent, const ACTION_TARGET& target) {
  COneAction dialog(parent);
  dialog.currentGlyph = target.glyph;
  dialog.firstCell = target.firstCell;
  dialog.lastCell = target.lastCell;
  // The dialog gets a pointer into the caller's vector, not a copy, so the target must stay
  // unchanged while the dialog runs. Null stands for an empty selection.
  dialog.selectionBits = target.selection.empty() ? nullptr : target.selection.data();
  dialog.masterArgument = target.masterArgument;
  return int(dialog.DoModal());
}
int MAIN_FRAME_DIALOGS::GenerateGlyphs(ui::Window* parent, std::string* names, int* decompose) {
  CAddGlyph dialog(parent);
  if (names) dialog.names = *names;
  const int result = int(dialog.DoModal());
  // The text is handed back after a Cancel as well, overwriting what the caller passed in.
  if (names) *names = dialog.names;
  if (decompose) *decompose = CAddGlyph::decomposeLigatures;
  return result;
}
int MAIN_FRAME_DIALOGS::GenerateTable(ui::Window* parent, const std::string& caption,
                                      const std::string& explanation, const std::string& current,
                                      std::string* chosen, int* useAsDefault) {
  CGenerateDlg dialog(parent);
  dialog.caption = caption;
  dialog.explanation = explanation;
  dialog.currentFile = current;
  const int result = int(dialog.DoModal());
  // Filled in after a Cancel too; the result tells whether the choice counts.
  if (chosen) *chosen = dialog.ChosenFile();
  if (useAsDefault) *useAsDefault = dialog.useAsDefault;
  return result;
}
int MAIN_FRAME_DIALOGS::Kerning(ui::Window* parent, FONT* font, int32_t glyph, intptr_t argument,
                                int32_t* lastLeft) {
  CKerningDialog dialog(parent);
  dialog.font = font;
  dialog.currentGlyph = glyph;
  // The argument is limited while still wide, then narrowed. With four masters 7 becomes 3 and -1
  // becomes 0; without a font the result is 0. The upper bound must not be below zero, so
  // FontMasters has to return at least 1.
  dialog.master = int32_t(std::clamp<intptr_t>(argument, 0, font ? FontMasters(*font) - 1 : 0));
  const int result = int(dialog.DoModal());
  if (lastLeft) *lastLeft = dialog.LastLeftGlyph();
  return result;
}

MAIN_FRAME_DIALOGS& MainFrameDialogs() {
  // Chosen anew at each call; a reference obtained earlier does not follow a later installation.
  return g_installedDialogs ? *g_installedDialogs : g_defaultDialogs;
}

MAIN_FRAME_DIALOGS* SetMainFrameDialogs(MAIN_FRAME_DIALOGS* dialogs) {
  MAIN_FRAME_DIALOGS* before = g_installedDialogs;
  g_installedDialogs = dialogs;
  // Handing this value back to the function restores the earlier state, also when it is null,
  // which stands for the default dialogs.
  return before;
}
