// The Euro sign Knotwork adds to a name-keyed font that lacks one: a
// parametric drawing (kw_euro_shape.cpp) and its addition to the font being
// recoded (kw_euro.cpp).
#pragma once

#include <cstdint>

// --- The parametric Euro (kw_euro_shape.cpp) --------------------------------
// The drawing uses no font data: the euro sign's geometric construction, a
// ring cut open on the right crossed on its left by two parallel bars, drawn
// as one overlap-free outline of cubic curves whose outer contour runs
// counterclockwise. The ring's opening joins its counter to the outside, so
// the outline is a single contour. y runs from -12 to 684 (the 696 units the
// addition scales to the zero's height); x is in font units and is not
// scaled.

inline constexpr int kEuroSerif = 0;
inline constexpr int kEuroSans = 1;

inline constexpr double kEuroBottom = -12.0;
inline constexpr double kEuroTop = 684.0;

struct KW_EURO_POINT {
  double x;
  double y;
};

// One path operation. A move starts a contour; a contour is closed by an
// implicit line from its last point back to its move.
inline constexpr uint8_t kEuroMove = 0;   // p[0]
inline constexpr uint8_t kEuroLine = 1;   // p[0]
inline constexpr uint8_t kEuroCurve = 2;  // p[0], p[1] control points, p[2] end
struct KW_EURO_OP {
  uint8_t kind;
  KW_EURO_POINT p[3];
};

// A stem by its two edges, low < high (y for horizontal stems, x for vertical).
struct KW_EURO_STEM {
  double low;
  double high;
};

struct KW_EURO_OUTLINE {
  static constexpr int kMaxOps = 96;
  static constexpr int kMaxStems = 8;
  KW_EURO_OP ops[kMaxOps];
  int op_count;
  // From the bottom up: the ring's bottom stroke, the lower bar, the upper
  // bar, the ring's top stroke. Every edge is the y of a flat line of the
  // outline or of a curve's end whose tangent is flat there.
  KW_EURO_STEM hstems[kMaxStems];
  int hstem_count;
  // The ring's left stroke: its edges are the x of the ring's leftmost points
  // outside and inside, where the tangents are vertical.
  KW_EURO_STEM vstems[kMaxStems];
  int vstem_count;
  double advance;  // the width asked for
};

// Draws the Euro of a design (kEuroSerif or kEuroSans; any other value draws
// the serif) for a stem weight and a width (the zero's advance). The weight
// is held to the range in which the counter and the gap between the bars
// stay open and the strokes keep visible ink; the top of that range follows
// from the ring drawn at the width, so a wide bold zero keeps its weight (a
// weight that is not a number takes the lower bound). A width below the
// construction's minimum draws at that minimum centred on the advance, its
// ink overhanging both sides alike, and the advance stays the width given
// (never below 0; 0 for a width that is not a finite number). A wider
// advance centres the ink inside it. Allocates nothing.
void kwDrawEuro(int design, double stem_weight, double width, KW_EURO_OUTLINE* out);

// --- Adding the Euro to the font being recoded (kw_euro.cpp) ---------------
// With the add-Euro option, the recoder hands every glyph it emits to
// EuroNoteGlyph, which keeps what the addition needs: the zero's measures and
// the Type 2 length of "trademark". At the end of a name-keyed font
// MaybeAddEuro draws the Euro to the zero's height and width and records it
// as one more recoded glyph.
struct KW_CONTEXT;
struct KW_FONT;

// What the addition keeps of the font while its glyphs are recoded.
struct KW_EURO_NOTES {
  bool zero_measured;  // "zero" or "zerooldstyle", the first of them met
  int32_t zero_width;  // 16.16
  // The zero's box with the slant removed; y_min and y_max start at 0.
  double x_min, x_max, y_min, y_max;
  // The zero's first stems of each direction with a width not negative; the
  // vertical one divided by the cosine of the italic angle and rounded.
  // Negative: none.
  double h_stem;
  double v_stem;
  int32_t trademark_length;  // emitted bytes of "trademark"; -1: none
};

// Empties the notes for a new font.
void EuroBeginFont(KW_CONTEXT* kw);
// After the glyph `sid` has been emitted (`length` bytes) with the add-Euro
// option on: keeps the length of "trademark", and measures the first "zero"
// or "zerooldstyle" of the font.
void EuroNoteGlyph(KW_CONTEXT* kw, uint16_t sid, int32_t length);
// Measures the glyph the recorder holds as the font's zero.
void EuroMeasureZero(KW_CONTEXT* kw);
// At the end of a name-keyed font's glyphs: adds a glyph "Euro" when the font
// lacks one and has what it is drawn from. True when one was added (the
// context's state then carries kKwEuroAdded). A drawing that cannot be
// recorded ends the compile with "euro addition failed".
bool MaybeAddEuro(KW_CONTEXT* kw, KW_FONT* font);

// The choices the addition makes from the font's values, apart so that each
// rule can be seen on its own.
// The design: sans for a fixed-pitch font; else serif when the font has no
// "trademark" (length -1) or its charstring is longer than 117 bytes.
int EuroDesign(bool fixed_pitch, int32_t trademark_length);
// The stem weight handed to the drawing. h and v are the zero's stems
// (negative: unknown; a horizontal stem of 0 counts as unknown), std_vw the
// font's StdVW when it has one (any value: the drawing holds the weight to
// its range).
double EuroStemWeight(int design, double h_stem, double v_stem, double zero_width, bool has_std_vw,
                      double std_vw);
