// The metrics window's "Preview Options" dialog: the sample texts, the text
// box's font and the second line.
#include "editors/preview_options.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "appkit/last_folder.h"
#include "editors/metrics_text.h"
#include "model/textfiles.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/file_dialog.h"
#include "platform/font_dialog.h"
#include "platform/message_box.h"
#include "resources/resources.h"

std::string g_PreviewSecondLineText;

namespace preview_options_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int32_t kFilterText = 59578;
// "The sample texts could not be written to %s; the list stays as it was."
constexpr int32_t kCannotWriteText = 59576;
// The size the font dialog starts at, in tenths of a point: the text box's.
constexpr int32_t kBoxFontTenths = 80;

//   1806  multi-line edit   the sample texts, one per line
//   1232  "Open..."         a sample text file read into 1806
//   1807  edit              the text box's font
//   1805  "Select..."       the font dialog for 1807
//   1857  edit              the second line
ui::DialogTemplate OptionsTemplate() {
  ui::DialogTemplate t;
  t.caption = "Preview Options";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 280, 214};
  t.items = {
      dlgitem::Label("Contents of the preview text combo box:", -1, {7, 7, 200, 8}),
      dlgitem::EditBox(CPreviewOptions::kSampleTexts, {7, 18, 210, 110},
                       ui::es::kMultiLine | ui::es::kWantReturn | ui::es::kAutoVScroll |
                           ui::es::kAutoHScroll | ws::kVScroll | ws::kHScroll),
      dlgitem::PushButton("Open...", CPreviewOptions::kOpenButton, {223, 18, 50, 14}),
      dlgitem::Label("Font to use in the preview combo box:", -1, {7, 136, 200, 8}),
      dlgitem::EditBox(CPreviewOptions::kFontName, {7, 147, 210, 13}, ui::es::kAutoHScroll),
      dlgitem::PushButton("Select...", CPreviewOptions::kSelectFontButton, {223, 146, 50, 14}),
      dlgitem::Label("Second preview string:", -1, {7, 168, 200, 8}),
      dlgitem::EditBox(CPreviewOptions::kSecondLine, {7, 179, 210, 13}, ui::es::kAutoHScroll),
      dlgitem::DefPushButton("OK", ui::dlgid::kOk, {167, 196, 50, 14}, ws::kGroup),
      dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {223, 196, 50, 14}),
  };
  return t;
}

void RegisterOptionsTemplate() {
  static const bool done = [] {
    static const ui::DialogTemplate options = OptionsTemplate();
    ui::RegisterDialogTemplate(res::kProgramModule, CPreviewOptions::kTemplateId, &options);
    return true;
  }();
  (void)done;
}

}  // namespace preview_options_detail

namespace pod = preview_options_detail;

// ---------------------------------------------------------------------------
// The sample-text file

bool sample_texts::Load(ui::ComboBox* box, const std::string& path, size_t lineLimit) {
  if (!box) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  box->ResetContent();
  std::string line;
  int added = 0;
  while (added < kMaxSamples && ReadTextLine(f, line, lineLimit)) {
    if (line.empty()) continue;
    if (box->AddString(metrics_text::LatinToUtf8(line)) < 0) break;
    ++added;
  }
  std::fclose(f);
  return true;
}

bool sample_texts::Save(ui::Window* owner, const std::string& texts) {
  // The program folder may not be writable: the user's copy is, and it is
  // read before the program's from then on.
  const std::string target = ProgramPathForWriting(kFile);
  if (!target.empty() && WriteFileReplacing(target, texts)) return true;
  char text[1200];
  std::snprintf(text, sizeof text, res::LoadTextOr(pod::kCannotWriteText, "%s").c_str(),
                target.empty() ? kFile : target.c_str());
  ui::MessageBox(owner, text, std::string(), ui::mb::kOk | ui::mb::kIconError);
  return false;
}

// ---------------------------------------------------------------------------
// Messages
//
//   1232 clicked   OnOpenText
//   1805 clicked   OnSelectFont
//   OK             OnOK: the second line in both forms
//   Cancel         OnCancel: the caller's texts back

CPreviewOptions::CPreviewOptions(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {
  pod::RegisterOptionsTemplate();
}

CPreviewOptions::CPreviewOptions(int32_t templateId, ui::Window* parent)
    : ui::Dialog(templateId, parent) {}

CPreviewOptions::~CPreviewOptions() {
  if (created()) Destroy();
}

bool CPreviewOptions::OnInitDialog() {
  fontNameGiven_ = fontName;
  sampleTextsGiven_ = sampleTexts;
  secondLineBox_ = metrics_text::LatinToUtf8(g_PreviewSecondLineText);
  return ui::Dialog::OnInitDialog();
}

void CPreviewOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kFontName, fontName);
  // The list is 8-bit text, as the file keeps it; the box shows characters.
  std::string samples = dx->saving() ? std::string() : metrics_text::LatinToUtf8(sampleTexts);
  ui::ExchangeText(dx, kSampleTexts, samples);
  if (dx->saving() && GetDlgItem(kSampleTexts))
    sampleTexts = metrics_text::EscapeWide(metrics_text::Utf8ToUtf16(samples));
  ui::ExchangeText(dx, kSecondLine, secondLineBox_);
}

bool CPreviewOptions::OnCommand(int commandId, int code, ui::Window* control) {
  if (code == ui::bn::kClicked) {
    switch (commandId) {
      case kOpenButton:
        OnOpenText();
        return true;
      case kSelectFontButton:
        OnSelectFont();
        return true;
      default:
        break;
    }
  }
  return ui::Dialog::OnCommand(commandId, code, control);
}

void CPreviewOptions::OnOpenText() {
  ui::FileDialog dialog(true, "txt", std::string(),
                        ui::ofn::kHideReadOnly | ui::ofn::kFileMustExist,
                        res::LoadTextOr(pod::kFilterText, ""), this);
  if (const char* folder = LoadLastFolder(kFolderKind)) dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  const std::string path = dialog.GetPathName();
  if (path.empty()) return;
  SaveLastFolder(path, kFolderKind);
  UpdateData(true);
  ReadTextFile(path);
  UpdateData(false);
}

bool CPreviewOptions::ReadTextFile(const std::string& path) {
  sampleTexts.clear();
  // Only a regular file, without blocking on a pipe: the path is whatever
  // the user picked. The first kMaxFileBytes bytes at most.
  std::string bytes;
  bool cut = false;
  if (!ReadRegularFileStart(path, kMaxFileBytes, &bytes, &cut)) return false;
  // A file cut short ends in the middle of a line: that line is not read.
  if (cut) {
    while (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
      bytes.pop_back();
  }

  TextLineSource lines(bytes.data(), bytes.size());
  std::string line;
  for (int read = 0; read < kMaxFileLines && lines.ReadLine(line, size_t(kMaxLineChars)); ++read) {
    // A line with a zero byte is no text (a binary file): the boxes would
    // end their text there and lose every sample after it.
    if (line.empty() || line.find('\0') != std::string::npos) continue;
    sampleTexts += line;
    sampleTexts += "\r\n";
  }
  return true;
}

void CPreviewOptions::OnSelectFont() {
  UpdateData(true);
  ui::FontDescription description;
  description.height = ui::FontHeightOfTenths(pod::kBoxFontTenths);
  description.face = fontName;
  ui::FontDialog dialog(&description,
                        ui::cf::kScreenFonts | ui::cf::kInitFromDescription | ui::cf::kNoStyleSel |
                            ui::cf::kNoSizeSel,
                        this);
  if (dialog.DoModal() != ui::dlgid::kOk) return;
  fontName = dialog.GetFaceName();
  UpdateData(false);
}

void CPreviewOptions::OnOK() {
  if (!UpdateData(true)) return;
  const std::string box = GetDlgItemText(kSecondLine);
  std::u16string wide;
  if (unicodeStrings) {
    wide = metrics_text::Utf8ToUtf16(box, size_t(kMaxSecondLineChars));
    g_PreviewSecondLineText = metrics_text::EscapeWide(wide);
  } else {
    const std::string eightBit = metrics_text::Utf8ToLatin(box, size_t(kMaxSecondLineChars));
    for (char c : eightBit)
      wide += char16_t(uint8_t(c));
    g_PreviewSecondLineText = eightBit;
  }
  secondLineWide.fill(0);
  std::copy(wide.begin(), wide.end(), secondLineWide.begin());
  EndDialog(ui::dlgid::kOk);
}

void CPreviewOptions::OnCancel() {
  fontName = fontNameGiven_;
  sampleTexts = sampleTextsGiven_;
  ui::Dialog::OnCancel();
}
