// The font audit run: walks an outline node by node and reports every
// construction fault it finds (empty elements, flat curves, near-horizontal or
// near-vertical lines, collinear lines, lines that could be a closepath,
// almost-smooth connections, cusps, loops, inflections and extremes inside
// curves) as a (kind, node, t) hit. AuditGlyph turns the hits into findings.
#pragma once

#include <cstdint>

#include "model/contour.h"
#include "model/points.h"
#include "model/segments.h"

class GLYPH;
class OWNEDARRAY;

// Bits of the "FontAudit" word: which checks run.
constexpr uint32_t kAuditClosePath = 0x001;
constexpr uint32_t kAuditExtrema = 0x002;
constexpr uint32_t kAuditWeakExtrema = 0x004;
constexpr uint32_t kAuditCollinear = 0x008;
constexpr uint32_t kAuditCuspLoop = 0x010;
constexpr uint32_t kAuditDirection = 0x020;
constexpr uint32_t kAuditEmpty = 0x040;
constexpr uint32_t kAuditFlatCurve = 0x080;
constexpr uint32_t kAuditInflections = 0x100;
constexpr uint32_t kAuditSmooth = 0x200;

// What a hit reports; each maps to one finding class.
enum class AuditKind {
  kStraightCurve,      // FA_STRAIGHTCURVE
  kEmptyCurve,         // FA_C_DUMMY
  kEmptyMove,          // FA_M_DUMMY
  kEmptyLine,          // FA_L_DUMMY
  kClosePath,          // FA_CLOSEPATH
  kTwoVectors,         // FA_TWO_VECTORS
  kDirectionV,         // FA_VECTOR_DIRECTION_V
  kDirectionH,         // FA_VECTOR_DIRECTION_H
  kTwoInflections,     // FA_2INFLECTIONS
  kWeakInflection,     // FA_WEAK_INFLECTION
  kCusp,               // FA_CUSP
  kLoop,               // FA_LOOP
  kExtrema,            // FA_EXTREMA
  kWeakExtrema,        // FA_WEAKEXTREMA
  kNotSmooth,          // FA_NOT_SMOOTH
};

// Receives the hits in the order the checks make them.
class AUDIT_SINK {
 public:
  virtual ~AUDIT_SINK() = default;
  virtual void Found(AuditKind kind, int32_t node, double t) = 0;
};

// Runs the checks on the elements handed to it, one point (or segment) per master.
class FONTAUDIT_ITERATOR {
 public:
  FONTAUDIT_ITERATOR(AUDIT_SINK* sink, const CONTOUR* glyph, uint32_t checks);
  virtual ~FONTAUDIT_ITERATOR() = default;

  virtual void Begin();
  virtual void MoveTo(const IPOINT* points);
  // Pieces in doubled coordinates; endsWithLine: the piece's end is a line node.
  virtual void QuadPiece(const CURVE* pieces, int endsWithLine);
  virtual void CheckCurve(const CURVE* curves);
  virtual void CheckLine(const VECTOR* segments);
  virtual void LineTo(const IPOINT* points);
  virtual void ClosePath();
  virtual void Unused() {}

  void SetMaster(int32_t m) { master_ = m; }
  int32_t Node() const { return node_; }

 private:
  void Report(AuditKind kind, int32_t node, double t);
  void CheckSmooth(int64_t u, int64_t v);
  void CheckCollinear(const VECTOR* segments);
  void CheckExtremes(const CURVE& c);

  IPOINT current_[kMaxMasters];
  IPOINT start_[kMaxMasters];
  int32_t master_ = 0;
  int32_t masters_;
  AUDIT_SINK* sink_;
  uint32_t checks_;
  int16_t kind_ = 0;
  int32_t node_ = 0;
  VECTOR previousLines_[kMaxMasters];
  CURVE previousCurves_[kMaxMasters];
};

// Audits master m of the outline (-1, a blended view, measures master 0) with
// the given checks. Returns 1, or 0 without a hit for a master outside the outline.
int AuditOutline(AUDIT_SINK* sink, int32_t master, const CONTOUR* glyph, uint32_t checks);

// Empties the findings and fills them with this audit of master m of the glyph
// (-1 measures master 0), running the checks of the "FontAudit" preference.
// Returns 1, or 0 with the list left empty for a master outside the glyph.
int AuditGlyph(OWNEDARRAY* findings, int32_t master, const GLYPH* glyph);
// The same with the checks given.
int AuditGlyph(OWNEDARRAY* findings, int32_t master, const GLYPH* glyph, uint32_t checks);
