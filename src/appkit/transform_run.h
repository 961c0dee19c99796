// Running a transformation program (g_TransformProgram) from the
// "Transformation" program dialog: over glyphs of the current font, over
// every open font, or over a list of font files, each opened privately,
// transformed, renamed when asked and written into a destination folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FONT;
namespace ui {
class Window;
}

// The batch over font files: the files in list order, the folder the
// outputs go to, the suffixes given to font names and file names, and the
// output format (kTransformFormat...). They last for the program's run.
extern std::vector<std::string> g_TransformFontList;
extern std::string g_TransformDestination;
extern int32_t g_TransformAppendNameSuffix;
extern std::string g_TransformNameSuffix;
extern int32_t g_TransformAppendFileSuffix;
extern std::string g_TransformFileSuffix;
extern int32_t g_TransformFormat;

// The output formats of the batch, in the order of the fonts list's choice.
enum : int32_t {
  kTransformFormatSource = 0,
  kTransformFormatPfb = 1,
  kTransformFormatTtf = 2,
  kTransformFormatVfb = 3,
  kTransformFormatPfa = 4,
  kTransformFormatOtf = 5,
};

// The ranges, in the order of the dialog's range list.
enum : int32_t {
  kTransformCurrentGlyph = 0,
  kTransformSelectedCells = 1,
  kTransformWholeFont = 2,
  kTransformGlyphList = 3,
  kTransformNotInGlyphList = 4,
  kTransformOpenFonts = 5,
  kTransformFontFiles = 6,
};

// One run, as the dialog hands it over.
struct TRANSFORM_RUN {
  int32_t range = kTransformCurrentGlyph;
  FONT* font = nullptr;  // the current font; null when none is open
  int32_t currentCell = -1;
  int32_t firstCell = -1;
  int32_t lastCell = -1;
  // Bit c of word c / 32 set when cell c is selected; empty: every cell of
  // the range counts.
  std::vector<uint32_t> selection;
  // The glyph list as glyph indexes of the font (ranges 3 and 4).
  std::vector<int32_t> glyphList;
  // The master list's index: 0 every master, k master k - 1.
  int32_t masterChoice = 0;
  // The dialog: the question and the progress belong to it.
  ui::Window* owner = nullptr;
};

// What the dialog does once the run returns.
enum class TRANSFORM_RUN_END { kEndDialog, kStayOpen };

// Runs g_TransformProgram over the run's range (the question first, then the
// progress). The caller has read the open panel back into its action.
TRANSFORM_RUN_END RunTransformProgram(const TRANSFORM_RUN& run);

// The batch's output path of a source file: the destination folder, the
// source's file name, the file suffix when asked, and the format's extension
// (the source's own for kTransformFormatSource).
std::string TransformOutputPath(const std::string& source, const std::string& destination,
                                bool appendFileSuffix, const std::string& fileSuffix,
                                int32_t format);

// Gives the font of a batch new names: the family name with suffix, and the
// font, full, style and menu names built from it.
void RenameTransformedFont(FONT* font, const std::string& suffix);
