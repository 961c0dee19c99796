// The working context of a glyph's visual TrueType hinting program: the glyph
// and font it is bound to, the glyph's outline points in 26.6 fixed point
// (1/64 unit: font units before scaling, pixels after), the font's alignment
// zones and stems, all scaled to one pixel size, and the problems found in the
// program. The commands (tth_commands.h) move the points of `outline`; every
// distance they measure is measured on `base_outline`.
//
// Stored programs come from files, the clipboard and scripts, so their point
// and zone indexes are not trusted: CheckCommand tells whether a command's
// indexes lie inside the bound outline and zones, and ExecuteCommand runs only
// commands that pass, recording a problem for the others. The lists never grow
// because a command named an index past them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/points.h"
#include "model/tth_program.h"

class FONT;
class GLYPH;
class IMAGE;
struct MASTERINFO;

// Saturating conversions for coordinates and products that can leave the
// 32-bit range (large sizes, large shifts from stored programs).
int32_t SaturateToInt32(int64_t v);
// NaN gives 0; values beyond the range give its ends.
int32_t SaturateToInt32(double v);

// The five rounding states on a 26.6 value; each rounds the magnitude and
// gives the result the sign of v. Results saturate to 32 bits.
int32_t RoundGrid26(int32_t v);        // nearest pixel, halves away from zero
int32_t RoundHalfGrid26(int32_t v);    // middle of the pixel
int32_t RoundDoubleGrid26(int32_t v);  // nearest half pixel
int32_t RoundDown26(int32_t v);        // towards zero
int32_t RoundUp26(int32_t v);          // away from zero

// A point of the hinting outline.
struct TTH_POINT {
  static constexpr int16_t kOnCurve = 1;
  static constexpr int16_t kOffCurve = 2;
  static constexpr int16_t kContourStart = 0x10;  // with kOnCurve: 17
  static constexpr int16_t kTouchedX = 1;
  static constexpr int16_t kTouchedY = 2;

  int32_t x = 0;  // 26.6
  int32_t y = 0;
  int16_t mode = kOnCurve;
  int16_t state = 0;

  // x and y from whole units times 64; state set, mode kept.
  void SetFromUnits(const IPOINT& p, int16_t newState);
  // x and y copied (already 26.6); state set, mode kept.
  void Set(const IPOINT& p, int16_t newState);
  // Each coordinate to the nearest whole unit, halves down.
  IPOINT ToPixels() const;
  DPOINT ToDouble() const;
  IPOINT GetXY() const { return IPOINT{x, y}; }
  // Each coordinate c becomes ceil(c * ppm / upm - 0.5), saturated; nothing
  // for upm 0.
  void Scale(int32_t upm, int32_t ppm);
  // x (y) becomes the other point's plus delta, saturated.
  void SetXFrom(const TTH_POINT& other, int32_t delta);
  void SetYFrom(const TTH_POINT& other, int32_t delta);

  void RoundGridX() { x = RoundGrid26(x); }
  void RoundGridY() { y = RoundGrid26(y); }
  void RoundHalfGridX() { x = RoundHalfGrid26(x); }
  void RoundHalfGridY() { y = RoundHalfGrid26(y); }
  void RoundDoubleGridX() { x = RoundDoubleGrid26(x); }
  void RoundDoubleGridY() { y = RoundDoubleGrid26(y); }
  void RoundDownX() { x = RoundDown26(x); }
  void RoundDownY() { y = RoundDown26(y); }
  void RoundUpX() { x = RoundUp26(x); }
  void RoundUpY() { y = RoundUp26(y); }

  // Interpolation of this point (its own coordinate holds its base position
  // on entry) between the references A and B, whose base coordinates are a
  // and b. InterpolateX extrapolates beyond them; InterpolateInsideX moves a
  // point outside them with the reference on its side. Results saturate.
  void InterpolateX(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b);
  void InterpolateY(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b);
  void InterpolateInsideX(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b);
  void InterpolateInsideY(const TTH_POINT& A, const TTH_POINT& B, int32_t a, int32_t b);
};

// An alignment zone: for a top zone the position is its lower (flat) edge and
// it reaches width above; for a bottom zone the position is its upper (flat)
// edge and it reaches width below. In font units in the base lists; scaled,
// the position is 26.6 on the pixel grid and the width whole pixels. 32-bit,
// since a scaled position at a large size does not fit 16 bits.
struct TTH_ZONE {
  int32_t position = 0;
  int32_t width = 0;
  bool operator==(const TTH_ZONE&) const = default;
};

// The alignment zones of a master's values, appended to the lists: the
// first BlueValues pair is the baseline zone (a bottom zone), the further
// pairs top zones, every OtherBlues pair a bottom zone. The counts are counts
// of values; one past its array (from a damaged file) is held to it, and an
// odd last value has no partner.
void ReadMasterZones(const MASTERINFO& master, int32_t blueCount, int32_t otherCount,
                     std::vector<TTH_ZONE>* bottoms, std::vector<TTH_ZONE>* tops);

// A problem of a program: the message id, the command's index and 1 when it
// belongs to the commands along x.
struct TTH_PROBLEM {
  int32_t id = 0;
  int32_t command = 0;
  int32_t horizontal = 0;
  bool operator==(const TTH_PROBLEM&) const = default;
};

class TTH_INTERPRETER : public TTH_BASIC_INTERPRETER {
 public:
  // Problem: the command names a point or a zone the glyph or the font does
  // not have; it is neither run nor compiled. (A stem the font lacks is not
  // a problem: the link rounds to whole pixels.)
  static constexpr int32_t kProblemBadIndex = 57650;
  static constexpr const char* kProblemBadIndexText =
      "This command refers to a point or an alignment zone that this glyph or font does not "
      "have, so it is not applied";
  // The size before the first SetPPM.
  static constexpr int32_t kDefaultPPM = 48;

  std::vector<TTH_POINT> outline;       // moved by the commands
  std::vector<TTH_POINT> base_outline;  // before any command ran
  std::vector<TTH_ZONE> top_zones;
  std::vector<TTH_ZONE> bottom_zones;
  std::vector<TTH_ZONE> base_top_zones;  // font units
  std::vector<TTH_ZONE> base_bottom_zones;
  std::vector<int32_t> hstems;       // whole pixels; horizontal stems, measured along y
  std::vector<int32_t> vstems;       // vertical stems, measured along x
  std::vector<int32_t> base_hstems;  // font units
  std::vector<int32_t> base_vstems;
  GLYPH* glyph = nullptr;  // not owned
  FONT* font = nullptr;    // not owned
  std::vector<TTH_PROBLEM> problems;
  int32_t upm = 1000;
  int32_t ppm = kDefaultPPM;
  // Factor from the font's units to the units the bound glyphs are in, for
  // glyphs scaled to another em (the TrueType export with the font's own
  // TrueType units per em). SetFont applies it to upm, the zones and the
  // stems, so every SetPPM sees them in the glyph's units. 1 by default.
  double unit_scale = 1.0;

  TTH_INTERPRETER();
  TTH_INTERPRETER(GLYPH* g, FONT* f);
  ~TTH_INTERPRETER() override;

  // The command class of the code with its code and parameter count set;
  // null for a code without a class.
  std::unique_ptr<TTH_COMMAND> CreateCommand(int32_t code) override;

  // ---- binding and scaling (tth_interpreter.cpp) ----
  void Init(GLYPH* g, FONT* f);
  // Binds the font: upm, zones and stems from it, times unit_scale (upm
  // 1000 and the lists kept for null).
  void SetFont(FONT* f);
  void SetGlyph(GLYPH* g);
  // base_outline and outline from the glyph in 26.6 font units: one point
  // per node, then the origin and the advance-width points. A glyph with
  // components is decomposed on a copy through the font's glyphs; with no
  // font bound only its own nodes are loaded.
  void InitOutline();
  // 0 takes 1; a negative size keeps the current one. Reloads outline, zones
  // and stems and scales them (nothing more for upm 0).
  void SetPPM(int32_t size);
  // Set stem to -1 when a stem of 0 or more does not fit the distance (in
  // 26.6 font units): more than twice its width, less than half, or zero. A
  // stem past the base lists is left alone.
  void CheckVStemDistance(int32_t& stem, int32_t distance) const;
  void CheckHStemDistance(int32_t& stem, int32_t distance) const;

  // ---- point access that never grows a list ----
  bool HasPoint(int32_t i) const { return i >= 0 && size_t(i) < outline.size(); }
  // The point of outline (base_outline); an index outside gives a scratch
  // point at (0, 0), mode 0, state 0, reset on every call, whose changes go
  // nowhere.
  TTH_POINT& Point(int32_t i);
  const TTH_POINT& BasePoint(int32_t i);
  // A zone of the scaled lists; position 0, width 0 outside them.
  TTH_ZONE TopZone(int32_t i) const;
  TTH_ZONE BottomZone(int32_t i) const;

  // ---- interpolation (tth_interpolate.cpp) ----
  void GetContourRange(int32_t point, int32_t* first, int32_t* last) const;
  void InterpolateRangeX(int32_t first, int32_t last, int32_t reference1, int32_t reference2);
  void InterpolateRangeY(int32_t first, int32_t last, int32_t reference1, int32_t reference2);
  // Moves every point no command touched along the axis, contour by contour,
  // between the touched points around it.
  void InterpolateUntouchedX();
  void InterpolateUntouchedY();
  // Bounds of every point but the last two (the origin and advance points);
  // the empty start values for two points or fewer.
  static IRECT GetOutlineBounds(const std::vector<TTH_POINT>& points);

  // ---- index checks and execution (tth_commands.cpp) ----
  // 1 when every point, zone and stem index of the command can be used with
  // the bound outline and zones (a stem past the stem lists is usable: it
  // acts as a missing stem), else 0.
  int CheckCommand(const TTH_COMMAND& command) const;
  // Runs command `index` of the program when it passes CheckCommand; else
  // appends a kProblemBadIndex problem and runs nothing. 1 when it ran.
  int ExecuteCommand(int32_t index);

  // ---- the program as a whole (tth_program_ops.cpp) ----
  // Problems of the program test (message ids).
  static constexpr int32_t kProblemAlignedElsewhere = 57645;
  static constexpr int32_t kProblemBaseNotPositioned = 57646;
  static constexpr int32_t kProblemDoubleLinkPositioned = 57647;
  static constexpr int32_t kProblemLoop = 57648;
  static constexpr int32_t kProblemLinkedPositioned = 57649;
  // The text of a problem id, null for an unknown one.
  static const char* ProblemText(int32_t id);

  // Empties problems, sorts when asked, scales to size (the current one when
  // negative), runs the commands before the final deltas, interpolates the
  // untouched points along x then y, and runs the final deltas. Commands
  // that fail the index check are recorded as problems and skipped.
  void RunProgram(int32_t size, int32_t sort);
  // Running order: the rank sort, then the dependency passes along x and y;
  // loops become problems. Commands whose points lie outside the outline
  // follow the sorted ones of their block, in rank order. A program in
  // running order sorts to itself.
  void SortProgram();
  // Appends the contradiction problems; nonzero when problems is not empty.
  int TestProgram();
  void RemoveCommands(int32_t horizontal);
  void ResetFinalDeltas(int32_t horizontal);
  void ResetAllDeltas(int32_t horizontal);
  int32_t FindMover(int32_t horizontal, int32_t skip, int32_t point) const;
  int32_t FindAlign(int32_t horizontal, int32_t point) const;
  int32_t ZoneAt(int32_t y) const;
  int32_t NearestStem(int32_t vertical, double dx, double dy) const;
  int32_t StemForPoints(int32_t vertical, int32_t a, int32_t b) const;
  int MovesExtraPoints() const;
  int HasVerticalCommands() const;

  // ---- the autohinter (tth_autohint.cpp) ----
  // Replaces the program by one built from the glyph's Type 1 hints and
  // links, steered by the hinting options word (tth_autohint_options.h). The
  // program is left untouched when no font is bound, or the glyph has no
  // hints, no nodes, or components; otherwise binds g when it is not the
  // bound glyph. Leaves the interpreter at the size it had. The program is
  // not sorted, except that the triple-stem step runs it sorted.
  void BuildFromLinks(GLYPH* g, uint32_t options);

  // ---- adapting a program to another font (tth_adapt.cpp) ----
  // On an interpreter bound to the target font only: re-targets the stored
  // program of `g` (a glyph now of the target font) from `sourceFont`'s
  // zones and stems to the target's, extending the target's zone and stem
  // lists and records where it lacks one, writes the target's alignment
  // values back and stores the program in the glyph. A command naming a zone
  // or stem past the source's lists is left as it is and recorded in
  // problems (emptied first) as kProblemBadIndex with its index in the
  // program as stored.
  void AdaptProgram(FONT* sourceFont, GLYPH* g);
  // This interpreter's base zone a against other's base zone b, both in the
  // combined numbering (bottom zones first): 0 different, 1 the same zone,
  // 2 same position and this one wider, 3 overlapping (or same position and
  // this one no wider).
  int CompareZone(const TTH_INTERPRETER& other, int32_t a, int32_t b) const;
  // 1 when base stem a here and base stem b there have the same width and
  // the first four pixel sizes of their fonts' stem records agree.
  int CompareHStem(const TTH_INTERPRETER& other, int32_t a, int32_t b) const;
  int CompareVStem(const TTH_INTERPRETER& other, int32_t a, int32_t b) const;

  // ---- deltas, saving, rendering (tth_deltas.cpp, tth_render.cpp) ----
  int32_t FindDelta(int32_t code, int32_t point, int32_t firstPPM, int32_t lastPPM) const;
  int32_t FindDeltaCovering(int32_t code, int32_t point, int32_t shift, int32_t first, int32_t last,
                            int32_t slack) const;
  // Deltas in their shortest form: ranges held to 1..kMaxDeltaPPM and split
  // per size, shifts of one size merged, neighbours of one shift joined, a
  // zero shift or a backwards range dropped. Other commands keep their slots.
  void NormalizeDeltas();
  static constexpr int32_t kMaxDeltaPPM = 255;
  // Normalises, sorts and stores the program in the glyph; an unchanged
  // program leaves the glyph (and its compiled TrueType data) alone.
  void SaveProgram(GLYPH* target);
  // The hinted outline as a 1-bit image (a set bit is ink), its pixel-aligned
  // bounds in 26.6, and the origin's x and the advance in pixels. An image
  // too large to make stays empty.
  void RenderBitmap(IMAGE* image, IRECT* box, int16_t advance[2]) const;

  // ---- the hinting text file (tth_text_file.cpp) ----
  // 0, or -1 when the file cannot be written (an old file is then intact).
  int SaveToTextFile(const char* path) const;
  // 0; -1 the file cannot be opened; -2 an unknown mnemonic; -3 a mnemonic
  // without a command class; -4 a number that does not parse, a file that
  // ends early, a count past its limit or a word over 255 characters.
  int LoadFromTextFile(const char* path);
  static constexpr int32_t kMaxTextItems = 65535;  // points, commands
  static constexpr int32_t kMaxTextZonesOrStems = 4096;

 private:
  TTH_POINT scratch_;
  TTH_POINT base_scratch_;
};
