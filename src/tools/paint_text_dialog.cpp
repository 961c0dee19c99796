/*
 * Asks for a text and the face, weight, slant and height to paint it with. The constructor
 * registers the template and sets the defaults, OnInitDialog fills the controls, and the Font
 * button runs OnFont. Two heights are kept apart: height is the one chosen for painting, while
 * font.height only serves the edit box. text and description pass to and from the controls through
 * UpdateData, which works by DoDataExchange.
 */
#include "tools/paint_text_dialog.h"

#include <string>

#include "model/program_options.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"
#include "resources/resources.h"
#include "tools/paint_select_text_subtools.h"

namespace {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

void RegisterPaintTextDialog() {
  // Runs once however many dialogs are made. The template is static because it is registered by
  // its address.
  static const bool done = [] {
    static const ui::DialogTemplate t = [] {
      ui::DialogTemplate d;
      d.caption = "Enter Text";
      d.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
      d.units = {0, 0, 286, 62};
      d.items = {
          dlgitem::EditBox(CPaintText::kTextEdit, {7, 7, 272, 18},
                           ui::es::kAutoHScroll | ws::kBorder | ws::kTabStop),
          dlgitem::Label("", CPaintText::kDescriptionLabel, {7, 30, 272, 8}),
          dlgitem::PushButton("&Font", CPaintText::kFontButton, {7, 42, 50, 14}, ws::kTabStop),
          dlgitem::DefPushButton("OK", ui::dlgid::kOk, {175, 42, 50, 14}, ws::kTabStop),
          dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {229, 42, 50, 14}, ws::kTabStop),
      };
      return d;
    }();
    ui::RegisterDialogTemplate(res::kProgramModule, CPaintText::kTemplateId, &t);
    return true;
  }();
  (void)done;
}

}  // namespace

std::string PaintTextDescription(const ui::FontDescription& font, int32_t height) {
  std::string name = font.face;
  // 300 adds Light and 700 adds Bold; 0 and the range from 400 to 699 add nothing.
  if (font.weight > 0 && font.weight < 400)
    name += " Light";
  else if (font.weight >= 700)
    name += " Bold";
  if (font.italic) name += " Italic";
  std::string text = res::LoadText(CPaintText::kDescriptionText);
  const std::string::size_type s = text.find("%s");
  if (s != std::string::npos) text.replace(s, 2, name);
  const std::string::size_type u = text.find("%u");
  if (u != std::string::npos) text.replace(u, 2, std::to_string(uint32_t(height)));
  return text;
}

CPaintText::CPaintText(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  RegisterPaintTextDialog();
  font.face = paint::kDefaultPaintTextFace;
  font.height = ui::FontHeightOfTenths(240);
  height = g_Options != nullptr ? g_Options->PaintTextHeight : 300;
}

CPaintText::~CPaintText() = default;

void CPaintText::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kTextEdit, text);
  ui::ExchangeText(dx, kDescriptionLabel, description);
}

void CPaintText::RemakeEditFont() {
  // A fixed height, so the edit box shows the chosen face without growing with the painted size.
  font.height = kEditFontHeight;
  auto made = std::make_unique<gfx::Font>(font.face, font.height, font.weight, font.italic);
  if (ui::Window* edit = GetDlgItem(kTextEdit)) edit->SetFont(made.get());
  // The edit has let go of the old font before it is freed.
  editFont_ = std::move(made);
}

void CPaintText::RefreshDescription() {
  description = PaintTextDescription(font, height);
  // Writes text back to the edit box along with the description, so typed characters must have
  // been read into text before this is called.
  UpdateData(false);
}

bool CPaintText::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  if (auto* edit = dynamic_cast<ui::Edit*>(GetDlgItem(kTextEdit)))
    edit->LimitText(int(paint::kMaxPaintTextCharacters) * 4);
  RemakeEditFont();
  RefreshDescription();
  return true;
}

bool CPaintText::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == kFontButton) {
    OnFont();
    return true;
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void CPaintText::OnFont() {
  // Saves what was typed, since RefreshDescription at the end overwrites the edit box from text.
  UpdateData(true);
  // The dialog sizes in points: the height is read as tenths of a point.
  ui::FontDescription asked = font;
  asked.height = ui::FontHeightOfTenths(height);
  ui::FontDialog dialog(&asked, ui::cf::kInitFromDescription | ui::cf::kTrueTypeOnly, this);
  if (dialog.DoModal() == ui::dlgid::kOk) {
    // On Cancel none of this runs, and font and height stay as they were, because the dialog
    // worked on the copy.
    height = dialog.GetSize();
    const ui::FontDescription& chosen = dialog.GetDescription();
    font.face = chosen.face;
    font.weight = chosen.weight;
    font.italic = chosen.italic;
    RemakeEditFont();
  }
  RefreshDescription();
}
