// The concrete findings of the font audit and their repairs. The audit run
// creates them (Set, then append to an OWNEDARRAY); the glyph window, the
// audit dialog and scripts ask them to repair the outline.
//
// Every repair first checks that the outline still has the nodes it names,
// with the kinds the finding was made for, and returns 0 (changing nothing)
// otherwise: scripts may repair findings of an outline edited since. Repairs
// that move points move the context's master, and nothing on a blend view.
#pragma once

#include "model/audit_findings.h"

// Texts of the findings in the string table.
namespace audit_text {
constexpr int32_t kFlatCurve = 45000;
constexpr int32_t kFlatCurveInfo = 45001;
constexpr int32_t kEmptyCurve = 45002;
constexpr int32_t kEmptyCurveInfo = 45003;
constexpr int32_t kEmptyMove = 45004;
constexpr int32_t kEmptyMoveInfo = 45005;
constexpr int32_t kEmptyLine = 45006;
constexpr int32_t kEmptyLineInfo = 45007;
constexpr int32_t kClosePath = 45008;
constexpr int32_t kClosePathInfo = 45009;
constexpr int32_t kCollinear = 45010;
constexpr int32_t kCollinearInfo = 45011;
constexpr int32_t kSemiVertical = 45012;
constexpr int32_t kSemiVerticalInfo = 45013;
constexpr int32_t kSemiHorizontal = 45014;
constexpr int32_t kSemiHorizontalInfo = 45015;
constexpr int32_t kTwoInflectionsInfo = 45016;
constexpr int32_t kTwoInflections = 45017;
constexpr int32_t kWeakInflectionInfo = 45018;
constexpr int32_t kWeakInflection = 45019;
constexpr int32_t kCuspInfo = 45020;
constexpr int32_t kCusp = 45021;
constexpr int32_t kLoopInfo = 45022;
constexpr int32_t kLoop = 45023;
constexpr int32_t kExtremum = 45024;
constexpr int32_t kExtremumInfo = 45025;
constexpr int32_t kWeakExtremum = 45026;
constexpr int32_t kWeakExtremumInfo = 45027;
constexpr int32_t kNotSmoothInfo = 45030;
constexpr int32_t kNotSmooth = 45031;
}  // namespace audit_text

// A curve that could be a line: the node becomes a line node.
class FA_STRAIGHTCURVE : public FA_BASE {
 public:
  FA_STRAIGHTCURVE();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;
};

// An empty curve: the node is deleted.
class FA_C_DUMMY : public FA_BASE {
 public:
  FA_C_DUMMY();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;

 protected:
  // Deletes node n when it exists and is of the kind the finding expects.
  int DeleteChecked(GEOMCONTEXT* context, GLYPH* glyph, int32_t n);
  // Whether node n still has the kind this finding was made for.
  virtual bool IsExpectedNode(const GLYPH& glyph, int32_t n) const;
};

// A move with nothing after it. The finding lies at the move that follows
// the empty one (scripts read that node); the repair deletes the empty move.
class FA_M_DUMMY : public FA_C_DUMMY {
 public:
  FA_M_DUMMY();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;

 protected:
  bool IsExpectedNode(const GLYPH& glyph, int32_t n) const override;
};

// A line of zero length: the node is deleted.
class FA_L_DUMMY : public FA_C_DUMMY {
 public:
  FA_L_DUMMY();

 protected:
  bool IsExpectedNode(const GLYPH& glyph, int32_t n) const override;
};

// A last line that returns to the contour's start: the node is deleted.
class FA_CLOSEPATH : public FA_C_DUMMY {
 public:
  FA_CLOSEPATH();

 protected:
  bool IsExpectedNode(const GLYPH& glyph, int32_t n) const override;
};

// Two collinear lines: the node between them is deleted.
class FA_TWO_VECTORS : public FA_C_DUMMY {
 public:
  FA_TWO_VECTORS();

 protected:
  bool IsExpectedNode(const GLYPH& glyph, int32_t n) const override;
};

// An almost vertical line: its end takes the previous node's x.
class FA_VECTOR_DIRECTION_V : public FA_BASE {
 public:
  FA_VECTOR_DIRECTION_V();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;
};

// An almost horizontal line: its end takes the previous node's y.
class FA_VECTOR_DIRECTION_H : public FA_BASE {
 public:
  FA_VECTOR_DIRECTION_H();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;
};

// Two inflections on a curve; it and the classes below repair by inserting
// a node at t.
class FA_2INFLECTIONS : public FA_BASE {
 public:
  FA_2INFLECTIONS();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;
};

class FA_WEAK_INFLECTION : public FA_2INFLECTIONS {
 public:
  FA_WEAK_INFLECTION();
};

class FA_CUSP : public FA_2INFLECTIONS {
 public:
  FA_CUSP();
};

class FA_LOOP : public FA_2INFLECTIONS {
 public:
  FA_LOOP();
};

class FA_EXTREMA : public FA_2INFLECTIONS {
 public:
  FA_EXTREMA();
};

class FA_WEAKEXTREMA : public FA_2INFLECTIONS {
 public:
  FA_WEAKEXTREMA();
};

// A connection that is almost but not quite smooth: one side is turned to
// continue the other.
class FA_NOT_SMOOTH : public FA_BASE {
 public:
  FA_NOT_SMOOTH();
  int Fix(GEOMCONTEXT* context, GLYPH* glyph) override;
};
