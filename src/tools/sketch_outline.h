// Turning a sketch into outline nodes. Corner and tangent points become move
// and line nodes; each run of curve points becomes cubic curve nodes placed
// at the horizontal and vertical extremes of the spline, with as few nodes in
// between as a least-squares fit within a fixed error allows.
//
// The work arrays belong to one converter object, made per conversion.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/segments.h"
#include "tools/sketch.h"

class CONTOUR;

namespace sketch {
// Ends of a range closer than this (squared sketch units) give one cubic
// without a fit.
constexpr double kCloseEndsSquared = 3072.0;
// Largest distance (sketch units) between a fitted cubic and its pieces.
constexpr double kFitError = 25.0;
// Hit tolerance (sketch units) of the fit check.
constexpr int32_t kFitCheckTolerance = 60;
// Deepest split of a range; below it the range's pieces are kept as they are.
constexpr int32_t kMaxMergeDepth = 64;
// Piece flags.
constexpr uint8_t kSmoothStart = 1;
constexpr uint8_t kSmoothEnd = 2;
// Told when Add to outline or Replace outline is refused.
inline constexpr const char* kOutsideOutlineMessage =
    "The sketch reaches beyond the range of outline coordinates. Move or scale it "
    "inside before converting it.";
}  // namespace sketch

// One node coordinate from a sketch coordinate: divided by 16, rounded half
// down and clamped to the 16-bit range.
int16_t SketchToNodeCoordinate(double v);
// True when every point of the sketch lies inside the 16-bit node range, so
// that converting it loses no position.
bool SketchFitsOutline(const SKETCH& sketch);

class SKETCHOUTLINE {
 public:
  explicit SKETCHOUTLINE(const SKETCH& sketch) : sketch_(sketch) {}

  // A new outline of the sketch for the given number of masters; every node
  // carries the same point in every master.
  std::unique_ptr<CONTOUR> BuildOutline(int32_t masters);
  // Appends the curve nodes of the run from point a to point b.
  void FitRun(int32_t a, int32_t b, CONTOUR* contour);
  // Takes the part [t0, t1] of the work curve into the piece array.
  void CollectPiece(double t0, double t1);
  // Appends the cubic or cubics for pieces s to e, from parameter ta of piece
  // s to parameter tb of piece e. depth counts the splits above this call.
  void MergePieces(int32_t s, int32_t e, double ta, double tb, int32_t depth = 0);

  // ---- work arrays (public so that tests can feed and read them) ----
  std::vector<CURVE> pieces;
  std::vector<uint8_t> flags;            // kSmoothStart / kSmoothEnd per piece
  std::vector<POLYLINE_POINT> polyline;  // flattened range; step = index within the range
  std::vector<double> lengths;           // running polyline length after each piece
  std::vector<CURVE> output;             // merged cubics of the run
  CURVE work;                            // the segment being cut
  uint8_t segmentFlags = 0;              // flags of the segment being cut
  // When set, replaces the split parameter computed by MergePieces (tests).
  std::optional<double> forcedSplit;

 private:
  void AppendUnmerged(int32_t s, int32_t e, double ta, double tb);
  int32_t masters_ = 1;
  const SKETCH& sketch_;
};

// The sketch's outline, through a converter made for the call.
std::unique_ptr<CONTOUR> BuildSketchOutline(const SKETCH& sketch, int32_t masters);
