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
// stay open and the strokes keep visible ink (a weight that is not a number
// takes the lower bound); a width below the construction's minimum draws at
// that minimum, and the advance stays the width given (never below 0; 0 for
// a width that is not a finite number). A wide advance centres the ink.
// Allocates nothing.
void kwDrawEuro(int design, double stem_weight, double width, KW_EURO_OUTLINE* out);
