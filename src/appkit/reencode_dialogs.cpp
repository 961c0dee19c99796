/*
 * Builds the two dialog templates that ask how a font is to be reencoded, and runs the dialogs
 * made from them. Both templates come from one layout function and are registered together when
 * the first dialog of either kind is constructed. At initialisation each dialog makes its captions
 * bold, builds its rows and hands them to the shared base, which fills the list, looks up the
 * current name and sends the data to the controls. The radio choice lives in a function static, so
 * it carries over to the next dialog of the same kind.
 */
#include "appkit/reencode_dialogs.h"

#include "appkit/codepage_list.h"
#include "model/codepage.h"
#include "model/encoding.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/graphics.h"
#include "resources/resources.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kReencodeCurrentCaption = 1944;
constexpr int kReencodeCurrentName = 1588;
constexpr int kReencodeListCaption = 1945;
constexpr int kReencodeList = 1589;
constexpr int kReencodeMoveRadio = 1590;
constexpr int kReencodeRenameRadio = 1635;
constexpr int32_t kReencodeBoldWeight = 700;

// What the two templates do not share.
struct ReencodeTexts {
  const char* currentCaption;
  ui::DialogUnits currentCaptionUnits;
  ui::DialogUnits currentNameUnits;
  const char* listCaption;
  ui::DialogUnits listCaptionUnits;
  const char* note;
  // The second radio button takes the next id, firstRadio + 1: 1590 gives 1591 and 1635 gives
  // 1636. That id must stay free in the template.
  int firstRadio;
  const char* firstChoice;
  const char* secondChoice;
  ui::DialogUnits lineUnits;
};

// The captions and the note are given room for the dialog font as this
// desktop draws it, which is wider than the one the layout was drawn for.
DialogTemplate ReencodeTemplate(const ReencodeTexts& x) {
  DialogTemplate t;
  t.caption = "Reencode Font";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 260, 175};
  t.items = {
      dlgitem::Label(x.currentCaption, kReencodeCurrentCaption, x.currentCaptionUnits),
      dlgitem::Label("", kReencodeCurrentName, x.currentNameUnits),
      dlgitem::Label(x.listCaption, kReencodeListCaption, x.listCaptionUnits),
      dlgitem::ListBox(kReencodeList, {12, 30, 241, 70}, ui::lbs::kNotify | ws::kVScroll),
      dlgitem::Label(x.note, -1, {12, 103, 241, 16}),
      dlgitem::RadioButton(x.firstChoice, x.firstRadio, {12, 121, 241, 10},
                           ws::kGroup | ws::kTabStop),
      dlgitem::RadioButton(x.secondChoice, x.firstRadio + 1, {12, 132, 241, 10}),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {147, 154, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {203, 154, 50, 14}),
      dlgitem::Label("", -1, x.lineUnits, ui::ss::kEtchedHorz),
  };
  return t;
}

void RegisterReencodeDialogs() {
  // The initialiser of a function static runs once, so later constructors register nothing. The
  // templates are static too, because registration is given their addresses.
  static const bool done = [] {
    static const DialogTemplate codepage = ReencodeTemplate(
        {"Current codepage:", {12, 10, 90, 8}, {105, 10, 148, 8},
         "Select destination codepage:", {12, 20, 241, 8},
         "Glyph names will be automatically recalculated during this operation.",
         kReencodeMoveRadio, "Move glyphs to the new codepage", "Copy glyphs", {0, 147, 259, 1}});
    static const DialogTemplate encoding = ReencodeTemplate(
        {"Current encoding:", {12, 10, 90, 8}, {105, 10, 148, 8},
         "Select destination encoding:", {12, 20, 166, 8},
         "Unicode indexes will be automatically recalculated during this operation.",
         kReencodeRenameRadio, "Automatically generate names for conflicting glyphs",
         "Exchange names of the conflicting glyphs", {12, 147, 259, 1}});
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kReencodeCodepage, &codepage);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kReencodeEncoding, &encoding);
    return true;
  }();
  (void)done;
}

}  // namespace

REENCODE_ROWS BuildReencodeRows() {
  REENCODE_ROWS rows;
  const int count = GetCodepageCount();
  for (int i = 0; i < count; ++i) {
    const char* name = GetCodepageName(i);
    // A page without a name gets no row, so row numbers and page indexes can differ: with pages 0
    // and 2 named and 1 not, row 1 stands for page 2.
    if (name == nullptr || name[0] == '\0') continue;
    rows.codepageIndexes.push_back(i);
    rows.texts.push_back(ExpandCodepageTabs(name));
  }
  return rows;
}

std::vector<std::string> BuildEncodingRows() {
  std::vector<std::string> rows;
  rows.emplace_back(res::LoadText(app_dialog::kImportedEncodingText));
  for (int i = 0; i < g_EncodingList.Count(); ++i) {
    const char* name = g_EncodingList.Entry(i).name.Get();
    // A nameless entry keeps its row, because EncodingEntryOfRow maps a row by subtracting 1;
    // leaving it out would make each later row stand for the wrong entry.
    rows.emplace_back(name != nullptr ? name : "");
  }
  return rows;
}

// ---------------------------------------------------------------------------
// What both dialogs share.

ReencodeDialogBase::~ReencodeDialogBase() {
  // The captions hold the bold font: the window goes before it.
  if (created()) Destroy();
}

void ReencodeDialogBase::MakeCaptionsBold() {
  const gfx::Font* font = dialogFont();
  if (font == nullptr) return;
  // Only the weight differs from the dialog's font. It is kept in a member because the captions
  // are given a bare pointer to it.
  boldFont_ = std::make_unique<gfx::Font>(font->face(), font->height(), kReencodeBoldWeight,
                                          font->italic(), font->escapement(), font->charSet());
  for (int caption : {kReencodeCurrentCaption, kReencodeListCaption})
    if (ui::Window* w = GetDlgItem(caption)) w->SetFont(boldFont_.get());
}

void ReencodeDialogBase::ShowRows(const std::vector<std::string>& rows) {
  if (auto* list = dynamic_cast<ui::ListBox*>(GetDlgItem(kReencodeList))) {
    list->ResetContent();
    for (const std::string& row : rows)
      list->AddString(row);
  }
  // A currentRow outside the list, such as -1 or one equal to the row count, gives an empty name
  // instead of reading outside the vector.
  currentName = currentRow >= 0 && currentRow < int(rows.size()) ? rows[size_t(currentRow)] : "";
  // Comes after the rows are added: chosenRow can only be selected in a list that already has that
  // row.
  UpdateData(false);
}

void ReencodeDialogBase::ExchangeRows(ui::DataExchange* dx) {
  ui::ExchangeListIndex(dx, kReencodeList, chosenRow);
  ui::ExchangeText(dx, kReencodeCurrentName, currentName);
}

// ---------------------------------------------------------------------------
// To a code page.

CReencodeDlg::CReencodeDlg(ui::Window* parent)
    : ReencodeDialogBase(app_dialog::kReencodeCodepage, parent) {
  // The template has to be registered before the window is created from it.
  RegisterReencodeDialogs();
}

int& CReencodeDlg::GlyphMode() {
  static int mode = 0;
  return mode;
}

void CReencodeDlg::DoDataExchange(ui::DataExchange* dx) {
  ExchangeRows(dx);
  ui::ExchangeRadio(dx, kReencodeMoveRadio, GlyphMode());
}

bool CReencodeDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MakeCaptionsBold();
  // The table grows with the rows: any number of named code pages is
  // listed, each row keeping its page's index.
  REENCODE_ROWS rows = BuildReencodeRows();
  // Only the indexes are moved out, so rows.texts is still whole for ShowRows, but rows.count() no
  // longer tells the number of rows.
  rowTable = std::move(rows.codepageIndexes);
  ShowRows(rows.texts);
  return true;
}

// ---------------------------------------------------------------------------
// To an encoding.

CReencodeNames::CReencodeNames(ui::Window* parent)
    : ReencodeDialogBase(app_dialog::kReencodeEncoding, parent) {
  RegisterReencodeDialogs();
}

int& CReencodeNames::RenameMode() {
  static int mode = 0;
  return mode;
}

void CReencodeNames::DoDataExchange(ui::DataExchange* dx) {
  ExchangeRows(dx);
  ui::ExchangeRadio(dx, kReencodeRenameRadio, RenameMode());
}

bool CReencodeNames::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  MakeCaptionsBold();
  // No row table is needed here: no entry is skipped, so the row number alone gives the entry.
  ShowRows(BuildEncodingRows());
  return true;
}
