// The rules behind the metrics window's metrics-file commands, kept apart
// from the dialogs so that they can be checked without a window: what the
// import dialogs' choices ask of the font, the texts the commands show, the
// paths they use, the fingerprint of a quick-save file and the automatic
// kerning of the pairs an import marked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editors/auto_metrics.h"

class FONT;
struct METRICSCOMPARISON;

namespace metrics_files {

// The value an import gives the pairs that the automatic kerning pass is
// to compute.
constexpr int16_t kKerningMarker = 0x7FFF;

// The import flags of the Import Metrics File dialog's three choices (the
// metrics, kerning and other-data lists by item index); an index outside a
// list adds nothing.
uint16_t AfmImportFlags(int metricsChoice, int kerningChoice, int otherChoice);
// The same for the Multiple Master import dialog, whose lists are shorter.
uint16_t MmmImportFlags(int metricsChoice, int kerningChoice, int otherChoice);
// The import flags turned into the flags of FONT::ReadMMM: widths, kerning
// and the font-level names and values.
int MmmReadFlags(uint16_t importFlags);
// The allowed width difference in percent as the fraction ApplyMetrics
// takes; anything above 100 % is 100 %.
double AllowedDifference(uint32_t percent);

// The results text of the Import Metrics File dialog for the file at path.
std::string ImportStatisticsText(const std::string& path, const METRICSCOMPARISON& stats);
// "It happened ... ago." for a snapshot made that many seconds ago (a clock
// that went back counts as 0).
std::string QuickSaveAgeText(int64_t seconds);

// The INF file written beside an AFM file: the path with its extension
// replaced by ".inf", or with ".inf" appended when the file name has no
// extension (a dot in a folder name is no extension).
std::string InfPath(const std::string& path);

// The folder of the quick-save snapshot, with its trailing '/': the
// program folder when it can be written, else the user's data folder (made
// when missing). Empty when neither can be used.
std::string QuickSaveFolder();
// "~SAVE.AFM" or "~SAVE.MMM" (several masters); with previous, the
// "~~SAVE" file that keeps the state from before a Quick Open.
std::string QuickSaveFileName(bool multipleMasters, bool previous);
// The snapshot file in the quick-save folder; empty without a folder.
std::string QuickSavePath(bool multipleMasters, bool previous);
// Whether path names the single-master snapshot file in the quick-save
// folder, without regard to case.
bool IsQuickSaveFile(const std::string& path);

// A fingerprint of a file's bytes, so that a window can tell whether a file
// still holds what it wrote; empty when the file cannot be read.
std::string FileDigest(const std::string& path);

// The kerning parameters of the pass after an import: a tenth of the
// average capital width of the master as the space, no keep rule, no
// positive values, nothing under 10.
AUTOKERNPARAMS ImportAutoKernParams(FONT* font, int32_t master);
// Computes every pair of the master that holds the marker, glyph by glyph;
// step(i) is asked before glyph i and answers true to stop. Pairs left
// holding the marker (stopped, or not computable) become 0, and go when no
// master keeps a value. True when the pass ran to its end.
bool AutoKernMarkedPairs(FONT* font, int32_t master, const AUTOKERNPARAMS& params,
                         const std::function<bool(int32_t)>& step);
// The marker turned into 0 in every pair of the master (the pair removed
// when no master keeps a value); the number of pairs changed.
int32_t ClearKerningMarkers(FONT* font, int32_t master);

}  // namespace metrics_files
