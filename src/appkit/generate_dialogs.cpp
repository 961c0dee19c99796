/*
 * Builds the templates of two modal dialogs, registers them on first use, and runs the name-table
 * choice. At initialisation the table dialog reads the start of each mapping file, takes a title
 * from its first line and adds a row for it. Rows and fileNames grow in step, so the selected row
 * number leads straight back to a file name. The glyph-name dialog only exchanges its two values
 * with its controls.
 */
#include "appkit/generate_dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "model/textfiles.h"
#include "platform/data_exchange.h"
#include "settings/settings_store.h"

namespace {

using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

constexpr int kTableList = 1722;
constexpr int kTableExplanation = 1482;
constexpr int kUseAsDefault = 1728;
constexpr int kGlyphNames = 1532;
constexpr int kDecomposeLigatures = 1970;

constexpr const char* kNameTableHeader = "%%SERIVOX NAMETABLE";
// A table file's first line is read up to this many characters.
constexpr size_t kTableTitleLineChars = 511;

// The caption and the explanation label stay empty here, as OnInitDialog fills them from the
// caller's members. The list has no sort style: rows must keep the order of adding, because a row
// number is used as an index into fileNames.
DialogTemplate GenerateTableTemplate() {
  DialogTemplate t;
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 220, 156};
  t.items = {
      dlgitem::Label("", kTableExplanation, {7, 7, 206, 26}),
      dlgitem::ListBox(kTableList, {7, 36, 206, 82},
                       ui::lbs::kNotify | ui::lbs::kNoIntegralHeight | ws::kVScroll),
      dlgitem::CheckBox("Use this table as default", kUseAsDefault, {7, 122, 150, 10}),
      dlgitem::DefPushButton("OK", 1, {107, 137, 50, 14}),
      dlgitem::PushButton("Cancel", 2, {163, 137, 50, 14}),
  };
  return t;
}

DialogTemplate AddGlyphTemplate() {
  DialogTemplate t;
  t.caption = "Generate Glyphs";
  t.style = ws::kPopup | ws::kCaption | ws::kSysMenu | ui::ds::kModalFrame | ui::ds::kSetFont;
  t.units = {0, 0, 240, 96};
  t.items = {
      dlgitem::Label("Glyph &names separated by space or comma:", -1, {7, 7, 226, 8}),
      dlgitem::EditBox(kGlyphNames, {7, 18, 226, 38},
                       ui::es::kMultiLine | ui::es::kAutoVScroll | ws::kVScroll),
      dlgitem::CheckBox("Decompose ligatures", kDecomposeLigatures, {7, 61, 150, 10}),
      dlgitem::DefPushButton("OK", 1, {127, 76, 50, 14}),
      dlgitem::PushButton("Cancel", 2, {183, 76, 50, 14}),
  };
  return t;
}

struct GenerateTemplates {
  DialogTemplate table = GenerateTableTemplate();
  DialogTemplate addGlyph = AddGlyphTemplate();
};

// Registration hands out pointers to these templates, so they live in a static object that stays
// at one address until the program ends.
const GenerateTemplates& AllGenerateTemplates() {
  static const GenerateTemplates templates;
  return templates;
}

// The first bytes of a table file, as many as the title's line may use: the
// line is never trusted to end, nor the file to be small. False when the
// file cannot be opened or read, or is not a regular file (a pipe or a
// device put in its place is not waited on).
bool ReadTableFileStart(const std::string& path, std::string* start) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is then checked on the open descriptor,
  // so it is that of the very file being read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  bool readable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  char buffer[kTableTitleLineChars];
  size_t filled = 0;
  // A read may deliver less than asked, so the loop goes on until the buffer is full or the file
  // ends. An interrupted read is repeated. A short or empty file still counts as readable, with
  // fewer or no bytes.
  while (readable && filled < sizeof buffer) {
    const ssize_t got = ::read(fd, buffer + filled, sizeof buffer - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readable = false;
    if (got <= 0) break;
    filled += size_t(got);
  }
  ::close(fd);
  if (readable) start->assign(buffer, filled);
  return readable;
}

}  // namespace

void RegisterGenerateDialogs() {
  static const bool done = [] {
    const GenerateTemplates& t = AllGenerateTemplates();
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kGenerateTable, &t.table);
    ui::RegisterDialogTemplate(res::kProgramModule, app_dialog::kAddGlyph, &t.addGlyph);
    return true;
  }();
  (void)done;
}

// ---------------------------------------------------------------------------
// The names-table choice.

CGenerateDlg::CGenerateDlg(ui::Window* parent)
    : ui::Dialog(app_dialog::kGenerateTable, parent),
      currentFile(AppProfile().GetString("Options", "NamesFileName", kStandardFile)) {
  RegisterGenerateDialogs();
}

std::string CGenerateDlg::TitleOfTableStart(const char* data, size_t size) {
  TextLineSource lines(data, size);
  std::string line;
  if (!lines.ReadLine(line, kTableTitleLineChars)) return {};
  return TitleOfHeaderLine(line);
}

// The header has 19 characters, so the title is searched from index 21. "%%SERIVOX NAMETABLE:
// Latin" gives "Latin"; a line of 21 characters or fewer gives an empty title.
std::string CGenerateDlg::TitleOfHeaderLine(const std::string& line) {
  const size_t header = std::strlen(kNameTableHeader);
  if (line.size() <= header || line.compare(0, header, kNameTableHeader) != 0) return {};
  // The header is followed by two characters of its own (": ", " -").
  if (line.size() <= header + 2) return {};
  const size_t start = line.find_first_not_of(" \t", header + 2);
  return start == std::string::npos ? std::string() : line.substr(start);
}

// Works without a list control too, filling only fileNames. Files without a title get neither a
// row nor a name, which keeps both in step. When currentFile matches no listed table, chosen stays
// 0, the standard table.
void CGenerateDlg::FillList() {
  fileNames.assign(1, kStandardFile);
  chosen = 0;
  if (list) {
    list->ResetContent();
    list->AddString("Standard Table");
  }
  for (const std::string& path : ListProgramFilesWithSuffix("mapping/", ".nam")) {
    if (int(fileNames.size()) >= kMaxEntries) break;
    const std::string file = std::filesystem::path(path).filename().string();
    if (file == kStandardFile) continue;
    std::string start;
    if (!ReadTableFileStart(path, &start)) continue;
    const std::string title = TitleOfTableStart(start.data(), start.size());
    if (title.empty()) continue;
    const int position = int(fileNames.size());
    fileNames.push_back(file);
    if (list) list->AddString(title);
    if (file == currentFile) chosen = position;
  }
}

void CGenerateDlg::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeListIndex(dx, kTableList, chosen);
  ui::ExchangeText(dx, kTableExplanation, explanation);
  ui::ExchangeCheck(dx, kUseAsDefault, useAsDefault);
}

// The base class moves the members into the controls, so chosen must be set by FillList before
// that for the right row to be selected.
bool CGenerateDlg::OnInitDialog() {
  SetText(caption);
  // The list is filled before the members go into the controls.
  list = dynamic_cast<ui::ListBox*>(GetDlgItem(kTableList));
  FillList();
  ui::Dialog::OnInitDialog();
  ShowCancelCaption();
  return true;
}

// The click has changed only the control, so useAsDefault is read back before the button's caption
// is derived from it.
bool CGenerateDlg::OnCommand(int commandId, int code, ui::Window*) {
  if (commandId != kUseAsDefault || code != ui::bn::kClicked) return false;
  UpdateData(true);
  ShowCancelCaption();
  return true;
}

void CGenerateDlg::ShowCancelCaption() {
  SetDlgItemText(2, useAsDefault ? "Close" : "Cancel");
}

// The controls are read before the base class ends the dialog, while they still hold the user's
// choice.
void CGenerateDlg::OnCancel() {
  UpdateData(true);
  ui::Dialog::OnCancel();
}

// Before initialisation fileNames is empty, so even chosen 0 is out of range and currentFile is
// returned; the same happens for a negative index.
std::string CGenerateDlg::ChosenFile() const {
  if (chosen < 0 || chosen >= int(fileNames.size())) return currentFile;
  return fileNames[size_t(chosen)];
}

// ---------------------------------------------------------------------------
// Generate Glyphs.

int CAddGlyph::decomposeLigatures = 0;

CAddGlyph::CAddGlyph(ui::Window* parent) : ui::Dialog(app_dialog::kAddGlyph, parent) {
  RegisterGenerateDialogs();
}

// The check box works on a static member, so a new dialog opens with the state the last exchange
// left, while names belongs to one dialog object.
void CAddGlyph::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeText(dx, kGlyphNames, names);
  ui::ExchangeCheck(dx, kDecomposeLigatures, decomposeLigatures);
}
