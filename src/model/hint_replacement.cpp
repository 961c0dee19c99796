#include "model/hint_replacement.h"

#include <algorithm>
#include <limits>

#include "model/contour.h"
#include "model/glyph.h"
#include "model/model_helpers.h"

namespace {

constexpr int32_t kRecordGrowth = 10;
constexpr int32_t kToolGroupRoom = 100;
constexpr int32_t kMinListRows = 16;
constexpr int16_t kH = REPLACERECORD::kHorizontal;
constexpr int16_t kV = REPLACERECORD::kVertical;
constexpr int16_t kPoint = REPLACERECORD::kPoint;

void InitRecords(EXARRAY<REPLACERECORD>& records) {
  records.width = 1;
  records.Init(true);
  records.growBy = kRecordGrowth;
}

void Empty(EXARRAY<REPLACERECORD>& records) {
  records.RemoveAt(0, records.count, false);
}

REPLACERECORD Record(int16_t type, int32_t index) {
  REPLACERECORD r;
  r.type = type;
  r.index = index;
  return r;
}

// The node a replace point names, whichever sign it carries.
int32_t PointNode(int32_t index) {
  if (index >= 0) return index;
  return index == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max()
                                                      : -index;
}

// The edges of a hint value; 16-bit values, so the sum cannot overflow.
int32_t FarEdge(const SHINT& h) {
  return int32_t(h.position) + h.width;
}

}  // namespace

int IntervalsOverlap(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int32_t lo1 = std::min(a, b), hi1 = std::max(a, b);
  const int32_t lo2 = std::min(c, d), hi2 = std::max(c, d);
  if (lo1 < lo2) return lo2 < hi1 ? 1 : 0;
  return lo1 < hi2 ? 1 : 0;
}

// ---- GLYPH ----

int GLYPH::HintOverlapsAny(const SHINT* hint, const HINTROW* stored, int32_t n) const {
  if (!hint || !stored) return 0;
  const int masters = ClampMasters(Masters());
  for (int32_t j = 0; j < n; ++j)
    for (int m = 0; m < masters; ++m) {
      const SHINT& s = stored[j][size_t(m)];
      if (IntervalsOverlap(hint[m].position, FarEdge(hint[m]), s.position, FarEdge(s))) return 1;
    }
  return 0;
}

int GLYPH::NeedsHintReplacement() {
  if (!hints) return 0;
  int32_t hn = 0, vn = 0;
  hints->CountHints(&hn, &vn);
  if (hn <= 0 && vn <= 0) return 0;
  std::vector<HINTROW> hlist(size_t(std::max(hn, 1))), vlist(size_t(std::max(vn, 1)));
  hints->GatherHints(this, hlist.data(), vlist.data(), &hn, &vn, nullptr, 0);

  const EXARRAY<REPLACERECORD>& table = hints->replaceTable;
  if (table.count > 0) {
    // Replay the program: within a group no two hints of a direction may overlap.
    std::vector<HINTROW> hforce, vforce;
    for (int32_t r = 0; r < table.count; ++r) {
      const REPLACERECORD& record = table.data()[r];
      if (record.type == kPoint) {
        hforce.clear();
        vforce.clear();
        continue;
      }
      if (record.type != kH && record.type != kV) continue;
      const bool horizontal = record.type == kH;
      if (record.index < 0 || record.index >= (horizontal ? hn : vn)) continue;
      const HINTROW& row = (horizontal ? hlist : vlist)[size_t(record.index)];
      std::vector<HINTROW>& force = horizontal ? hforce : vforce;
      if (HintOverlapsAny(row.data(), force.data(), int32_t(force.size()))) return 1;
      force.push_back(row);
    }
    return 0;
  }

  // Without a program every hint and link is in force at once.
  for (int32_t i = 0; i < hn; ++i)
    if (HintOverlapsAny(hlist[size_t(i)].data(), hlist.data(), i)) return 1;
  for (int32_t i = 0; i < vn; ++i)
    if (HintOverlapsAny(vlist[size_t(i)].data(), vlist.data(), i)) return 1;
  return 0;
}

void GLYPH::AutoReplace() {
  if (!hints) return;
  REPLACE_BUILDER builder(this);
  builder.Build();
}

// ---- REPLACE_BUILDER ----

REPLACE_BUILDER::REPLACE_BUILDER(GLYPH* glyph) : glyph_(glyph) {
  if (glyph_) masters_ = ClampMasters(glyph_->Masters());
  InitRecords(group_);
  InitRecords(program_);
}

REPLACE_BUILDER::REPLACE_BUILDER(GLYPH* glyph, const HINTROW* hlist, const HINTROW* vlist,
                                 int32_t hcount, int32_t vcount)
    : REPLACE_BUILDER(glyph) {
  hList_ = hlist;
  vList_ = vlist;
  hCount_ = hlist ? std::max(hcount, 0) : 0;
  vCount_ = vlist ? std::max(vcount, 0) : 0;
  group_.GrowBy(kToolGroupRoom);
}

void REPLACE_BUILDER::ReadOutline() {
  nodeCount_ = 0;
  nodeKinds_.clear();
  nodePoints_.clear();
  unattachedEnd_ = -1;
  if (!glyph_) return;
  masters_ = ClampMasters(glyph_->Masters());
  const uint8_t* data = glyph_->Data();
  const int64_t used = glyph_->UsedBytes();
  const int32_t count = glyph_->NodeCount();
  if (!data || count <= 0) return;
  nodeKinds_.reserve(size_t(count));
  nodePoints_.reserve(size_t(count) * size_t(masters_));
  int64_t offset = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (offset + 2 > used) break;
    const NODE* node = reinterpret_cast<const NODE*>(data + offset);
    const int32_t size = node->Size(glyph_->Masters());
    if (offset + size > used) break;
    nodeKinds_.push_back(uint8_t(node->Kind()));
    for (int32_t m = 0; m < masters_; ++m)
      nodePoints_.push_back(node->PointCount() > 0 ? node->Points()[m] : SPOINT());
    offset += size;
    ++nodeCount_;
  }
}

const SHINT* REPLACE_BUILDER::Entry(int16_t type, int32_t k) const {
  if (k < 0 || k >= EntryCount(type)) return nullptr;
  const HINTROW* list = type == kH ? hList_ : vList_;
  return list ? list[k].data() : nullptr;
}

int REPLACE_BUILDER::NodeOnEdge(int32_t n, int16_t type, int32_t k) const {
  const SHINT* e = Entry(type, k);
  if (!e || n < 0 || n >= nodeCount_) return 0;
  const SPOINT* p = nodePoints_.data() + int64_t(n) * masters_;
  for (int32_t m = 0; m < masters_; ++m) {
    const int32_t c = type == kH ? p[m].y : p[m].x;
    if (c != e[m].position && c != FarEdge(e[m])) return 0;
  }
  return 1;
}

int REPLACE_BUILDER::NodeOnHEdge(int32_t n, int32_t k) const {
  return NodeOnEdge(n, kH, k);
}
int REPLACE_BUILDER::NodeOnVEdge(int32_t n, int32_t k) const {
  return NodeOnEdge(n, kV, k);
}

int REPLACE_BUILDER::IsUnattached(int16_t type, int32_t k) {
  if (k < 0 || k >= EntryCount(type)) return 0;
  if (unattachedEnd_ != rangeEnd_) {
    // The answer depends only on the range end, which stays put for a whole
    // build; computing it once keeps the walk linear in the node count.
    const int32_t end = std::clamp(rangeEnd_, 0, nodeCount_);
    for (int16_t t : {kH, kV}) {
      std::vector<uint8_t>& flags = t == kH ? hUnattached_ : vUnattached_;
      flags.assign(size_t(EntryCount(t)), 1);
      for (int32_t e = 0; e < EntryCount(t); ++e)
        for (int32_t n = 0; n < end; ++n)
          if (NodeOnEdge(n, t, e)) {
            flags[size_t(e)] = 0;
            break;
          }
    }
    unattachedEnd_ = rangeEnd_;
  }
  return (type == kH ? hUnattached_ : vUnattached_)[size_t(k)];
}

int REPLACE_BUILDER::IsUnattachedH(int32_t k) {
  return IsUnattached(kH, k);
}
int REPLACE_BUILDER::IsUnattachedV(int32_t k) {
  return IsUnattached(kV, k);
}

int REPLACE_BUILDER::EqualInGroup(int32_t k, int16_t type) const {
  const SHINT* e = Entry(type, k);
  if (!e) return 0;
  for (int32_t r = 0; r < group_.count; ++r) {
    const REPLACERECORD& record = group_.data()[r];
    if (record.type != type) continue;
    const SHINT* g = Entry(type, record.index);
    if (!g) continue;
    for (int32_t m = 0; m < masters_; ++m) {
      if (g[m] == e[m]) return 1;
      // The same hint with its edges named the other way round.
      if (FarEdge(g[m]) == e[m].position && int32_t(g[m].width) == -int32_t(e[m].width)) return 1;
    }
  }
  return 0;
}

int32_t REPLACE_BUILDER::FindOverlapInGroup(int32_t k, int16_t type) const {
  const SHINT* e = Entry(type, k);
  if (!e) return -1;
  for (int32_t r = 0; r < group_.count; ++r) {
    const REPLACERECORD& record = group_.data()[r];
    if (record.type != type) continue;
    const SHINT* g = Entry(type, record.index);
    if (!g) continue;
    for (int32_t m = 0; m < masters_; ++m)
      if (IntervalsOverlap(g[m].position, FarEdge(g[m]), e[m].position, FarEdge(e[m]))) return r;
  }
  return -1;
}

int REPLACE_BUILDER::CurrentNodeOnGroupHint(int16_t type) const {
  for (int32_t r = 0; r < group_.count; ++r) {
    const REPLACERECORD& record = group_.data()[r];
    if (record.type == type && NodeOnEdge(currentNode_, type, record.index)) return 1;
  }
  return 0;
}

void REPLACE_BUILDER::AppendToGroup(int16_t type, int32_t k) {
  const REPLACERECORD r = Record(type, k);
  group_.Append(&r, 1);
}

int REPLACE_BUILDER::ServedNodeOnEdge(int16_t type, int32_t k) const {
  // The nodes the group has served are those before the current one. At a
  // contour's closing the current node is the contour's first, but the group
  // has served the contour up to the node before the scan: looking only below
  // the first node would swap out a hint that the contour's later nodes were
  // given, leaving them without it in the written program.
  const int32_t last = (closing_ ? std::min(scanNode_, nodeCount_) : currentNode_) - 1;
  const int32_t first = std::max(rangeFirst_, 0);
  for (int32_t n = last; n >= first; --n) {
    if (NodeOnEdge(n, type, k)) return 1;
    // The closing segment of a contour that ends among the served nodes ends
    // on the contour's first node, which may lie before the range.
    if (n + 1 < nodeCount_ && nodeKinds_[size_t(n + 1)] != nMOVE) continue;
    int32_t start = n;
    while (start > 0 && nodeKinds_[size_t(start)] != nMOVE)
      --start;
    if (start < first && NodeOnEdge(start, type, k)) return 1;
  }
  return 0;
}

int REPLACE_BUILDER::AddToGroup(int16_t type, int32_t k, int maySwap) {
  const int32_t j = FindOverlapInGroup(k, type);
  if (j == -1) {
    AppendToGroup(type, k);
    return 1;
  }
  // A conflict the group can settle only when the current node already holds
  // one of its hints: then k may take j's place.
  if (!maySwap || !CurrentNodeOnGroupHint(type)) return 0;
  const int32_t held = group_.data()[j].index;
  // j serves a node the group has already passed: it stays.
  if (ServedNodeOnEdge(type, held)) return 1;
  // Otherwise whichever of the two the following nodes meet first wins.
  const int32_t end = std::min(rangeEnd_, nodeCount_);
  for (int32_t n = std::max(currentNode_ + 1, 0); n < end; ++n) {
    if (NodeOnEdge(n, type, held)) return 1;
    if (NodeOnEdge(n, type, k)) {
      group_.data()[j].index = k;
      return 1;
    }
  }
  return 1;
}

int REPLACE_BUILDER::AddHToGroup(int32_t k, int maySwap) {
  return AddToGroup(kH, k, maySwap);
}
int REPLACE_BUILDER::AddVToGroup(int32_t k, int maySwap) {
  return AddToGroup(kV, k, maySwap);
}

void REPLACE_BUILDER::EmitGroup(int atClosing) {
  // Every hint that fits is kept in force, so that fewer replacements follow.
  for (int16_t type : {kH, kV})
    for (int32_t k = 0; k < EntryCount(type); ++k)
      if (!EqualInGroup(k, type) && FindOverlapInGroup(k, type) == -1) AppendToGroup(type, k);
  if (group_.count == 0) AppendToGroup(0, 0);
  program_.Append(group_.data(), group_.count);
  // At a closing the scan has reached the next contour's first node; the
  // closed contour's last node is the one before it.
  const REPLACERECORD point = Record(kPoint, atClosing ? 1 - scanNode_ : currentNode_);
  program_.Append(&point, 1);
  Empty(group_);
}

void REPLACE_BUILDER::ProcessNode(int32_t n, int atClosing) {
  currentNode_ = n;
  // A nested call starts a fresh group, which has served nothing of the
  // closed contour; the rest of this call then goes on with that group.
  closing_ = atClosing != 0;
  for (int16_t type : {kH, kV}) {
    for (int32_t k = 0; k < EntryCount(type); ++k) {
      const int on = type == kH ? NodeOnHEdge(n, k) : NodeOnVEdge(n, k);
      if (!on || EqualInGroup(k, type)) continue;
      if ((type == kH ? AddHToGroup(k, 1) : AddVToGroup(k, 1)) != 0) continue;
      // A fresh group only conflicts with hints node n itself lies on, which
      // can always be swapped; should that ever fail, the hint is left out
      // rather than closing a group that holds nothing new.
      if (nesting_ > 0) continue;
      replacementNeeded_ = 1;
      EmitGroup(atClosing);
      // After a closing the new group takes over at the closing segment, which
      // ends on node n: n is the first node it serves.
      rangeFirst_ = n;
      ++nesting_;
      ProcessNode(n, 0);
      --nesting_;
    }
    for (int32_t k = 0; k < EntryCount(type); ++k) {
      const int unattached = type == kH ? IsUnattachedH(k) : IsUnattachedV(k);
      if (!unattached || EqualInGroup(k, type)) continue;
      if (type == kH)
        AddHToGroup(k, 0);
      else
        AddVToGroup(k, 0);
    }
  }
}

void REPLACE_BUILDER::Build() {
  if (!glyph_ || !glyph_->hints) return;
  HINTSET& set = *glyph_->hints;
  set.ClearReplaceTable();
  ReadOutline();
  replacementNeeded_ = 0;
  contourStart_ = 0;
  // The first group serves node 0 as well: a swap must not take away the hint
  // of the outline's start point.
  rangeFirst_ = 0;
  rangeEnd_ = nodeCount_;
  nesting_ = 0;
  Empty(group_);
  Empty(program_);

  int32_t hn = 0, vn = 0;
  set.CountHints(&hn, &vn);
  std::vector<HINTROW> hOwn(size_t(std::max(hn, kMinListRows)));
  std::vector<HINTROW> vOwn(size_t(std::max(vn, kMinListRows)));
  set.GatherHints(glyph_, hOwn.data(), vOwn.data(), &hn, &vn, nullptr, 0);
  // A tool's lists lent to this builder are set aside, not lost.
  const HINTROW* lentH = hList_;
  const HINTROW* lentV = vList_;
  const int32_t lentHCount = hCount_, lentVCount = vCount_;
  hList_ = hOwn.data();
  vList_ = vOwn.data();
  hCount_ = hn;
  vCount_ = vn;
  unattachedEnd_ = -1;

  for (int32_t i = 0; i < nodeCount_; ++i) {
    scanNode_ = i;
    if (nodeKinds_[size_t(i)] == nMOVE && i != contourStart_) {
      ProcessNode(contourStart_, 1);
      contourStart_ = i;
    }
    ProcessNode(i, 0);
  }
  scanNode_ = nodeCount_;
  if (nodeCount_ > 0 && contourStart_ != nodeCount_ - 1) ProcessNode(contourStart_, 1);

  if (replacementNeeded_) {
    EmitGroup(0);
    program_.RemoveAt(program_.count - 1, 1, false);  // a program never ends with a replace point
    set.replaceTable.Assign(program_);
  }

  hList_ = lentH;
  vList_ = lentV;
  hCount_ = lentHCount;
  vCount_ = lentVCount;
  unattachedEnd_ = -1;
}

void REPLACE_BUILDER::RebuildRange(int32_t first, int32_t end) {
  ReadOutline();
  first = std::clamp(first, 0, nodeCount_);
  end = std::clamp(end, first, nodeCount_);
  rangeFirst_ = first;
  rangeEnd_ = end;
  Empty(group_);
  closing_ = false;
  for (int32_t n = first; n < end; ++n) {
    currentNode_ = n;
    for (int32_t k = 0; k < hCount_; ++k)
      if (NodeOnHEdge(n, k) && !EqualInGroup(k, kH)) AddHToGroup(k, 1);
    for (int32_t k = 0; k < vCount_; ++k)
      if (NodeOnVEdge(n, k) && !EqualInGroup(k, kV)) AddVToGroup(k, 1);
  }
  for (int32_t k = 0; k < hCount_; ++k)
    if (IsUnattachedH(k) && !EqualInGroup(k, kH)) AddHToGroup(k, 0);
  for (int32_t k = 0; k < vCount_; ++k)
    if (IsUnattachedV(k) && !EqualInGroup(k, kV)) AddVToGroup(k, 0);
}

void REPLACE_BUILDER::InsertGroupInto(EXARRAY<REPLACERECORD>& table, int32_t at) const {
  // A group without hints still takes its place between two replace points.
  if (group_.count == 0) {
    const REPLACERECORD none = Record(0, 0);
    table.InsertAt(&none, at, 1);
  } else {
    table.InsertAt(group_.data(), at, group_.count);
  }
}

int32_t REPLACE_BUILDER::RemoveReplacePoint(int32_t p) {
  if (!glyph_ || !glyph_->hints || p < 0) return 0;
  EXARRAY<REPLACERECORD>& table = glyph_->hints->replaceTable;
  if (p >= table.count || table.data()[p].type != kPoint) return kRefused;
  const int32_t nodes = glyph_->NodeCount();

  int32_t blockStart = 0, rangeStart = 0;
  for (int32_t q = p - 1; q >= 0; --q)
    if (table.data()[q].type == kPoint) {
      blockStart = q + 1;
      rangeStart = PointNode(table.data()[q].index);
      break;
    }
  int32_t blockEnd = table.count, rangeEnd = nodes;
  for (int32_t q = p + 1; q < table.count; ++q)
    if (table.data()[q].type == kPoint) {
      blockEnd = q;
      rangeEnd = PointNode(table.data()[q].index);
      break;
    }

  RebuildRange(rangeStart, rangeEnd);
  table.RemoveAt(blockStart, blockEnd - blockStart, false);
  InsertGroupInto(table, blockStart);
  table.FreeExtra(true);
  return blockStart;
}

int32_t REPLACE_BUILDER::AddReplacePoint(int32_t a) {
  if (!glyph_ || !glyph_->hints || a < 0) return 0;
  EXARRAY<REPLACERECORD>& table = glyph_->hints->replaceTable;
  const int32_t nodes = glyph_->NodeCount();
  // Refusals return kRefused (-1), never a table position, so that the tool
  // storing the result can tell them apart; the table is left as it was. A
  // point at node 0, beyond the outline or where one already is (either sign)
  // would otherwise be appended behind the last point, out of node order.
  if (a == 0 || a >= nodes) return kRefused;
  for (int32_t c = 0; c < table.count; ++c)
    if (table.data()[c].type == kPoint && PointNode(table.data()[c].index) == a) return kRefused;

  const REPLACERECORD point = Record(kPoint, a);
  int32_t prev = 0;
  for (int32_t c = 0; c < table.count; ++c) {
    if (table.data()[c].type != kPoint) continue;
    const int32_t d = PointNode(table.data()[c].index);
    if (prev < a && a < d) {
      // The group before c keeps its hints (they served a longer range); the
      // new group covers a .. d - 1.
      RebuildRange(a, d);
      table.InsertAt(&point, c, 1);
      InsertGroupInto(table, c + 1);
      return c + 1;
    }
    prev = d;
  }

  if (table.count == 0) {
    RebuildRange(0, a);
    InsertGroupInto(table, table.count);
  }
  RebuildRange(a, nodes);
  table.Append(&point, 1);
  const int32_t groupStart = table.count;
  InsertGroupInto(table, groupStart);
  return groupStart;
}
