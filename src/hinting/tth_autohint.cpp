// The visual autohinter: programs built from a glyph's Type 1 hints and links.
//
// Horizontal links (stems and ghosts along y) become zone alignments and
// links, vertical links (stems along x) become links from the origin point or
// double links, cusps are interpolated between the links around them, and
// small sizes get middle deltas that keep round stems from collapsing. Every
// node is positioned at most once per axis: a usage mark per node and axis
// keeps a later step from positioning it again.
//
// Hint and link data come from files, the clipboard and scripts, so links
// naming a node the outline does not have are passed over, and every point
// read goes through a check of its index.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "hinting/tth_autohint_options.h"
#include "hinting/tth_interpreter.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/hint_replacement.h"
#include "model/hints.h"

namespace {

// The triple-stem step measures the spacing at these sizes.
constexpr int32_t kFirstDeltaPPM = 9;
constexpr int32_t kLastTripleDeltaPPM = 24;
// The delta limit of a link without a stem.
constexpr int32_t kNoStemDeltaLimit = 23;
// A movement of the third stem beyond this (26.6 pixels, about 0.8 pixel)
// gets a correcting delta.
constexpr int32_t kTripleTolerance = 51;

struct NodeData {
  int32_t x = 0;
  int32_t y = 0;
  bool on = false;       // on-curve
  int32_t first = 0;     // the first node of its contour
  int32_t last = 0;      // the last node of its contour
  int32_t previous = 0;  // the neighbours along the contour, passing over
  int32_t next = 0;      //   neighbours that lie exactly on the node
};

struct Vec {
  double x = 0;
  double y = 0;
};

Vec Unit(int64_t dx, int64_t dy) {
  const double length = std::hypot(double(dx), double(dy));
  if (length == 0) return Vec{};
  return Vec{double(dx) / length, double(dy) / length};
}

double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}

int64_t SquaredLength(int64_t dx, int64_t dy) {
  return dx * dx + dy * dy;
}

// One horizontal link with what its place in the order depends on.
struct OrderedLink {
  HLINK link;
  bool ghost = false;
  bool lowerInBottomZone = false;
  bool lowerInNoZone = false;
  bool upperInTopZone = false;
  bool upperInNoZone = false;
  int64_t distance = 0;  // of the lower edge (a ghost's node) from the centre's y
};

// What the program holds about one point, kept up to date as commands are
// added, so that the covering tests look at a node and its neighbours rather
// than at the whole program.
struct PointCommands {
  struct Align {
    uint16_t code = 0;  // ALIGNTOP or ALIGNBOTTOM
    int32_t zone = 0;
    size_t order = 0;  // its place in the program, which only grows while zones are aligned
  };
  std::vector<Align> aligns;
  bool alignV = false;
  std::vector<int32_t> linkedFromV;  // references of the SINGLELINKV to it
  std::vector<int32_t> linksToV;     // points it links to along y
  std::vector<int32_t> linkedFromH;
  std::vector<int32_t> linksToH;
  int32_t doubleV = 0;  // double links it is a point of
  int32_t doubleH = 0;
};

// A vertical link taken as a stem.
struct Stem {
  int32_t left = 0;
  int32_t right = 0;
  int32_t width = 0;
};

class Autohinter {
 public:
  Autohinter(TTH_INTERPRETER& interpreter, const GLYPH& glyph, uint32_t options)
      : in_(interpreter), glyph_(glyph), options_(options) {}

  void Build();

 private:
  // ---- points ----
  bool IsNode(int32_t p) const { return p >= 0 && p < n_; }
  // Coordinates in font units of a node or of the two extra points; 0 for
  // any other index.
  int32_t X(int32_t p) const;
  int32_t Y(int32_t p) const;
  int32_t C(int32_t p, bool alongX) const { return alongX ? X(p) : Y(p); }
  bool Matches(int64_t u, int64_t v) const { return std::llabs(u - v) <= tolerance_; }
  bool On(int32_t p) const { return IsNode(p) && nodes_[size_t(p)].on; }

  // ---- node tests ----
  int64_t NodeStep(int32_t a, int32_t b) const;
  bool Neighbours(int32_t a, int32_t b) const { return NodeStep(a, b) == 1; }
  bool CurvePoint(int32_t i) const;
  bool FlatSegment(int32_t i, bool vertical) const;
  bool Cusp(int32_t i) const;
  // 1 or 2 names the double link's point that touches the node (2 only for
  // DOUBLELINKV); 0 when neither does.
  int DoubleLinkTouch(const TTH_COMMAND& c, int32_t node, int32_t coordinate,
                      int64_t tolerance) const;
  bool AnyDoubleLinkTouches(uint16_t code, int32_t node, int32_t coordinate) const;
  // The node and its contour neighbours (node step at most 1); the node first.
  int NearNodes(int32_t node, int32_t* out) const;
  PointCommands* Index(int32_t p) {
    return p >= 0 && size_t(p) < index_.size() ? &index_[size_t(p)] : nullptr;
  }
  const PointCommands* Index(int32_t p) const {
    return p >= 0 && size_t(p) < index_.size() ? &index_[size_t(p)] : nullptr;
  }
  // Enters a command added to the program (sign 1) or takes out one leaving
  // it (-1; only a double link is ever taken out again).
  void IndexCommand(const TTH_COMMAND& c, int sign);
  // Whether node i, or a neighbour at its height, is aligned by a command of
  // one of the kinds, with the given zone index for ALIGNTOP/ALIGNBOTTOM.
  bool AlignedNear(int32_t i, bool top, bool bottom, bool anyV, int32_t index) const;
  // Of node i and its neighbours at its height, the one whose alignment to
  // the zone comes first in the program; -1 when none is aligned to it.
  int32_t FirstAlignedNear(int32_t i, uint16_t code, int32_t zone) const;

  // ---- program ----
  TTH_COMMAND* Add(uint16_t code, std::initializer_list<int32_t> parameters);
  int32_t StemReference(bool vertical, int32_t a, int32_t b) const;
  // The last size before a stem becomes two pixels wide; below 9 no delta.
  int32_t DeltaLimit(int32_t stem, bool horizontalStems) const;
  void AddDeltas(uint16_t code, int32_t point, int32_t shift1, int32_t shift2, int32_t limit);
  void EdgeDeltas(int32_t stem, int32_t a, int32_t b, bool low, bool high);

  // ---- steps ----
  void LoadNodes();
  std::vector<HLINK> SortedHorizontalLinks(const HINTSET& hints) const;
  void GhostLink(int32_t a);
  void RealLink(int32_t a, int32_t b);
  void ZoneStem(int32_t inZone, int32_t far, uint16_t alignCode, int32_t index, int32_t stem,
                int32_t shift1, int32_t shift2);
  void FreeStem(int32_t a, int32_t b, int32_t stem);
  bool CoveredAlongY(int32_t i, int32_t from) const;
  // Whether a SINGLELINKV positions node i, or links a neighbour at its
  // height from the reference or (when not negative) from previous.
  bool LinkedNear(int32_t i, int32_t reference, int32_t previous) const;
  void EdgeLinksY(int32_t a, int32_t b);
  void RecordAlignedExtremes();
  void VerticalLinks(const HINTSET& hints);
  bool SeparateStems(const Stem* stems, size_t count) const;
  void TripleStems(const Stem* stems);
  void TripleStemDeltas(int32_t l2, int32_t l3);
  void TwoStems(const Stem* stems);
  void GeneralVerticalLinks(const std::vector<HLINK>& links);
  bool CoveredAlongX(int32_t i, int32_t from, bool simple) const;
  void EdgeLinksX(int32_t a, int32_t b, bool flatOnly, bool simpleCover);
  void RecordLinkExtremes();
  void Cusps();

  TTH_INTERPRETER& in_;
  const GLYPH& glyph_;
  const uint32_t options_;
  int32_t n_ = 0;
  std::vector<NodeData> nodes_;
  int32_t extraX_[2] = {};
  int32_t extraY_ = 0;
  int64_t tolerance_ = 0;
  int32_t centreX_ = 0;
  int32_t centreY_ = 0;
  int32_t bottomZones_ = 0;
  std::vector<uint8_t> markX_;
  std::vector<uint8_t> markY_;
  int32_t lowest_ = -1;  // aligned points of step 4
  int32_t highest_ = -1;
  int32_t leftmost_ = -1;  // linked points of step 6
  int32_t rightmost_ = -1;
  std::vector<PointCommands> index_;  // one per node and extra point
  // The nodes aligned to each zone, in program order.
  std::map<std::pair<uint16_t, int32_t>, std::vector<int32_t>> zoneNodes_;
};

int32_t Autohinter::X(int32_t p) const {
  if (IsNode(p)) return nodes_[size_t(p)].x;
  if (p == n_) return extraX_[0];
  if (p == n_ + 1) return extraX_[1];
  return 0;
}

int32_t Autohinter::Y(int32_t p) const {
  if (IsNode(p)) return nodes_[size_t(p)].y;
  if (p == n_ || p == n_ + 1) return extraY_;
  return 0;
}

void Autohinter::LoadNodes() {
  n_ = glyph_.NodeCount();
  nodes_.assign(size_t(n_), NodeData{});
  const int32_t masters = glyph_.Masters();
  const int32_t zx = in_.zero_point.x;
  const int32_t zy = in_.zero_point.y;
  int32_t first = 0;
  for (int32_t i = 0; i < n_; ++i) {
    const NODE* node = glyph_.GetNode(i);
    NodeData& d = nodes_[size_t(i)];
    if (node->PointCount() > 0) {
      const SPOINT s = node->Point(0, 0, masters);
      d.x = int32_t(s.x) - zx;
      d.y = int32_t(s.y) - zy;
    } else {
      d.x = -zx;
      d.y = -zy;
    }
    d.on = node->Kind() != nOFF;
    if (i > 0 && node->Kind() == nMOVE) first = i;
    d.first = first;
  }
  for (int32_t i = n_ - 1, last = n_ - 1; i >= 0; --i) {
    nodes_[size_t(i)].last = last;
    if (nodes_[size_t(i)].first == i) last = i - 1;
  }

  // Neighbours that pass over nodes lying on the node itself, found in one
  // walk per contour and direction: going backwards from a node whose next
  // neighbour differs, each node's answer is its plain neighbour or, when
  // that one coincides with it, the neighbour's answer.
  auto same = [&](int32_t a, int32_t b) {
    return nodes_[size_t(a)].x == nodes_[size_t(b)].x && nodes_[size_t(a)].y == nodes_[size_t(b)].y;
  };
  for (int32_t f = 0; f < n_; f = nodes_[size_t(f)].last + 1) {
    const int32_t l = nodes_[size_t(f)].last;
    auto plainNext = [&](int32_t i) { return i == l ? f : i + 1; };
    auto plainPrevious = [&](int32_t i) { return i == f ? l : i - 1; };
    int32_t start = -1;
    for (int32_t i = f; i <= l && start < 0; ++i)
      if (!same(i, plainNext(i))) start = i;
    if (start < 0) {
      for (int32_t i = f; i <= l; ++i) {
        nodes_[size_t(i)].next = plainNext(i);
        nodes_[size_t(i)].previous = plainPrevious(i);
      }
      continue;
    }
    // next: walk backwards from start.
    nodes_[size_t(start)].next = plainNext(start);
    for (int32_t i = plainPrevious(start); i != start; i = plainPrevious(i)) {
      const int32_t j = plainNext(i);
      nodes_[size_t(i)].next = same(i, j) ? nodes_[size_t(j)].next : j;
    }
    // previous: walk forwards from the node after start, whose previous
    // neighbour (start) differs from it.
    const int32_t s2 = plainNext(start);
    nodes_[size_t(s2)].previous = start;
    for (int32_t i = plainNext(s2); i != s2; i = plainNext(i)) {
      const int32_t j = plainPrevious(i);
      nodes_[size_t(i)].previous = same(i, j) ? nodes_[size_t(j)].previous : j;
    }
  }

  const int32_t below = in_.font ? int32_t(uint16_t(in_.font->info.upm)) / 50 : 20;
  extraX_[0] = -zx;
  extraX_[1] = int32_t(glyph_.Width(0)) - zx;
  extraY_ = -(zy + below);
}

int64_t Autohinter::NodeStep(int32_t a, int32_t b) const {
  if (a == b) return 0;
  const int32_t lo = std::min(a, b);
  const int32_t hi = std::max(a, b);
  const int64_t difference = int64_t(hi) - int64_t(lo);
  if (!IsNode(lo) || !IsNode(hi) || nodes_[size_t(lo)].first != nodes_[size_t(hi)].first)
    return std::max<int64_t>(difference, 2);
  if (nodes_[size_t(lo)].first == lo && nodes_[size_t(lo)].last == hi) return 1;
  return difference;
}

bool Autohinter::CurvePoint(int32_t i) const {
  if (!On(i)) return false;
  const NodeData& d = nodes_[size_t(i)];
  for (int32_t j : {d.previous, d.next}) {
    const NodeData& e = nodes_[size_t(j)];
    if (e.on && SquaredLength(int64_t(e.x) - d.x, int64_t(e.y) - d.y) > 25) return false;
  }
  return true;
}

bool Autohinter::FlatSegment(int32_t i, bool vertical) const {
  if (!On(i)) return false;
  const NodeData& d = nodes_[size_t(i)];
  const NodeData& p = nodes_[size_t(d.previous)];
  const NodeData& q = nodes_[size_t(d.next)];
  const int64_t pdx = int64_t(p.x) - d.x, pdy = int64_t(p.y) - d.y;
  const int64_t qdx = int64_t(q.x) - d.x, qdy = int64_t(q.y) - d.y;
  int64_t m = 4;
  // Along a nearly straight run the segments may lean a little less.
  if (SquaredLength(pdx, pdy) > 36 && SquaredLength(qdx, qdy) > 36 &&
      Dot(Unit(-pdx, -pdy), Unit(int64_t(q.x) - p.x, int64_t(q.y) - p.y)) > 0.9)
    m = 6;
  auto flat = [&](int64_t dx, int64_t dy) {
    return vertical ? std::llabs(dx) < std::llabs(dy) / m : std::llabs(dy) < std::llabs(dx) / m;
  };
  return flat(pdx, pdy) || flat(qdx, qdy);
}

bool Autohinter::Cusp(int32_t i) const {
  if (!On(i)) return false;
  const NodeData& d = nodes_[size_t(i)];
  const NodeData& p = nodes_[size_t(d.previous)];
  const NodeData& q = nodes_[size_t(d.next)];
  const int64_t qdx = int64_t(q.x) - d.x, qdy = int64_t(q.y) - d.y;
  if (SquaredLength(qdx, qdy) <= 36) return false;
  const int64_t pdx = int64_t(d.x) - p.x, pdy = int64_t(d.y) - p.y;
  if (pdx == 0 && pdy == 0) return false;
  return Dot(Unit(pdx, pdy), Unit(qdx, qdy)) < -0.25;
}

int Autohinter::DoubleLinkTouch(const TTH_COMMAND& c, int32_t node, int32_t coordinate,
                                int64_t tolerance) const {
  if (c.code != tth::DOUBLELINKV && c.code != tth::DOUBLELINKH) return 0;
  const bool alongX = c.code == tth::DOUBLELINKH;
  auto touches = [&](int32_t p) {
    return NodeStep(p, node) <= 1 && std::llabs(int64_t(C(p, alongX)) - coordinate) <= tolerance;
  };
  if (touches(c.parameters[0])) return 1;
  if (touches(c.parameters[1])) return alongX ? 1 : 2;
  return 0;
}

bool Autohinter::AnyDoubleLinkTouches(uint16_t code, int32_t node, int32_t coordinate) const {
  const bool alongX = code == tth::DOUBLELINKH;
  int32_t near[5];
  const int count = NearNodes(node, near);
  for (int k = 0; k < count; ++k) {
    const PointCommands* pc = Index(near[k]);
    if (!pc || (alongX ? pc->doubleH : pc->doubleV) == 0) continue;
    if (std::llabs(int64_t(C(near[k], alongX)) - coordinate) <= tolerance_) return true;
  }
  return false;
}

int Autohinter::NearNodes(int32_t node, int32_t* out) const {
  int count = 0;
  out[count++] = node;
  if (!IsNode(node)) return count;
  const NodeData& d = nodes_[size_t(node)];
  for (int32_t q : {node - 1, node + 1, d.first, d.last}) {
    if (!IsNode(q) || NodeStep(q, node) != 1) continue;
    bool seen = false;
    for (int k = 0; k < count; ++k)
      seen = seen || out[k] == q;
    if (!seen) out[count++] = q;
  }
  return count;
}

void Autohinter::IndexCommand(const TTH_COMMAND& c, int sign) {
  const int32_t p0 = c.parameters[0], p1 = c.parameters[1];
  PointCommands* a = Index(p0);
  PointCommands* b = Index(p1);
  switch (c.code) {
    case tth::ALIGNTOP:
    case tth::ALIGNBOTTOM:
      if (a) a->aligns.push_back({c.code, p1, in_.commands.size()});
      zoneNodes_[{c.code, p1}].push_back(p0);
      break;
    case tth::ALIGNV:
      if (a) a->alignV = true;
      break;
    case tth::SINGLELINKV:
      if (a) a->linksToV.push_back(p1);
      if (b) b->linkedFromV.push_back(p0);
      break;
    case tth::SINGLELINKH:
      if (a) a->linksToH.push_back(p1);
      if (b) b->linkedFromH.push_back(p0);
      break;
    case tth::DOUBLELINKV:
      if (a) a->doubleV += sign;
      if (b) b->doubleV += sign;
      break;
    case tth::DOUBLELINKH:
      if (a) a->doubleH += sign;
      if (b) b->doubleH += sign;
      break;
    default:
      break;
  }
}

int32_t Autohinter::FirstAlignedNear(int32_t i, uint16_t code, int32_t zone) const {
  int32_t near[5];
  const int count = NearNodes(i, near);
  int32_t first = -1;
  size_t firstOrder = 0;
  for (int k = 0; k < count; ++k) {
    const int32_t p = near[k];
    const PointCommands* pc = Index(p);
    if (!pc || (k > 0 && !Matches(Y(p), Y(i)))) continue;
    for (const PointCommands::Align& align : pc->aligns)
      if (align.code == code && align.zone == zone && (first < 0 || align.order < firstOrder)) {
        first = p;
        firstOrder = align.order;
      }
  }
  return first;
}

bool Autohinter::AlignedNear(int32_t i, bool top, bool bottom, bool anyV, int32_t index) const {
  int32_t near[5];
  const int count = NearNodes(i, near);
  for (int k = 0; k < count; ++k) {
    const int32_t p = near[k];
    const PointCommands* pc = Index(p);
    if (!pc || (k > 0 && !Matches(Y(p), Y(i)))) continue;
    if (anyV && pc->alignV) return true;
    for (const PointCommands::Align& align : pc->aligns)
      if (align.zone == index &&
          ((top && align.code == tth::ALIGNTOP) || (bottom && align.code == tth::ALIGNBOTTOM)))
        return true;
  }
  return false;
}

TTH_COMMAND* Autohinter::Add(uint16_t code, std::initializer_list<int32_t> parameters) {
  std::unique_ptr<TTH_COMMAND> c = in_.CreateCommand(code);
  if (!c) return nullptr;
  int k = 0;
  for (int32_t v : parameters)
    if (k < TTH_COMMAND::kMaxParameters) c->parameters[k++] = v;
  IndexCommand(*c, 1);  // its place: the program's size before it
  in_.commands.push_back(std::move(c));
  return in_.commands.back().get();
}

int32_t Autohinter::StemReference(bool vertical, int32_t a, int32_t b) const {
  const int32_t s = in_.StemForPoints(vertical ? 1 : 0, a, b);
  return s == -1 ? -2 : s;
}

int32_t Autohinter::DeltaLimit(int32_t stem, bool horizontalStems) const {
  if (stem < 0) return kNoStemDeltaLimit;
  const EXARRAY<TTINFO_STEMRECORD>& records =
      horizontalStems ? in_.font->ttinfo.hstem_data : in_.font->ttinfo.vstem_data;
  if (stem < records.count && records.data()[stem].ppm[0] != 0)
    return int32_t(records.data()[stem].ppm[0]) - 1;
  // Thresholds not set: the stem turns two pixels wide at the first size
  // where (upm + 2 w ppm) div (2 upm) reaches 2, ppm >= 3 upm / 2w.
  const std::vector<int32_t>& widths = horizontalStems ? in_.base_hstems : in_.base_vstems;
  if (size_t(stem) >= widths.size()) return -1;
  const int64_t w = widths[size_t(stem)];
  if (w <= 0 || in_.upm <= 0) return -1;
  const int64_t twoPixels = (3 * int64_t(in_.upm) + 2 * w - 1) / (2 * w);
  return int32_t(std::min<int64_t>(twoPixels - 1, INT32_MAX));
}

void Autohinter::AddDeltas(uint16_t code, int32_t point, int32_t shift1, int32_t shift2,
                           int32_t limit) {
  if (limit > 13) {
    Add(code, {point, shift1, kFirstDeltaPPM, limit - 2});
    Add(code, {point, shift2, limit - 1, limit});
  } else if (limit >= kFirstDeltaPPM) {  // never a range that runs backwards
    Add(code, {point, shift1, kFirstDeltaPPM, limit});
  }
}

void Autohinter::EdgeDeltas(int32_t stem, int32_t a, int32_t b, bool low, bool high) {
  if (!CurvePoint(a) || !CurvePoint(b)) return;
  if (X(a) > X(b)) std::swap(a, b);
  const bool right = int64_t(X(a)) + X(b) > 2 * int64_t(centreX_);
  if (low && right) AddDeltas(tth::MIDDLEDELTAH, a, 2, 3, DeltaLimit(stem, false));
  if (high && !right) AddDeltas(tth::MIDDLEDELTAH, b, -2, -3, DeltaLimit(stem, false));
}

// ---- step 2 ----

std::vector<HLINK> Autohinter::SortedHorizontalLinks(const HINTSET& hints) const {
  std::vector<OrderedLink> links;
  const EXARRAY<HLINK>* source = hints.Links(1);
  const int64_t nb = bottomZones_;
  for (int32_t k = 0; source && k < source->count; ++k) {
    const HLINK& l = source->data()[k];
    // A first node that is negative, or any node past the outline, makes the
    // link unusable.
    if (!IsNode(l.node1) || l.node2 >= n_) continue;
    OrderedLink o;
    o.link = l;
    o.ghost = l.node2 < 0;
    if (o.ghost) {
      o.distance = std::llabs(int64_t(Y(l.node1)) - centreY_);
    } else {
      const int32_t lower = std::min(Y(l.node1), Y(l.node2));
      const int32_t upper = std::max(Y(l.node1), Y(l.node2));
      const int32_t zl = in_.ZoneAt(lower);
      const int32_t zu = in_.ZoneAt(upper);
      o.lowerInBottomZone = zl >= 0 && zl < nb;
      o.lowerInNoZone = zl < 0;
      o.upperInTopZone = zu >= nb;
      o.upperInNoZone = zu < 0;
      o.distance = std::llabs(int64_t(lower) - centreY_);
    }
    links.push_back(o);
  }
  // Stable, so that equal links keep their stored order and a glyph always
  // gets the same program.
  std::stable_sort(links.begin(), links.end(), [](const OrderedLink& a, const OrderedLink& b) {
    if (a.ghost != b.ghost) return a.ghost;
    if (!a.ghost) {
      if (a.lowerInBottomZone && b.lowerInNoZone) return true;
      if (b.lowerInBottomZone && a.lowerInNoZone) return false;
      if (a.upperInTopZone && b.upperInNoZone) return true;
      if (b.upperInTopZone && a.upperInNoZone) return false;
    }
    return a.distance > b.distance;
  });
  // A ghost link repeated finds every node at its height aligned or covered
  // by the first and adds nothing, so repeats are dropped. Only after the
  // sort: which order the comparisons give the stems depends on every link
  // sorted. (A repeated stem is kept: it may link nodes the first one
  // covered through the chain of its own links.)
  std::set<std::pair<int32_t, int32_t>> ghosts;
  std::vector<HLINK> out;
  out.reserve(links.size());
  for (const OrderedLink& o : links)
    if (!o.ghost || ghosts.insert({o.link.node1, o.link.node2}).second) out.push_back(o.link);
  return out;
}

// ---- step 3 ----

void Autohinter::GhostLink(int32_t a) {
  const int32_t z = in_.ZoneAt(Y(a));
  uint16_t code = tth::ALIGNV;
  int32_t index = -1;  // within its kind
  if (z >= 0 && z < bottomZones_) {
    code = tth::ALIGNBOTTOM;
    index = z;
  } else if (z >= bottomZones_) {
    code = tth::ALIGNTOP;
    index = z - bottomZones_;
  }
  for (int32_t i = 0; i < n_; ++i) {
    if (!On(i) || markY_[size_t(i)] || !Matches(Y(i), Y(a)) || NodeStep(a, i) == 1) continue;
    if (AlignedNear(i, true, true, true, index)) continue;
    Add(code, {i, code == tth::ALIGNV ? 0 : index});
    markY_[size_t(i)] = 1;
  }
}

void Autohinter::RealLink(int32_t a, int32_t b) {
  if (Y(a) == Y(b)) return;
  if (Y(a) > Y(b)) std::swap(a, b);
  const int32_t stem = StemReference(false, a, b);
  const int32_t za = in_.ZoneAt(Y(a));
  const int32_t zb = in_.ZoneAt(Y(b));
  if (za >= 0 && za < bottomZones_)
    ZoneStem(a, b, tth::ALIGNBOTTOM, za, stem, -1, -2);
  else if (zb >= bottomZones_)
    ZoneStem(b, a, tth::ALIGNTOP, zb - bottomZones_, stem, 1, 2);
  else
    FreeStem(a, b, stem);
}

// A stem reaching into a zone (its lower edge into a bottom zone, or its
// upper edge into a top zone): the nodes of the edge in the zone aligned to
// it, the nodes of the far edge linked from the nearest aligned point, the
// first with the stem and its deltas (shift1 and shift2 toward the zone).
void Autohinter::ZoneStem(int32_t inZone, int32_t far, uint16_t alignCode, int32_t index,
                          int32_t stem, int32_t shift1, int32_t shift2) {
  for (int32_t i = 0; i < n_; ++i) {
    if (!On(i) || markY_[size_t(i)] || !Matches(Y(i), Y(inZone))) continue;
    // A neighbour aligned first becomes the edge the later nodes must match.
    if (const int32_t p = FirstAlignedNear(i, alignCode, index); p >= 0) {
      if (p != i) inZone = p;
      continue;
    }
    Add(alignCode, {i, index});
    markY_[size_t(i)] = 1;
  }

  int32_t previous = -1;
  for (int32_t i = 0; i < n_; ++i) {
    if (markY_[size_t(i)] || !Matches(Y(i), Y(far)) || !FlatSegment(i, false)) continue;
    int64_t best = -1;
    for (const int32_t p : zoneNodes_[{alignCode, index}]) {
      if (!IsNode(p)) continue;
      const int64_t d = std::llabs(int64_t(X(p)) - X(i));
      if (best < 0 || d < best) {
        best = d;
        inZone = p;
      }
    }
    if (AnyDoubleLinkTouches(tth::DOUBLELINKV, i, Y(i))) continue;
    if (LinkedNear(i, inZone, previous)) continue;
    if (previous < 0)
      Add(tth::SINGLELINKV, {inZone, i, stem, -1});
    else
      Add(tth::SINGLELINKV, {previous, i, -1, Y(i) == Y(far) ? -1 : 0});
    markY_[size_t(i)] = 1;
    if (previous < 0 && (options_ & kTthDeltas) && CurvePoint(i))
      AddDeltas(tth::MIDDLEDELTAV, i, shift1, shift2, DeltaLimit(stem, true));
    previous = i;
  }
}

// A stem between zones: linked from whatever already positions one of its
// edges, or a double link when nothing does.
void Autohinter::FreeStem(int32_t a, int32_t b, int32_t stem) {
  auto aligns = [](const TTH_COMMAND& c, int32_t p) {
    return (c.code == tth::ALIGNTOP || c.code == tth::ALIGNBOTTOM || c.code == tth::ALIGNV) &&
           c.parameters[0] == p;
  };
  bool decided = false;
  int32_t reference = -1, linked = -1;
  for (const auto& c : in_.commands) {
    if (c->code == tth::DOUBLELINKV) {
      if (const int t = DoubleLinkTouch(*c, a, Y(a), 0)) {
        reference = c->parameters[t - 1];
        linked = b;
        decided = true;
      }
    }
    if (!decided && ((c->code == tth::SINGLELINKV && c->parameters[1] == a) || aligns(*c, a))) {
      reference = a;
      linked = b;
      decided = true;
    }
    if (!decided && c->code == tth::DOUBLELINKV) {
      if (const int t = DoubleLinkTouch(*c, b, Y(b), 0)) {
        reference = c->parameters[t - 1];
        linked = a;
        decided = true;
      }
    }
    if (!decided && ((c->code == tth::SINGLELINKV && c->parameters[1] == b) || aligns(*c, b))) {
      reference = b;
      linked = a;
      decided = true;
    }
    if (decided) break;
  }
  if (decided) {
    if (reference != linked && !markY_[size_t(linked)]) {
      Add(tth::SINGLELINKV, {reference, linked, stem, -1});
      markY_[size_t(linked)] = 1;
    }
  } else if (a != b && !markY_[size_t(a)] && !markY_[size_t(b)]) {
    Add(tth::DOUBLELINKV, {a, b, stem});
    markY_[size_t(a)] = markY_[size_t(b)] = 1;
  }
  EdgeLinksY(a, b);
}

bool Autohinter::LinkedNear(int32_t i, int32_t reference, int32_t previous) const {
  const PointCommands* pc = Index(i);
  if (pc && !pc->linkedFromV.empty()) return true;
  int32_t near[5];
  const int count = NearNodes(i, near);
  for (int k = 1; k < count; ++k) {
    const PointCommands* q = Index(near[k]);
    if (!q || !Matches(Y(near[k]), Y(i))) continue;
    for (const int32_t r : q->linkedFromV)
      if (r == reference || (previous >= 0 && r == previous)) return true;
  }
  return false;
}

bool Autohinter::CoveredAlongY(int32_t i, int32_t from) const {
  if (AnyDoubleLinkTouches(tth::DOUBLELINKV, i, Y(i))) return true;
  const PointCommands* pc = Index(i);
  if (!pc) return false;
  if (!pc->linkedFromV.empty()) return true;
  for (const int32_t l : pc->linksToV)
    if (l == from) return true;
  return LinkedNear(i, from, -1);
}

// Other flat nodes at the height of a stem's edges follow that edge.
void Autohinter::EdgeLinksY(int32_t a, int32_t b) {
  for (int32_t i = 0; i < n_; ++i) {
    if (!On(i) || markY_[size_t(i)] || !FlatSegment(i, false)) continue;
    if (NodeStep(a, i) < 2 || NodeStep(b, i) <= 1) continue;
    for (int32_t from : {a, b}) {
      if (markY_[size_t(i)] || !Matches(Y(i), Y(from)) || CoveredAlongY(i, from)) continue;
      Add(tth::SINGLELINKV, {from, i, -1, Y(i) == Y(from) ? -1 : 0});
      markY_[size_t(i)] = 1;
    }
  }
}

// ---- step 4 ----

void Autohinter::RecordAlignedExtremes() {
  for (const auto& c : in_.commands) {
    if (c->code != tth::ALIGNTOP && c->code != tth::ALIGNBOTTOM && c->code != tth::ALIGNV) continue;
    const int32_t p = c->parameters[0];
    if (!IsNode(p)) continue;
    if (lowest_ < 0 || Y(p) < Y(lowest_)) lowest_ = p;
    if (highest_ < 0 || Y(p) > Y(highest_)) highest_ = p;
  }
}

// ---- step 5 ----

void Autohinter::VerticalLinks(const HINTSET& hints) {
  std::vector<HLINK> links;
  const EXARRAY<HLINK>* source = hints.Links(2);
  bool ghost = false;
  for (int32_t k = 0; source && k < source->count; ++k) {
    const HLINK& l = source->data()[k];
    if (l.node1 >= n_ || l.node2 >= n_) continue;  // past the outline: as if absent
    ghost = ghost || l.node1 < 0 || l.node2 < 0;
    links.push_back(l);
  }

  if (!ghost && (links.size() == 2 || links.size() == 3)) {
    Stem stems[3];
    for (size_t k = 0; k < links.size(); ++k) {
      int32_t l = links[k].node1, r = links[k].node2;
      if (X(r) < X(l)) std::swap(l, r);
      stems[k] = Stem{l, r, X(r) - X(l)};
    }
    std::stable_sort(stems, stems + links.size(),
                     [&](const Stem& s, const Stem& t) { return X(s.left) < X(t.left); });
    if (!SeparateStems(stems, links.size())) {
      GeneralVerticalLinks(links);
      return;
    }

    if (links.size() == 3 && (options_ & kTthTripleStems) &&
        (glyph_.flags & GLYPH::kVerticalHintsUsed) && stems[0].width == stems[2].width) {
      // The middle stem's centre as far from the first stem's right edge as
      // from the third stem's left edge, in doubled units to stay exact.
      const int64_t middle = int64_t(X(stems[1].left)) + X(stems[1].right);
      if (middle - 2 * int64_t(X(stems[0].right)) == 2 * int64_t(X(stems[2].left)) - middle) {
        TripleStems(stems);
        return;
      }
    }
    if (links.size() == 2) {
      const int64_t w1 = stems[0].width, w2 = stems[1].width;
      if (2 * std::llabs(w1 - w2) <= std::min(w1, w2) &&
          !IntervalsOverlap(X(stems[0].left), X(stems[0].right), X(stems[1].left),
                            X(stems[1].right))) {
        TwoStems(stems);
        return;
      }
    }
  }
  GeneralVerticalLinks(links);
}

// The two- and three-stem treatments position each edge once: stems that
// repeat, share a node or overlap along x would link points to themselves or
// position one twice.
bool Autohinter::SeparateStems(const Stem* stems, size_t count) const {
  std::vector<int32_t> nodes;
  for (size_t k = 0; k < count; ++k) {
    nodes.push_back(stems[k].left);
    nodes.push_back(stems[k].right);
    for (size_t j = 0; j < k; ++j)
      if (IntervalsOverlap(X(stems[j].left), X(stems[j].right), X(stems[k].left),
                           X(stems[k].right)))
        return false;
  }
  std::sort(nodes.begin(), nodes.end());
  return std::adjacent_find(nodes.begin(), nodes.end()) == nodes.end();
}

void Autohinter::TripleStems(const Stem* stems) {
  const int32_t l1 = stems[0].left, r1 = stems[0].right;
  const int32_t l2 = stems[1].left, r2 = stems[1].right;
  const int32_t l3 = stems[2].left, r3 = stems[2].right;
  const int32_t s1 = StemReference(true, l1, r1);
  const int32_t s2 = StemReference(true, l2, r2);
  Add(tth::ALIGNH, {n_, 0});
  Add(tth::SINGLELINKH, {n_, l1, -1, 0});
  Add(tth::SINGLELINKH, {l1, r1, s1, -1});
  Add(tth::SINGLELINKH, {l3, r3, s1, -1});
  Add(tth::SINGLELINKH, {l2, r2, s2, -1});
  Add(tth::SINGLELINKH, {l1, l2, -2, -1});
  Add(tth::SINGLELINKH, {l2, l3, -2, -1});
  if (options_ & kTthSidebearingLink) Add(tth::SINGLELINKH, {r3, n_ + 1, -2, -1});
  for (int32_t p : {l1, r1, l2, r2, l3, r3})
    markX_[size_t(p)] = 1;

  // Where rounding moves the third stem by most of a pixel the spacing turns
  // uneven: shift the middle and third stems back at that size, when deltas
  // are asked for at all. The runs leave the interpreter at their size; the
  // caller's comes back after.
  if (options_ & kTthDeltas) TripleStemDeltas(l2, l3);

  for (int k = 0; k < 3; ++k)
    EdgeLinksX(stems[k].left, stems[k].right, false, true);
}

void Autohinter::TripleStemDeltas(int32_t l2, int32_t l3) {
  const int32_t callerPPM = in_.ppm;
  for (int32_t size = kFirstDeltaPPM; size <= kLastTripleDeltaPPM; ++size) {
    in_.RunProgram(size, 1);
    const int64_t moved = int64_t(in_.Point(l3).x) - int64_t(in_.BasePoint(l3).x);
    if (std::llabs(moved) > kTripleTolerance) {
      const int32_t shift = moved > 0 ? -8 : 8;
      Add(tth::MIDDLEDELTAH, {l2, shift, size, size});
      Add(tth::MIDDLEDELTAH, {l3, shift, size, size});
    }
  }
  in_.SetPPM(callerPPM);
}

void Autohinter::TwoStems(const Stem* stems) {
  const int32_t l1 = stems[0].left, r1 = stems[0].right;
  const int32_t l2 = stems[1].left, r2 = stems[1].right;
  const int32_t s1 = StemReference(true, l1, r1);
  const int32_t s2 = StemReference(true, l2, r2);
  const bool deltas = (options_ & kTthDeltas) != 0;
  Add(tth::ALIGNH, {n_, 0});
  Add(tth::SINGLELINKH, {n_, l1, -1, 0});
  Add(tth::SINGLELINKH, {l1, r1, s1, -1});
  if (deltas && CurvePoint(l1) && CurvePoint(r1))
    AddDeltas(tth::MIDDLEDELTAH, r1, -2, -3, DeltaLimit(s1, false));
  if (options_ & kTthCentreLinks) {
    // The right stem hangs from the advance width point.
    Add(tth::ALIGNH, {n_ + 1, 0});
    Add(tth::SINGLELINKH, {n_ + 1, r2, -2, -1});
    Add(tth::SINGLELINKH, {r2, l2, s2, -1});
  } else {
    Add(tth::ALIGNH, {l2, 0});
    Add(tth::SINGLELINKH, {l2, r2, s2, -1});
  }
  if (deltas && CurvePoint(l2) && CurvePoint(r2))
    AddDeltas(tth::MIDDLEDELTAH, l2, 2, 3, DeltaLimit(s2, false));
  for (int32_t p : {l1, r1, l2, r2})
    markX_[size_t(p)] = 1;
  EdgeLinksX(l1, r1, false, true);
  EdgeLinksX(l2, r2, false, true);
}

void Autohinter::GeneralVerticalLinks(const std::vector<HLINK>& links) {
  const int64_t advance = glyph_.Width(0);
  int32_t rightNode = -1;
  for (const HLINK& link : links) {
    int32_t a = link.node1, b = link.node2;
    // 5a: ghosts, zero widths and links that span nearly the whole glyph.
    if (a < 0 || b < 0 || X(a) == X(b)) continue;
    const int64_t width = std::llabs(int64_t(X(b)) - X(a));
    if (advance > in_.upm / 3 && 5 * std::llabs(width - advance) < advance) continue;
    const int32_t stem = StemReference(true, a, b);

    // 5b: an x link already standing on one of the edges carries the other.
    bool skip = false;
    bool linkedSingle = false;
    int32_t overlapping = -1;
    for (size_t k = 0; k < in_.commands.size(); ++k) {
      const TTH_COMMAND& c = *in_.commands[k];
      if (c.code != tth::SINGLELINKH && c.code != tth::DOUBLELINKH) continue;
      const int32_t p1 = c.parameters[0], p2 = c.parameters[1];
      auto m = [&](int32_t p, int32_t e) { return Matches(X(p), X(e)); };
      int32_t reference = -1, target = -1;
      bool otherMatches = false;
      if (m(p1, b)) {
        reference = p1, target = a, otherMatches = m(p2, a);
      } else if (m(p1, a)) {
        reference = p1, target = b, otherMatches = m(p2, b);
      } else if (m(p2, a)) {
        reference = p2, target = b, otherMatches = m(p1, b);
      } else if (m(p2, b)) {
        reference = p2, target = a, otherMatches = m(p1, a);
      } else {
        if (c.code == tth::DOUBLELINKH && IntervalsOverlap(X(p1), X(p2), X(a), X(b)))
          overlapping = int32_t(k);
        continue;
      }
      if (otherMatches || markX_[size_t(target)]) {
        skip = true;
      } else {
        Add(tth::SINGLELINKH, {reference, target, stem, -1});
        markX_[size_t(target)] = 1;
        linkedSingle = true;
      }
      break;
    }
    if (skip) continue;

    if (!linkedSingle) {
      if (markX_[size_t(a)] || markX_[size_t(b)]) continue;
      const bool deltas = (options_ & kTthDeltas) != 0;
      if ((options_ & kTthDoubleLinks) && overlapping >= 0) {
        const TTH_COMMAND& old = *in_.commands[size_t(overlapping)];
        const int32_t c = old.parameters[0], d = old.parameters[1], oldStem = old.parameters[2];
        const int32_t lo = std::min(X(a), X(b)), hi = std::max(X(a), X(b));
        if (lo < X(c) && X(c) < hi && lo < X(d) && X(d) < hi) {
          // The old double link lies inside this one: it becomes a single
          // link interpolated between this link's edges.
          IndexCommand(old, -1);
          in_.commands.erase(in_.commands.begin() + overlapping);
          Add(tth::DOUBLELINKH, {a, b, stem});
          Add(tth::INTERPOLATEH, {c, a, b, 0});
          Add(tth::SINGLELINKH, {c, d, oldStem, -1});
          for (int32_t p : {a, b, c, d})
            if (IsNode(p)) markX_[size_t(p)] = 1;
          if (deltas) EdgeDeltas(stem, a, b, true, true);
        } else {
          const int32_t oldLo = std::min(X(c), X(d)), oldHi = std::max(X(c), X(d));
          if (X(a) < oldLo || X(a) > oldHi) std::swap(a, b);
          Add(tth::INTERPOLATEH, {a, c, d, 0});
          Add(tth::SINGLELINKH, {a, b, stem, -1});
          markX_[size_t(a)] = markX_[size_t(b)] = 1;
          if (deltas) EdgeDeltas(stem, a, b, true, false);
        }
      } else {
        Add(tth::DOUBLELINKH, {a, b, stem});
        markX_[size_t(a)] = markX_[size_t(b)] = 1;
        if (deltas) EdgeDeltas(stem, a, b, true, true);
      }
      for (int32_t p : {a, b})
        if (rightNode < 0 || X(p) > X(rightNode)) rightNode = p;
    }

    EdgeLinksX(a, b, true, false);
  }

  // 5d: a stem near the right edge keeps the advance width with it.
  if ((options_ & kTthSidebearingLink) && rightNode > 0 && advance * 3 / 4 < X(rightNode))
    Add(tth::SINGLELINKH, {rightNode, n_ + 1, -2, -1});
}

bool Autohinter::CoveredAlongX(int32_t i, int32_t from, bool simple) const {
  if (AnyDoubleLinkTouches(tth::DOUBLELINKH, i, X(i))) return true;
  const PointCommands* pc = Index(i);
  if (!pc) return false;
  if (!pc->linkedFromH.empty()) return true;
  if (!simple)
    for (const int32_t l : pc->linksToH)
      if (l == from) return true;
  int32_t near[5];
  const int count = NearNodes(i, near);
  for (int k = 1; k < count; ++k) {
    const PointCommands* q = Index(near[k]);
    if (!q || q->linkedFromH.empty() || !Matches(X(near[k]), X(i))) continue;
    if (simple) return true;
    for (const int32_t r : q->linkedFromH)
      if (r == from) return true;
  }
  return false;
}

void Autohinter::EdgeLinksX(int32_t a, int32_t b, bool flatOnly, bool simpleCover) {
  for (int32_t i = 0; i < n_; ++i) {
    if (!On(i) || markX_[size_t(i)] || (flatOnly && !FlatSegment(i, true))) continue;
    if (NodeStep(a, i) < 2 || NodeStep(b, i) <= 1) continue;
    for (int32_t from : {a, b}) {
      if (markX_[size_t(i)] || !Matches(X(i), X(from)) || CoveredAlongX(i, from, simpleCover))
        continue;
      Add(tth::SINGLELINKH, {from, i, -1, X(i) == X(from) ? -1 : 0});
      markX_[size_t(i)] = 1;
    }
  }
}

// ---- steps 6 and 7 ----

void Autohinter::RecordLinkExtremes() {
  for (const auto& c : in_.commands) {
    if (c->code != tth::SINGLELINKH && c->code != tth::DOUBLELINKH) continue;
    const int32_t p1 = c->parameters[0], p2 = c->parameters[1];
    if (!IsNode(p1) || !IsNode(p2)) continue;
    for (int32_t p : {p1, p2}) {
      if (leftmost_ < 0 || X(p) < X(leftmost_)) leftmost_ = p;
      if (rightmost_ < 0 || X(p) > X(rightmost_)) rightmost_ = p;
    }
  }
}

void Autohinter::Cusps() {
  std::vector<int32_t> cusps;
  for (int32_t i = 0; i < n_; ++i)
    if (Cusp(i)) cusps.push_back(i);
  if (cusps.empty()) return;
  // A cusp already positioned along an axis needs nothing more there.
  std::vector<uint8_t> doneX(cusps.size()), doneY(cusps.size());
  for (size_t k = 0; k < cusps.size(); ++k) {
    doneX[k] = markX_[size_t(cusps[k])];
    doneY[k] = markY_[size_t(cusps[k])];
  }

  const size_t count = in_.commands.size();
  for (size_t j = 0; j < count; ++j) {
    const TTH_COMMAND& c = *in_.commands[j];
    const bool alongX = c.code == tth::SINGLELINKH || c.code == tth::DOUBLELINKH;
    if (!alongX && c.code != tth::SINGLELINKV && c.code != tth::DOUBLELINKV) continue;
    const int32_t p1 = c.parameters[0], p2 = c.parameters[1];
    if (!IsNode(p1) || !IsNode(p2)) continue;
    const int64_t c1 = C(p1, alongX), c2 = C(p2, alongX);
    if (std::llabs(c1 - c2) < 3) continue;
    std::vector<uint8_t>& done = alongX ? doneX : doneY;
    for (size_t k = 0; k < cusps.size(); ++k) {
      const int32_t cusp = cusps[k];
      if (NodeStep(cusp, p1) <= 1 || NodeStep(cusp, p2) <= 1) {
        done[k] = 1;
        continue;
      }
      const int64_t v = C(cusp, alongX);
      if (done[k] || v <= std::min(c1, c2) || v >= std::max(c1, c2)) continue;
      Add(alongX ? tth::INTERPOLATEH : tth::INTERPOLATEV, {cusp, p1, p2, -1});
      done[k] = 1;
    }
  }

  for (size_t k = 0; k < cusps.size(); ++k) {
    const int32_t cusp = cusps[k];
    if (!doneX[k] && leftmost_ >= 0 && X(leftmost_) < X(cusp) && X(cusp) < X(rightmost_))
      Add(tth::INTERPOLATEH, {cusp, leftmost_, rightmost_, -1});
    if (!doneY[k] && lowest_ >= 0 && Y(lowest_) < Y(cusp) && Y(cusp) < Y(highest_))
      Add(tth::INTERPOLATEV, {cusp, lowest_, highest_, -1});
  }
}

void Autohinter::Build() {
  // 1: the hint copy with every hint on nodes turned into a link.
  HINTSET hints;
  hints.Assign(glyph_.hints.get());
  hints.HintsToLinks(&glyph_, 0, 0);
  in_.ResetProgram();
  LoadNodes();
  SRECT box;
  glyph_.GetBoundingBox(&box, 0);
  if (box.IsEmpty()) box = SRECT{};
  centreX_ = (int32_t(box.xMin) + int32_t(box.xMax)) / 2 - in_.zero_point.x;
  centreY_ = (int32_t(box.yMin) + int32_t(box.yMax)) / 2 - in_.zero_point.y;
  tolerance_ = int64_t(options_ & kTthPrecisionMask) * in_.upm / 1000;
  bottomZones_ = int32_t(in_.base_bottom_zones.size());
  markX_.assign(size_t(n_) + 2, 0);
  markY_.assign(size_t(n_) + 2, 0);
  index_.assign(size_t(n_) + 2, PointCommands{});
  zoneNodes_.clear();

  // 2 and 3: the links along y.
  for (const HLINK& l : SortedHorizontalLinks(hints)) {
    if (l.node2 < 0)
      GhostLink(l.node1);
    else
      RealLink(l.node1, l.node2);
  }
  RecordAlignedExtremes();   // 4
  VerticalLinks(hints);      // 5
  RecordLinkExtremes();      // 6
  if (options_ & kTthCusps)  // 7
    Cusps();
}

}  // namespace

void TTH_INTERPRETER::BuildFromLinks(GLYPH* g, uint32_t options) {
  if (!g || !g->hints || g->NodeCount() <= 0) return;
  // The tolerance and the delta limits need the font.
  if (!font) return;
  // A composite is hinted on its decomposed outline, whose points the
  // glyph's own node indexes no longer name.
  if (g->components && g->components->Count() > 0) return;
  // The program's point indexes name this glyph's outline, and the runs of
  // the triple-stem step scale it.
  if (glyph != g) {
    SetGlyph(g);
    SetPPM(-1);
  }
  Autohinter(*this, *g, options).Build();
}
