// Opening font files: the type by extension, the reader for it, the repairs
// and defaults every opened font gets whatever its format, and the workspace
// script read as data.
#include <strings.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/otf_font.h"
#include "formats/otf_reader.h"
#include "formats/progress.h"
#include "formats/t1_reader.h"
#include "formats/tt_reader.h"
#include "formats/tt_streams.h"
#include "formats/vfb.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/ot_object.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/textfiles.h"
#include "registry/font_paths.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"
#include "registry/workspace.h"

namespace {

constexpr int kReadMode = 1;
// The writers (native, Type 1, TrueType) refuse a font of this many glyph
// slots or more; an opened font keeps one fewer, so that it can be saved and
// swapped out.
constexpr int32_t kWriterGlyphLimit = SAVESTREAM::kGlyphLimit;
constexpr int32_t kKeptGlyphs = kWriterGlyphLimit - 1;
// A workspace names at most a few thousand fonts; anything beyond this is
// not one, and is not read into memory.
constexpr size_t kMaxWorkspaceBytes = size_t(16) << 20;

constexpr const char kTooBigText[] =
    "You are trying to open a font that is too big. Serivox cannot open fonts that contain "
    "more than %d glyphs.";
constexpr const char kTruncatedText[] = "Font was truncated to the allowed limit.";
constexpr const char kIncompleteText[] =
    "The font file could not be read completely; the font may be incomplete.";

// Preferences read while opening; the record's defaults when none is loaded.
const PROGRAM_OPTIONS& Options() {
  static const PROGRAM_OPTIONS defaults;
  return g_Options != nullptr ? *g_Options : defaults;
}

bool ExtensionIs(std::string_view extension, const char* wanted) {
  return extension.size() == std::strlen(wanted) &&
         strncasecmp(extension.data(), wanted, extension.size()) == 0;
}

// Drops from every glyph the components that name no glyph (a negative
// index, one past the table, an empty slot) or the glyph itself, and the
// kerning pairs that name no glyph; then, walking the component graph depth
// first, every component that closes a cycle, so that measuring and drawing
// never recurse forever.
void RepairReferences(FONT& font) {
  const int32_t count = font.GlyphCount();
  GLYPH** slots = font.glyphs.data();
  std::vector<int32_t> table(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    table[size_t(i)] = slots[i] != nullptr ? i : -1;

  for (int32_t i = 0; i < count; ++i) {
    GLYPH* g = slots[i];
    if (g == nullptr) continue;
    if (g->KerningCount() > 0) g->RemapGlyphIndexes(table.data(), count);
    if (!g->components) continue;
    EXARRAY<SEACDATA>& list = *g->components;
    int32_t kept = 0;
    for (int32_t k = 0; k < list.count; ++k) {
      const SEACDATA item = list.data()[k];
      if (item.index < 0 || item.index >= count || slots[item.index] == nullptr || item.index == i)
        continue;
      list.data()[kept++] = item;
    }
    list.RemoveAt(kept, list.count - kept, true);
    if (list.count == 0) g->components.reset();
  }

  // Colours: 0 not reached, 1 on the walk's path, 2 done.
  std::vector<uint8_t> colour(static_cast<size_t>(count), 0);
  struct STEP {
    int32_t glyph;
    int32_t next;  // the component to look at next
  };
  std::vector<STEP> path;
  for (int32_t root = 0; root < count; ++root) {
    if (colour[size_t(root)] != 0 || slots[root] == nullptr) continue;
    colour[size_t(root)] = 1;
    path.push_back({root, 0});
    while (!path.empty()) {
      STEP& step = path.back();
      GLYPH* g = slots[step.glyph];
      EXARRAY<SEACDATA>* list = g->components.get();
      if (list == nullptr || step.next >= list->count) {
        colour[size_t(step.glyph)] = 2;
        path.pop_back();
        continue;
      }
      const int32_t target = list->data()[step.next].index;
      if (colour[size_t(target)] == 1) {
        // This component leads back onto the path: it closes a cycle.
        list->RemoveAt(step.next, 1, true);
        if (list->count == 0) g->components.reset();
        continue;
      }
      ++step.next;
      if (colour[size_t(target)] == 0) {
        colour[size_t(target)] = 1;
        path.push_back({target, 0});
      }
    }
  }
}

// Cuts the font to the glyphs the writers take, the last ones going as a
// user's removal would (components made of them become outlines, kerning
// with them goes). Returns how many went.
int32_t CutToWriterLimit(FONT& font) {
  const int32_t count = font.GlyphCount();
  if (count <= kKeptGlyphs) return 0;
  font.RemoveGlyphs(kKeptGlyphs, count - 1);
  // The glyphs kept keep their indexes: the code maps only lose the cells
  // that showed a glyph that went.
  if (font.code_map_built) {
    if (font.chart_mode == FONT::kNamesMode)
      font.BuildNamesCodeMap();
    else if (font.chart_mode == FONT::kIndexMode)
      font.BuildIndexCodeMap();
  }
  if (font.unicode_map) {
    for (int32_t code = 0; code < 65536; ++code)
      if (font.unicode_map[size_t(code)] >= kKeptGlyphs) font.unicode_map[size_t(code)] = -1;
  }
  return count - font.GlyphCount();
}

// Native step: components naming a glyph that has components of its own go
// (after the references that name nothing went).
void DropNestedComponents(FONT& font) {
  const int32_t count = font.GlyphCount();
  GLYPH** slots = font.glyphs.data();
  std::vector<uint8_t> composite(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i)
    composite[size_t(i)] = slots[i] && slots[i]->components && slots[i]->components->count > 0;
  for (int32_t i = 0; i < count; ++i) {
    GLYPH* g = slots[i];
    if (g == nullptr || !g->components) continue;
    EXARRAY<SEACDATA>& list = *g->components;
    int32_t kept = 0;
    for (int32_t k = 0; k < list.count; ++k) {
      const SEACDATA item = list.data()[k];
      if (composite[size_t(item.index)]) continue;
      list.data()[kept++] = item;
    }
    list.RemoveAt(kept, list.count - kept, true);
    if (list.count == 0) g->components.reset();
  }
}

// The font window's state as the native reader found it in the file.
void RestoreWindowState(FONT& font, int32_t slot) {
  if (font.IsUnicodeChartMode()) {
    font.chart_page = slot;
    if (slot < 0) {
      font.BuildNamesCodeMap();
      font.chart_mode = FONT::kNamesMode;
    }
    return;
  }
  font.chart_page = -1;
  if (slot >= 0) font.SetEncoding(slot);
  font.BuildNamesCodeMap();
}

// A native font from an open stream; null when the read failed.
std::unique_ptr<FONT> ReadNative(OPENSTREAM& in, bool older) {
  FONT* read = nullptr;
  FONT* second = nullptr;
  const int ok = older ? in.ReadOldFont(&read) : in.ReadFont(&read, &second, 0);
  std::unique_ptr<FONT> font(read);
  std::unique_ptr<FONT> dropped(second);
  if (ok != 1) return nullptr;
  RestoreWindowState(*font, in.restored_slot);
  return font;
}

// The bytes of the private table holding an embedded native font; empty
// when the file has none or its directory does not read.
std::vector<uint8_t> EmbeddedNativeBytes(TTF_FILE& stream) {
  std::vector<uint8_t> bytes;
  OTF_FONT directory;
  directory.input = &stream;
  try {
    directory.ReadDirectory();
  } catch (const OT_EXCEPTION&) {
    return bytes;
  } catch (...) {
    return bytes;
  }
  const OTF_TABLE* table = directory.FindTable("SXVF");
  if (table == nullptr || table->length == 0) return bytes;
  const int64_t length = stream.Length();
  if (int64_t{table->offset} + table->length > length) return bytes;
  try {
    bytes.resize(table->length);
  } catch (const std::bad_alloc&) {
    return {};
  }
  stream.Seek(static_cast<int32_t>(table->offset), kTtfSeekSet);
  if (stream.Read(bytes.data(), static_cast<int32_t>(bytes.size())) !=
      static_cast<int32_t>(bytes.size()))
    bytes.clear();
  return bytes;
}

// Nesting of workspaces being read: one may not open another (nor itself).
int g_workspaceDepth = 0;

// Text from a file as the output panel shows it: control bytes escaped as
// \xNN (they could steer a terminal that shows the output), cut to at most
// `limit` bytes at a character boundary.
std::string Printable(std::string_view text, size_t limit = std::string_view::npos) {
  if (text.size() > limit) {
    size_t cut = limit;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80)
      --cut;
    text = text.substr(0, cut);
  }
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = uint8_t(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// What a reader repaired or left out, one line each on the output panel
// after the file's path, within a bound; the lines name glyphs by the file's
// own bytes, so they are shown escaped.
void ReportImportWarnings(const char* path, const std::vector<std::string>& warnings) {
  constexpr size_t kShownWarnings = 100;
  constexpr size_t kLongestWarning = 300;
  REGISTRY_FRAME& frame = RegistryFrame();
  const std::string name = Printable(path != nullptr ? path : "");
  for (size_t i = 0; i < warnings.size() && i < kShownWarnings; ++i)
    frame.OutputText(name + ": " + Printable(warnings[i], kLongestWarning) + "\n");
  if (warnings.size() > kShownWarnings)
    frame.OutputText(name + ": " + std::to_string(warnings.size() - kShownWarnings) +
                     " further warnings not shown\n");
}

}  // namespace

namespace registry_detail {

std::string_view Extension(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  return name.substr(dot + 1);
}

std::string WithExtension(const std::string& path, const char* extension) {
  const std::string_view ext = Extension(path);
  std::string base = ext.empty() && (path.empty() || path.back() != '.')
                         ? path
                         : path.substr(0, path.size() - ext.size() - 1);
  return base + extension;
}

}  // namespace registry_detail

const char* OpenResultMessage(int result) {
  switch (result) {
    case kOpenDone:
    case kOpenAlreadyOpen:
    case kOpenCancelled:
      return "";
    case kOpenCannotOpen:
      return "Font file does not exist or is corrupted or is not accessible.";
    case kOpenNativeFailed:
      return "Serivox Font File is corrupted and cannot be opened. Use backup copy of the font "
             "file.";
    case kOpenType1Failed:
      return "Type 1 font file is corrupted and cannot be opened in Serivox. It may be not a "
             "valid Type 1 font file.";
    case -13:
      return "CID font file is corrupted and cannot be opened in Serivox. It may be not a valid "
             "CID font file.";
    case kOpenTrueTypeFailed:
      return "TrueType font file is corrupted and cannot be opened in Serivox. It may be not a "
             "valid TrueType font file.";
    case kOpenIntermediateMasters:
      return "This Multiple Master font contains intermediate masters that are not supported by "
             "this release of Serivox.";
    case kOpenCid:
      return "Serivox cannot open CID-keyed fonts";
    case kOpenCff2Outlines:
      return "CFF2 outlines are not supported";
    case kOpenNoOutlines:
      return "The font file holds no outlines that Serivox reads (neither TrueType nor CFF "
             "outlines).";
    case -32:
      return "Serivox cannot open files of this type.";
    default:
      return "The reason is not clear.";
  }
}

int FONTREGISTRY::GetFileType(const char* path) {
  if (path == nullptr) return kFileUnknown;
  const std::string_view ext = registry_detail::Extension(path);
  if (ext.empty()) return kFileUnknown;
  static const struct {
    const char* extension;
    int type;
  } kTypes[] = {{"vfb", kFileNative}, {"pfb", kFilePfb},      {"pfa", kFilePfa},
                {"ps", kFilePfa},     {"ttf", kFileTrueType}, {"vfa", kFileOldNative},
                {"cid", kFileCid},    {"otf", kFileOpenType}, {"sxw", kFileWorkspace}};
  for (const auto& t : kTypes)
    if (ExtensionIs(ext, t.extension)) return t.type;
  return kFileUnknown;
}

int FONTREGISTRY::OpenFont(const char* path, int32_t* index) {
  if (index != nullptr) *index = -1;
  if (path == nullptr || *path == 0) return kOpenUnknownType;
  const std::string absolute = AbsoluteFontPath(path);
  if (GetFileType(absolute.c_str()) == kFileUnknown) return kOpenUnknownType;
  // The kept paths, never the fonts: a swapped-out font stays on disk. The
  // path is looked at once; a file that is not there can only be an open
  // font's by its kept path, which is already absolute and normalised.
  struct stat wanted {};
  const bool exists = ::stat(absolute.c_str(), &wanted) == 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const std::string& kept = entries[size_t(i)].fileName;
    if (kept.empty()) continue;
    struct stat st {};
    const bool same = exists ? ::stat(kept.c_str(), &st) == 0 && st.st_dev == wanted.st_dev &&
                                   st.st_ino == wanted.st_ino
                             : kept == absolute;
    if (same) {
      if (index != nullptr) *index = i;
      return kOpenAlreadyOpen;
    }
  }
  int result = kOpenUnknownType;
  std::unique_ptr<FONT> font(OpenFontFile(absolute.c_str(), &result));
  if (result == kOpenDone || result == kOpenAlreadyOpen)
    RegistryFrame().SaveLastFolder(absolute, "FontOpen");
  if (font) {
    SetString(&font->file_name, absolute.c_str());
    AddFont(std::move(font), absolute.c_str());
  }
  return result;
}

FONT* FONTREGISTRY::OpenFontFile(const char* path, int* resultOut) {
  int scratch = 0;
  int& result = resultOut != nullptr ? *resultOut : scratch;
  result = kOpenDone;
  const bool shown = AsksUser();
  const int type = GetFileType(path);
  std::unique_ptr<FONT> font;
  int64_t leftOut = 0;  // glyphs of the file the font does not hold
  bool incomplete = false;

  switch (type) {
    case kFileWorkspace:
      result = OpenWorkspace(path);
      return nullptr;
    case kFileCid:
      result = kOpenCid;
      return nullptr;
    case kFileNative:
    case kFileOldNative: {
      registry_detail::WAIT_CURSOR_SCOPE wait(shown);
      OPENSTREAM in(path, kReadMode);
      if (!in.good()) {
        result = kOpenCannotOpen;
        return nullptr;
      }
      font = ReadNative(in, type == kFileOldNative);
      if (!font) {
        result = kOpenNativeFailed;
        return nullptr;
      }
      // References that name nothing go first, so that a component naming a
      // missing glyph does not make its glyph count as a composite.
      RepairReferences(*font);
      DropNestedComponents(*font);
      break;
    }
    case kFilePfb:
    case kFilePfa: {
      T1ISTREAM in(path);
      if (!in.good()) {
        result = kOpenCannotOpen;
        return nullptr;
      }
      registry_detail::PROGRESS_SCOPE progress(shown, "Opening Type 1 Font", "Importing font...");
      FONT* read = nullptr;
      const int ok = in.ReadFont(&read, progress.Function(), 0);
      font.reset(read);
      if (in.error == T1ISTREAM::kCancelled) {
        // A cancel opens nothing, whatever was read.
        result = kOpenCancelled;
        return nullptr;
      }
      if (!font) {
        result = in.error == T1ISTREAM::kFractionalPosition ? kOpenIntermediateMasters
                                                            : kOpenType1Failed;
        return nullptr;
      }
      incomplete = ok != 1;
      leftOut = in.glyphsLeftOut;
      for (const std::string& warning : in.warnings)
        RegistryFrame().OutputText(std::string(path) + ": " + warning + "\n");
      font->chart_page = -1;
      if (font->OpenMetrics(path, -1) != 0) {
        const int32_t masters = FontMasters(*font);
        for (int32_t m = 0; m < masters; ++m)
          font->AutoDimensions(
              m, FONT::kAscender | FONT::kDescender | FONT::kXHeight | FONT::kCapHeight);
      }
      std::vector<uint8_t> feature;
      if (ReadWholeFile(registry_detail::WithExtension(path, ".fea").c_str(), kMaxReadFileBytes,
                        &feature)) {
        feature.push_back(0);
        font->ot_data = std::make_unique<OT_DATA>();
        font->ot_data->sourceText = OWNED_STRING(reinterpret_cast<const char*>(feature.data()));
      }
      TTINFO& tt = font->ttinfo;
      const MASTERINFO& master = font->masters.masters[0];
      tt.os2_y_strikeout_size = 50;
      tt.os2_y_strikeout_position = 250;
      tt.os2_s_typo_ascender = master.ascender;
      tt.os2_s_typo_descender = master.descender;
      tt.os2_s_typo_line_gap =
          RoundHalfDown((tt.os2_s_typo_ascender - tt.os2_s_typo_descender) * 0.075);
      tt.hhea_line_gap = static_cast<int16_t>(
          RoundHalfDown((int32_t{tt.os2_us_win_ascent} + tt.os2_us_win_descent) * 0.038));
      tt.hhea_ascender = static_cast<int16_t>(tt.os2_us_win_ascent);
      tt.hhea_descender = static_cast<int16_t>(-int32_t{tt.os2_us_win_descent});
      tt.SortStemPPMs();
      font->BuildNamesCodeMap();
      if (Options().T1Unicode) font->GenerateUnicodes();
      if (Options().T1Decompose) {
        // Decomposing follows components: none may lead in a circle.
        RepairReferences(*font);
        for (int32_t i = 0; i < font->GlyphCount(); ++i)
          if (GLYPH* g = font->glyphs.data()[i]) g->Decompose(&font->glyphs);
      }
      font->GuessPanose();
      if (font->info.is_fixed_pitch) font->info.panose[3] = 9;
      break;
    }
    case kFileTrueType:
    case kFileOpenType: {
      const PROGRAM_OPTIONS& options = Options();
      std::unique_ptr<OT_DATA> layout;
      if (options.TTIReadOT) layout = std::make_unique<OT_DATA>();
      TTF_FILE_PC stream(path, kTtfOpenRead);
      if (stream.failure < 0) {
        result = kOpenCannotOpen;
        return nullptr;
      }
      // An embedded native font wins over the TrueType data. Its bytes are
      // read in memory: nothing is written beside the font.
      const std::vector<uint8_t> embedded = EmbeddedNativeBytes(stream);
      if (!embedded.empty()) {
        registry_detail::WAIT_CURSOR_SCOPE wait(shown);
        OPENSTREAM in(embedded.data(), embedded.size(), kReadMode);
        font = ReadNative(in, false);
        if (font) break;
      }
      registry_detail::PROGRESS_SCOPE progress(shown, "Opening OpenType Font", "Importing font...");
      int32_t flags = 0;
      if (options.TTIKeepHints) flags |= 0x01;
      if (options.TTIConvert) flags |= 0x06;
      if (options.TTIScale1000) flags |= 0x08;
      if (options.TTIDecompose) flags |= 0x10;
      if (options.TTIAutohint) flags |= 0x20;
      if (options.TTIReadBitmaps) flags |= 0x40;
      if (options.TTIStoreTables) flags |= 0x80;
      font = std::make_unique<FONT>(1);
      OTF_READER reader;
      reader.layout = layout.get();
      reader.truncated = 0;
      stream.Seek(0, kTtfSeekSet);
      // A cancel ends the read early with the glyphs read so far, which open.
      const int32_t imported =
          reader.ImportFont(&stream, font.get(), progress.Function(), 0, flags);
      ReportImportWarnings(path, reader.warnings);
      if (imported != 0) {
        result = imported == OTF_READER::kCff2Outlines ? kOpenCff2Outlines
                 : imported == OTF_READER::kNoOutlines ? kOpenNoOutlines
                                                       : kOpenTrueTypeFailed;
        return nullptr;
      }
      leftOut = reader.glyphs_left_out;
      auto own = std::make_unique<ENCODING>();
      own->Assign(font->encoding.get());
      font->encoding = std::move(own);
      font->chart_mode = FONT::kCodepageMode;
      if (layout && layout->features.Count() > 0) font->ot_data = std::move(layout);
      break;
    }
    default:
      result = kOpenUnknownType;
      return nullptr;
  }

  // Finishing, whatever the format. A font of more glyphs than the writers
  // take, from any reader (a native file of another program's making
  // included), is cut to what they take.
  leftOut += CutToWriterLimit(*font);
  if (leftOut > 0) {
    char text[sizeof kTooBigText + 16];
    std::snprintf(text, sizeof text, kTooBigText, int(kKeptGlyphs));
    if (shown) {
      FRAME_MESSAGE message;
      message.first = text;
      message.second = kTruncatedText;
      message.buttons[0] = "OK";
      RegistryFrame().MessageBox(message, nullptr);
    } else {
      RegistryFrame().OutputText(std::string(text) + "\n");
    }
    RegistryFrame().OutputText(Printable(path) + ": " + std::to_string(leftOut) +
                               (leftOut == 1 ? " glyph was" : " glyphs were") +
                               " left out; the font holds the first " +
                               std::to_string(font->GlyphCount()) + ".\n");
  }
  if (incomplete) registry_detail::TellUser(shown, kIncompleteText, path);
  RepairReferences(*font);
  FONTINFO& info = font->info;
  if (info.pref_family_name.Get() == nullptr || *info.pref_family_name.Get() == 0)
    SetString(&info.pref_family_name, info.family_name.Get());
  if (info.pref_style_name.Get() == nullptr || *info.pref_style_name.Get() == 0)
    SetString(&info.pref_style_name, info.style_name.Get());
  result = kOpenDone;
  return font.release();
}

int FONTREGISTRY::ReadFontName(const char* path, char* buffer, int size) {
  if (path == nullptr || buffer == nullptr || size <= 0) return 0;
  switch (GetFileType(path)) {
    case kFileNative:
    case kFileOldNative: {
      OPENSTREAM in(path, kReadMode);
      return in.good() ? in.ReadFontName(buffer, size_t(size)) : 0;
    }
    case kFileTrueType:
    case kFileOpenType: {
      TT_READER reader(path);
      return reader.state == TT_READER::kReady ? reader.ReadFontName(buffer, size) : 0;
    }
    case kFilePfb:
    case kFilePfa:
    case kFileCid: {
      T1ISTREAM in(path);
      return in.good() ? in.ReadFontName(buffer, size_t(size)) : 0;
    }
    default:
      return 0;
  }
}

int FONTREGISTRY::OpenWorkspace(const char* path) {
  REGISTRY_FRAME& frame = RegistryFrame();
  const std::string name = path != nullptr ? path : "";
  if (g_workspaceDepth > 0) {
    frame.OutputText("Workspace " + name + " not opened: a workspace cannot open another.\n");
    return kOpenAlreadyOpen;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name.c_str(), kMaxWorkspaceBytes, &bytes)) {
    frame.OutputText("Workspace " + name + " could not be read.\n");
    return kOpenAlreadyOpen;
  }
  struct DEPTH {
    DEPTH() { ++g_workspaceDepth; }
    ~DEPTH() { --g_workspaceDepth; }
  } depth;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int32_t font = -1;  // the font the last open line opened or found
  // Problems are shown one by one up to a bound, then only counted, and what
  // the file holds is shown with its control bytes escaped.
  constexpr int64_t kShownProblems = 100;
  int64_t problems = 0;
  const auto report = [&](const std::string& line) {
    if (++problems <= kShownProblems) frame.OutputText(line + "\n");
  };
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const WORKSPACE_LINE parsed = ParseWorkspaceLine(line);
    const std::string where = name + ", line " + std::to_string(number) + ": ";
    switch (parsed.kind) {
      case WORKSPACE_LINE::kBlank:
        break;
      case WORKSPACE_LINE::kOpen: {
        int32_t found = -1;
        const int result = OpenFont(parsed.path.c_str(), &found);
        if (result == kOpenDone) {
          font = current;
        } else if (result == kOpenAlreadyOpen && found >= 0) {
          font = found;
        } else {
          font = -1;
          if (result != kOpenCancelled)
            report(where + Printable(parsed.path) + " not opened: " + OpenResultMessage(result));
        }
        break;
      }
      case WORKSPACE_LINE::kWindow:
        if (font >= 0)
          frame.PlaceFontWindow(font, parsed.rect, parsed.state);
        else
          report(where + "a window line without an open font before it");
        break;
      case WORKSPACE_LINE::kOther: {
        // Shown, never run; a long line is cut for the panel.
        std::string_view shownLine = line;
        if (!shownLine.empty() && shownLine.back() == '\r') shownLine.remove_suffix(1);
        report(where + "not a workspace line, ignored: " + Printable(shownLine, 200));
        break;
      }
    }
  }
  if (problems > kShownProblems)
    frame.OutputText(name + ": " + std::to_string(problems - kShownProblems) +
                     " further problems not shown\n");
  return kOpenAlreadyOpen;
}
