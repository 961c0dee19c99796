/*
 * Lays out three modal prompts as dialog templates built in code and gives the dialogs that run
 * them their behaviour. The dialog constructors hand the base a template id and then make sure the
 * templates are registered, which happens once per run, so the caller can open the prompt as soon
 * as the object exists. Values travel through the public members: they are set before the dialog
 * runs, put into the controls when it opens, and for the check boxes read back afterwards. The two
 * "Attention!" prompts handle the click on their extra button themselves and report all other
 * commands as not handled.
 */
#include "appkit/shared_dialogs.h"

#include <cstdio>
#include <vector>

#include "appkit/app_dialogs.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// The close prompt's lines carry the message dialog's ids around the name.
constexpr int kCloseFirstLine = 1482;
constexpr int kCloseFontNameText = 1481;
constexpr int kCloseQuestion = 1526;
constexpr int kUpmDropInstructionsBox = 1759;
constexpr int kUpmDoNotShowBox = 1760;
// The static whose general wording DWARNING::OnInitDialog replaces once a quick save path is
// known.
constexpr int kMetricsWarningSaveLine = 1903;
// "Howewer, you can save ... in the metrics file %s."
constexpr int32_t kMetricsWarningSaveText = 59596;

constexpr uint32_t kPromptStyle =
    ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;

// The attention icon at the prompt's top left, as the message dialog has it.
ui::DialogItemTemplate PromptIcon() {
  // Nothing looks the icon up, so it has the id -1. It ends at x = 7 + 21 = 28, which keeps it
  // clear of the texts that start at x = 36 in all three prompts.
  return dlgitem::Control(kAttentionIconClass, "", -1, {7, 8, 21, 20}, ws::kVisible);
}

// "No" carries the OK id, so a result of kOk means that the changes are dropped, not that the user
// agreed to save. The name line starts empty and is filled from fontName by the data exchange.
DialogTemplate FontCloseTemplate() {
  DialogTemplate t;
  t.caption = "Attention!";
  t.style = kPromptStyle;
  t.units = {0, 0, 262, 78};
  t.items = {
      PromptIcon(),
      dlgitem::Label("You have unsaved changes in the font you are closing:", kCloseFirstLine,
                     {36, 8, 219, 8}),
      // A font name is shown as it is: an "&" in it is no mnemonic.
      dlgitem::Label("", kCloseFontNameText, {36, 20, 219, 9}, ui::ss::kNoPrefix),
      dlgitem::Label("Do you want to save this font before closing?", kCloseQuestion,
                     {36, 35, 219, 8}),
      // Saving is the default, so that Enter never drops the changes.
      dlgitem::DefPushButton("&Yes, save the font", app_dialog::kYesButton, {62, 57, 82, 14},
                             ws::kGroup),
      dlgitem::PushButton("&No", ui::dlgid::kOk, {150, 57, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {205, 57, 50, 14}),
  };
  return t;
}

// The second text is the wording for an empty quickSavePath. In the button caption "&&" shows a
// single "&", while one "&" would mark a mnemonic.
DialogTemplate MetricsWarningTemplate() {
  DialogTemplate t;
  t.caption = "Attention!";
  t.style = kPromptStyle;
  t.units = {0, 0, 318, 121};
  t.items = {
      PromptIcon(),
      dlgitem::Label("You are trying to apply a dangerous operation that may cause loss of metrics "
                     "and/or kerning information in the current font.\nThis is not undoable.",
                     -1, {36, 8, 275, 26}),
      dlgitem::Label("Howewer, you can save the current metrics and kerning information in the "
                     "metrics file ~SAVE.AFM in the program directory.",
                     kMetricsWarningSaveLine, {36, 39, 275, 18}),
      dlgitem::Label("To undo the current operation later you should open this metrics file using "
                     "the Quick Open button on the toolbar of the \nMetrics window.",
                     -1, {36, 62, 275, 26}),
      dlgitem::DefPushButton("Quick Save && Continue", app_dialog::kYesButton, {118, 100, 84, 14},
                             ws::kGroup),
      dlgitem::PushButton("Continue", ui::dlgid::kOk, {207, 100, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {261, 100, 50, 14}),
  };
  return t;
}

DialogTemplate UpmWarningTemplate() {
  DialogTemplate t;
  t.caption = "UPM Warning";
  t.style = kPromptStyle;
  t.units = {0, 0, 300, 117};
  t.items = {
      PromptIcon(),
      dlgitem::Label("Options are set to keep original TrueType instructions but current UPM is "
                     "different to original UPM of the imported TrueType font.\nVisual "
                     "instructions cannot be exported in this situation.",
                     -1, {36, 8, 257, 34}),
      dlgitem::Label("Please, switch off export of original instructions or correct UPM "
                     "parameter.",
                     -1, {36, 46, 257, 17}),
      dlgitem::CheckBox("Do not export original instructions", kUpmDropInstructionsBox,
                        {36, 67, 257, 10}, ws::kGroup),
      dlgitem::CheckBox("Do not show this warning anymore.", kUpmDoNotShowBox, {36, 80, 257, 10}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {243, 96, 50, 14}, ws::kGroup),
  };
  return t;
}

// Keeps the templates together so that one static object holds them all: registration is given
// their addresses, which therefore have to stay valid as long as a prompt may be opened.
struct SharedPromptTemplates {
  DialogTemplate fontClose = FontCloseTemplate();
  DialogTemplate metricsWarning = MetricsWarningTemplate();
  DialogTemplate upmWarning = UpmWarningTemplate();
};

// The prompts' templates and the attention icon they show; later calls do
// nothing.
void RegisterSharedPrompts() {
  // Only the initialisation matters, not the value: a function-local static is initialised once,
  // even if several threads arrive together, so each constructor may call this freely.
  static const bool done = [] {
    RegisterAppDialogs();
    static const SharedPromptTemplates templates;
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kFontClose, &templates.fontClose);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kMetricsWarning,
                               &templates.metricsWarning);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kUpmWarning, &templates.upmWarning);
    return true;
  }();
  (void)done;
}

// The code is tested as well as the id, since a button can send other notifications than a click
// under the same id.
bool IsYesButtonClick(int commandId, int code) {
  return commandId == app_dialog::kYesButton && code == ui::bn::kClicked;
}

}  // namespace

// The qualified call below bypasses virtual dispatch. A plain OnInitDialog() on a DWARNING would
// reach its override, which calls this function again, without end.
bool CenteredDialogInit(ui::Dialog* dialog) {
  // The base's initialisation by name: the callers are dialogs whose own
  // initialisation is this function.
  dialog->ui::Dialog::OnInitDialog();
  const ui::Size screen = ui::GetScreenSize();
  const ui::Rect window = dialog->GetWindowRect();
  // Half of the space left over goes before the window: a 400 by 200 window on a 1920 by 1080
  // screen lands at (760, 440). The zero width and height are ignored because of kNoSize.
  dialog->SetWindowPos(nullptr, (screen.cx - window.Width()) / 2, (screen.cy - window.Height()) / 2,
                       0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
  return true;
}

// ---------------------------------------------------------------------------
// The close prompt.

CFontClose::CFontClose(ui::Window* parent) : ui::Dialog(app_dialog::kFontClose, parent) {
  RegisterSharedPrompts();
}

void CFontClose::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kCloseFontNameText, fontName);
}

bool CFontClose::OnCommand(int commandId, int code, ui::Window*) {
  if (!IsYesButtonClick(commandId, code)) return false;
  // The answer the message dialog's "Yes for all" gives.
  EndDialog(ui::dlgid::kYes);
  return true;
}

// ---------------------------------------------------------------------------
// The metrics warning.

DWARNING::DWARNING(ui::Window* parent) : ui::Dialog(app_dialog::kMetricsWarning, parent) {
  RegisterSharedPrompts();
}

// The base initialisation inside CenteredDialogInit comes first, then the line is rewritten; an
// empty path leaves the template's text alone.
bool DWARNING::OnInitDialog() {
  CenteredDialogInit(this);
  if (!quickSavePath.empty()) {
    const std::string format = res::LoadTextOr(kMetricsWarningSaveText, "%s");
    // Large enough for a format with one "%s": the path takes the place of those two characters,
    // and the extra byte holds the terminating zero. With the fallback "%s" and a path of 9
    // characters, 12 bytes are reserved and 10 used.
    std::vector<char> text(format.size() + quickSavePath.size() + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), quickSavePath.c_str());
    SetDlgItemText(kMetricsWarningSaveLine, text.data());
  }
  return true;
}

// Only ends the dialog with the button's own id; nothing is saved here, so the caller has to write
// the metrics file when it gets that result.
bool DWARNING::OnCommand(int commandId, int code, ui::Window*) {
  if (!IsYesButtonClick(commandId, code)) return false;
  EndDialog(app_dialog::kYesButton);
  return true;
}

// ---------------------------------------------------------------------------
// The units-per-em warning.

CUPMWarning::CUPMWarning(ui::Window* parent) : ui::Dialog(app_dialog::kUpmWarning, parent) {
  RegisterSharedPrompts();
}

// Hands out the registry's flag itself, not a copy, so a change made through one dialog holds for
// every later one.
bool& CUPMWarning::DoNotShow() {
  return FONTREGISTRY::upm_warning_off;
}

// Runs in both directions, filling the controls or reading them. The flag is a bool and the
// exchange works on an int, so it passes through a local copy, while dropInstructions is bound
// directly.
void CUPMWarning::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, kUpmDropInstructionsBox, dropInstructions);
  int doNotShow = DoNotShow() ? 1 : 0;
  ui::ExchangeCheck(dx, kUpmDoNotShowBox, doNotShow);
  // Written back only when reading the controls, and only if no exchange failed, so that opening
  // the dialog or a failed read leaves the shared flag as it was.
  if (dx->saving() && !dx->failed()) DoNotShow() = doNotShow != 0;
}
