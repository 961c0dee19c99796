/*
 * Runs through an outline once in node order and compares elements with their predecessors,
 * turning construction faults into hits. AUDIT_WALK reads the nodes and builds the elements,
 * FONTAUDIT_ITERATOR tests them and remembers the last line, curve and element kind, and
 * FINDINGS_SINK stores the hits as findings. Angles and curve shapes are measured on one chosen
 * master, while empty lines and curves, collinear lines and closed contours must be so on every
 * master. An element is tested before it replaces the remembered one, and the node count must step
 * with the walk so that hits name the right node.
 */
#include "geometry/font_audit.h"

#include <cmath>
#include <cstdlib>

#include "geometry/audit_findings_fix.h"
#include "model/audit_findings.h"
#include "model/glyph.h"
#include "model/program_options.h"

namespace {

// A turn of less than 3 degrees counts as meant to be smooth.
constexpr double kAlmostSmoothCos = 0.9986295347546;

// Integer rule shared by the collinear and smooth tests: the cross product is
// small against the lengths of the two directions.
bool NearlyParallel(int64_t f, int64_t g, int64_t u, int64_t v) {
  // For (100, 0) and (100, 1) the cross product is 100 and 200 < 201 holds; with (100, 2) it is
  // 200 and 400 < 202 fails. The sign is dropped, so opposite directions pass too. One zero vector
  // passes against any nonzero one, but two zero vectors fail because 0 < 0 is false.
  return 2 * std::llabs(f * v - g * u) < std::llabs(f) + std::llabs(g) + std::llabs(u) + std::llabs(v);
}

// Roots in [0, 1] of k2 t^2 + k1 t + k0, the lower first; returns their count.
int UnitRoots(double k2, double k1, double k0, double out[2]) {
  double r[2];
  int n = 0;
  if (k2 != 0) {
    // Halved form of the quadratic formula: e is the midpoint of the roots and sqrt(d) their
    // distance from it, which gives the lower root first whatever the sign of k2. For 2t^2 - 2t +
    // 0.375, e = 0.5 and d = 0.0625, so the roots are 0.25 and 0.75.
    const double e = -k1 / (2 * k2);
    const double d = e * e - k0 / k2;
    if (d > 0) {
      r[n++] = e - std::sqrt(d);
      r[n++] = e + std::sqrt(d);
    } else if (d == 0) {
      r[n++] = e;
    }
  } else if (k1 != 0) {
    r[n++] = -k0 / k1;
  }
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (r[i] >= 0 && r[i] <= 1) out[kept++] = r[i];
  return kept;
}

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace

FONTAUDIT_ITERATOR::FONTAUDIT_ITERATOR(AUDIT_SINK* sink, const CONTOUR* glyph, uint32_t checks)
    : masters_(glyph ? glyph->Masters() : 1), sink_(sink), checks_(checks) {}

void FONTAUDIT_ITERATOR::Report(AuditKind kind, int32_t node, double t) {
  // Without a sink the checks still run and their hits are dropped.
  if (sink_) sink_->Found(kind, node, t);
}

void FONTAUDIT_ITERATOR::Begin() {
  kind_ = 0;
  node_ = 0;
}

void FONTAUDIT_ITERATOR::MoveTo(const IPOINT* points) {
  // The contour before this one has no elements: its move shows nothing.
  if (kind_ == nMOVE && (checks_ & kAuditEmpty)) Report(AuditKind::kEmptyMove, node_, 0);
  // The contour's start is kept beside the current point because ClosePath compares the two.
  for (int m = 0; m < masters_; ++m) current_[m] = start_[m] = points[m];
  kind_ = nMOVE;
  ++node_;
}

void FONTAUDIT_ITERATOR::LineTo(const IPOINT* points) {
  VECTOR segments[kMaxMasters];
  for (int m = 0; m < masters_; ++m) segments[m] = VECTOR{current_[m], points[m]};
  CheckLine(segments);
  ++node_;
}

void FONTAUDIT_ITERATOR::CheckLine(const VECTOR* segments) {
  bool empty = true;
  for (int m = 0; m < masters_; ++m)
    if (!(segments[m].p0 == segments[m].p1)) empty = false;
  if (empty) {
    if (checks_ & kAuditEmpty) Report(AuditKind::kEmptyLine, node_, 0);
  } else {
    CheckCollinear(segments);
  }
  const int64_t dx = int64_t(segments[master_].p1.x) - segments[master_].p0.x;
  const int64_t dy = int64_t(segments[master_].p1.y) - segments[master_].p0.y;
  // Lines of 8 units or less are too short to judge. The division is in integers, so the ratio
  // must reach 31: dx = 62, dy = 2 is a hit and dx = 61, dy = 2 is not. An exactly horizontal or
  // vertical line is excluded by the zero tests.
  if (dx * dx + dy * dy > 64 && (checks_ & kAuditDirection)) {
    if (dy != 0 && std::llabs(dx) / std::llabs(dy) > 30) Report(AuditKind::kDirectionH, node_, 0.5);
    if (dx != 0 && std::llabs(dy) / std::llabs(dx) > 30) Report(AuditKind::kDirectionV, node_, 0.5);
  }
  // Must run before the loop below, which overwrites the previous line this test reads.
  CheckSmooth(dx, dy);
  for (int m = 0; m < masters_; ++m) {
    previousLines_[m] = segments[m];
    current_[m] = segments[m].p1;
  }
  kind_ = nLINE;
}

// A line that goes on in the previous line's direction on every master.
void FONTAUDIT_ITERATOR::CheckCollinear(const VECTOR* segments) {
  if (!(checks_ & kAuditCollinear) || kind_ != nLINE) return;
  for (int m = 0; m < masters_; ++m) {
    const VECTOR& p = previousLines_[m];
    const VECTOR& c = segments[m];
    if (!NearlyParallel(int64_t(p.p1.x) - p.p0.x, int64_t(p.p1.y) - p.p0.y, int64_t(c.p1.x) - c.p0.x,
                        int64_t(c.p1.y) - c.p0.y))
      return;
  }
  // node_ is the element being tested, so node_ - 1 is the line before it, whose end is the
  // needless joint.
  Report(AuditKind::kTwoVectors, node_ - 1, 0.5);
}

void FONTAUDIT_ITERATOR::CheckSmooth(int64_t u, int64_t v) {
  // After a move the incoming direction stays zero, which gives no hit: there is no connection to
  // judge yet.
  int64_t f = 0;
  int64_t g = 0;
  if (kind_ == nLINE || kind_ == nOFF) {
    // A quadratic piece leaves its own end direction here (see QuadPiece).
    const VECTOR& p = previousLines_[master_];
    f = int64_t(p.p1.x) - p.p0.x;
    g = int64_t(p.p1.y) - p.p0.y;
  } else if (kind_ == nCURVE) {
    const CURVE& c = previousCurves_[master_];
    f = int64_t(c.p3.x) - c.p2.x;
    g = int64_t(c.p3.y) - c.p2.y;
  }
  // Already parallel within rounding, so the joint counts as smooth. What remains is a visible
  // turn, reported if it is small: (100, 0) to (100, 4) has a cosine of about 0.9992 and is a hit,
  // while (100, 6) has about 0.9982 and passes as a corner.
  if (NearlyParallel(f, g, u, v)) return;
  const double lf = Length(double(f), double(g));
  const double lu = Length(double(u), double(v));
  const double cs = lf > 0 && lu > 0 ? (double(f) * double(u) + double(g) * double(v)) / (lf * lu) : 0;
  if (cs > kAlmostSmoothCos && (checks_ & kAuditSmooth)) Report(AuditKind::kNotSmooth, node_ - 1, 1.0);
}

void FONTAUDIT_ITERATOR::CheckExtremes(const CURVE& c) {
  // The splitter hands over adjacent pieces: the end of one is the start of
  // the next, so each inner parameter is looked at once.
  double last = -1;
  auto examine = [&](double t) {
    // Parameters 0 and 1 are the curve's own nodes, where an extreme belongs. Of the inner ones,
    // those below 0.1 or above 0.9 count as weak: 0.05 is weak, 0.3 is not.
    if (!(t > 0 && t < 1) || std::fabs(t - last) < 1e-9) return;
    last = t;
    if (std::fabs(t - 0.5) > 0.4) {
      if (checks_ & kAuditWeakExtrema) Report(AuditKind::kWeakExtrema, node_, t);
    } else if (checks_ & kAuditExtrema) {
      Report(AuditKind::kExtrema, node_, t);
    }
  };
  c.SplitAtExtremes([&](double t0, double t1) {
    examine(t0);
    examine(t1);
  }, 3);
}

void FONTAUDIT_ITERATOR::CheckCurve(const CURVE* curves) {
  const CURVE& c = curves[master_];
  // Has to come before previousCurves_ and kind_ are replaced at the end. A first handle lying on
  // its node gives a zero direction and no hit.
  CheckSmooth(int64_t(c.p1.x) - c.p0.x, int64_t(c.p1.y) - c.p0.y);
  bool empty = true;
  for (int m = 0; m < masters_; ++m) {
    const CURVE& k = curves[m];
    if (!(k.p0 == k.p1 && k.p0 == k.p2 && k.p0 == k.p3)) empty = false;
  }
  if (empty) {
    if (checks_ & kAuditEmpty) Report(AuditKind::kEmptyCurve, node_, 0);
  } else {
    double k[3];  // x, y, z: the inflections are the roots of x t^2 - y t + z
    c.InflectionCoefficients(k);
    const double x = k[0];
    const double y = k[1];
    const double z = k[2];
    // A curve that ends where it starts has no chord to compare with. Otherwise the smaller of two
    // flatness measures must stay under a twentieth of the chord, so under 10 for a chord of 200.
    if (!(c.p3 == c.p0)) {
      const double v = std::fabs(x - 3 * y + 6 * z);
      const double w = v * 0.4444444444444444;
      const double q = (3 * std::fabs(x - y) + 6 * v) * 0.0625;
      const double chord = Length(double(c.p3.x) - c.p0.x, double(c.p3.y) - c.p0.y);
      if (std::fmin(w, q) < 0.05 * chord && (checks_ & kAuditFlatCurve))
        Report(AuditKind::kStraightCurve, node_, 0.5);
    }
    // The discriminant sorts the curve: within half a unit of zero the two roots merge into a
    // possible cusp, above that there are two real inflections, below it none and the curve may
    // cross itself.
    const double h = y * y - 4 * z * x;
    double r[2];
    if (h > -0.5) {
      const int n = UnitRoots(x, -y, z, r);
      if (h <= 0.5) {
        // With x near zero the equation is hardly quadratic and its root proves no cusp. A handle
        // lying on its node is left out as well, since the curve's speed vanishes at that end
        // anyway.
        if (std::fabs(x) > 0.5 && n >= 1 && !(c.p1 == c.p0) && !(c.p3 == c.p2) && (checks_ & kAuditCuspLoop))
          Report(AuditKind::kCusp, node_, r[0]);
      } else if (checks_ & kAuditInflections) {
        if (n == 2) {
          Report(AuditKind::kTwoInflections, node_, r[0]);
          Report(AuditKind::kTwoInflections, node_, r[1]);
        } else if (n == 1 && std::fabs(r[0] - 0.5) > 0.4 && std::fabs(r[0] - 0.5) < 0.47) {
          // A single inflection inside the curve is normal unless it lies close to an end, between
          // 0.03 and 0.1 from it: t = 0.05 is reported, 0.02 and 0.3 are not.
          Report(AuditKind::kWeakInflection, node_, r[0]);
        }
      }
    } else {
      // These roots are the two parameters at which the curve passes through its crossing point.
      // Both must lie in [0, 1] for the loop to be drawn. With x = 10, y = 10, z = 3 the
      // discriminant is -20 and the roots are about 0.113 and 0.887, so a loop is reported at
      // 0.113.
      const int n = UnitRoots(x * x, -x * y, y * y - 3 * z * x, r);
      if (n == 2 && (checks_ & kAuditCuspLoop)) Report(AuditKind::kLoop, node_, r[0]);
    }
    CheckExtremes(c);
  }
  for (int m = 0; m < masters_; ++m) {
    previousCurves_[m] = curves[m];
    current_[m] = curves[m].p3;
  }
  kind_ = nCURVE;
  ++node_;
}

void FONTAUDIT_ITERATOR::QuadPiece(const CURVE* pieces, int endsWithLine) {
  for (int m = 0; m < masters_; ++m) {
    current_[m] = IPOINT{pieces[m].p3.x / 2, pieces[m].p3.y / 2};
    // The piece's end direction, for the smoothness of what follows; only the
    // direction is read, so the doubled points serve.
    previousLines_[m] = VECTOR{pieces[m].p1, pieces[m].p3};
  }
  kind_ = nOFF;
  // A piece accounts for one off-curve node, plus the line node when it ends on one. For move,
  // off, off, line the count goes 1, 2, 4, which matches the four nodes.
  node_ += endsWithLine ? 2 : 1;
}

void FONTAUDIT_ITERATOR::ClosePath() {
  bool closed = true;
  for (int m = 0; m < masters_; ++m)
    if (!(current_[m] == start_[m])) closed = false;
  if (closed) {
    // The last line returns to the start: the implied closing could draw it.
    if (kind_ == nLINE && (checks_ & kAuditClosePath)) Report(AuditKind::kClosePath, node_ - 1, 0.7);
    return;
  }
  // The implied closing line is tested like a drawn one but has no node, so neither node_ nor
  // kind_ changes. MoveTo relies on kind_ still telling whether the contour had any element.
  CheckSmooth(int64_t(start_[master_].x) - current_[master_].x, int64_t(start_[master_].y) - current_[master_].y);
  VECTOR closing[kMaxMasters];
  for (int m = 0; m < masters_; ++m) closing[m] = VECTOR{current_[m], start_[m]};
  CheckCollinear(closing);
}

namespace {

// Walks the outline's nodes and hands its elements to the iterator.
class AUDIT_WALK {
 public:
  AUDIT_WALK(FONTAUDIT_ITERATOR* it, const CONTOUR* glyph) : it_(it), glyph_(glyph), masters_(glyph->Masters()) {}

  void Run() {
    it_->Begin();
    for (int32_t i = 0; i < glyph_->NodeCount(); ++i) {
      const NODE* n = glyph_->GetNode(i);
      IPOINT p[kMaxMasters];
      for (int m = 0; m < masters_; ++m) p[m] = Point(n, 0, m);
      switch (n->Kind()) {
        case nMOVE:
          // The open run ends at the old contour's start, so this must precede both ClosePath and
          // the update of start_.
          if (pending_) Finish(start_, 0);
          if (i > 0) it_->ClosePath();
          it_->MoveTo(p);
          for (int m = 0; m < masters_; ++m) start_[m] = last_[m] = p[m];
          break;
        case nLINE:
          if (pending_) {
            // The line node only supplies the end of the quadratic run; no straight line is drawn
            // to it.
            Finish(p, 1);
          } else {
            it_->LineTo(p);
          }
          for (int m = 0; m < masters_; ++m) last_[m] = p[m];
          break;
        case nCURVE: {
          // A run that meets a curve ends on its last off-curve point.
          if (pending_) Finish(off_, 0);
          CURVE curves[kMaxMasters];
          for (int m = 0; m < masters_; ++m) curves[m] = CURVE(last_[m], Point(n, 1, m), Point(n, 2, m), p[m]);
          it_->CheckCurve(curves);
          for (int m = 0; m < masters_; ++m) last_[m] = p[m];
          break;
        }
        case nOFF:
          // The first off-curve point only opens a run, since its piece's end depends on the next
          // node.
          if (!pending_) {
            for (int m = 0; m < masters_; ++m) pieceStart_[m] = Doubled(last_[m]);
            pending_ = true;
          } else {
            CURVE pieces[kMaxMasters];
            for (int m = 0; m < masters_; ++m) {
              // The sum of two neighbouring off-curve points is their midpoint in doubled
              // coordinates, so no half unit is lost: 10 and 13 give 23 for 11.5.
              const IPOINT mid{off_[m].x + p[m].x, off_[m].y + p[m].y};
              pieces[m] = CURVE(pieceStart_[m], Doubled(off_[m]), Doubled(off_[m]), mid);
              pieceStart_[m] = mid;
            }
            it_->QuadPiece(pieces, 0);
          }
          for (int m = 0; m < masters_; ++m) last_[m] = off_[m] = p[m];
          break;
        default:
          break;
      }
    }
    if (pending_) Finish(start_, 0);
    it_->ClosePath();
  }

 private:
  static IPOINT Doubled(const IPOINT& p) { return IPOINT{p.x * 2, p.y * 2}; }
  // k = 0 is the node's end point; for a curve node, 1 and 2 are its handles.
  IPOINT Point(const NODE* n, int k, int m) const {
    const SPOINT& s = n->Point(k, m, masters_);
    return IPOINT{s.x, s.y};
  }

  // Completes the pending piece with its end at `to`.
  void Finish(const IPOINT* to, int endsWithLine) {
    CURVE pieces[kMaxMasters];
    for (int m = 0; m < masters_; ++m)
      pieces[m] = CURVE(pieceStart_[m], Doubled(off_[m]), Doubled(off_[m]), Doubled(to[m]));
    it_->QuadPiece(pieces, endsWithLine);
    pending_ = false;
  }

  FONTAUDIT_ITERATOR* it_;
  const CONTOUR* glyph_;
  int masters_;
  // Set from the first off-curve point until Finish; off_ and pieceStart_ have meaning only while
  // it is set.
  bool pending_ = false;
  IPOINT start_[kMaxMasters];
  IPOINT last_[kMaxMasters];
  IPOINT off_[kMaxMasters];
  IPOINT pieceStart_[kMaxMasters];
};

}  // namespace

int AuditOutline(AUDIT_SINK* sink, int32_t master, const CONTOUR* glyph, uint32_t checks) {
  if (!glyph) return 0;
  // A blended view has no master of its own: the checks measure master 0.
  if (master == -1) master = 0;
  // Checked before the iterator is built, because its per-master arrays hold kMaxMasters entries.
  if (master < 0 || master >= glyph->Masters() || glyph->Masters() > kMaxMasters) return 0;
  FONTAUDIT_ITERATOR it(sink, glyph, checks);
  it.SetMaster(master);
  AUDIT_WALK(&it, glyph).Run();
  return 1;
}

namespace {

// The caller owns the new finding; null comes back only for a value that is no enumerator.
FA_BASE* MakeFinding(AuditKind kind) {
  switch (kind) {
    case AuditKind::kStraightCurve: return new FA_STRAIGHTCURVE;
    case AuditKind::kEmptyCurve: return new FA_C_DUMMY;
    case AuditKind::kEmptyMove: return new FA_M_DUMMY;
    case AuditKind::kEmptyLine: return new FA_L_DUMMY;
    case AuditKind::kClosePath: return new FA_CLOSEPATH;
    case AuditKind::kTwoVectors: return new FA_TWO_VECTORS;
    case AuditKind::kDirectionV: return new FA_VECTOR_DIRECTION_V;
    case AuditKind::kDirectionH: return new FA_VECTOR_DIRECTION_H;
    case AuditKind::kTwoInflections: return new FA_2INFLECTIONS;
    case AuditKind::kWeakInflection: return new FA_WEAK_INFLECTION;
    case AuditKind::kCusp: return new FA_CUSP;
    case AuditKind::kLoop: return new FA_LOOP;
    case AuditKind::kExtrema: return new FA_EXTREMA;
    case AuditKind::kWeakExtrema: return new FA_WEAKEXTREMA;
    case AuditKind::kNotSmooth: return new FA_NOT_SMOOTH;
  }
  return nullptr;
}

class FINDINGS_SINK : public AUDIT_SINK {
 public:
  explicit FINDINGS_SINK(OWNEDARRAY* list) : list_(list) {}
  void Found(AuditKind kind, int32_t node, double t) override {
    FA_BASE* f = MakeFinding(kind);
    f->Set(node, t);
    const int32_t before = list_->Count();
    if (list_->Append(f) == before) delete f;  // no room: the list did not take it
  }

 private:
  OWNEDARRAY* list_;
};

}  // namespace

int AuditGlyph(OWNEDARRAY* findings, int32_t master, const GLYPH* glyph, uint32_t checks) {
  if (!findings) return 0;
  // Emptied before the audit can refuse the master, so old findings never survive a failed call.
  findings->DeleteAll();
  FINDINGS_SINK sink(findings);
  return AuditOutline(&sink, master, glyph, checks);
}

int AuditGlyph(OWNEDARRAY* findings, int32_t master, const GLYPH* glyph) {
  // Without loaded options every check is on.
  return AuditGlyph(findings, master, glyph, g_Options ? uint32_t(g_Options->FontAudit) : 0xFFFFFFFFu);
}
