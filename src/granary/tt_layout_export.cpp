#include "granary/tt_layout_export.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/tt_errors.h"
#include "formats/tt_model.h"
#include "formats/tt_registry.h"
#include "granary/feature_files.h"
#include "granary/kern_feature.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/frame_link.h"
#include "model/ot_data.h"

namespace {

constexpr int kError = 2;

// Our own lines reach the user the way the compiler's do.
void Say(OTC_MESSAGE_FUNCTION message, int level, const std::string& text) {
  message(nullptr, level, text.c_str());
}

struct HOST_FREE {
  void operator()(OTCOMPILER* host) const { OTCompilerFree(host); }
};
using HOST = std::unique_ptr<OTCOMPILER, HOST_FREE>;

// Compiles `text` for the font through a layout host of its own, by way of a
// default feature file made for this compile alone. False when the file
// could not be made, the host could not be had, or the compile failed; what
// went wrong has been said through `message` by then (the compiler's own
// messages included). The host is freed and the file removed on every path.
bool CompileFeatureText(const std::string& text, FONT* font, OTC_MESSAGE_FUNCTION message,
                        OTC_COMPILE_RESULT* result) {
  try {
    DEFAULT_FEATURE_FILE file;
    std::string reason;
    if (!file.Create(text, &reason)) {
      Say(message, kError, "The default feature file could not be made: " + reason);
      return false;
    }
    // The host keeps the folder's text, not a copy: it lives as long as the host.
    const std::string include_folder = FeatureIncludeFolder();
    HOST host(OTCompilerNew(include_folder.c_str(), message, nullptr));
    if (!host) {
      Say(message, kError, "The feature compiler could not be started: out of memory");
      return false;
    }
    // A fatal compiler error leaves by the thrown 1 after the compiler has
    // said why; the tables of a compile that did not end normally are dropped.
    if (OTCompilerCompile(host.get(), nullptr, font, file.Path().c_str(), result) != 1) {
      *result = {};
      return false;
    }
    return true;
  } catch (int) {
    *result = {};
    return false;
  } catch (const std::bad_alloc&) {
    *result = {};
    Say(message, kError, "The feature compiler ran out of memory");
    return false;
  }
}

// `bytes` as the raw table of registry `index` (GDEF, GPOS, GSUB or mort),
// replacing one the font already held there. A table that cannot be added
// leaves its error in the font, as the writer's own tables do.
void PutRawTable(TTF* ttf, int index, std::vector<uint8_t> bytes) {
  ttf->RemoveTable(index);
  std::unique_ptr<TTF_TABLE> table(new (std::nothrow)
                                       TTF_TABLE(GetTagInfo(index)->tag, ttf, 0, 0, 0));
  if (!table) {
    ttf->error = kTtErrorNoMemory;
    return;
  }
  table->length = uint32_t(bytes.size());
  table->raw = std::move(bytes);
  table->loaded = 1;
  table->state = TTObject::kBuilt;
  const int32_t before = ttf->ChildCount();
  const int32_t position = ttf->AddChild(table.get());
  if (position == before) return;
  table.release();
  ttf->tableIndex[index] = position;
}

// The VOLT project text of the tables that came back, kept as the font's
// TSIV table (one record, whatever an earlier export left).
void StoreVoltText(FONT* font, const OTC_COMPILE_RESULT& compiled) {
  OT_DATA read;
  if (!compiled.gpos.empty())
    read.ReadTable(compiled.gpos.data(), uint32_t(compiled.gpos.size()), 1, font);
  if (!compiled.gsub.empty())
    read.ReadTable(compiled.gsub.data(), uint32_t(compiled.gsub.size()), 2, font);
  std::string text;
  text.reserve(4096);
  read.WriteVoltText(text, font);
  constexpr int32_t tag = int32_t(MakeSfntTag("TSIV"));
  std::erase_if(font->truetypetables, [](const TT_CUSTOM_TABLE& t) { return t.tag == tag; });
  font->truetypetables.push_back({tag, std::vector<uint8_t>(text.begin(), text.end())});
}

// The mort table of the layout's MORT feature into `mort` (empty when there
// is none or it makes no substitution). False when the compile failed, said
// through `message`.
bool CompileMort(OT_DATA* data, FONT* font, OTC_MESSAGE_FUNCTION message,
                 std::vector<uint8_t>* mort) {
  mort->clear();
  const int32_t index = data->FindFeatureInfo("MORT");
  if (index < 0) return true;
  try {
    std::string text;
    data->WriteFeatureBlock(text, index);
    OTC_COMPILE_RESULT compiled;
    if (!CompileFeatureText(text, font, message, &compiled)) {
      Say(message, kError, "The mort table was not exported");
      return false;
    }
    if (compiled.gsub.empty()) return true;
    OT_DATA read;
    read.ReadTable(compiled.gsub.data(), uint32_t(compiled.gsub.size()), 2, font);
    *mort = read.BuildMort();
    return true;
  } catch (const std::bad_alloc&) {
    mort->clear();
    Say(message, kError, "The mort table was not exported: out of memory");
    return false;
  }
}

}  // namespace

int OnCompilerMessage(void* user, int level, const char* text) {
  (void)user;
  // Compiler texts can be longer than a line buffer would hold: they are
  // passed whole.
  std::string line = OTCLevelPrefix(level);
  if (text) line += text;
  line += '\n';
  return int(SendFrameMessage(WMX_OUTPUTTEXT, 0, reinterpret_cast<intptr_t>(line.c_str())));
}

std::vector<uint8_t> BuildMortFromFeature(OT_DATA* data, FONT* font, OTC_MESSAGE_FUNCTION message) {
  if (!data || !font) return {};
  std::vector<uint8_t> mort;
  CompileMort(data, font, message ? message : OnCompilerMessage, &mort);
  return mort;
}

bool ExportLayoutTables(FONT* font, TTF* ttf, const EXPORT_PARAMS& params,
                        OTC_MESSAGE_FUNCTION message) {
  if (!font || !ttf || !font->ot_data || !params.TTEExportOT) return true;
  OT_DATA* data = font->ot_data.get();
  if (data->featureInfos.Count() == 0) return true;
  if (!message) message = OnCompilerMessage;

  const int32_t mortIndex = data->FindFeatureInfo("MORT");
  std::vector<uint8_t> mort;
  if (!CompileMort(data, font, message, &mort)) return false;
  if (!mort.empty()) PutRawTable(ttf, kTableMort, std::move(mort));

  const bool kernWanted = data->FindFeatureInfo("kern") < 0 && font->CountKerningPairs(0) > 0 &&
                          params.TTEWriteKernFeature != 0;

  if (params.OTWriteGDEF) {
    if (std::vector<uint8_t> gdef = BuildGDEF(font, kGdefGlyphClasses | kGdefLigatureCarets);
        !gdef.empty())
      PutRawTable(ttf, kTableGDEF, std::move(gdef));
  }

  OTC_COMPILE_RESULT compiled;
  bool compiledWell = false;
  try {
    // The kerning may give no rule at all (names the feature file cannot
    // hold, masters that blend to 0): a MORT description with nothing
    // beside it then has nothing more to compile.
    std::string kern;
    if (kernWanted) WriteKernFeature(font, kern, message, nullptr);
    if (mortIndex >= 0 && data->featureInfos.Count() <= 1 && kern.empty()) return true;
    // The feature text ends every part's last line, so the kern feature
    // starts on a line of its own.
    std::string text;
    data->WriteFeatureText(text, "MORT");
    text += kern;
    compiledWell = CompileFeatureText(text, font, message, &compiled);
  } catch (const std::bad_alloc&) {
    Say(message, kError, "The feature text could not be written: out of memory");
  }
  if (!compiledWell) {
    Say(message, kError, "OpenType layout tables were not exported");
    return false;
  }
  const bool any = !compiled.gsub.empty() || !compiled.gpos.empty();
  if (params.TTEExportVOLT && any) {
    try {
      StoreVoltText(font, compiled);
    } catch (const std::bad_alloc&) {
      Say(message, kError, "The VOLT data was not exported: out of memory");
      return false;
    }
  }
  if (!compiled.gsub.empty()) PutRawTable(ttf, kTableGSUB, std::move(compiled.gsub));
  if (!compiled.gpos.empty()) PutRawTable(ttf, kTableGPOS, std::move(compiled.gpos));
  return true;
}
