#include "appkit/transform_run.h"

#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/path_text.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "geometry/transform_program.h"
#include "model/font.h"
#include "model/fontinfo.h"
#include "model/glyph.h"
#include "model/short_names.h"
#include "model/strings.h"
#include "model/undo.h"
#include "platform/application.h"
#include "platform/window.h"
#include "registry/font_registry.h"
#include "resources/resources.h"

std::vector<std::string> g_TransformFontList;
std::string g_TransformDestination;
int32_t g_TransformAppendNameSuffix = 0;
std::string g_TransformNameSuffix;
int32_t g_TransformAppendFileSuffix = 0;
std::string g_TransformFileSuffix;
int32_t g_TransformFormat = kTransformFormatSource;

namespace {

// The question before a run: the count, then the question line, answered with
// "&Yes" or "&No".
constexpr int32_t kTransformRunGlyphsText = 61327;
constexpr int32_t kTransformRunQuestionLine = 61328;
constexpr int32_t kTransformRunYes = 61344;
constexpr int32_t kTransformRunNo = 61345;
constexpr const char* kTransformRunFontsText =
    "You will apply current transformation to the %d fonts. This operation is not undoable.";
// The progress: title and text.
constexpr int32_t kTransformRunProgressTitle = 59584;
constexpr int32_t kTransformRunProgressText = 59570;
// The names a batch's renaming falls back on.
constexpr int32_t kTransformRunUntitled = 59299;
constexpr int32_t kTransformRunItalic = 61350;

// Runs over the current font show a progress above this many glyphs, keep
// each glyph's undo entries up to kTransformRunUndoLimit glyphs and announce
// each glyph below it (a single whole-font notice from there on).
constexpr int32_t kTransformRunProgressAbove = 2;
constexpr int32_t kTransformRunUndoLimit = 64;
// How often the runs over fonts let the interface breathe: every so many
// glyphs.
constexpr int32_t kTransformRunOpenFontsStride = 10;
constexpr int32_t kTransformRunFilesStride = 20;
// The menu name's longest form, for one master and for several.
constexpr int kTransformRunMenuNameLength = 30;
constexpr int kTransformRunMenuNameLengthMM = 7;

// The count put into the text's first "%d" (the text is the string table's,
// so it is never used as a format).
std::string TransformRunCountText(std::string text, int32_t count) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

// True when the user answers "&Yes".
bool TransformRunAsk(ui::Window* owner, const std::string& text) {
  CMsgDlg question(owner, app_dialog::kMessage);
  question.messageText = text;
  question.secondLine = res::LoadTextOr(kTransformRunQuestionLine, "");
  question.okCaption = res::LoadTextOr(kTransformRunYes, "&Yes");
  question.cancelCaption = res::LoadTextOr(kTransformRunNo, "&No");
  return question.DoModal() == ui::dlgid::kOk;
}

void TransformRunNotify(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (ui::Window* main = ui::MainWindow()) main->Send(message, wParam, lParam);
}

// Every action of the program, in order, on one glyph.
void TransformRunApply(GLYPH* glyph, FONT* font, int master) {
  for (const auto& action : g_TransformProgram)
    if (action) action->Apply(glyph, font, master);
}

bool TransformRunCellSelected(const TRANSFORM_RUN& run, int32_t cell) {
  if (run.selection.empty()) return true;
  const size_t word = size_t(cell) / 32;
  return word < run.selection.size() && ((run.selection[word] >> (cell % 32)) & 1u) != 0;
}

// The glyph indexes of ranges 0 to 4, one flag per glyph of the font.
std::vector<bool> TransformRunGlyphSet(const TRANSFORM_RUN& run) {
  FONT* font = run.font;
  const int32_t count = font->GlyphCount();
  std::vector<bool> set(size_t(count), false);
  const auto setGlyph = [&](int32_t index, bool value) {
    if (index >= 0 && index < count) set[size_t(index)] = value;
  };
  switch (run.range) {
    case kTransformCurrentGlyph:
    case kTransformSelectedCells: {
      const bool single = run.range == kTransformCurrentGlyph;
      const int32_t first = single ? run.currentCell : run.firstCell;
      const int32_t last = single ? run.currentCell : run.lastCell;
      if (first < 0) break;
      for (int32_t cell = first; cell <= last; ++cell)
        if (TransformRunCellSelected(run, cell)) setGlyph(font->GlyphIndexAtCode(cell), true);
      break;
    }
    case kTransformWholeFont:
      set.assign(size_t(count), true);
      break;
    case kTransformGlyphList:
      for (int32_t index : run.glyphList)
        setGlyph(index, true);
      break;
    case kTransformNotInGlyphList:
      set.assign(size_t(count), true);
      for (int32_t index : run.glyphList)
        setGlyph(index, false);
      break;
    default:
      break;
  }
  return set;
}

TRANSFORM_RUN_END RunOverCurrentFont(const TRANSFORM_RUN& run) {
  FONT* font = run.font;
  if (!font || g_TransformProgram.empty()) return TRANSFORM_RUN_END::kEndDialog;
  font->modified = 1;

  const std::vector<bool> set = TransformRunGlyphSet(run);
  int32_t n = 0;
  for (bool chosen : set)
    n += chosen ? 1 : 0;
  if (!TransformRunAsk(run.owner,
                       TransformRunCountText(res::LoadTextOr(kTransformRunGlyphsText, ""), n)))
    return TRANSFORM_RUN_END::kEndDialog;

  std::unique_ptr<OWNED_PROGRESS> progress;
  if (n > kTransformRunProgressAbove)
    progress = std::make_unique<OWNED_PROGRESS>(run.owner, kTransformRunProgressTitle,
                                                kTransformRunProgressText, n);
  ui::WaitCursorScope wait;
  const auto fontParam = reinterpret_cast<ui::LPARAM>(font);
  const int master = run.masterChoice - 1;
  int32_t handled = 0;
  for (int32_t i = 0; i < int32_t(set.size()); ++i) {
    if (!set[size_t(i)]) continue;
    if (progress && progress->Step(handled)) break;
    ++handled;
    GLYPH* glyph = font->GetGlyph(i);
    if (!glyph) continue;
    if (n > kTransformRunUndoLimit) {
      // So many glyphs keep no undo state: their old entries would restore
      // glyphs the run has since changed behind them.
      if (font->undo) font->undo->DiscardEntries(i, 0);
    } else {
      TransformRunNotify(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(i), 0);
    }
    font->modified = 1;
    TransformRunApply(glyph, font, master);
    if (n < kTransformRunUndoLimit)
      TransformRunNotify(WMX_FONTGLYPHCHANGED, ui::WPARAM(i), fontParam);
  }
  if (n >= kTransformRunUndoLimit)
    TransformRunNotify(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), fontParam);
  return TRANSFORM_RUN_END::kEndDialog;
}

TRANSFORM_RUN_END RunOverOpenFonts(const TRANSFORM_RUN& run) {
  if (g_TransformProgram.empty()) return TRANSFORM_RUN_END::kEndDialog;
  FONTREGISTRY& registry = g_FontRegistry;
  if (!TransformRunAsk(run.owner, TransformRunCountText(kTransformRunFontsText, registry.Count())))
    return TRANSFORM_RUN_END::kStayOpen;

  int32_t total = 0;
  for (int32_t f = 0; f < registry.Count(); ++f)
    if (FONT* font = registry.GetFont(f)) total += font->GlyphCount();
  OWNED_PROGRESS progress(run.owner, kTransformRunProgressTitle, kTransformRunProgressText, total);
  ui::WaitCursorScope wait;
  const int master = run.masterChoice - 1;
  int32_t k = 0;
  bool stop = false;
  for (int32_t f = 0; f < registry.Count() && !stop; ++f) {
    // Held in memory while it changes: the notices may load other fonts.
    FONTPIN pin(registry, f);
    FONT* font = pin.font();
    if (font) {
      bool changed = false;
      for (int32_t i = 0; i < font->GlyphCount(); ++i, ++k) {
        if (k % kTransformRunOpenFontsStride == 0) {
          ProgressPumpMessages();
          ProgressSetPos(k + 1);
          if (ProgressIsCancelled()) {
            stop = true;
            break;
          }
        }
        if (GLYPH* glyph = font->GetGlyph(i)) {
          TransformRunApply(glyph, font, master);
          changed = true;
        }
      }
      // No undo points, but the change must not be lost without a question
      // when the font is closed.
      if (changed) font->modified = 1;
      TransformRunNotify(WMX_FONTGLYPHCHANGED, ui::WPARAM(-1), reinterpret_cast<ui::LPARAM>(font));
    }
    ProgressPumpMessages();
    if (ProgressIsCancelled()) stop = true;
  }
  return TRANSFORM_RUN_END::kEndDialog;
}

// Leaves the batch's private registry empty: the font of the file in hand and
// whatever a failed read left there, so that nothing of one file can be taken
// for the next one's font.
void TransformRunEmptyRegistry(FONTREGISTRY& registry) {
  while (registry.Count() > 0)
    registry.RemoveFont(registry.Count() - 1);
}

TRANSFORM_RUN_END RunOverFontFiles(const TRANSFORM_RUN& run) {
  // An empty program is allowed: the batch then renames and converts only.
  const std::vector<std::string> paths = g_TransformFontList;
  if (!TransformRunAsk(run.owner,
                       TransformRunCountText(kTransformRunFontsText, int32_t(paths.size()))))
    return TRANSFORM_RUN_END::kStayOpen;

  OWNED_PROGRESS progress(run.owner, kTransformRunProgressTitle, kTransformRunProgressText,
                          int(paths.size()));
  ui::WaitCursorScope wait;
  // The batch asks nothing per file: what a reader or writer has to say goes
  // to the output panel.
  FONTREGISTRY registry;
  registry.interactive = 0;
  const int master = run.masterChoice - 1;
  for (size_t g = 0; g < paths.size(); ++g) {
    const int32_t before = registry.Count();
    const int result = registry.OpenFont(paths[g].c_str(), nullptr);
    // The entry the open added (it becomes the current one); none unless the
    // file was read whole.
    const int32_t index = registry.current;
    if (result == kOpenDone && registry.Count() > before && index >= before) {
      FONTPIN pin(registry, index);
      if (FONT* font = pin.font()) {
        for (int32_t i = 0; i < font->GlyphCount(); ++i) {
          if (i % kTransformRunFilesStride == 0) ProgressPumpMessages();
          if (GLYPH* glyph = font->GetGlyph(i)) TransformRunApply(glyph, font, master);
        }
        if (g_TransformAppendNameSuffix) RenameTransformedFont(font, g_TransformNameSuffix);
        const std::string output =
            TransformOutputPath(paths[g], g_TransformDestination, g_TransformAppendFileSuffix != 0,
                                g_TransformFileSuffix, g_TransformFormat);
        registry.SaveFontAs(index, output.c_str(), FontMasters(*font) > 1 ? 1 : 0);
      }
    }
    TransformRunEmptyRegistry(registry);
    if (progress.Step(int(g))) break;
  }
  return TRANSFORM_RUN_END::kEndDialog;
}

std::string TransformRunText(const OWNED_STRING& field) {
  return field.IsNull() ? std::string() : std::string(field.Get());
}

}  // namespace

TRANSFORM_RUN_END RunTransformProgram(const TRANSFORM_RUN& run) {
  switch (run.range) {
    case kTransformOpenFonts:
      return RunOverOpenFonts(run);
    case kTransformFontFiles:
      return RunOverFontFiles(run);
    default:
      return RunOverCurrentFont(run);
  }
}

std::string TransformOutputPath(const std::string& source, const std::string& destination,
                                bool appendFileSuffix, const std::string& fileSuffix,
                                int32_t format) {
  const size_t slash = source.rfind('/');
  std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  std::string extension;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
    extension = name.substr(dot);
    name.resize(dot);
  }
  std::string path = destination;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  if (appendFileSuffix) path += fileSuffix;
  switch (format) {
    case kTransformFormatPfb:
      return path + ".pfb";
    case kTransformFormatTtf:
      return path + ".ttf";
    case kTransformFormatVfb:
      return path + ".vfb";
    case kTransformFormatPfa:
      return path + ".pfa";
    case kTransformFormatOtf:
      return path + ".otf";
    default:
      return path + extension;
  }
}

void RenameTransformedFont(FONT* font, const std::string& suffix) {
  if (!font) return;
  FONTINFO& info = font->info;
  std::string family = TransformRunText(info.family_name);
  std::string fontName = TransformRunText(info.font_name);
  std::string style = TransformRunText(info.style_name);
  const std::string weight = TransformRunText(info.weight);
  const std::string width = TransformRunText(info.width);

  if (family.empty() && !fontName.empty()) {
    size_t cut = fontName.find('-');
    if (cut == std::string::npos) cut = fontName.find('_');
    family = fontName.substr(0, cut);
  }
  if (family.empty()) family = res::LoadTextOr(kTransformRunUntitled, "Untitled");
  family += suffix;

  if (style.empty()) {
    const int widthCode = FindWidthCode(info.width.Get());
    if (widthCode > 0 && widthCode != kMediumWidthCode) style = width;
    // Regular, plain, normal and roman (5 to 8) never name a style.
    const int weightCode = FindWeightCode(info.weight.Get());
    if ((weightCode >= 0 && weightCode <= 4) || (weightCode >= 9 && weightCode <= 22)) {
      if (!style.empty()) style += ' ';
      style += weight;
    }
    if ((info.font_style & FONTINFO::kItalic) != 0) {
      if (!style.empty()) style += ' ';
      style += res::LoadTextOr(kTransformRunItalic, "Italic");
    }
  }

  fontName = family;
  std::string fullName = family;
  if (!style.empty() && strcasecmp(style.c_str(), "regular") != 0) {
    fontName += "-" + style;
    fullName += " " + style;
  }
  StripSpaces(&fontName);

  const int menuLength =
      FontMasters(*font) > 1 ? kTransformRunMenuNameLengthMM : kTransformRunMenuNameLength;
  std::vector<char> menu(size_t(menuLength) + 1, 0);
  AbbreviateName(menu.data(), family.c_str(), menuLength);

  SetString(&info.full_name, fullName.c_str());
  SetString(&info.font_name, fontName.c_str());
  SetString(&info.style_name, style.c_str());
  SetString(&info.family_name, family.c_str());
  SetString(&info.menu_name, menu.data());
}
