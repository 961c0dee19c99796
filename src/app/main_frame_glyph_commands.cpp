// The main frame's glyph and encoding commands (Choose Glyph, Rename Glyph,
// Generate Glyphs, Clear Unicode, Generate Unicode, Generate Names) and the
// status bar's glyph panes, which follow the current glyph.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/nametable.h"
#include "registry/font_registry.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace {

// The commands and the panes they answer.
constexpr uint32_t kChooseGlyphCommand = 32927;
// The glyph window's Find and the glyph and font windows' Transform, here
// until those windows carry them.
constexpr uint32_t kFindOutlineCommand = 57636;
constexpr uint32_t kTransformCommand = 32978;
constexpr uint32_t kRenameGlyphCommand = 32930;
constexpr uint32_t kGenerateGlyphsCommand = 33212;
constexpr uint32_t kClearUnicodeCommand = 32932;
constexpr uint32_t kGenerateUnicodeCommand = 32931;
constexpr uint32_t kGenerateNamesCommand = 33053;
constexpr uint32_t kNamePane = 22023;
constexpr uint32_t kUnicodePane = 22022;
constexpr uint32_t kHintsPane = 22024;
constexpr uint32_t kStoredTrueTypePane = 22025;
constexpr uint32_t kXPosPane = 35002;
constexpr uint32_t kYPosPane = 35003;

// Texts.
constexpr int32_t kCannotCreateGlyphText = 61386;
constexpr int32_t kClearUnicodeText = 59525;
constexpr int32_t kClearUnicodeQuestion = 59526;
constexpr int32_t kGenerateUnicodeExplanation = 59527;
constexpr int32_t kGenerateNamesExplanation = 59544;
constexpr int32_t kGenerateNamesCaption = 59545;
constexpr int32_t kGenerateUnicodeCaption = 59546;

// What a pane shows without a current glyph.
constexpr const char* kNoGlyphPaneText = "---";

// Longest glyph-picker entry Choose Glyph reads.
constexpr size_t kChooseGlyphEntryChars = 254;

constexpr int kGlyphDialogOk = 1;

// The Choose Glyph entry kinds.
constexpr int kEntryName = 0;
constexpr int kEntryDecimalCode = 1;
constexpr int kEntryCharacter = 2;
constexpr int kEntryHexUnicode = 3;

// The names-table preference.
constexpr const char* kNamesOptionsSection = "Options";
constexpr const char* kNamesFileKey = "NamesFileName";
constexpr const char* kStandardNamesFile = "STANDARD.NAM";

std::string_view SkipEntryBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  return text;
}

// A decimal number at the start of the text (blanks before it and anything
// after it allowed); false when none is there or it does not fit 32 bits.
bool ReadDecimalEntry(std::string_view text, int32_t* value) {
  text = SkipEntryBlanks(text);
  if (text.size() >= 2 && text[0] == '+' && std::isdigit(static_cast<unsigned char>(text[1])))
    text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end != text.data();
}

// One hexadecimal value at the start of the text, with or without "0x"; false
// when none is there or it is no Unicode value the glyph can carry
// (0xFFFF stands for none throughout the model).
bool ReadHexUnicodeEntry(std::string_view text, uint16_t* value) {
  text = SkipEntryBlanks(text);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[2])))
    text.remove_prefix(2);
  uint32_t read = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read, 16);
  if (error != std::errc() || end == text.data() || read >= 0xFFFF) return false;
  *value = uint16_t(read);
  return true;
}

std::string NamesFileSetting() {
  return AppProfile().GetString(kNamesOptionsSection, kNamesFileKey, kStandardNamesFile);
}

}  // namespace

void FMAIN::RegisterGlyphCommands() {
  OnCommand(kChooseGlyphCommand, [this] { ChooseGlyph(); });
  OnUpdateUI(kChooseGlyphCommand, [this](ui::CommandUI& ui) {
    ui.Enable(ActiveDocument() != nullptr && CurrentFont() != nullptr);
  });
  OnCommand(kFindOutlineCommand, [this] {
    if (FONT* font = CurrentFont(); font && ActiveDocument()) dialogs().FindOutline(this, font);
  });
  OnUpdateUI(kFindOutlineCommand, [this](ui::CommandUI& ui) {
    ui.Enable(ActiveDocument() != nullptr && CurrentFont() != nullptr);
  });
  OnCommand(kTransformCommand, [this] { TransformCommand(); });
  OnUpdateUI(kTransformCommand, [this](ui::CommandUI& ui) {
    ui.Enable(ActiveDocument() != nullptr && CurrentFont() != nullptr);
  });
  OnCommand(kRenameGlyphCommand, [this] { RenameGlyphCommand(); });
  OnUpdateUI(kRenameGlyphCommand, [this](ui::CommandUI& ui) {
    ui.Enable(g_FontRegistry.Count() > 0 && GetCurrentGlyph() != nullptr);
  });
  OnCommand(kGenerateGlyphsCommand, [this] { GenerateGlyphs(); });
  OnUpdateUI(kGenerateGlyphsCommand, [this](ui::CommandUI& ui) {
    ui.Enable(CurrentFont() != nullptr);
  });
  auto fontOpen = [](ui::CommandUI& ui) { ui.Enable(g_FontRegistry.Count() > 0); };
  OnCommand(kClearUnicodeCommand, [this] { ClearUnicode(); });
  OnUpdateUI(kClearUnicodeCommand, fontOpen);
  OnCommand(kGenerateUnicodeCommand, [this] { GenerateUnicode(); });
  OnUpdateUI(kGenerateUnicodeCommand, fontOpen);
  OnCommand(kGenerateNamesCommand, [this] { GenerateNames(); });
  OnUpdateUI(kGenerateNamesCommand, fontOpen);

  // The panes of the current glyph; the glyph window answers the two
  // position panes itself while it is active (it comes first on the route).
  OnUpdateUI(kNamePane, [this](ui::CommandUI& ui) {
    const GLYPH* glyph = GetCurrentGlyph();
    ui.Enable(glyph != nullptr);
    ui.SetText(!glyph ? kNoGlyphPaneText : glyph->Name() ? glyph->Name() : "");
  });
  OnUpdateUI(kUnicodePane, [this](ui::CommandUI& ui) {
    const GLYPH* glyph = GetCurrentGlyph();
    ui.Enable(glyph != nullptr);
    ui.SetText(glyph ? UnicodePaneText(*glyph) : kNoGlyphPaneText);
  });
  OnUpdateUI(kHintsPane, [this](ui::CommandUI& ui) {
    const GLYPH* glyph = GetCurrentGlyph();
    ui.Enable(glyph != nullptr && !glyph->hintingProgram.empty());
  });
  OnUpdateUI(kStoredTrueTypePane, [this](ui::CommandUI& ui) {
    const GLYPH* glyph = GetCurrentGlyph();
    ui.Enable(glyph != nullptr && glyph->ttData != nullptr);
  });
  auto positionPane = [](ui::CommandUI& ui) {
    ui.Enable(false);
    ui.SetText("");
  };
  OnUpdateUI(kXPosPane, positionPane);
  OnUpdateUI(kYPosPane, positionPane);
}

GLYPH* FMAIN::GetCurrentGlyph() {
  const int32_t index = int32_t(Send(WMX_GETCURRENTFONTINDEX));
  if (index < 0 || index >= g_FontRegistry.Count()) return nullptr;
  const ui::LRESULT glyph = Send(WMX_GETCURRENTGLYPH);
  FONT* font = g_FontRegistry.GetFont(index);
  if (!font || glyph < 0 || glyph >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(int32_t(glyph));
}

std::string FMAIN::UnicodePaneText(const GLYPH& glyph) {
  const int count = glyph.UnicodeCount();
  if (count == 0) return "....";
  std::string text;
  char value[8];
  for (int i = 0; i < count && i < 2; ++i) {
    std::snprintf(value, sizeof value, "%.4X", unsigned(glyph.GetUnicode(i)));
    if (i > 0) text += ", ";
    text += value;
  }
  if (count > 2) text += ", ...";
  return text;
}

void FMAIN::TransformCommand() {
  ui::MDIChildWindow* document = ActiveDocument();
  if (!document || !CurrentFont()) return;
  ACTION_TARGET target;
  auto* cells = dynamic_cast<FONT_WINDOW_HOOKS*>(document);
  const std::vector<int32_t> selected = cells ? cells->SelectedCells() : std::vector<int32_t>();
  if (!selected.empty()) {
    // The selected cells, as the font window hands them over.
    target.firstCell = *std::min_element(selected.begin(), selected.end());
    target.lastCell = *std::max_element(selected.begin(), selected.end());
    if (target.firstCell < 0) return;
    target.selection.assign(size_t(target.lastCell) / 32 + 1, 0);
    for (const int32_t cell : selected)
      target.selection[size_t(cell) / 32] |= uint32_t(1) << (cell % 32);
  } else {
    // The window's current glyph, on every master.
    target.glyph = int32_t(document->Send(WMX_GETGLYPH));
    if (target.glyph < 0) return;
  }
  dialogs().ApplyAction(this, target);
}

void FMAIN::ChooseGlyph() {
  const int32_t index = CurrentIndex();
  FONT* font = CurrentFont();
  if (index < 0 || !font || !ActiveDocument()) return;
  GLYPH_CHOICE choice;
  if (dialogs().ChooseGlyph(this, font, ActiveKind() == kFontWindowKind, &choice) != kGlyphDialogOk)
    return;
  // The picker's loop may have closed the font or the window.
  ui::MDIChildWindow* document = ActiveDocument();
  if (!document || g_FontRegistry.GetFont(index) != font) return;

  if (choice.glyph >= 0 || !choice.create || choice.kind > kEntryHexUnicode) {
    document->Send(WMX_GOTOGLYPH, ui::WPARAM(intptr_t(choice.glyph)), 0);
    return;
  }

  auto glyph = std::make_unique<GLYPH>(FontMasters(*font));
  for (int32_t m = 0; m < FontMasters(*font); ++m)
    glyph->SetWidth(m, int16_t(font->info.upm / 2));
  const std::string text = choice.text.substr(0, kChooseGlyphEntryChars);
  auto cannotCreate = [this] {
    dialogs().Ask(this, res::LoadText(kCannotCreateGlyphText), "", kAskOk);
  };
  char name[FONT::kGlyphNameSize];

  if (choice.kind == kEntryName) {
    glyph->SetName(text.c_str());
    glyph->UnicodesFromName();
  } else if (choice.kind == kEntryHexUnicode) {
    uint16_t value = 0;
    if (!ReadHexUnicodeEntry(text, &value)) return cannotCreate();
    glyph->AddUnicode(value);
    font->NameGlyphFromUnicodes(glyph.get(), value);
  } else {
    int32_t code = 0;
    if (choice.kind == kEntryDecimalCode) {
      if (!ReadDecimalEntry(text, &code)) return cannotCreate();
    } else {
      // A byte above 127 starts a character of several bytes, which is no
      // code of a cell.
      code = text.empty() ? 0 : int32_t(static_cast<signed char>(text[0]));
    }
    if (code < 0) return cannotCreate();
    if (font->IsUnicodeChartMode()) {
      // The code is a cell of the chart: the glyph takes the cell's Unicode
      // value and is named from it, or gets a generated name when the cell
      // has no value.
      const int32_t value = font->ChartCodeToUnicode(code);
      if (value > 0 && value < 0xFFFF) {
        glyph->AddUnicode(uint16_t(value));
        font->NameGlyphFromUnicodes(glyph.get(), value);
      } else {
        font->MakeUniqueGlyphName(code, name, 0);
        glyph->SetName(name);
      }
    } else {
      if (font->encoding && code > 255) {
        font->MakeUniqueGlyphName(code, name, 0);
        glyph->SetName(name);
      } else if (const char* encoded = font->encoding ? font->encoding->GetName(code) : nullptr) {
        glyph->SetName(encoded);
      }
      glyph->UnicodesFromName();
    }
  }

  // A new glyph is a change the close prompt must see.
  GLYPH* added = glyph.release();
  const int32_t newIndex = font->GlyphCount();
  font->glyphs.Append(&added, 1);
  font->InvalidateNameIndex();
  font->modified = 1;
  font->RebuildCodeMap();
  Send(WMX_UPDATEFONT, ui::WPARAM(index), 0);
  if (ui::MDIChildWindow* active = ActiveDocument()) {
    active->Send(WMX_GOTOGLYPH, ui::WPARAM(newIndex), 0);
    active->Send(WMX_REQUEST, 2006, 0);
  }
}

void FMAIN::RenameGlyphCommand() {
  const int32_t index = CurrentIndex();
  FONT* font = CurrentFont();
  if (index < 0 || !font || !GetCurrentGlyph()) return;
  const int32_t glyph = int32_t(Send(WMX_GETCURRENTGLYPH));
  dialogs().RenameGlyph(this, font, glyph);
}

void FMAIN::GenerateGlyphs() {
  const int32_t index = CurrentIndex();
  FONT* font = CurrentFont();
  if (index < 0 || !font) return;
  std::string names;
  int decompose = 0;
  if (dialogs().GenerateGlyphs(this, &names, &decompose) != kGlyphDialogOk || names.empty()) return;
  if (g_FontRegistry.GetFont(index) != font) return;
  const int flags = decompose ? 0 : FONT::kGenerateLigatureComponents;
  size_t start = 0;
  while (start < names.size()) {
    const size_t end = names.find_first_of(" \t\r\n;,", start);
    const std::string piece = names.substr(start, end == std::string::npos ? end : end - start);
    start = end == std::string::npos ? names.size() : end + 1;
    if (piece.empty()) continue;
    if (std::unique_ptr<GLYPH> glyph = font->GenerateGlyph(piece.c_str(), nullptr, 0, flags))
      font->AddGlyph(glyph.release(), 0);
  }
  Send(WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(-1)), reinterpret_cast<ui::LPARAM>(font));
}

void FMAIN::ClearUnicode() {
  const int32_t index = CurrentIndex();
  if (index < 0 || !CurrentFont()) return;
  if (dialogs().Ask(this, res::LoadText(kClearUnicodeText), res::LoadText(kClearUnicodeQuestion),
                    kAskOkCancel) != kGlyphDialogOk)
    return;
  FONT* font = g_FontRegistry.GetFont(index);
  if (!font) return;
  font->ClearUnicodes();
  font->modified = 1;
  if (font->IsUnicodeChartMode()) font->RebuildCodeMap();
  Send(WMX_UPDATEFONT, ui::WPARAM(index), 0);
}

namespace {

// Generate Unicode and Generate Names: the table the user chose is loaded
// for the run and kept as the default only when asked; Cancel changes
// nothing, the table and the default included.
void GenerateFromNameTable(FMAIN& frame, bool names) {
  const int32_t index = int32_t(frame.Send(WMX_GETCURRENTFONTINDEX));
  if (index < 0 || !g_FontRegistry.GetFont(index)) return;
  const std::string current = NamesFileSetting();
  std::string chosen = current;
  int useAsDefault = 0;
  const int answer = frame.dialogs().GenerateTable(
      &frame, res::LoadText(names ? kGenerateNamesCaption : kGenerateUnicodeCaption),
      res::LoadText(names ? kGenerateNamesExplanation : kGenerateUnicodeExplanation), current,
      &chosen, &useAsDefault);
  if (answer != kGlyphDialogOk) return;
  FONT* font = g_FontRegistry.GetFont(index);
  if (!font) return;
  const bool otherTable = !chosen.empty() && chosen != current;
  if (otherTable && g_NameTable) g_NameTable->Load(chosen.c_str());
  if (names)
    font->GenerateNames();
  else
    font->GenerateUnicodes();
  font->modified = 1;
  if (otherTable) {
    if (useAsDefault) {
      AppProfile().WriteString(kNamesOptionsSection, kNamesFileKey, chosen);
      AppProfile().Flush();
    } else if (g_NameTable) {
      g_NameTable->Load(current.c_str());
    }
  }
  if (!names && font->IsUnicodeChartMode()) font->RebuildCodeMap();
  // Names place the glyphs of the Names chart only: the Index chart does not
  // follow names, and building a Names chart over it would scatter it.
  if (names && !font->IsUnicodeChartMode() && font->chart_mode != FONT::kIndexMode)
    font->BuildNamesCodeMap();
  frame.Send(WMX_UPDATEFONT, ui::WPARAM(index), 0);
}

}  // namespace

void FMAIN::GenerateUnicode() {
  GenerateFromNameTable(*this, false);
}

void FMAIN::GenerateNames() {
  GenerateFromNameTable(*this, true);
}
