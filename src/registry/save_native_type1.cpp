// SaveFontAs for the native file and for Type 1 programs (PFB, PFA, one
// master or all masters), and the Type 1 writer's export terminal. Both
// formats are written into a temporary file beside the target that takes the
// target's place only when the writer finished cleanly, so a failed or
// cancelled save leaves the user's file as it was.
#include <string>

#include "formats/t1_writer.h"
#include "formats/vfb.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/program_options.h"
#include "model/strings.h"
#include "model/textfiles.h"
#include "registry/font_paths.h"
#include "registry/font_registry.h"
#include "registry/registry_frame.h"
#include "registry/registry_internal.h"

uint16_t CharsetOfEncodingChoice(const FRAME_ENCODING_CHOICE& answer, uint16_t current) {
  constexpr uint16_t kFontSpecific = 200;
  constexpr uint16_t kSymbol = 2;
  switch (answer.choice) {
    case 0:
      return kFontSpecific;
    case 1:
      return kSymbol;
    case 2:
      if (answer.codepage >= 0 && answer.codepage < GetWindowsCharsetCount()) {
        const int id = GetWindowsCharsetId(answer.codepage);
        if (id >= 0) return static_cast<uint16_t>(id);
      }
      return current;
    default:  // 3: the font keeps its own
      return current;
  }
}

namespace registry_detail {

namespace {

// The native writer's mode, as every native save uses it.
constexpr int kNativeWriteMode = 2;

// The font's Windows character set comes back however the save ends.
class CharsetScope {
 public:
  explicit CharsetScope(FONT& font) : font_(font), saved_(font.info.ms_charset) {}
  ~CharsetScope() { font_.info.ms_charset = saved_; }
  CharsetScope(const CharsetScope&) = delete;
  CharsetScope& operator=(const CharsetScope&) = delete;

 private:
  FONT& font_;
  uint16_t saved_;
};

// The terminal shows lines: each carriage return gets a line feed after it.
std::string WithLineFeeds(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    out += *p;
    if (*p == '\r') out += '\n';
  }
  return out;
}

// Undoes WithLineFeeds: a line feed after a carriage return goes; any other
// byte, a line feed of the font's own strings included, stays.
std::string WithoutLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\n' || i == 0 || text[i - 1] != '\r') out += text[i];
  return out;
}

// Metrics writers give 0 for a written file and -1 when nothing was asked of
// them; anything else is a file that could not be written.
bool MetricsFailed(int result) {
  return result != 0 && result != -1;
}

}  // namespace

int SaveNative(SAVE_JOB& job) {
  WAIT_CURSOR_SCOPE wait(job.interactive);
  const int32_t slot = RegistryFrame().FontWindowEncodingSlot(job.index);
  const bool written = WriteFileReplacing(job.path, [&](const std::string& temporary) {
    SAVESTREAM out(temporary.c_str(), kNativeWriteMode);
    out.encoding_slot = slot;
    // WriteFont closes the file itself and counts a failed flush or close as
    // a failure; a refused font (too many slots) writes nothing.
    const int result = out.WriteFont(&job.font, nullptr);
    return result == 1 && out.error == 0;
  });
  if (!written) return kSaveFailed;
  SetString(&job.font.file_name, AbsoluteFontPath(job.path).c_str());
  job.font.modified = 0;
  job.registry.OnFontSaved(job.index);
  return kSaveDone;
}

int SaveType1(SAVE_JOB& job, int pfa) {
  FONT& font = job.font;
  const EXPORT_PARAMS params = GenerationParams(font, kType1Params);
  CharsetScope charset(font);

  int prepare = FONT::kPrepareWidthStats | FONT::kPrepareFontBBox;
  if (ProfileFlag("GenerateSpace", 1)) prepare |= FONT::kPrepareSpace;
  font.PrepareForGeneration(prepare);

  PROGRESS_SCOPE progress(job.interactive, "Exporting Type 1 font", "Working...");
  WAIT_CURSOR_SCOPE wait(job.interactive);

  int choice = params.T1Encoding & T1ESTREAM::kEncodingChoice;
  if (font.chart_mode == FONT::kNamesMode && choice == 3) choice = 2;

  const bool standardId = font.encoding_id == 1 || font.encoding_id == 2 || font.encoding_id == 8;
  if (job.interactive && choice != 1 && !standardId && font.info.ms_charset == 0) {
    FRAME_ENCODING_CHOICE answer;
    if (RegistryFrame().AskEncodingExport(&answer) == 0) return kSaveDone;
    font.info.ms_charset = CharsetOfEncodingChoice(answer, font.info.ms_charset);
  }

  uint16_t flags = static_cast<uint16_t>(choice);
  if (g_Options != nullptr && g_Options->T1Autohint != 0) flags |= T1ESTREAM::kAutohint;
  if (ProfileFlag("UseTrademarkName", 0)) flags |= T1ESTREAM::kUseTrademark;

  const bool terminal = job.interactive && params.T1Terminal != 0;
  const PROGRESSFUNCTION poll = progress.Function();
  uint16_t error = 0;
  const bool written = WriteFileReplacing(job.path, [&](const std::string& temporary) {
    T1ESTREAM out(temporary.c_str(), pfa);
    if (!out.good()) {
      error = out.error != 0 ? out.error : T1ESTREAM::kStreamFailed;
      return false;
    }
    if (terminal) out.terminal = OnT1ExportTerminal;
    const int result = job.multipleMaster != 0 ? out.WriteMMFont(font, flags, poll)
                                               : out.WriteFont(font, flags, nullptr, poll);
    const int closed = out.Close();
    error = out.error;
    if (error == 0 && closed == 0) error = T1ESTREAM::kStreamFailed;
    return result == 1 && error == 0;
  });

  if (error == T1ESTREAM::kCancelled) return kSaveDone;
  if (!written) {
    if (error == T1ESTREAM::kTooManyGlyphs)
      RegistryFrame().OutputText(
          "The font has 5000 glyphs or more once prepared for generation; a Type 1 font "
          "cannot hold them, and " +
          job.path + " was not written.\n");
    return kSaveFailed;
  }

  int metricsFlags = flags;
  if (params.T1PFM != 0) metricsFlags |= FONT::kSavePfm;
  if (params.T1AFM != 0) metricsFlags |= FONT::kSaveAfm;
  if (job.multipleMaster == 0) metricsFlags |= FONT::kSaveNoMmm;
  if (MetricsFailed(font.SaveMetrics(job.path.c_str(), metricsFlags, -1)))
    RegistryFrame().OutputText("The metrics files beside " + job.path +
                               " could not all be written.\n");
  return kSaveDone;
}

int OnT1ExportTerminal(T1EXPORTTEXTS& texts) {
  FRAME_TERMINAL_TEXTS shown;
  shown.public_text = WithLineFeeds(texts.publicText);
  shown.private_text = WithLineFeeds(texts.privateText);
  shown.edited_public = shown.public_text;
  shown.edited_private = shown.private_text;
  if (RegistryFrame().ShowExportTerminal(&shown) == 0) return -1;
  texts.editedPublic = WithoutLineFeeds(shown.edited_public);
  texts.editedPrivate = WithoutLineFeeds(shown.edited_private);
  return 0;
}

}  // namespace registry_detail
