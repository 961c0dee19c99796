/*
 * Runs the dialog that renames a glyph or changes its Unicode indexes, and a smaller one that asks
 * whether to rename. CRenameGlyph keeps the field texts in members: what the user types is read
 * into them and checked by Validate, which enables or disables OK and Rename Next. Apply turns the
 * members into a request, runs it on the font and tells the main window; OK then closes the
 * dialog, while Rename Next loads the next glyph into it. Text set by the program goes through
 * SendToControls, whose sending_ flag keeps it from being read back half finished.
 */
#include "appkit/rename_glyph_dialogs.h"

#include <utility>
#include <vector>

#include "appkit/rename_glyph_rules.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_button.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "platform/application.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "resources/resources.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kRenameCurrentHeading = 1944;
constexpr int kRenameNewHeading = 1945;
constexpr int kRenameOptionsHeading = 1946;
constexpr int32_t kRenameBoldWeight = 700;
// NextGlyphInChart: step over the codes that show no glyph.
constexpr int kRenameSkipEmptyCodes = 1;

ui::DialogItemTemplate RenameEtchedLine(ui::DialogUnits units) {
  return dlgitem::Label("", -1, units, ui::ss::kEtchedHorz);
}

ui::DialogItemTemplate RenameReadOnlyEdit(int id, ui::DialogUnits units) {
  return dlgitem::EditBox(id, units, ui::es::kReadOnly);
}

DialogTemplate RenameGlyphTemplate() {
  DialogTemplate t;
  t.caption = "Rename Glyph";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  // Wider than the fields need: the option texts take their whole length in
  // the dialog font as drawn here.
  t.units = {0, 0, 280, 198};
  using R = CRenameGlyph;
  // The order of the four icons counts: OnInitDialog hands out the name picture and the value
  // picture in turn, in the order in which it meets them.
  t.items = {
      dlgitem::Label("Current glyph name and Unicode indexes", kRenameCurrentHeading,
                     {12, 10, 196, 8}),
      dlgitem::Icon(-1, {19, 26, 20, 20}),
      RenameReadOnlyEdit(R::kCurrentName, {35, 24, 217, 12}),
      dlgitem::Icon(-1, {19, 40, 20, 20}),
      RenameReadOnlyEdit(R::kCurrentUnicode, {35, 39, 217, 12}),
      RenameEtchedLine({12, 58, 290, 1}),
      dlgitem::Label("New glyph name and Unicode index(es)", kRenameNewHeading, {12, 64, 197, 8}),
      dlgitem::Icon(-1, {19, 79, 20, 20}),
      dlgitem::EditBox(R::kNewName, {35, 78, 217, 12}),
      dlgitem::PushButton("", R::kGenerateName, {256, 78, 16, 13}),
      dlgitem::Icon(-1, {19, 94, 20, 20}),
      dlgitem::EditBox(R::kNewUnicode, {35, 93, 217, 12}),
      dlgitem::PushButton("", R::kGenerateUnicode, {256, 93, 16, 13}),
      RenameEtchedLine({12, 112, 296, 1}),
      dlgitem::Label("Options", kRenameOptionsHeading, {12, 118, 127, 8}),
      dlgitem::CheckBox("&Replace existing glyphs with the same name or Unicode index",
                        R::kReplaceBox, {19, 131, 255, 10}),
      dlgitem::CheckBox("&Keep replaced glyphs with the new name or Unicode index", R::kKeepBox,
                        {19, 142, 255, 10}),
      dlgitem::CheckBox("&Rename glyph in all classes", R::kClassesBox, {19, 154, 255, 10}),
      RenameEtchedLine({12, 170, 289, 1}),
      dlgitem::PushButton("Rename Ne&xt Glyph", R::kRenameNext, {12, 177, 88, 14}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {167, 177, 50, 14}),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {222, 177, 50, 14}),
  };
  return t;
}

DialogTemplate RenameQuestionTemplate() {
  DialogTemplate t;
  t.style = ws::kPopup | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 154, 70};
  // The empty sunken label starts one unit left of and above the old name and only draws a frame
  // around it; the old name is filled in at initialisation.
  t.items = {
      dlgitem::Label("Do you really want to rename glyph:", -1, {4, 3, 113, 8}),
      dlgitem::Label("", -1, {4, 15, 138, 11}, ui::ss::kSunken),
      dlgitem::Label("", CRenameQuestion::kOldName, {5, 16, 134, 8}),
      dlgitem::Label("to:", -1, {4, 28, 9, 8}),
      dlgitem::EditBox(CRenameQuestion::kNewName, {4, 37, 138, 12}),
      dlgitem::Label("?", -1, {144, 39, 8, 8}),
      dlgitem::DefPushButton("Yes", ui::dlgid::kOk, {75, 54, 36, 12}),
      dlgitem::PushButton("No", ui::dlgid::kCancel, {114, 54, 36, 12}),
  };
  return t;
}

// The small picture of an icon alone: the icon statics size themselves to
// the largest picture they hold, and the fields leave room for 16 pixels.
std::unique_ptr<gfx::Icon> RenameSmallIcon(int32_t id) {
  res::PICTURE picture;
  constexpr int32_t side = gfx::Icon::kSmallSize;
  // Any other size is refused with null, because the loops below index the picture as side by side
  // pixels.
  if (!res::LoadIconPicture(id, res::IconSize::kSmall, &picture) || picture.width != side ||
      picture.height != side)
    return nullptr;
  gfx::IconImage image;
  image.color = gfx::Bitmap::Create(side, side, 32);
  image.mask = gfx::Bitmap::Create(side, side, 1);
  if (!image.color || !image.mask) return nullptr;
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      // Rows follow one another: with a side of 16, x 3 and y 2 give index 35.
      const size_t i = size_t(y) * size_t(side) + size_t(x);
      const bool opaque = picture.opaque[i] != 0;
      // The usual icon convention: a white mask pixel with black colour lets the background
      // through, a black mask pixel shows the colour.
      image.color->SetPixel(x, y, opaque ? gfx::Color(picture.colors[i]) : gfx::Color(0x000000));
      image.mask->SetPixel(x, y, opaque ? gfx::Color(0x000000) : gfx::Color(0xFFFFFF));
    }
  }
  return gfx::Icon::Create(std::move(image), gfx::IconImage{});
}

void RegisterRenameDialogs() {
  static const bool done = [] {
    static const DialogTemplate rename = RenameGlyphTemplate();
    static const DialogTemplate question = RenameQuestionTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kRenameGlyph, &rename);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kRenameQuestion, &question);
    return true;
  }();
  (void)done;
}

}  // namespace

// ---------------------------------------------------------------------------
// CRenameGlyph

CRenameGlyph::OPTIONS& CRenameGlyph::Options() {
  static OPTIONS options;
  return options;
}

CRenameGlyph::CRenameGlyph(ui::Window* parent)
    : ui::Dialog(app_dialog::kRenameGlyph, parent),
      generateUnicode_(std::make_unique<CKIVButton>()),
      generateName_(std::make_unique<CKIVButton>()) {
  RegisterRenameDialogs();
  BindControl(kGenerateUnicode, generateUnicode_.get());
  BindControl(kGenerateName, generateName_.get());
}

CRenameGlyph::~CRenameGlyph() {
  // The controls hold the bold font, the icons and the buttons: the window
  // goes before them.
  if (created()) Destroy();
}

void CRenameGlyph::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kNewName, newName);
  ui::ExchangeText(dx, kCurrentName, currentName);
  ui::ExchangeText(dx, kNewUnicode, newUnicodeText);
  ui::ExchangeText(dx, kCurrentUnicode, currentUnicodeText);
  // The boxes are exchanged with the shared options directly, so a value once read back stays even
  // if the dialog is then cancelled.
  OPTIONS& options = Options();
  ui::ExchangeCheck(dx, kReplaceBox, options.replaceExisting);
  ui::ExchangeCheck(dx, kKeepBox, options.keepReplaced);
  ui::ExchangeCheck(dx, kClassesBox, options.renameInClasses);
}

void CRenameGlyph::SendToControls() {
  // Setting an edit's text reports a change, which reads the controls back:
  // the fields not yet sent would overwrite their members.
  sending_ = true;
  UpdateData(false);
  sending_ = false;
}

bool CRenameGlyph::OnInitDialog() {
  // The base class may fill the edits here, and their change reports must not be read back before
  // all the fields are sent.
  sending_ = true;
  ui::Dialog::OnInitDialog();
  sending_ = false;
  if (const gfx::Font* f = dialogFont()) {
    boldFont_ = std::make_unique<gfx::Font>(f->face(), f->height(), kRenameBoldWeight, f->italic(),
                                            f->escapement(), f->charSet());
    for (int heading : {kRenameCurrentHeading, kRenameNewHeading, kRenameOptionsHeading})
      if (ui::Window* w = GetDlgItem(heading)) w->SetFont(boldFont_.get());
  }
  for (auto& [button, tip] : {std::pair{generateUnicode_.get(), "Generate Unicode index"},
                              std::pair{generateName_.get(), "Generate name"}}) {
    button->m_nBorderStyle = CKIVButton::kBorderSemiFlat;
    button->SetImage(kGenerateBitmap);
    button->SetTooltip(tip);
  }
  // The icon statics in template order: name, values, name, values.
  nameIcon_ = RenameSmallIcon(kNameIcon);
  unicodeIcon_ = RenameSmallIcon(kUnicodeIcon);
  int iconCount = 0;
  for (ui::Window* w : ui::DialogControls(this)) {
    auto* picture = dynamic_cast<ui::Static*>(w);
    // Labels and etched lines are statics too; passing over them without counting keeps the turns
    // right: icons 0 and 2 get the name picture, 1 and 3 the other.
    if (picture == nullptr || (picture->style() & ui::ss::kTypeMask) != ui::ss::kIcon) continue;
    picture->SetIcon(iconCount++ % 2 == 0 ? nameIcon_.get() : unicodeIcon_.get());
  }
  LoadGlyph();
  return true;
}

void CRenameGlyph::LoadGlyph() {
  // With no font, or no glyph at that index, the texts stay as they were and validation still runs
  // on them.
  glyph = font != nullptr ? font->GetGlyph(glyphIndex) : nullptr;
  if (glyph != nullptr) {
    const char* name = glyph->Name();
    currentName = newName = name ? name : "";
    currentUnicodeText = newUnicodeText = rename_glyph::FormatUnicodes(*glyph);
  }
  SendToControls();
  // Needed here because the changes reported during SendToControls are ignored and so do not
  // validate.
  Validate();
}

bool CRenameGlyph::Acceptable() const {
  return acceptable_;
}

// Judges the members, not the controls, so callers first read the controls with UpdateData(true)
// or have just set the members themselves.
void CRenameGlyph::Validate() {
  acceptable_ =
      rename_glyph::NewValuesAcceptable(font, glyphIndex, newName,
                                        rename_glyph::ParseUnicodeText(newUnicodeText),
                                        Options().replaceExisting != 0);
  for (int id : {int(ui::dlgid::kOk), kRenameNext})
    if (ui::Window* w = GetDlgItem(id)) w->Enable(acceptable_);
}

void CRenameGlyph::GenerateName() {
  // Reading first matters for the Keep and Classes boxes: OnCommand has no case for them, and
  // sending the members back unread would undo a click.
  UpdateData(true);
  newName = rename_glyph::NameFromUnicodes(g_NameTable,
                                           rename_glyph::ParseUnicodeText(newUnicodeText));
  SendToControls();
  Validate();
}

void CRenameGlyph::GenerateUnicode() {
  UpdateData(true);
  newUnicodeText = rename_glyph::UnicodesFromName(g_NameTable, newName);
  SendToControls();
  Validate();
}

bool CRenameGlyph::Apply() {
  // The check is made again on the current members, so the outcome does not rest on the state of
  // the buttons alone.
  Validate();
  if (!acceptable_) return false;
  ui::Window* main = ui::MainWindow();
  if (main == nullptr) return false;
  const auto fontIndex = main->Send(WMX_GETCURRENTFONTINDEX);
  if (main->Send(WMX_GETCURRENTFONT) == 0) return false;
  const OPTIONS& options = Options();
  rename_glyph::RENAME_REQUEST request;
  request.newName = newName;
  request.values = rename_glyph::ParseUnicodeText(newUnicodeText);
  request.replaceExisting = options.replaceExisting != 0;
  request.keepReplaced = options.keepReplaced != 0;
  request.renameInClasses = options.renameInClasses != 0;
  // A negative answer means nothing is reported to the main window and the dialog keeps its glyph.
  // Otherwise it is the index to go on with, which RenameNext uses as its starting point.
  const int32_t at = rename_glyph::ApplyRename(*font, glyphIndex, request);
  if (at < 0) return false;
  glyphIndex = at;
  main->Send(WMX_UPDATEFONT, ui::WPARAM(fontIndex), 0);
  return true;
}

void CRenameGlyph::RenameNext() {
  UpdateData(true);
  // A refused rename stays on the same glyph, with the user's texts untouched.
  if (!Apply()) return;
  ui::Window* main = ui::MainWindow();
  auto* current = main != nullptr ? reinterpret_cast<FONT*>(main->Send(WMX_GETCURRENTFONT))
                                  : nullptr;
  if (current == nullptr) return;
  // The font is asked for again after the update message instead of relying on the pointer held
  // before it.
  font = current;
  int32_t code = -1;
  glyphIndex = font->NextGlyphInChart(glyphIndex, kRenameSkipEmptyCodes, &code);
  LoadGlyph();
}

void CRenameGlyph::OnOK() {
  // Each early return leaves the dialog open; it ends only once the rename is done.
  if (!UpdateData(true)) return;
  if (!Apply()) return;
  EndDialog(ui::dlgid::kOk);
}

bool CRenameGlyph::OnCommand(int commandId, int code, ui::Window* control) {
  switch (commandId) {
    case kNewName:
    case kNewUnicode:
      // Reports caused by SendToControls skip the read but are still answered as handled.
      if (code == ui::en::kChange && !sending_) {
        UpdateData(true);
        Validate();
      }
      return code == ui::en::kChange;
    // Of the three boxes only this one enters into Validate; the other two are read with the next
    // UpdateData(true).
    case kReplaceBox:
      UpdateData(true);
      Validate();
      return true;
    case kGenerateName:
      GenerateName();
      return true;
    case kGenerateUnicode:
      GenerateUnicode();
      return true;
    case kRenameNext:
      RenameNext();
      return true;
    default:
      return ui::Dialog::OnCommand(commandId, code, control);
  }
}

// ---------------------------------------------------------------------------
// CRenameQuestion

CRenameQuestion::CRenameQuestion(ui::Window* parent)
    : ui::Dialog(app_dialog::kRenameQuestion, parent) {
  RegisterRenameDialogs();
}

void CRenameQuestion::DoDataExchange(ui::DataExchange* dx) {
  // Only the new name is exchanged; the old one is put into its label once, at initialisation, and
  // is not read back.
  ui::ExchangeText(dx, kNewName, newName);
}

bool CRenameQuestion::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kOldName, oldName);
  // Moves the dialog without resizing it: kNoSize makes the two zeros meaningless, and kNoZOrder
  // does the same for the null window.
  SetWindowPos(nullptr, x, y, 0, 0, ui::swp::kNoSize | ui::swp::kNoZOrder);
  return true;
}
