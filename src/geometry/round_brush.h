// The round brush: the mouse track of a stroke becomes the closed outline swept
// by an elliptical nib (a 20-sided polygon) moved along it, the nib growing and
// shrinking by a width profile. The track is smoothed into a spine, the
// envelope of the moving nib is traced (joins at the spine's corners, caps at
// its ends, self-crossing loops cut away) and stored as cubic curves fitted
// between the outline's corners, or as a polygon of lines.
#pragma once

#include <cstdint>

#include "model/contour.h"
#include "model/exarray.h"
#include "model/points.h"

// Flags of STROKEPATH::TraceEnvelope and STROKEPATH::BuildOutline.
constexpr int32_t kStrokeFlatStart = 1;  // a single point; clear: round start cap
constexpr int32_t kStrokeFlatEnd = 2;    // two points; clear: round end cap
constexpr int32_t kStrokeFitCurves = 4;  // cubic curves between corners; clear: lines
constexpr int32_t kStrokeBevel = 8;      // the two extreme vertices; clear: round joins

class STROKEPATH;

// The nib's vertices around the origin, counter-clockwise (y up).
class NIB_POLYGON : public EXARRAY<IPOINT> {
 public:
  static constexpr int kVertices = 20;

  // 20 vertices of an ellipse of the radius and aspect ratio, turned by the
  // angle in degrees. A non-finite argument leaves the nib without vertices,
  // and such a nib traces nothing.
  void Build(double radius, double ratio, double angle);
  int32_t Prev(int32_t i) const { return i == 0 ? Count() - 1 : i - 1; }
  int32_t Next(int32_t i) const { return i + 1 >= Count() ? 0 : i + 1; }
  IPOINT ScaledVertex(int32_t i, double s) const;
  // How far vertex i (scaled) lies on the right of the direction a to b; 0
  // when a equals b.
  double Support(double s, const IPOINT& a, const IPOINT& b, int32_t i) const;
  // The vertex farthest on the right of a to b, by a hill climb from start;
  // best gets its support when the climb moved.
  int32_t FindExtreme(double s, const IPOINT& a, const IPOINT& b, int32_t start,
                      double* best) const;
  // Appends the nib's vertices from `from` to `to` around the centre (only the
  // two ends with kStrokeBevel).
  void AppendArc(double s, const IPOINT& centre, int32_t from, int32_t to, STROKEPATH& out,
                 int32_t flags) const;
};

// A point of a spine (w: width factor x 1024) or of a traced outline (w: 1
// for a corner where curve fitting breaks, 0 for a smooth point).
struct STROKEPOINT {
  int32_t x;
  int32_t y;
  uint16_t w;
};

class STROKEPATH : public EXARRAY<STROKEPOINT> {
 public:
  static constexpr uint16_t kUnitWidth = 1024;

  STROKEPATH() { growBy = 6; }

  void LoadPoints(const EXARRAY<SPOINT>& track);
  double Length() const;
  // Replaces the spine by a smoothed one whose points lie more than 5 units
  // apart; the last point is always kept.
  void Smooth();
  // Gives every point a width factor from the profile (n values spread evenly
  // along the length). Returns 0, changing nothing, for a profile that is
  // missing or holds a negative or non-finite value; factors beyond the
  // 16-bit field are clamped.
  int ApplyWidthProfile(const double* profile, int32_t n);
  double ScaleAt(int32_t i) const { return data()[i].w / 1024.0; }
  // Appends the traced outline polygon of this spine to out.
  void TraceEnvelope(const NIB_POLYGON& nib, STROKEPATH& out, int32_t flags) const;
  // Cuts self-crossing loops out of points from..last of one side of a traced
  // outline: those whose LoopOrientation is `side` (the turning sense of the
  // outline, which its pockets share).
  void RemoveLoops(int32_t from, int32_t last, int side);
  // Traces this spine and appends the outline's nodes to the target.
  void BuildOutline(CONTOUR& target, const NIB_POLYGON& nib, int32_t flags) const;

  // 1 and the rounded crossing point when edges i and j (edge k runs from
  // point k - 1 to point k) meet; never for edge 0.
  int SegmentsCross(int32_t i, int32_t j, IPOINT* crossing) const;
  // Which way the loop closed at the crossing of edges i and j turns: 1
  // clockwise, 0 otherwise.
  int LoopOrientation(int32_t i, int32_t j, const IPOINT& crossing) const;
  // Deletes points i + 1 .. j - 1 and puts the crossing, as a corner, into
  // point i; returns the number of points deleted.
  int32_t CutLoop(int32_t i, int32_t j, const IPOINT& crossing);

 private:
  // The distance from point k - 1 to point k.
  double StepLength(int32_t k) const;
  void Add(const IPOINT& p, uint16_t flag) {
    const STROKEPOINT point{p.x, p.y, flag};
    Append(&point, 1);
  }
  friend class NIB_POLYGON;
};

// The profile's value at x in [0, 1], interpolated between its n values.
double InterpolateProfile(const double* profile, int32_t n, double x);
