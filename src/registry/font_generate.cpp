// SaveFontAs's TrueType and OpenType branches, and the feature compiler's
// messages. Both formats are built into the save routine's temporary file
// beside the target, which takes the target's place only after a complete,
// checked write; every other file they need is created under a unique name
// and removed on every path, so no file of the user's is ever overwritten.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "formats/t1_writer.h"
#include "formats/tt_streams.h"
#include "formats/tt_writer.h"
#include "granary/kern_feature.h"
#include "granary/otf_exporter.h"
#include "granary/tt_layout_export.h"
#include "model/codepage.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/ot_data.h"
#include "model/program_options.h"
#include "model/textfiles.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"
#include "registry/user_folders.h"

namespace registry_detail {
namespace {

constexpr const char* kWorking = "Working...";

// Removes the files it holds, all in one folder, when it goes. The folder is
// held from the start, so that files of a folder moved meanwhile are still
// found and removed there.
class SCRATCH_FILES {
 public:
  // `folder` with its trailing separator, "" for the current folder.
  explicit SCRATCH_FILES(const std::string& folder)
      : folder_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  }
  SCRATCH_FILES(const SCRATCH_FILES&) = delete;
  SCRATCH_FILES& operator=(const SCRATCH_FILES&) = delete;
  ~SCRATCH_FILES() {
    for (const std::string& path : paths_) {
      const size_t slash = path.rfind('/');
      if (folder_ >= 0)
        ::unlinkat(folder_, path.c_str() + (slash == std::string::npos ? 0 : slash + 1), 0);
      else
        ::unlink(path.c_str());
    }
    if (folder_ >= 0) ::close(folder_);
  }
  void Add(const std::string& path) { paths_.push_back(path); }

 private:
  int folder_;
  std::vector<std::string> paths_;
};

// A yes/no question of the message dialog; true for Yes.
bool AskYesNo(const char* first, const char* second) {
  FRAME_MESSAGE message;
  message.first = first;
  message.second = second;
  message.buttons[0] = "&Yes";
  message.buttons[1] = "&No";
  return RegistryFrame().MessageBox(message, nullptr) == 0;
}

void Output(const std::string& text) {
  RegistryFrame().OutputText(text);
}

// Some glyph carries TrueType instructions of its own.
bool HasInstructions(const FONT& font) {
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (glyph != nullptr && glyph->ttData && !glyph->ttData->instructions.empty()) return true;
  }
  return false;
}

bool HasOwnTrueTypeParams(const FONT& font) {
  return font.export_params != nullptr && (font.export_flags & kTrueTypeParams) != 0;
}

constexpr const char* kUpmWarningText =
    "UPM Warning: the font's TrueType units per em differ from its units per em, so the "
    "original TrueType instructions are exported for a different grid.\n";

// The UPM warning of the TrueType export (see SaveTrueType). May clear
// params.TTEKeep.
void UpmWarning(const SAVE_JOB& job, EXPORT_PARAMS& params) {
  if (FONTREGISTRY::upm_warning_off || params.TTEHint == 0 ||
      (params.TTEAutohint == 0 && params.TTEVisual == 0) || params.TTEKeep == 0 ||
      job.font.ttinfo.head_units_per_em == job.font.info.upm || !HasInstructions(job.font))
    return;
  if (!job.interactive) {
    // Nobody to ask: the text goes to the panel and the export goes on as if
    // neither box had been ticked.
    Output(kUpmWarningText);
    return;
  }
  FRAME_UPM_ANSWER answer;
  RegistryFrame().ShowUpmWarning(&answer);
  if (answer.drop_instructions) {
    params.TTEKeep = 0;
    if (!HasOwnTrueTypeParams(job.font)) g_Options->TTEKeep = 0;
  }
  if (answer.stop_warning) FONTREGISTRY::upm_warning_off = true;
}

// The code-page glyph list: its count, then ".notdef" (when the font has
// one) and the glyph of each of the code page's 256 codes, each glyph once.
std::vector<int32_t> CodePageGlyphList(FONT& font, const uint16_t* codeTable) {
  std::vector<int32_t> list{0};
  std::vector<bool> listed(static_cast<size_t>(font.GlyphCount()), false);
  auto add = [&](int32_t glyph) {
    if (glyph < 0 || glyph >= font.GlyphCount() || listed[static_cast<size_t>(glyph)]) return;
    listed[static_cast<size_t>(glyph)] = true;
    list.push_back(glyph);
  };
  int32_t notdef = -1;
  font.FindGlyphByName(".notdef", &notdef, 0);
  add(notdef);
  for (int code = 0; code < 256; ++code)
    if (codeTable[code] != 0xFFFF) add(font.FindGlyphByUnicode(codeTable[code]));
  list[0] = static_cast<int32_t>(list.size()) - 1;
  return list;
}

}  // namespace

int OnFeatureCompilerMessage(void* /*context*/, int kind, const char* text) {
  // Compiler messages quote lines of the feature text and may be long; they
  // go whole, with a line end so that the panel shows one message a line.
  std::string line;
  if (kind >= 0 && kind <= 3) {
    static constexpr const char* kPrefixes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
    line = kPrefixes[kind];
    if (text != nullptr) line += text;
  }
  line += '\n';
  return static_cast<int>(RegistryFrame().OutputText(line));
}

int SaveTrueType(SAVE_JOB& job) {
  FONT& font = job.font;
  REGISTRY_FRAME& frame = RegistryFrame();
  EXPORT_PARAMS params = GenerationParams(font, kTrueTypeParams);

  uint32_t flags = 0;
  if (job.interactive && font.info.slant_angle != 0.0) {
    FRAME_MESSAGE message;
    message.dialog_id = 27298;
    message.first =
        "This font has the Slant Angle parameter set. TrueType font format can't use this "
        "parameter, so the resulting font will appear as upright, not as oblique what you might "
        "expect.";
    message.second = "Do you want to continue exporting of the font?";
    message.buttons[0] = "&Yes";
    message.buttons[1] = "&No";
    message.check_box = "Automatically slant the font";
    bool slant = false;
    if (frame.MessageBox(message, &slant) != 0) return kSaveDone;
    if (slant) flags = TT_WRITER::kSlant;
  }

  font.PrepareForGeneration((font.ttinfo.head_flags & 0x40000) != 0 ? 0x68 : 0x20);

  bool unicode = (params.TTEExportUnicode & 1) != 0;
  if (font.chart_mode == FONT::kIndexMode) {
    unicode = true;
  } else if (job.interactive) {
    if (font.IsUnicodeChartMode() && !unicode) {
      unicode = AskYesNo(
          "This font is in Unicode encoding mode, but current TrueType export options set "
          "non-Unicode export mode.",
          "Do you want to export this font in Unicode mode?");
    } else if (!font.IsUnicodeChartMode() && unicode) {
      unicode = !AskYesNo(
          "This font is in Names encoding mode now, but current TrueType export options set "
          "Unicode export mode. Resulting character mapping may not match current appearance of "
          "the Font Window.",
          "Do you want to export this font in Names mode?");
    }
  }

  PROGRESS_SCOPE ui(job.interactive, "Exporting TrueType font", kWorking);
  WAIT_CURSOR_SCOPE wait(job.interactive);

  const uint16_t* codeTable = nullptr;
  if (unicode && (params.TTEExportUnicode & 2) != 0) {
    const int page = (params.TTEExportUnicode >> 2) & 0xFFF;
    if (page < GetCodepageCount()) codeTable = CodeTableValues(GetCodepageTable(page, 0));
  }

  UpmWarning(job, params);

  if (params.TTEWriteBitmaps != 0) flags |= TT_WRITER::kBitmaps;
  if (params.TTEHint != 0) flags |= TT_WRITER::kHinted;
  if (params.TTEAutohint != 0) flags |= TT_WRITER::kAutohint;
  if (params.TTEKeep != 0) flags |= TT_WRITER::kKeep;
  if (params.TTEVisual != 0) flags |= TT_WRITER::kVisual;
  if (g_Options->TTIStoreTables != 0) flags |= TT_WRITER::kCustomTables;
  if ((font.ot_data && font.ot_data->featureInfos.Count() > 0) || params.TTENoReorder != 0)
    flags |= TT_WRITER::kNoReorder;
  if (unicode) flags |= TT_WRITER::kUnicode;
  if ((params.TTEExportUnicode & 0x8000) != 0) flags |= TT_WRITER::kCodePageList;

  std::vector<int32_t> glyphList;
  if ((params.TTEExportUnicode & 0x8000) != 0 && (flags & TT_WRITER::kUnicode) != 0 &&
      font.IsUnicodeChartMode() && codeTable != nullptr) {
    flags |= TT_WRITER::kExplicitList;
    glyphList = CodePageGlyphList(font, codeTable);
  }

  // A Multiple Master font goes out as its instance at the current weights.
  std::unique_ptr<FONT> instance;
  FONT* written = &font;
  if (FontMasters(font) > 1) {
    FONT* made = nullptr;
    if (font.MakeInstance(&made, nullptr, 1) == 0 || made == nullptr) {
      Output(
          "ERROR: The instance of the Multiple Master font could not be made; the TrueType "
          "font is not saved.\n");
      return kSaveFailed;
    }
    instance.reset(made);
    written = made;
  }

  if (!ProfileFlag("MapUnencodedGlyphs", 0)) flags |= TT_WRITER::kNoUnencoded;
  if (params.CopyHDMXData != 0) flags |= TT_WRITER::kCopyHdmx;

  int32_t writerError = TT_WRITER::kWritten;
  bool streamFailed = false;
  std::string writerMessage;
  std::vector<std::string> warnings;
  const PROGRESSFUNCTION progress = ui.Function();
  const bool replaced = WriteFileReplacing(job.path, [&](const std::string& temporary) {
    TTF_FILE_BUFFERED stream(temporary.c_str(), kTtfOpenReadWriteCreate, kTtfCreatePermission);
    if (stream.failure != 0) {
      streamFailed = true;
      return false;
    }
    TT_WRITER writer(&stream);
    writer.layout_builder = ExportLayoutTables;
    writer.layout_message = OnFeatureCompilerMessage;
    writerError = writer.WriteFont(written, progress, flags, codeTable,
                                   glyphList.empty() ? nullptr : glyphList.data());
    writerMessage = writer.message;
    warnings = writer.warnings;
    // The writer closes the stream itself; closing again reports nothing new
    // but makes sure no buffered byte is left behind unchecked.
    if (stream.Close() != 0 || stream.failure != 0) streamFailed = true;
    return writerError == TT_WRITER::kWritten && !streamFailed;
  });

  for (const std::string& warning : warnings)
    Output(warning + "\n");
  if (writerError == TT_WRITER::kCancelled) return kSaveDone;
  if (replaced) return kSaveDone;
  std::string report =
      "ERROR: The TrueType font could not be written; " + job.path + " is left as it was.";
  if (writerError == TT_WRITER::kTooManyGlyphs) report += " The font has too many glyphs.";
  if (!writerMessage.empty()) report += " " + writerMessage;
  Output(report + "\n");
  return kSaveFailed;
}

int SaveOpenType(SAVE_JOB& job) {
  FONT& font = job.font;
  REGISTRY_FRAME& frame = RegistryFrame();

  if (font.info.upm != 1000) {
    static constexpr const char* kText =
        "UPM is not 1000, please rescale font using Dimensions page of the Font Info dialog box.";
    if (job.interactive) {
      FRAME_MESSAGE message;
      message.first = kText;
      message.buttons[0] = "Font Info...";
      message.buttons[1] = "Cancel";
      if (frame.MessageBox(message, nullptr) == 0) frame.OpenFontInfo();
    } else {
      Output(std::string(kText) + "\n");
    }
    return kSaveDone;
  }

  const EXPORT_PARAMS params = GenerationParams(font, kTrueTypeParams);
  font.PrepareForGeneration(0x30 | (ProfileFlag("GenerateSpace", 1) ? 0x08 : 0));
  PROGRESS_SCOPE ui(job.interactive, "Exporting Type 1 font", kWorking);
  WAIT_CURSOR_SCOPE wait(job.interactive);
  SCRATCH_FILES scratch(job.folder);

  // The intermediate Type 1 program, under a name no one else holds.
  const std::string program =
      CreateUniqueFile(job.folder, ("." + job.base.substr(0, 100) + "-t1-").c_str());
  if (program.empty()) {
    Output(
        "ERROR: No temporary file could be made in the target's folder. Final .otf font is "
        "not saved.\n");
    return kSaveFailed;
  }
  scratch.Add(program);
  {
    T1ESTREAM stream(program.c_str(), 0);
    if (!stream.good()) {
      Output(
          "ERROR: The intermediate Type 1 font could not be written. Final .otf font is not "
          "saved.\n");
      return kSaveFailed;
    }
    uint16_t t1flags = T1ESTREAM::kStandardEncoding;
    if (g_Options->T1Autohint != 0) t1flags |= T1ESTREAM::kAutohint;
    if (ProfileFlag("UseTrademarkName", 0)) t1flags |= T1ESTREAM::kUseTrademark;
    const int wrote = stream.WriteFont(font, t1flags, nullptr, ui.Function());
    const int closed = stream.Close();
    if (stream.error == T1ESTREAM::kCancelled) return kSaveDone;
    if (wrote == 0 || closed == 0 || stream.error != 0) {
      Output("ERROR: The intermediate Type 1 font could not be written (error " +
             std::to_string(stream.error) + "). Final .otf font is not saved.\n");
      return kSaveFailed;
    }
  }

  // Include files are looked for beside the feature file first, then here;
  // the host keeps a pointer to this text.
  const std::string featuresFolder = ProgramPath("features/");
  struct FREE_EXPORTER {
    void operator()(OTFEXPORTER* host) const { OTFExporterFree(host); }
  };
  std::unique_ptr<OTFEXPORTER, FREE_EXPORTER> host;
  try {
    host.reset(OTFExporterNew(featuresFolder.c_str()));
  } catch (...) {
  }
  if (!host) {
    Output("ERROR: The OpenType builder could not start. Final .otf font is not saved.\n");
    return kSaveFailed;
  }
  ui.SetText("Generating OpenType");

  // The feature text: the layout's features, and the kerning as a kern
  // feature when the layout has none of its own.
  const bool kern = params.TTEWriteKernFeature != 0 && font.CountKerningPairs(0) > 0;
  const bool layout = font.ot_data != nullptr && params.TTEExportOT != 0;
  std::string features;
  if (layout) {
    if (g_Options->OTAddClasses != 0) font.WriteFeatureClasses(features);
    font.ot_data->WriteFeatureText(features, "");
    if (kern && font.ot_data->FindFeatureInfo("kern") < 0)
      WriteKernFeature(&font, features, OnFeatureCompilerMessage, nullptr);
  } else if (kern) {
    WriteKernFeature(&font, features, OnFeatureCompilerMessage, nullptr);
  }

  // The feature file goes in the target's folder, where its includes resolve,
  // under a name reserved beside a unique stem, so that a "<base>.fea" of the
  // user's is never touched.
  std::string featureFile;
  if (layout || kern) {
    const std::string stem =
        CreateUniqueFile(job.folder, ("." + job.base.substr(0, 100) + "-fea-").c_str());
    if (!stem.empty()) {
      scratch.Add(stem);
      if (CreateFileExclusively(stem + ".fea", 0600)) {
        featureFile = stem + ".fea";
        scratch.Add(featureFile);
      }
    }
    bool written = false;
    if (!featureFile.empty()) {
      if (FILE* file = std::fopen(featureFile.c_str(), "wb")) {
        written = std::fwrite(features.data(), 1, features.size(), file) == features.size();
        written = std::fclose(file) == 0 && written;
      }
    }
    if (!written) {
      Output(
          "ERROR: The feature file could not be written beside the target. Final .otf font "
          "is not saved.\n");
      return kSaveFailed;
    }
  }

  // The builder writes the font beside the target through the save routine,
  // which puts it in the target's place only once it is complete.
  bool buildError = false;
  try {
    OTFExporterGenerate(host.get(), 0, OnFeatureCompilerMessage, &font, program.c_str(),
                        job.path.c_str(), featureFile.empty() ? nullptr : featureFile.c_str());
  } catch (...) {
    buildError = true;
  }
  host.reset();

  if (!buildError) return kSaveDone;
  Output(
      "ERROR: There was a problem while compiling OpenType font. Final .otf font is not "
      "saved. Please, check OpenType features definition for errors\n");
  return kSaveFailed;
}

}  // namespace registry_detail
