/*
 * Runs two modal dialogs that prepare a program run: one edits a glyph list as plain text, the
 * other gathers font files with suffix, format and destination options. The glyph dialog works on
 * its own text member and puts back the text it opened with on Cancel. The fonts dialog keeps its
 * options in the g_Transform globals, which ReadControls fills from the controls and WriteControls
 * shows again, both through DoDataExchange. Button states are worked out from those globals, so a
 * handler for a changed option reads the controls first. Options reach the globals while the
 * dialog is still open, whereas g_TransformFontList is replaced in OnOK.
 */
#include "appkit/transform_lists.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "appkit/dir_dialog.h"
#include "appkit/last_folder.h"
#include "appkit/transform_run.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "framework/kiv_registry.h"
#include "model/utilities.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/file_dialog.h"
#include "platform/graphics.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;
using ListsFontsD = CTransformFonts;
using ListsGlyphsD = CTransformList;

// Both dialogs open this far right of and below their parent's corner.
constexpr int32_t kListsOffset = 40;
// The weight of the fonts dialog's three heading labels; their other font attributes come from the
// dialog's own font.
constexpr int32_t kListsBoldWeight = 700;
// What a missing destination value reads as.
constexpr const char* kListsNoValue = "***";

// A row's position here is the value held in g_TransformFormat, because the combo is filled in
// this order, has no sort style and is exchanged by index. Moving or inserting a row changes what
// a number already held means, and row 0 has to stay the source's format.
constexpr const char* kListsFormats[] = {
    "Same as source", "Type 1 (PFB)", "TrueType (TTF)",
    "Serivox (VFB)",  "Type 1 (PFA)", "OpenType/CFF (OTF)",
};

// The two buttons have no caption here: OnInitDialog gives them a bitmap and a tooltip through
// DressListsButton.
ui::DialogTemplate GlyphListTemplate() {
  ui::DialogTemplate t;
  t.caption = "Glyph List";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 316, 138};
  // kWantReturn makes Enter start a new line in the edit; without it Enter would press the default
  // button, OK, and close the dialog.
  const uint32_t editStyle =
      ui::es::kMultiLine | ui::es::kAutoVScroll | ui::es::kWantReturn | ws::kVScroll;
  t.items = {
      dlgitem::EditBox(ListsGlyphsD::kListEdit, {7, 7, 276, 94}, editStyle),
      dlgitem::PushButton("", ListsGlyphsD::kOpenButton, {290, 7, 16, 14}),
      dlgitem::PushButton("", ListsGlyphsD::kSaveButton, {290, 24, 16, 14}),
      dlgitem::Label("", -1, {0, 110, 316, 1}, ui::ss::kEtchedHorz),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {204, 117, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {259, 117, 50, 14}),
  };
  return t;
}

// As in the glyph list, the small buttons are captionless until OnInitDialog dresses them. The
// format combo has no rows either until then, and the font list and the destinations are filled
// there too.
ui::DialogTemplate FontsListTemplate() {
  ui::DialogTemplate t;
  t.caption = "Fonts List";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 316, 239};
  // With kSort a row's index follows the order of the paths' text, not the order in which they
  // were added, so an index says nothing about when a font came in.
  const uint32_t listStyle =
      ui::lbs::kNotify | ui::lbs::kSort | ui::lbs::kNoIntegralHeight | ws::kVScroll | ws::kHScroll;
  t.items = {
      dlgitem::Label("Fonts:", ListsFontsD::kFontsLabel, {7, 6, 120, 8}),
      dlgitem::ListBox(ListsFontsD::kFontList, {7, 16, 279, 84}, listStyle),
      dlgitem::PushButton("", ListsFontsD::kAddButton, {293, 16, 16, 14}),
      dlgitem::PushButton("", ListsFontsD::kDeleteButton, {293, 33, 16, 14}),
      dlgitem::PushButton("", ListsFontsD::kResetButton, {293, 86, 16, 14}),
      dlgitem::Label("Options:", ListsFontsD::kOptionsLabel, {7, 108, 120, 8}),
      dlgitem::CheckBox("Append suffix to the font names:", ListsFontsD::kNameSuffixCheck,
                        {14, 121, 140, 10}),
      dlgitem::EditBox(ListsFontsD::kNameSuffixEdit, {158, 119, 90, 13}),
      dlgitem::CheckBox("Append suffix to the file names:", ListsFontsD::kFileSuffixCheck,
                        {14, 138, 140, 10}),
      dlgitem::EditBox(ListsFontsD::kFileSuffixEdit, {158, 136, 90, 13}),
      dlgitem::ComboBox(ListsFontsD::kFormatCombo, {14, 154, 130, 90},
                        ui::cbs::kDropDownList | ws::kVScroll),
      dlgitem::Label("Destination directory:", ListsFontsD::kDestinationLabel, {7, 176, 150, 8}),
      dlgitem::ComboBox(ListsFontsD::kDestinationCombo, {7, 187, 279, 100},
                        ui::cbs::kDropDown | ui::cbs::kSort | ui::cbs::kAutoHScroll | ws::kVScroll),
      dlgitem::PushButton("", ListsFontsD::kChooseButton, {293, 186, 16, 14}),
      dlgitem::PushButton("&Preferences", ListsFontsD::kPreferencesButton, {7, 218, 60, 14}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {204, 218, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {259, 218, 50, 14}),
  };
  return t;
}

// Called by both constructors, so the templates are registered before either dialog can be run.
// The work sits in the initialiser of a local static, which the language runs once however many
// dialogs are made.
void RegisterTransformListDialogs() {
  static const bool done = [] {
    // Static because their addresses are handed to the registration: a plain local would be gone
    // when this block returns.
    static const ui::DialogTemplate glyphs = GlyphListTemplate();
    static const ui::DialogTemplate fonts = FontsListTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CTransformList::kTemplateId, &glyphs);
    ui::RegisterDialogTemplate(res::kProgramModule, CTransformFonts::kTemplateId, &fonts);
    return true;
  }();
  (void)done;
}

// Puts a dialog beside its parent's corner, keeping its size.
void PlaceBesideParent(ui::Dialog* dialog) {
  ui::Window* parent = dialog->parentWindow();
  // With no parent, or one whose window no longer exists, the dialog stays where it was created.
  if (!parent || !ui::IsWindow(parent)) return;
  const ui::Rect frame = parent->GetWindowRect();
  // A parent with its corner at (100, 50) puts the dialog at (140, 90). The zero width and height
  // are ignored because of kNoSize.
  dialog->SetWindowPos(nullptr, frame.left + kListsOffset, frame.top + kListsOffset, 0, 0,
                       ui::swp::kNoSize | ui::swp::kNoZOrder | ui::swp::kNoActivate);
}

struct ListsButtonLook {
  CKIVButton* button;
  int32_t bitmap;
  const char* tooltip;
};

// Needs the button's control to belong to the dialog being set up; both OnInitDialog methods call
// it after the base class has done its part.
void DressListsButton(const ListsButtonLook& look) {
  look.button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
  look.button->SetImage(look.bitmap);
  look.button->SetTooltip(look.tooltip);
}

// The folder a file dialog starts in: the one remembered for the kind, or
// the dialog's own choice.
void StartInRememberedFolder(ui::FileDialog* dialog, const char* kind) {
  if (const char* folder = LoadLastFolder(kind)) dialog->SetInitialFolder(folder);
}

// A text file's lines as the edit shows them: the edit breaks lines at
// "\r\n" only, so every line end of the file (a line feed, a carriage
// return, or both) becomes that. False when the file cannot be read.
bool ReadGlyphListFile(const std::string& path, std::string* text) {
  // Binary mode hands over the line end bytes untouched, so the loop below decides alone what
  // counts as a line end on every platform.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file is not an error: nothing is copied, bad() stays false, and the result is true
  // with an empty text.
  if (in.bad()) return false;
  const std::string raw = content.str();
  text->clear();
  text->reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' || raw[i] == '\n') {
      // Steps over the line feed of a pair so that it counts once: "a\r\nb\rc" becomes
      // "a\r\nb\r\nc", with two line ends rather than three.
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      *text += "\r\n";
      continue;
    }
    *text += raw[i];
  }
  return true;
}

// Text files here end their lines with a line feed alone; the edit's
// carriage returns are the edit's own.
bool WriteGlyphListFile(const std::string& path, const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Drops a carriage return only when a line feed follows: "a\r\nb" is written as "a\nb", while
    // a lone carriage return is kept as an ordinary character.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  // The old content is discarded as soon as the file opens, so the whole text is prepared in plain
  // beforehand.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << plain;
  return bool(out);
}

// The destination as the check sees it: blanks at both ends and one trailing
// separator of either kind dropped.
std::string TrimmedDestination(const std::string& destination) {
  // For " /out/ " the first kept index is 1 and the last is 5, which gives "/out/" and then "/out"
  // once the separator is dropped. Text made of blanks alone comes back empty, which the caller
  // tests before asking whether the folder exists.
  const size_t first = destination.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = destination.find_last_not_of(" \t");
  std::string folder = destination.substr(first, last - first + 1);
  // The root keeps its only character.
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Puts the number in place of the first "%d" of kValueFormat. The format must contain that mark:
// without it find gives npos and replace throws.
std::string DestinationValueName(int number) {
  std::string name = CTransformFonts::kValueFormat;
  name.replace(name.find("%d"), 2, std::to_string(number));
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------
// The glyph list.

CTransformList::CTransformList(ui::Window* parent)
    : open_(std::make_unique<CKIVButton>()), save_(std::make_unique<CKIVButton>()) {
  // The button objects are bound to their ids here, before any window exists. They belong to this
  // dialog through the unique pointers, and the bindings are plain pointers to them.
  RegisterTransformListDialogs();
  SetTemplateId(kTemplateId);
  SetParentWindow(parent);
  BindControl(kOpenButton, open_.get());
  BindControl(kSaveButton, save_.get());
}

CTransformList::~CTransformList() {
  // The buttons are objects of ours: the window goes before them.
  if (created()) Destroy();
}

CKIVButton* CTransformList::button(int id) const {
  if (id == kOpenButton) return open_.get();
  if (id == kSaveButton) return save_.get();
  return nullptr;
}

bool CTransformList::OnInitDialog() {
  // Kept before anything can change text: both OpenList and SaveList write to it while the dialog
  // is still open, and OnCancel needs the value from before that.
  givenText_ = text;
  ui::Dialog::OnInitDialog();
  PlaceBesideParent(this);
  DressListsButton({save_.get(), kSaveBitmap, "Save list"});
  DressListsButton({open_.get(), kOpenBitmap, "Open list"});
  return true;
}

// The one exchange of this dialog: UpdateData(true) takes the edit's content into text,
// UpdateData(false) shows text in the edit.
void CTransformList::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kListEdit, text);
}

bool CTransformList::OnCommand(int commandId, int code, ui::Window*) {
  if (code != ui::bn::kClicked) return false;
  if (commandId == kOpenButton) {
    OpenList();
    return true;
  }
  if (commandId == kSaveButton) {
    SaveList();
    return true;
  }
  return false;
}

// Opening a file and then cancelling must leave the caller with the text it passed in, so the kept
// copy goes back before the base class ends the dialog.
void CTransformList::OnCancel() {
  text = givenText_;
  ui::Dialog::OnCancel();
}

// Replaces the whole list by the chosen file's content; nothing is merged. The folder is
// remembered as soon as a file is chosen, even when reading it then fails.
void CTransformList::OpenList() {
  const std::string filter = res::LoadTextOr(kFilterText, "");
  ui::FileDialog dialog(true, "txt", std::string(),
                        ui::ofn::kFileMustExist | ui::ofn::kPathMustExist, filter, this);
  StartInRememberedFolder(&dialog, kFolderKind);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  SaveLastFolder(path, kFolderKind);
  // Read into a separate string, so that a failed read touches neither text nor the edit.
  std::string content;
  // A file that cannot be read leaves the list as it is, without a word.
  if (!ReadGlyphListFile(path, &content)) return;
  UpdateData(true);
  text = content;
  UpdateData(false);
}

void CTransformList::SaveList() {
  const std::string filter = res::LoadTextOr(kFilterText, "");
  ui::FileDialog dialog(false, "txt", std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt, filter, this);
  StartInRememberedFolder(&dialog, kFolderKind);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  SaveLastFolder(path, kFolderKind);
  // Takes in what was typed since the last exchange; without it the file would get the older text.
  // The member then holds the edited list although OK has not been pressed.
  UpdateData(true);
  // A file that cannot be made is passed over, as an unreadable one is.
  (void)WriteGlyphListFile(path, text);
}

// ---------------------------------------------------------------------------
// The fonts list.

CTransformFonts::CTransformFonts(ui::Window* parent)
    : add_(std::make_unique<CKIVButton>()),
      delete_(std::make_unique<CKIVButton>()),
      reset_(std::make_unique<CKIVButton>()),
      choose_(std::make_unique<CKIVButton>()) {
  RegisterTransformListDialogs();
  SetTemplateId(kTemplateId);
  SetParentWindow(parent);
  BindControl(kAddButton, add_.get());
  BindControl(kDeleteButton, delete_.get());
  BindControl(kResetButton, reset_.get());
  BindControl(kChooseButton, choose_.get());
}

CTransformFonts::~CTransformFonts() {
  // The labels hold the bold font and the buttons are objects of ours.
  if (created()) Destroy();
}

CKIVButton* CTransformFonts::button(int id) const {
  switch (id) {
    case kAddButton:
      return add_.get();
    case kDeleteButton:
      return delete_.get();
    case kResetButton:
      return reset_.get();
    case kChooseButton:
      return choose_.get();
    default:
      return nullptr;
  }
}

// Null when the control is absent or is not a list box, as the dynamic_cast gives null for both;
// the callers test for it.
ui::ListBox* CTransformFonts::fontList() const {
  return dynamic_cast<ui::ListBox*>(GetDlgItem(kFontList));
}

ui::ComboBox* CTransformFonts::destinationCombo() const {
  return dynamic_cast<ui::ComboBox*>(GetDlgItem(kDestinationCombo));
}

// Fills the lists first and writes the option values last, since selecting a format by index needs
// the combo's rows to be there.
bool CTransformFonts::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  PlaceBesideParent(this);
  if (const gfx::Font* base = dialogFont()) {
    // A copy of the dialog's font with only the weight changed. It is a member because the labels
    // go on using it after this method returns.
    boldFont_ = std::make_unique<gfx::Font>(base->face(), base->height(), kListsBoldWeight,
                                            base->italic(), base->escapement(), base->charSet());
    for (int id : {kFontsLabel, kOptionsLabel, kDestinationLabel})
      if (ui::Window* label = GetDlgItem(id)) label->SetFont(boldFont_.get());
  }

  if (auto* formats = dynamic_cast<ui::ComboBox*>(GetDlgItem(kFormatCombo))) {
    formats->ResetContent();
    for (const char* format : kListsFormats)
      formats->AddString(format);
  }

  // The remembered destinations that still exist; the first missing value
  // ends them.
  if (ui::ComboBox* destinations = destinationCombo()) {
    destinations->ResetContent();
    // A folder that is gone is skipped without ending the loop, but a missing value ends it. With
    // values 1 to 3 set and the folder of 2 deleted, folders 1 and 3 are listed and the loop stops
    // at 4.
    for (int i = 1; i <= kRememberedDestinations; ++i) {
      const std::string folder =
          AppProfile().GetString(kSection, DestinationValueName(i), kListsNoValue);
      if (folder == kListsNoValue) break;
      if (IsExistingDirectory(folder.c_str())) destinations->AddString(folder);
    }
  }

  DressListsButton({add_.get(), kAddBitmap, "Add font..."});
  DressListsButton({delete_.get(), kDeleteBitmap, "Delete font"});
  DressListsButton({reset_.get(), kResetBitmap, "Reset list"});
  DressListsButton({choose_.get(), kChooseBitmap, "Choose directory..."});

  if (ui::ListBox* fonts = fontList()) {
    fonts->ResetContent();
    for (const std::string& path : g_TransformFontList)
      fonts->AddString(path);
  }
  // No row is selected at the start, which UpdateControls shows as a disabled delete button.
  selected_ = -1;

  WriteControls();
  UpdateControls();
  return true;
}

// Exchanges straight with the globals, so each read of the controls changes the options at once,
// not just the one on OK. The font list takes no part: it is loaded in OnInitDialog and stored in
// OnOK.
void CTransformFonts::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeCheck(dx, kNameSuffixCheck, g_TransformAppendNameSuffix);
  ui::ExchangeText(dx, kNameSuffixEdit, g_TransformNameSuffix);
  ui::ExchangeCheck(dx, kFileSuffixCheck, g_TransformAppendFileSuffix);
  ui::ExchangeText(dx, kFileSuffixEdit, g_TransformFileSuffix);
  // A format out of the list's range shows, and stays, as the source's.
  if (!dx->saving() &&
      (g_TransformFormat < 0 || g_TransformFormat >= int32_t(std::size(kListsFormats))))
    g_TransformFormat = kTransformFormatSource;
  ui::ExchangeComboIndex(dx, kFormatCombo, g_TransformFormat);
  // A combo with no row chosen can leave a negative index, which is turned into the source's
  // format so that the global keeps a valid row, 0 to 5.
  if (dx->saving() && g_TransformFormat < 0) g_TransformFormat = kTransformFormatSource;
  // The destination is its combo's text, typed or picked; writing it puts
  // the text into the edit part as it is.
  ui::ExchangeText(dx, kDestinationCombo, g_TransformDestination);
}

// The flag, shared with WriteControls, stops an exchange from starting inside another. Setting a
// control's text can send a change notice back to OnCommand, which calls this method; without the
// flag it would read controls that are only partly written and overwrite globals still waiting to
// be shown.
void CTransformFonts::ReadControls() {
  if (exchanging_) return;
  exchanging_ = true;
  UpdateData(true);
  exchanging_ = false;
}

void CTransformFonts::WriteControls() {
  if (exchanging_) return;
  exchanging_ = true;
  UpdateData(false);
  exchanging_ = false;
}

void CTransformFonts::EnableOk(bool enable) {
  if (ui::Window* ok = GetDlgItem(ui::dlgid::kOk)) ok->Enable(enable);
}

// Works from the globals, selected_ and the list's row count, not from the check boxes themselves.
// After a change to a check box, ReadControls has to run first or the suffix edits keep their old
// state.
void CTransformFonts::UpdateControls() {
  if (ui::Window* w = GetDlgItem(kNameSuffixEdit)) w->Enable(g_TransformAppendNameSuffix != 0);
  if (ui::Window* w = GetDlgItem(kFileSuffixEdit)) w->Enable(g_TransformAppendFileSuffix != 0);
  ui::ListBox* fonts = fontList();
  add_->Enable(true);
  delete_->Enable(selected_ >= 0);
  reset_->Enable(fonts && fonts->GetCount() > 0);
  EnableOk(!g_TransformDestination.empty() && IsExistingDirectory(g_TransformDestination.c_str()));
}

// Run when the destination text changes, by typing, picking or browsing. Trimming applies to a
// copy used for the test alone: " /out/ " is looked up as "/out", while g_TransformDestination
// keeps the text as it was entered.
void CTransformFonts::CheckDestination() {
  ui::ListBox* fonts = fontList();
  const std::string folder = TrimmedDestination(g_TransformDestination);
  EnableOk(fonts && fonts->GetCount() > 0 && !folder.empty() &&
           IsExistingDirectory(folder.c_str()));
}

void CTransformFonts::AddFonts() {
  const std::string filter = res::LoadTextOr(kFontFilterText, "");
  ui::FileDialog dialog(true, "vfb", std::string(),
                        ui::ofn::kAllowMultiSelect | ui::ofn::kFileMustExist |
                            ui::ofn::kPathMustExist | ui::ofn::kHideReadOnly,
                        filter, this);
  // The fonts' own folder is only read here: opening fonts remembers it.
  StartInRememberedFolder(&dialog, "FontOpen");
  if (dialog.DoModal() == ui::dlgid::kOk) {
    if (ui::ListBox* fonts = fontList())
      for (const std::string& path : dialog.GetPathNames())
        fonts->AddString(path);
  }
  // Done after a cancelled file dialog as well. UpdateControls must follow the additions, because
  // the reset button depends on the row count.
  ReadControls();
  UpdateControls();
}

void CTransformFonts::DeleteFont() {
  ui::ListBox* fonts = fontList();
  // Guards against an index that no longer names a row, so the delete below acts on an existing
  // one.
  if (!fonts || selected_ < 0 || selected_ >= fonts->GetCount()) return;
  fonts->DeleteString(selected_);
  // The selection stays at the same place, or moves to the new last row: deleting index 2 of three
  // rows gives min(2, 1) = 1. Deleting the only row gives min(0, -1) = -1, the value for no
  // selection, and the delete button goes off.
  selected_ = std::min(selected_, fonts->GetCount() - 1);
  fonts->SetCurSel(selected_);
  UpdateControls();
}

void CTransformFonts::ResetList() {
  if (ui::ListBox* fonts = fontList()) fonts->ResetContent();
  // An emptied list has no row to point at; leaving the old index would keep the delete button
  // enabled.
  selected_ = -1;
  UpdateControls();
}

void CTransformFonts::ChooseDestination() {
  // Brings in the pending edits for two reasons: the browser then starts from the destination as
  // typed, and WriteControls below, which writes every option and not just the folder, shows the
  // current values instead of older ones.
  ReadControls();
  CDirDialog chooser;
  chooser.title = "Destination Directory";
  chooser.prompt = "Select directory where you want to put resulting fonts:";
  chooser.initialFolder = g_TransformDestination;
  // Any result but 1 leaves the destination as it was read above.
  if (chooser.DoBrowse(this) != 1) return;
  g_TransformDestination = chooser.path;
  WriteControls();
  // The new folder has to be judged here, since OK's state depends on it.
  CheckDestination();
}

// Returns true only for a notice handled here; a known control with another notice code gives
// false, like an unknown control.
bool CTransformFonts::OnCommand(int commandId, int code, ui::Window*) {
  switch (commandId) {
    case kAddButton:
    case kDeleteButton:
    case kResetButton:
    case kChooseButton:
    case kPreferencesButton:
      if (code != ui::bn::kClicked) return false;
      if (commandId == kAddButton) AddFonts();
      if (commandId == kDeleteButton) DeleteFont();
      if (commandId == kResetButton) ResetList();
      if (commandId == kChooseButton) ChooseDestination();
      // The request is passed to the main window, and without one the click does nothing but still
      // counts as handled.
      if (commandId == kPreferencesButton)
        if (ui::Window* main = ui::MainWindow())
          main->Send(WMX_REQUEST, ui::WPARAM(kPreferencesRequest), 0);
      return true;
    case kNameSuffixCheck:
    case kFileSuffixCheck:
      if (code != ui::bn::kClicked) return false;
      ReadControls();
      UpdateControls();
      return true;
    case kFontList:
      if (code != ui::lbn::kSelChange) return false;
      // selected_ mirrors the list's current row, and DeleteFont and the delete button rely on it
      // rather than asking the list again.
      if (ui::ListBox* fonts = fontList()) selected_ = fonts->GetCurSel();
      ReadControls();
      UpdateControls();
      return true;
    case kDestinationCombo:
      // Picking a remembered folder from the list changes the text as
      // typing does; its notice comes after the text is shown.
      if (code != ui::cbn::kEditChange && code != ui::cbn::kEditUpdate &&
          code != ui::cbn::kSelChange)
        return false;
      ReadControls();
      CheckDestination();
      return true;
    default:
      return false;
  }
}

void CTransformFonts::OnOK() {
  // Must come first: the destination compared and remembered below is the global, which has to
  // hold the combo's final text.
  ReadControls();

  if (ui::ComboBox* destinations = destinationCombo()) {
    bool listed = false;
    // Compares the exact text, so the same folder written with a trailing separator counts as
    // another one.
    for (int i = 0; i < destinations->GetCount() && !listed; ++i)
      listed = destinations->GetLBText(i) == g_TransformDestination;
    // InsertString puts the row at the given index whatever the sort style says, so a new
    // destination becomes row 0 and is certain to be among those written. When the combo already
    // holds the full number, the last row is the one left out.
    if (!listed && !g_TransformDestination.empty())
      destinations->InsertString(0, g_TransformDestination);
    KIVWriteBatch batch;
    // Row 0 goes to value 1, row 1 to value 2 and so on. The numbers must run without a gap,
    // because OnInitDialog stops reading at the first missing value.
    const int count = std::min(destinations->GetCount(), kRememberedDestinations);
    for (int i = 0; i < count; ++i)
      AppProfile().WriteString(kSection, DestinationValueName(i + 1), destinations->GetLBText(i));
    batch.Commit();
  }

  // The stored list is rebuilt from the rows, so additions, deletions and a reset take effect
  // together here, and the paths are kept in the list's own order.
  g_TransformFontList.clear();
  if (ui::ListBox* fonts = fontList())
    for (int i = 0; i < fonts->GetCount(); ++i)
      g_TransformFontList.push_back(fonts->GetItemText(i));

  EndDialog(ui::dlgid::kOk);
}
