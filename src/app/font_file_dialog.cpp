/*
 * Adds an extra area to the platform's file dialog, made from a template registered in code. Each
 * path, picked or typed, ends in ShowFontNameOf, which reads the font name from the file and
 * remembers the path to avoid reading it twice. The open and generate dialog also keeps a computed
 * summary, whose texts fill two lines and whose flags decide their colour when they are painted.
 * The area is a window of its own, so it passes its commands and colour requests to the dialog
 * that owns it.
 */
#include "app/font_file_dialog.h"

#include <strings.h>

#include <filesystem>

#include "appkit/import_export_dialogs.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/string_table.h"
#include "platform/controls_basic.h"
#include "platform/graphics.h"
#include "registry/font_registry.h"

namespace {

namespace ids = font_file_dialog;
using ui::DialogTemplate;
namespace dlgitem = ui::dlgitem;
namespace ws = ui::ws;

// Texts of the summary lines.
enum : int32_t {
  kType1Lead = 61355,        // "Type 1 options: "
  kTrueTypeLead = 61356,     // "TT/OTF options: "
  kMakePfm = 61357,          // "make PFM; "
  kMakeAfm = 61358,          // "make AFM; "
  // The first of four consecutive ids, 61359 to 61362, picked by adding the encoding kind; the
  // order of the texts in the table must match the values of T1Encoding.
  kEncodingKinds = 61359,    // "custom ", "standard ", "auto ", "Unicode "
  kEncodingTail = 61363,     // "encoding;"
  kHinted = 61364,           // "hinted ("
  kKeepHints = 61365,        // "keep, "
  kAutohint = 61366,         // "autohint, "
  kVisualHints = 61367,      // "visual, "
  kUnhinted = 61368,         // "unhinted; "
  kExportUnicode = 61369,    // "export Unicode; "
  kReencode256 = 61370,      // "reencode 256; "
  k256Only = 61371,          // "256 only; "
  kOpenDecompose = 61372,    // "decompose; "
  kOpenMakeUnicode = 61373,  // "make Unicode; "
  kOpenConvert = 61374,      // "convert to Type 1; "
  kOpenKeepHints = 61375,    // "keep instructions; "
  kOpenAutohint = 61376,     // "autohint; "
  kOpenTTDecompose = 61377,  // "decompose; "
};

// The format bits of a font's generation-parameter flags.
constexpr uint16_t kOwnTrueTypeParams = 1;
constexpr uint16_t kOwnType1Params = 2;

// Bits of the Unicode export option.
constexpr uint16_t kUnicodeExport = 0x0001;
// This bit and the next are looked at only when kUnicodeExport is set: 0x8000 alone adds no text,
// 0x8001 adds "export Unicode; " and "256 only; ".
constexpr uint16_t kUnicodeReencode256 = 0x0002;
constexpr uint16_t kUnicode256Only = 0x8000;

void Append(std::string& line, int32_t id, bool when = true) {
  if (when) line += StringFromTable(id);
}

// The parameters a generation of the format would use.
EXPORT_PARAMS ParamsFor(const FONT* font, uint16_t formatBit, const PROGRAM_OPTIONS& options,
                        bool* own) {
  *own = font != nullptr && font->export_params != nullptr && (font->export_flags & formatBit);
  // One parameter object serves both formats, and the flag bit says for which it counts. With
  // flags of 2, the Type 1 line uses the font's parameters and the TrueType line the preferences.
  if (*own) return *font->export_params;
  EXPORT_PARAMS params;
  params.FromOptions(options);
  return params;
}

DialogTemplate FontFileTemplate() {
  DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, 280, 68};
  // The two summary texts are twice as high as the name label, which leaves room for wrapping.
  // Their no-prefix style shows an ampersand as it is instead of underlining the next letter.
  t.items = {
      dlgitem::GroupBox("", ids::kGroup, {7, 0, 267, 66}),
      dlgitem::Label("Font &name:", ids::kFontNameLabel, {14, 11, 50, 8}),
      dlgitem::EditBox(ids::kFontNameEdit, {68, 9, 199, 12}, ui::es::kReadOnly),
      dlgitem::Label("", ids::kType1Line, {14, 26, 196, 16}, ui::ss::kNoPrefix),
      dlgitem::PushButton("Options", ids::kOptionsButton, {217, 26, 50, 14}),
      dlgitem::Label("", ids::kTrueTypeLine, {14, 44, 196, 16}, ui::ss::kNoPrefix),
  };
  return t;
}

DialogTemplate VfbFileTemplate() {
  DialogTemplate t;
  t.style = ws::kChild | ws::kVisible | ui::ds::kControl | ui::ds::kSetFont;
  t.units = {0, 0, 280, 30};
  t.items = {
      dlgitem::GroupBox("", ids::kGroup, {7, 0, 267, 28}),
      dlgitem::Label("Font &name:", ids::kFontNameLabel, {14, 11, 50, 8}),
      dlgitem::EditBox(ids::kFontNameEdit, {68, 9, 199, 12}, ui::es::kReadOnly),
  };
  return t;
}

}  // namespace

void RegisterFontFileDialogs() {
  // The registration takes addresses, so the templates are static and stay valid after this
  // function returns.
  static const DialogTemplate fontFile = FontFileTemplate();
  static const DialogTemplate vfbFile = VfbFileTemplate();
  // The initialiser of a local static runs once, so the constructors of later dialogs can call
  // this function without registering again.
  static const bool done = [] {
    ui::RegisterDialogTemplate(res::kProgramModule, ids::kFontFileTemplate, &fontFile);
    ui::RegisterDialogTemplate(res::kProgramModule, ids::kVfbFileTemplate, &vfbFile);
    return true;
  }();
  (void)done;
}

FONT_FILE_SUMMARY FontFileSummary(bool saveMode, const FONT* font, const PROGRAM_OPTIONS& options) {
  FONT_FILE_SUMMARY s;
  s.type1 = StringFromTable(kType1Lead);
  s.trueType = StringFromTable(kTrueTypeLead);
  // In open mode the font plays no part, and both own flags keep their false default, so neither
  // line is coloured.
  if (!saveMode) {
    Append(s.type1, kOpenDecompose, options.T1Decompose != 0);
    Append(s.type1, kOpenMakeUnicode, options.T1Unicode != 0);
    Append(s.trueType, kOpenConvert, options.TTIConvert != 0);
    Append(s.trueType, kOpenKeepHints, options.TTIKeepHints != 0);
    Append(s.trueType, kOpenAutohint, options.TTIAutohint != 0);
    Append(s.trueType, kOpenTTDecompose, options.TTIDecompose != 0);
    return s;
  }

  const EXPORT_PARAMS t1 = ParamsFor(font, kOwnType1Params, options, &s.type1Own);
  Append(s.type1, kMakePfm, t1.T1PFM != 0);
  Append(s.type1, kMakeAfm, t1.T1AFM != 0);
  // The mask keeps the id within the four kinds: an encoding of 2 gives 61361, "auto ", and 5
  // wraps to 1, "standard ".
  Append(s.type1, kEncodingKinds + (t1.T1Encoding & 3));
  Append(s.type1, kEncodingTail);

  const EXPORT_PARAMS tt = ParamsFor(font, kOwnTrueTypeParams, options, &s.trueTypeOwn);
  // With keep and autohint set, the text grows to "hinted (keep, autohint, ", loses its last two
  // characters and ends as "hinted (keep, autohint); ". With no piece set it ends in the bracket,
  // not a space, so nothing is cut and "hinted (); " results.
  if (tt.TTEHint != 0) {
    Append(s.trueType, kHinted);
    Append(s.trueType, kKeepHints, tt.TTEKeep != 0);
    Append(s.trueType, kAutohint, tt.TTEAutohint != 0);
    Append(s.trueType, kVisualHints, tt.TTEVisual != 0);
    // The last piece's ", " goes before the bracket closes.
    if (!s.trueType.empty() && s.trueType.back() == ' ')
      s.trueType.resize(s.trueType.size() >= 2 ? s.trueType.size() - 2 : 0);
    s.trueType += "); ";
  } else {
    Append(s.trueType, kUnhinted);
  }
  if (tt.TTEExportUnicode & kUnicodeExport) {
    Append(s.trueType, kExportUnicode);
    Append(s.trueType, kReencode256, (tt.TTEExportUnicode & kUnicodeReencode256) != 0);
    Append(s.trueType, k256Only, (tt.TTEExportUnicode & kUnicode256Only) != 0);
  }
  return s;
}

// ---------------------------------------------------------------------------
// The dialogs' own area: its statics ask it for their colours, which it asks
// its dialog.

class CVFBFileDialog::Area : public ui::Dialog {
 public:
  // The pointer is not owned. The dialog owns the area, so it outlives it.
  explicit Area(CVFBFileDialog* owner) : owner_(owner) {}
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::msg::kCtlColorStatic) {
      // The default handling runs first and supplies the brush to return; a text colour the owner
      // sets afterwards is then the one that stays in the drawing context.
      const ui::LRESULT brush = ui::Dialog::WindowProc(message, wParam, lParam);
      auto* dc = reinterpret_cast<gfx::DrawContext*>(wParam);
      auto* control = reinterpret_cast<ui::Window*>(lParam);
      if (dc != nullptr && control != nullptr) owner_->ColourStatic(control, *dc);
      return brush;
    }
    // The area's buttons are the dialog's.
    if (message == ui::msg::kCommand && owner_->OnCommand(ui::LowWord(wParam), ui::HighWord(wParam),
                                                          reinterpret_cast<ui::Window*>(lParam)))
      return 0;
    // Commands the owner declines come here too, as do all other messages.
    return ui::Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  CVFBFileDialog* owner_;
};

CVFBFileDialog::CVFBFileDialog(bool open, const std::string& defaultExtension,
                               const std::string& fileName, uint32_t flags,
                               const std::string& filter, ui::Window* parent)
    : CVFBFileDialog(open, defaultExtension, fileName, flags, filter, parent,
                     ids::kVfbFileTemplate) {}

CVFBFileDialog::CVFBFileDialog(bool open, const std::string& defaultExtension,
                               const std::string& fileName, uint32_t flags,
                               const std::string& filter, ui::Window* parent, int32_t templateId)
    : ui::FileDialog(open, defaultExtension, fileName, flags, filter, parent),
      saveMode(open ? 0 : 1),
      area_(std::make_unique<Area>(this)) {
  // The template has to be registered before the area is made from its id.
  RegisterFontFileDialogs();
  SetCustomTemplateId(templateId);
  SetCustomArea(area_.get());
}

CVFBFileDialog::~CVFBFileDialog() {
  // The area is a child of this dialog: it goes with the dialog, before its
  // object does.
  if (created()) Destroy();
}

void CVFBFileDialog::ShowFontNameOf(const std::string& path) {
  // The path alone is compared, so a file rewritten under the same name is not read again. As
  // lastPath starts empty, an empty first path changes nothing.
  if (strcasecmp(path.c_str(), lastPath.c_str()) == 0) return;
  lastPath = path;
  // One byte more than the limit, for the terminating zero.
  char name[ids::kFontNameLimit + 1] = {};
  if (path.empty() || g_FontRegistry.ReadFontName(path.c_str(), name, int(sizeof name)) == 0)
    name[0] = 0;
  if (ui::Window* edit = GetCustomItem(ids::kFontNameEdit)) edit->SetText(name);
}

void CVFBFileDialog::OnFileNameChange() {
  // Selections and typed names share ShowFontNameOf, so when both report the same path the second
  // costs no file access.
  ShowFontNameOf(GetPathName());
}

void CVFBFileDialog::OnInitDone() {
  // The initial name was put in before the folder was known.
  TakeTypedName();
}

void CVFBFileDialog::TakeTypedName() {
  const std::string text = GetDlgItemText(ui::filedlg::kFileNameEdit);
  std::filesystem::path path(text);
  // A relative name is joined to the folder shown: "a.vfb" in "/fonts" becomes "/fonts/a.vfb",
  // while an absolute path is kept. An empty text skips this and goes on as an empty path, which
  // clears the name field; joined, it would name the folder itself.
  if (!text.empty() && path.is_relative()) path = std::filesystem::path(currentFolder()) / path;
  ShowFontNameOf(text.empty() ? std::string() : path.string());
}

bool CVFBFileDialog::OnCommand(int commandId, int code, ui::Window* control) {
  if (ui::FileDialog::OnCommand(commandId, code, control)) return true;
  // What the user types is taken as well, except on a system too old for
  // the newer dialog.
  if (commandId == ui::filedlg::kFileNameEdit && code == ui::en::kChange &&
      g_Options->SystemVersion4 != 0)
    TakeTypedName();
  // False even after the typed name was taken: the change is only observed here and stays open to
  // further handling.
  return false;
}

void CVFBFileDialog::ColourStatic(ui::Window*, gfx::DrawContext&) {}

// ---------------------------------------------------------------------------

CFontFileDialog::CFontFileDialog(bool open, const std::string& defaultExtension,
                                 const std::string& fileName, uint32_t flags,
                                 const std::string& filter, ui::Window* parent)
    : CVFBFileDialog(open, defaultExtension, fileName, flags, filter, parent,
                     ids::kFontFileTemplate) {}

void CFontFileDialog::RefreshSummary() {
  // The summary is replaced before the texts are set, so that a repaint they cause finds the
  // matching own flags in ColourStatic.
  summary = FontFileSummary(saveMode != 0, font, *g_Options);
  if (ui::Window* line = GetCustomItem(ids::kType1Line)) line->SetText(summary.type1);
  if (ui::Window* line = GetCustomItem(ids::kTrueTypeLine)) line->SetText(summary.trueType);
}

void CFontFileDialog::OnInitDone() {
  // The base class shows the name of the initial file; the summary does not depend on it.
  CVFBFileDialog::OnInitDone();
  RefreshSummary();
}

int CFontFileDialog::RunOptions() {
  // Saving or generating writes fonts: the export options; opening reads
  // them: the import options. Either edits the preferences on OK only.
  intptr_t result = 0;
  if (saveMode != 0) {
    CExportOptions options(this);
    result = options.DoModal();
  } else {
    CImportOptions options(this);
    result = options.DoModal();
  }
  // The dialog's window is checked again because it may have gone while the options were open. A
  // line taken from the font's own parameters reads the same afterwards, since the preferences do
  // not feed it.
  if (result == ui::dlgid::kOk && ui::IsWindow(this)) RefreshSummary();
  return int(result);
}

bool CFontFileDialog::OnCommand(int commandId, int code, ui::Window* control) {
  if (commandId == ids::kOptionsButton && code == ui::bn::kClicked) {
    RunOptions();
    // The click is used up whatever the options dialog returned; RunOptions has already refreshed
    // the lines if needed.
    return true;
  }
  return CVFBFileDialog::OnCommand(commandId, code, control);
}

void CFontFileDialog::ColourStatic(ui::Window* control, gfx::DrawContext& dc) {
  // The control is not null here, as the area checks it before calling. Until the first
  // RefreshSummary both flags are false, and statics other than the two lines keep the default
  // colour.
  const bool own = (control->id() == ids::kType1Line && summary.type1Own) ||
                   (control->id() == ids::kTrueTypeLine && summary.trueTypeOwn);
  if (own) dc.SetTextColor(gfx::Rgb(0, 0, 255));
}
