// The metrics window's "Preview Options" dialog: the sample texts, the text
// box's font and the second line.
#include "editors/preview_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "appkit/last_folder.h"
#include "model/textfiles.h"
#include "platform/controls.h"
#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "platform/file_dialog.h"
#include "platform/font_dialog.h"
#include "resources/resources.h"

std::string g_PreviewSecondLineText;

namespace preview_options_detail {

namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int32_t kFilterText = 59578;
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

// The characters of a UTF-8 text, in order. A byte that starts no
// well-formed sequence reads as the character of its own value, so that
// text typed or pasted in another encoding still gives one character a byte.
std::vector<char32_t> Characters(const std::string& text) {
  std::vector<char32_t> out;
  const size_t n = text.size();
  size_t i = 0;
  auto continuation = [&](size_t at) { return at < n && (uint8_t(text[at]) & 0xC0) == 0x80; };
  while (i < n) {
    const uint8_t b = uint8_t(text[i]);
    char32_t c = b;
    size_t length = 1;
    if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
      c = char32_t(b & 0x1F) << 6 | (uint8_t(text[i + 1]) & 0x3F);
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
      c = char32_t(b & 0x0F) << 12 | char32_t(uint8_t(text[i + 1]) & 0x3F) << 6 |
          (uint8_t(text[i + 2]) & 0x3F);
      length = 3;
      // Overlong forms and surrogate halves are no characters.
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = b, length = 1;
    } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
               continuation(i + 3)) {
      c = char32_t(b & 0x07) << 18 | char32_t(uint8_t(text[i + 1]) & 0x3F) << 12 |
          char32_t(uint8_t(text[i + 2]) & 0x3F) << 6 | (uint8_t(text[i + 3]) & 0x3F);
      length = 4;
      if (c < 0x10000 || c > 0x10FFFF) c = b, length = 1;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// The box's text as 8-bit characters: a character past 255 has no byte and
// reads as a question mark, as 8-bit text of such a character reads.
std::string BoxToEightBit(const std::string& text, size_t limit) {
  std::string out;
  for (char32_t c : Characters(text)) {
    if (out.size() >= limit) break;
    out += c > 0xFF ? '?' : char(uint8_t(c));
  }
  return out;
}

}  // namespace preview_options_detail

namespace pod = preview_options_detail;

// ---------------------------------------------------------------------------
// The text forms

namespace preview_text {

std::string EightBitToBox(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const uint8_t b = uint8_t(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += char(0xC0 | (b >> 6));
      out += char(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::u16string BoxToWide(const std::string& text, size_t limit) {
  std::u16string out;
  for (char32_t c : pod::Characters(text)) {
    if (c >= 0x10000) {
      // Both halves or neither: a character is never cut in two.
      if (out.size() + 2 > limit) break;
      c -= 0x10000;
      out += char16_t(0xD800 | (c >> 10));
      out += char16_t(0xDC00 | (c & 0x3FF));
    } else {
      if (out.size() + 1 > limit) break;
      out += char16_t(c);
    }
  }
  return out;
}

std::string BoxToEscaped(const std::string& text) {
  return WideToEscaped(BoxToWide(text, text.size()));
}

std::string WideToEscaped(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c > 0xFF) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%.4x", unsigned(c));
      out += escape;
    } else {
      out += char(uint8_t(c));
    }
  }
  return out;
}

}  // namespace preview_text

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

CPreviewOptions::~CPreviewOptions() {
  if (created()) Destroy();
}

bool CPreviewOptions::OnInitDialog() {
  fontNameGiven_ = fontName;
  sampleTextsGiven_ = sampleTexts;
  secondLineBox_ = preview_text::EightBitToBox(g_PreviewSecondLineText);
  return ui::Dialog::OnInitDialog();
}

void CPreviewOptions::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kFontName, fontName);
  // The list is 8-bit text, as the file keeps it; the box shows characters.
  std::string samples = dx->saving() ? std::string() : preview_text::EightBitToBox(sampleTexts);
  ui::ExchangeText(dx, kSampleTexts, samples);
  if (dx->saving() && GetDlgItem(kSampleTexts)) sampleTexts = preview_text::BoxToEscaped(samples);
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
  // Not blocking on a pipe, and only a regular file is read: the path is
  // whatever the user picked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The first kMaxFileBytes bytes at most, in chunks: no size from the file
  // system is trusted, and a huge file costs no more than that.
  std::vector<char> bytes;
  bool cut = false;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const size_t room = kMaxFileBytes - bytes.size();
    if (size_t(got) > room) {
      bytes.insert(bytes.end(), chunk, chunk + room);
      cut = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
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
    wide = preview_text::BoxToWide(box, size_t(kMaxSecondLineChars));
    g_PreviewSecondLineText = preview_text::WideToEscaped(wide);
  } else {
    const std::string eightBit = pod::BoxToEightBit(box, size_t(kMaxSecondLineChars));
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
