// Tidies one master of a glyph's outline: nearly horizontal and vertical lines
// made exact, nearly smooth joins made smooth by refitting their curves,
// nodes added at curve extremes, and nodes that add nothing removed.
#pragma once

#include <cstdint>
#include <vector>

#include "model/hints.h"
#include "model/points.h"
#include "model/segments.h"

class GLYPH;

struct OPTIMIZER_OPTIONS {
  static constexpr uint32_t kKeepHintEdges = 0x00000001;
  static constexpr uint32_t kSmoothJoins = 0x00010000;
  static constexpr uint32_t kAddExtremes = 0x00020000;
  static constexpr uint32_t kRemoveNodes = 0x00040000;
  static constexpr uint32_t kStraightenLines = 0x00080000;

  uint32_t flags = 0x000F0003;
  int32_t minimumLength = 50;           // shortest along-axis extent of a line straightened
  int32_t minimumSquaredLength = 2500;  // line and handle both longer before a join is smoothed
  double slopeLimit = 0.2;              // largest cross-axis / along-axis ratio straightened
  double mergeTolerance = 12.0;         // twice the squared distance of a removable line node
  double fitTolerance = 3.0;            // mean squared distance a refitted curve may have
  int32_t samples = 20;                 // flattening steps when curves are compared
  int32_t hitTolerance = 3;             // distance every sample of a refit must keep

  OPTIMIZER_OPTIONS() = default;
  // The callers' two levels: tolerance L and straightening S.
  void SetLevels(int32_t tolerance, int32_t straightening);
};

class CONTOUR_OPTIMIZER {
 public:
  OPTIMIZER_OPTIONS options;

  CONTOUR_OPTIMIZER() = default;
  CONTOUR_OPTIMIZER(const CONTOUR_OPTIMIZER&) = delete;
  CONTOUR_OPTIMIZER& operator=(const CONTOUR_OPTIMIZER&) = delete;
  ~CONTOUR_OPTIMIZER() = default;

  // Attaches the glyph and saves its hints (links as hints); 0 for null.
  int SetGlyph(GLYPH* glyph);
  // Optimises master m; 1 when extremes were added, else 0 (also for no
  // glyph or a master the glyph lacks).
  int Optimize(int32_t m);

  int IsOnHorizontalHint(int32_t m, int32_t y) const;
  int IsOnVerticalHint(int32_t m, int32_t x) const;

  // One curve for a followed by b, or 0 when none stays close to both.
  int MergeCurves(const CURVE& a, const CURVE& b, CURVE* out) const;
  // Refits the curve with the directions ((0, 0) leaves a handle free); 1
  // when the refit stayed close enough and replaced it.
  int RefitCurve(CURVE* curve, IPOINT startDirection, IPOINT endDirection) const;
  // Refits the curve from start through curve node `node` on master m; a
  // (0, 0) direction stands for the curve's own. 1 when the handles changed.
  int RefitPreviousCurve(int32_t m, IPOINT start, int32_t node, IPOINT startDirection,
                         IPOINT endDirection);
  void SmoothPass(int32_t m);
  // Makes the line p-q exactly horizontal (vertical); 1 when a point moved.
  int AlignHorizontal(int32_t m, IPOINT* p, IPOINT* q) const;
  int AlignVertical(int32_t m, IPOINT* p, IPOINT* q) const;

 private:
  int IsOnHint(const std::vector<HINTROW>& rows, int32_t m, int32_t v) const;
  // Makes the `across` coordinates of p and q equal for a line running along `along`.
  int AlignAcross(int32_t m, IPOINT* p, IPOINT* q, int32_t IPOINT::*along, int32_t IPOINT::*across,
                  const std::vector<HINTROW>& hints, bool keepBaseline) const;
  // Steps 3 and 4 of the fit check: the new curve against the polyline of
  // the curves it replaces.
  int IsCloseFit(const CURVE& fitted, const POLYLINE_POINT* polyline, int n) const;
  int StraightenLine(int32_t m, int32_t from, int32_t to);
  // Removes line nodes on the line through their neighbours and curve nodes
  // whose two curves one curve can replace, alike on every master.
  void RemoveNodes();

  GLYPH* glyph_ = nullptr;
  std::vector<HINTROW> horizontalHints_;
  std::vector<HINTROW> verticalHints_;
};
