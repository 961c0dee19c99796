/*
 * Keeps a glyph's horizontal and vertical hints as slots with one value per master, optional links
 * that tie hint edges to outline nodes, and a replacement program of records that point at both.
 * Within a direction a record's index counts the hints first and the links after them, so turning
 * hints into links clears the program. Links become numbers through HLINK::ToHint and numbers
 * become links through HLINK::FromHint; ExpandLinks followed by RestoreLinks uses that pair to
 * work on plain hints for a while. The hit tests reduce each slot or link to a single value before
 * asking the context which edge is under the point.
 */
#include "model/hints.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "model/binstream.h"
#include "model/contour.h"
#include "model/geomcontext.h"
#include "model/model_helpers.h"
#include "model/weightvector.h"

// The blends below step over a slot's values four bytes apart.
static_assert(sizeof(SHINT) == 4);

namespace {

constexpr int32_t kLinkGrowth = 8;
constexpr int32_t kReplaceGrowth = 10;

std::unique_ptr<EXARRAY<HLINK>> NewLinkArray() {
  auto links = std::make_unique<EXARRAY<HLINK>>();
  links->width = 1;
  links->Init(true);
  links->growBy = kLinkGrowth;
  return links;
}

// A deep copy, so that two sets never share a link array. A null source stays null, which keeps
// "no links" distinct from an allocated array.
std::unique_ptr<EXARRAY<HLINK>> CopyLinks(const EXARRAY<HLINK>* source) {
  if (!source) return nullptr;
  auto links = NewLinkArray();
  links->Assign(*source);
  return links;
}

int32_t LinkCount(const EXARRAY<HLINK>* links) { return links ? links->count : 0; }

// Hint values are 16-bit; arithmetic on them keeps the low 16 bits.
int16_t Short(int32_t v) { return int16_t(v); }

// The same two edges named from the other end: position 100 with width 50 becomes position 150
// with width -50. The width is negated in 32 bits and then cut, so -32768 stays -32768.
SHINT Flipped(SHINT h) { return SHINT(Short(h.position + h.width), Short(-int32_t(h.width))); }

// The link's hint values, one per master of the outline, in a full row whose
// other entries are zero; false (and all zero) when the outline cannot give
// them.
bool LinkValues(const CONTOUR* outline, const HLINK& link, int direction, SHINT* row) {
  for (int m = 0; m < kMaxHintMasters; ++m) row[m] = SHINT(0, 0);
  if (link.ToHint(outline, row, direction)) return true;
  for (int m = 0; m < kMaxHintMasters; ++m) row[m] = SHINT(0, 0);
  return false;
}

// A hint slot copied into a full row, so that readers sized for 16 masters
// never read past the slot.
void SlotToRow(const EXARRAY<SHINT>& hints, int32_t i, int masters, SHINT* row) {
  // Slots lie back to back, so slot i starts at i * width; the product is taken in 64 bits so that
  // a large index cannot overflow it.
  const SHINT* slot = hints.data() + int64_t(i) * hints.width;
  for (int m = 0; m < kMaxHintMasters; ++m) row[m] = m < masters ? slot[m] : SHINT(0, 0);
}

void AppendRecord(EXARRAY<REPLACERECORD>& table, int16_t type, int32_t index) {
  REPLACERECORD r;
  r.type = type;
  r.index = index;
  table.Append(&r, 1);
}

// Widened before taking the absolute value, because the magnitude of the lowest 32-bit number does
// not fit in 32 bits.
int64_t Magnitude(int32_t v) { return std::llabs(int64_t(v)); }

// A replacement point moved with its node; the sign belongs to the program.
int32_t MovedPoint(int32_t index, int32_t offset) {
  // The offset is applied away from zero so that the sign survives: with offset 10, point 5
  // becomes 15 and point -5 becomes -15.
  return index > 0 ? WrapAdd(index, offset) : WrapSub(index, offset);
}

void WriteLinkArray(BINSTREAM& s, const EXARRAY<HLINK>* links) {
  const int32_t count = LinkCount(links);
  s.WriteInt(count);
  for (int32_t i = 0; i < count; ++i) {
    s.WriteInt(links->data()[i].node1);
    s.WriteInt(links->data()[i].node2);
  }
}

// Replaces the array with the stored links; on failure the old array is left alone. Node numbers
// are taken as they come, since no outline is at hand to check them; HLINK::ToHint refuses those
// outside the outline later.
bool ReadLinkArray(BINSTREAM& s, std::unique_ptr<EXARRAY<HLINK>>& links) {
  const int32_t count = s.ReadInt();
  if (count < 0) return false;
  if (count == 0) {
    // No stored links means no array at all, the same state that LinksToHints leaves behind.
    links.reset();
    return true;
  }
  // Every node takes at least one byte.
  if (int64_t(count) * 2 > s.BytesLeft()) return false;
  if (!links) links = NewLinkArray();
  links->RemoveAll();
  SizeTo(*links, count);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t node1 = s.ReadInt();
    const int32_t node2 = s.ReadInt();
    links->data()[i] = HLINK(node1, node2);
  }
  links->FreeExtra(true);
  return true;
}

}  // namespace

// Node order does not matter: a link 5 to 9 is found when asked for 9 to 5. The result is the
// first match, or -1 when the array is null or holds none.
int32_t FindLink(const EXARRAY<HLINK>* links, const HLINK& link) {
  if (!links) return -1;
  for (int32_t i = 0; i < links->count; ++i) {
    const HLINK& l = links->data()[i];
    if ((l.node1 == link.node1 && l.node2 == link.node2) ||
        (l.node1 == link.node2 && l.node2 == link.node1))
      return i;
  }
  return -1;
}

// The master count is forced into 1..kMaxHintMasters, because it becomes the slot width and the
// rows used for conversion hold kMaxHintMasters values.
HINTSET::HINTSET(int32_t m) : masters(std::clamp(m, 1, kMaxHintMasters)) {
  ResetHintArrays();
  replaceTable.width = 1;
  replaceTable.Init(true);
  replaceTable.growBy = kReplaceGrowth;
}

// Builds a one-master set from another: master i of each hint, or a blend over the masters when i
// is -1 and weights are given. Links name nodes rather than coordinates, so they are copied whole
// in either case.
HINTSET::HINTSET(const HINTSET& other, int32_t i, const WEIGHTVECTOR* weights) : HINTSET(1) {
  hlinks = CopyLinks(other.hlinks.get());
  vlinks = CopyLinks(other.vlinks.get());
  const int sm = other.masters;
  const bool blend = i == -1 && weights;
  // Also reached by i == -1 without weights. The links are already copied by now, so a set made of
  // links alone still comes out complete, with its program.
  if (!blend && (i < 0 || i >= sm)) {
    // Nothing to take the hints from; a program naming them would name nothing.
    if (other.hhints.count == 0 && other.vhints.count == 0) replaceTable.Assign(other.replaceTable);
    return;
  }
  WEIGHTVECTOR limited;
  if (blend) {
    // Weights beyond the other set's masters have no values to blend.
    limited = *weights;
    limited.count = std::min(limited.count, int32_t(sm));
  }
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& from = other.Hints(direction);
    EXARRAY<SHINT>& to = Hints(direction);
    SizeTo(to, from.count);
    for (int32_t h = 0; h < from.count; ++h) {
      const SHINT* slot = from.data() + int64_t(h) * from.width;
      SHINT value;
      if (!blend) {
        value = slot[i];
      } else if (direction == 1) {
        // The stride of one SHINT steps from a master's position to the next master's position, or
        // from width to width, within the slot. Horizontal hints measure y and so take the Y
        // blend; vertical ones take the X blend below.
        value = SHINT(Short(limited.BlendShortY(&slot->position, sizeof(SHINT))),
                      Short(limited.BlendShortY(&slot->width, sizeof(SHINT))));
      } else {
        value = SHINT(Short(limited.BlendShortX(&slot->position, sizeof(SHINT))),
                      Short(limited.BlendShortX(&slot->width, sizeof(SHINT))));
      }
      to.data()[h] = value;
    }
  }
  replaceTable.Assign(other.replaceTable);
}

// Empties both hint arrays and sets their slot width to the current master count. Change masters
// before calling this, since every slot offset in the set is computed from that width.
void HINTSET::ResetHintArrays() {
  for (EXARRAY<SHINT>* hints : {&hhints, &vhints}) {
    hints->width = masters;
    hints->Init(true);
    hints->fill = SHINT();
  }
}

// Creates the array on first use. Call it just before adding a link, so that a direction without
// links keeps its null array.
EXARRAY<HLINK>& HINTSET::EnsureLinks(int direction) {
  std::unique_ptr<EXARRAY<HLINK>>& links = LinkSlot(direction);
  if (!links) links = NewLinkArray();
  return *links;
}

void HINTSET::Assign(const HINTSET* other) {
  if (other == this) return;
  if (!other) {
    masters = 1;
    ResetHintArrays();
    hlinks.reset();
    vlinks.reset();
    return;
  }
  // A slot width that differs from the other set's master count would misplace the values, so the
  // arrays are rebuilt with the new width before copying.
  if (masters != other->masters || hhints.width != other->masters) {
    masters = other->masters;
    ResetHintArrays();
  }
  hhints.Assign(other->hhints);
  vhints.Assign(other->vhints);
  hlinks = CopyLinks(other->hlinks.get());
  vlinks = CopyLinks(other->vlinks.get());
  replaceTable.Assign(other->replaceTable);
}

// Repeats every slot's masters as a second half: values A, B become A, B, A, B. Returns null when
// the doubled count would exceed kMaxHintMasters.
std::unique_ptr<HINTSET> HINTSET::DoubleMasters() const {
  if (2 * masters > kMaxHintMasters) return nullptr;
  auto doubled = std::make_unique<HINTSET>(2 * masters);
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& from = Hints(direction);
    EXARRAY<SHINT>& to = doubled->Hints(direction);
    SizeTo(to, from.count);
    for (int32_t h = 0; h < from.count; ++h) {
      const SHINT* slot = from.data() + int64_t(h) * masters;
      SHINT* out = to.data() + int64_t(h) * 2 * masters;
      for (int m = 0; m < masters; ++m) out[m] = out[masters + m] = slot[m];
    }
  }
  doubled->hlinks = CopyLinks(hlinks.get());
  doubled->vlinks = CopyLinks(vlinks.get());
  doubled->replaceTable.Assign(replaceTable);
  return doubled;
}

// Makes a set of n masters, where new master k lies at fraction f between the old masters
// pairs[2k] and pairs[2k + 1]. So pairs must hold 2 * n indexes; one outside the set gives null
// before anything is built.
std::unique_ptr<HINTSET> HINTSET::Remaster(int32_t n, const int32_t* pairs, double f) const {
  if (n < 1 || n > kMaxHintMasters || !pairs) return nullptr;
  for (int32_t k = 0; k < 2 * n; ++k)
    if (pairs[k] < 0 || pairs[k] >= masters) return nullptr;
  auto remastered = std::make_unique<HINTSET>(n);
  auto between = [f](int16_t a, int16_t b) {
    // The difference is taken in 32 bits, as two 16-bit values can lie up to 65535 apart. With f =
    // 0.5, positions 100 and 120 give 100 + 10 = 110.
    return Short(WrapAdd(a, RoundHalfDown(f * (int32_t(b) - int32_t(a)))));
  };
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& from = Hints(direction);
    EXARRAY<SHINT>& to = remastered->Hints(direction);
    SizeTo(to, from.count);
    for (int32_t h = 0; h < from.count; ++h) {
      const SHINT* slot = from.data() + int64_t(h) * masters;
      SHINT* out = to.data() + int64_t(h) * n;
      for (int32_t k = 0; k < n; ++k) {
        const SHINT& a = slot[pairs[2 * k]];
        const SHINT& b = slot[pairs[2 * k + 1]];
        out[k] = SHINT(between(a.position, b.position), between(a.width, b.width));
      }
    }
  }
  remastered->hlinks = CopyLinks(hlinks.get());
  remastered->vlinks = CopyLinks(vlinks.get());
  remastered->replaceTable.Assign(replaceTable);
  return remastered;
}

// Copies master m over all the others in each slot. The result is the master count, also when m is
// out of range and nothing changes.
int32_t HINTSET::ExpandLayer(int32_t m) {
  if (m < 0 || m >= masters) return masters;
  for (EXARRAY<SHINT>* hints : {&hhints, &vhints}) {
    for (int32_t h = 0; h < hints->count; ++h) {
      SHINT* slot = hints->data() + int64_t(h) * masters;
      // When k reaches m the value is written onto itself, so later masters still copy the
      // original.
      for (int k = 0; k < masters; ++k) slot[k] = slot[m];
    }
  }
  return masters;
}

int32_t HINTSET::FindHint(int direction, const SHINT* values) const {
  if ((direction != 1 && direction != 2) || !values) return -1;
  const EXARRAY<SHINT>& hints = Hints(direction);
  for (int32_t h = 0; h < hints.count; ++h) {
    const SHINT* slot = hints.data() + int64_t(h) * masters;
    bool equal = true;
    for (int m = 0; m < masters && equal; ++m)
      equal = slot[m] == values[m] || slot[m] == Flipped(values[m]);
    if (equal) return h;
  }
  return -1;
}

int HINTSET::FlipHint(int32_t i, int direction) {
  EXARRAY<SHINT>& hints = Hints(direction);
  if (i < 0 || i >= hints.count) return 0;
  SHINT* slot = hints.data() + int64_t(i) * masters;
  for (int m = 0; m < masters; ++m) slot[m] = Flipped(slot[m]);
  return 1;
}

int HINTSET::CheckLink(int32_t i, int direction, int swap) {
  EXARRAY<HLINK>* links = Links(direction);
  if (!links || i < 0 || i >= links->count) return 0;
  HLINK& link = links->data()[i];
  // A ghost link has one node and a marker in node2, so it has no second end to swap and the
  // answer is 0. Without swap the call is just this test.
  if (link.node2 < 0) return 0;
  if (swap) link.Swap();
  return 1;
}

// Counts hints and links together, for this set plus an optional other one. When used to size the
// buffers of GatherHints it is an upper bound, since that method leaves out the other set's links.
void HINTSET::CountHints(int32_t* hn, int32_t* vn, const HINTSET* other) const {
  int32_t h = hhints.count + LinkCount(hlinks.get());
  int32_t v = vhints.count + LinkCount(vlinks.get());
  if (other && other != this) {
    int32_t oh = 0, ov = 0;
    other->CountHints(&oh, &ov, nullptr);
    h += oh;
    v += ov;
  } else if (other) {
    // The same set passed as its own partner counts twice: 3 horizontal hints and links give 6.
    h *= 2;
    v *= 2;
  }
  if (hn) *hn = h;
  if (vn) *vn = v;
}

// Joins the hints of an outline whose nodes are appended at index offset. Returns 0 and changes
// nothing when the master counts differ or the other set has neither hints nor links. An empty
// receiver takes over the other's contents and moves their node numbers; otherwise the two
// programs are chained.
int HINTSET::AppendSet(const HINTSET& other, int32_t offset) {
  if (other.masters != masters) return 0;
  int32_t oh = 0, ov = 0;
  other.CountHints(&oh, &ov);
  if (oh == 0 && ov == 0) return 0;
  if (&other == this) {
    // Appending to itself would read the arrays it grows.
    HINTSET copy(masters);
    copy.Assign(this);
    return AppendSet(copy, offset);
  }
  // Taken before anything is appended: the arrays grow below, and these counts are the shifts
  // applied to the other set's record indexes.
  int32_t h = 0, v = 0;
  CountHints(&h, &v);
  if (h == 0 && v == 0) {
    Assign(&other);
    // The other's links and replacement points name nodes of its own outline,
    // which now start at the offset.
    for (EXARRAY<HLINK>* links : {hlinks.get(), vlinks.get()})
      if (links)
        for (int32_t i = 0; i < links->count; ++i) links->data()[i].ShiftNodes(0, offset);
    for (int32_t r = 0; r < replaceTable.count; ++r) {
      REPLACERECORD& record = replaceTable.data()[r];
      if (record.type == REPLACERECORD::kPoint)
        record.index = MovedPoint(record.index, offset);
    }
    return 1;
  }

  // This set's hints stay in force from the start, the other's from its first node.
  if (replaceTable.count == 0) {
    for (int32_t i = 0; i < h; ++i) AppendRecord(replaceTable, REPLACERECORD::kHorizontal, i);
    for (int32_t i = 0; i < v; ++i) AppendRecord(replaceTable, REPLACERECORD::kVertical, i);
  }
  // This record must come after the receiver's own records and before the other's, because a point
  // record ends one group and starts the next.
  AppendRecord(replaceTable, REPLACERECORD::kPoint, offset);

  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<SHINT>& from = other.Hints(direction);
    Hints(direction).Append(from.data(), from.count);
    const EXARRAY<HLINK>* fromLinks = other.Links(direction);
    if (LinkCount(fromLinks) == 0) continue;
    EXARRAY<HLINK>& links = EnsureLinks(direction);
    for (int32_t i = 0; i < fromLinks->count; ++i) {
      HLINK link = fromLinks->data()[i];
      link.node1 = WrapAdd(link.node1, offset);
      // A negative node2 is a ghost marker, not a node; adding the offset would turn it into a
      // node number.
      if (link.node2 >= 0) link.node2 = WrapAdd(link.node2, offset);
      links.Append(&link, 1);
    }
  }

  // A set without a program has all its hints in force, so inside the joined program each of them
  // needs a record of its own.
  if (other.replaceTable.count == 0) {
    for (int32_t i = 0; i < oh; ++i)
      AppendRecord(replaceTable, REPLACERECORD::kHorizontal, WrapAdd(h, i));
    for (int32_t i = 0; i < ov; ++i)
      AppendRecord(replaceTable, REPLACERECORD::kVertical, WrapAdd(v, i));
  } else {
    for (int32_t r = 0; r < other.replaceTable.count; ++r) {
      REPLACERECORD record = other.replaceTable.data()[r];
      if (record.type == REPLACERECORD::kHorizontal)
        record.index = WrapAdd(record.index, h);
      else if (record.type == REPLACERECORD::kVertical)
        record.index = WrapAdd(record.index, v);
      else if (record.type == REPLACERECORD::kPoint)
        record.index = MovedPoint(record.index, offset);
      replaceTable.Append(&record, 1);
    }
  }
  return 1;
}

// Fills one row per hint in the order other's hints, this set's hints, this set's links. The rows
// are written without a bounds check, so the caller must provide enough of them. A null buffer
// skips its direction and reports 0.
void HINTSET::GatherHints(const CONTOUR* outline, HINTROW* hbuf, HINTROW* vbuf, int32_t* hn,
                          int32_t* vn, const HINTSET* other, int normalise) const {
  int32_t counts[2] = {0, 0};
  HINTROW* buffers[2] = {hbuf, vbuf};
  for (int direction = 1; direction <= 2; ++direction) {
    HINTROW* rows = buffers[direction - 1];
    int32_t& n = counts[direction - 1];
    if (!rows) continue;
    for (const HINTSET* set : {other, static_cast<const HINTSET*>(this)}) {
      if (!set) continue;
      const EXARRAY<SHINT>& hints = set->Hints(direction);
      for (int32_t h = 0; h < hints.count; ++h) SlotToRow(hints, h, set->masters, rows[n++].data());
    }
    const EXARRAY<HLINK>* links = Links(direction);
    if (outline && links)
      for (int32_t i = 0; i < links->count; ++i)
        LinkValues(outline, links->data()[i], direction, rows[n++].data());
    if (normalise) {
      for (int32_t r = 0; r < n; ++r) {
        // The first master decides for the whole row, so that all masters are flipped together and
        // their edges keep corresponding.
        const int16_t w = rows[r][0].width;
        if (w >= 0) continue;
        // Widths -20 and -21 mark ghosts in the horizontal direction only; a vertical hint of
        // width -20 is flipped to 20 like any other.
        if (direction == 1 && (w == SHINT::kBottomGhost || w == SHINT::kTopGhost)) continue;
        for (SHINT& value : rows[r]) value = Flipped(value);
      }
    }
  }
  if (hn) *hn = counts[0];
  if (vn) *vn = counts[1];
}

void HINTSET::AddHintUnlessFound(int direction, const SHINT* values) {
  if (FindHint(direction, values) < 0) Hints(direction).Append(values, 1);
}

int HINTSET::LinkToHint(const CONTOUR* outline, int32_t i, int direction) {
  EXARRAY<HLINK>* links = Links(direction);
  if (!links || i < 0 || i >= links->count) return 0;
  HINTROW row;
  // Folded to 1 or 2 because FindHint answers -1 for other directions, which would make every hint
  // look new and be appended again.
  direction = direction == 1 ? 1 : 2;
  if (LinkValues(outline, links->data()[i], direction, row.data()))
    AddHintUnlessFound(direction, row.data());
  // The link goes in every case, also when its nodes are missing or an equal hint already exists.
  links->RemoveAt(i, 1, true);
  return 1;
}

// Replaces hint i by the link between the nodes on its edges. With apply 0 it only tells whether
// such nodes exist and changes nothing.
int HINTSET::HintToLink(const CONTOUR* outline, int32_t i, int direction, int apply) {
  direction = direction == 1 ? 1 : 2;
  EXARRAY<SHINT>& hints = Hints(direction);
  if (i < 0 || i >= hints.count) return 0;
  HINTROW row;
  SlotToRow(hints, i, masters, row.data());
  HLINK link;
  if (!HLINK::FromHint(outline, row.data(), direction, &link)) return 0;
  if (!apply) return 1;
  EXARRAY<HLINK>& links = EnsureLinks(direction);
  if (FindLink(&links, link) < 0) links.Append(&link, 1);
  hints.RemoveAt(i, 1, true);
  // Removing a hint and adding a link moves the indexes that the records hold, so the program
  // cannot be kept.
  ClearReplaceTable();
  return 1;
}

int HINTSET::LinksToHints(const CONTOUR* outline) {
  if (!hlinks && !vlinks) return 0;
  for (int direction = 1; direction <= 2; ++direction) {
    const EXARRAY<HLINK>* links = Links(direction);
    if (!links) continue;
    HINTROW row;
    for (int32_t i = 0; i < links->count; ++i)
      if (LinkValues(outline, links->data()[i], direction, row.data()))
        AddHintUnlessFound(direction, row.data());
  }
  hlinks.reset();
  vlinks.reset();
  return 1;
}

// Converts the hints from index h (horizontal) and v (vertical) onwards; a negative start skips
// that direction. Hints without nodes on their edges stay as they are. Returns 1 when at least one
// was converted.
int HINTSET::HintsToLinks(const CONTOUR* outline, int32_t h, int32_t v) {
  bool converted = false;
  const int32_t firsts[2] = {h, v};
  for (int direction = 1; direction <= 2; ++direction) {
    int32_t i = firsts[direction - 1];
    if (i < 0) continue;
    EXARRAY<SHINT>& hints = Hints(direction);
    while (i < hints.count) {
      HINTROW row;
      SlotToRow(hints, i, masters, row.data());
      HLINK link;
      if (!HLINK::FromHint(outline, row.data(), direction, &link)) {
        ++i;
        continue;
      }
      EXARRAY<HLINK>& links = EnsureLinks(direction);
      if (FindLink(&links, link) < 0) links.Append(&link, 1);
      // The next hint moves down into index i, so i is not advanced here; advancing it would skip
      // that hint.
      hints.RemoveAt(i, 1, true);
      converted = true;
    }
  }
  if (converted) ClearReplaceTable();
  return converted ? 1 : 0;
}

void HINTSET::ExpandLinks(const CONTOUR* outline) {
  if (!hlinks && !vlinks) return;
  if (++expandDepth > 1) return;
  // Records count links after the hints, and a link that equals an existing hint adds none, so the
  // old indexes may no longer fit.
  ClearReplaceTable();
  // Must be taken before LinksToHints appends. With 3 hints and 2 links the saved count is 3, and
  // the former links become hints 3 and 4.
  savedHCount = hhints.count;
  savedVCount = vhints.count;
  LinksToHints(outline);
}

void HINTSET::RestoreLinks(const CONTOUR* outline) {
  if (savedHCount < 0 && savedVCount < 0) return;
  expandDepth = std::max(expandDepth - 1, 0);
  if (expandDepth > 0) return;
  // Everything from the saved counts on is tried as a link, including hints added at the end in
  // the meantime. Hints below those counts must not be removed between the two calls, or the
  // starts would no longer fit.
  HintsToLinks(outline, savedHCount, savedVCount);
  // Negative counts mean that nothing is waiting to be restored, so a further call returns at
  // once.
  savedHCount = savedVCount = -1;
}

void HINTSET::ClearReplaceTable() { replaceTable.RemoveAll(); }

// Searches one group only, from start to the next point record. The match is tested before the
// stop, so that closing point can itself be found.
int32_t HINTSET::FindReplaceRecord(int type, int32_t index, int32_t start) const {
  for (int32_t p = std::max(start, 0); p < replaceTable.count; ++p) {
    const REPLACERECORD& r = replaceTable.data()[p];
    if (r.type == type && r.index == index) return p;
    if (r.type == REPLACERECORD::kPoint) return -1;
  }
  return -1;
}

int32_t HINTSET::FindReplacePoint(int32_t n) const {
  for (int32_t p = 0; p < replaceTable.count; ++p) {
    const REPLACERECORD& r = replaceTable.data()[p];
    if (r.type == REPLACERECORD::kPoint && Magnitude(r.index) == n) return p;
  }
  return -1;
}

// Returns the index of the first record of the group in force at node n. With points at nodes 10
// and 20, node 5 gives 0, node 15 the record after point 10, and node 20 the one after point 20.
int32_t HINTSET::ReplaceGroupAt(int32_t n) const {
  int64_t previous = 0;
  int32_t group = 0;
  for (int32_t p = 0; p < replaceTable.count; ++p) {
    const REPLACERECORD& r = replaceTable.data()[p];
    if (r.type != REPLACERECORD::kPoint) continue;
    const int64_t magnitude = Magnitude(r.index);
    // A negative n is below every previous point, so the walk never stops early and the last group
    // is the result.
    if (magnitude > n && n >= previous) break;
    group = p + 1;
    previous = magnitude;
  }
  return group;
}

namespace {

// Whether the context has a value to show for slots of this many masters.
bool CanPick(const GEOMCONTEXT& context, int masters) {
  if (!(context.flags & GEOMCONTEXT::kShowHints)) return false;
  if (context.master == -1) return context.weights != nullptr;
  return context.master >= 0 && context.master < masters;
}

// The edge of the value under the screen point (0, 1 or -1) and its font coordinate.
int HitEdge(const GEOMCONTEXT& context, SHINT value, SPOINT screen, int direction,
            int16_t tolerance, int32_t* coordinate) {
  const int edge = context.HitHintEdge(value, screen, direction, tolerance);
  if (edge >= 0 && coordinate)
    *coordinate = edge == 0 ? value.position : int32_t(value.position) + value.width;
  return edge;
}

}  // namespace

// Returns the first hint in array order with an edge under the point, even if a later one is
// closer. The outputs are set on a hit; -1 means none.
int32_t HINTSET::HitHint(const GEOMCONTEXT& context, int16_t tolerance, SPOINT screen,
                         int direction, int32_t* edge, int32_t* coordinate) const {
  if (!CanPick(context, masters)) return -1;
  const EXARRAY<SHINT>& hints = Hints(direction);
  for (int32_t h = 0; h < hints.count; ++h) {
    SHINT value;
    context.PickValue(&value, hints.data() + int64_t(h) * masters, masters);
    const int e = HitEdge(context, value, screen, direction, tolerance, coordinate);
    if (e < 0) continue;
    if (edge) *edge = e;
    return h;
  }
  return -1;
}

int32_t HINTSET::HitLink(const GEOMCONTEXT& context, const CONTOUR* outline, int16_t tolerance,
                         SPOINT screen, int direction, int32_t* edge, int32_t* coordinate) const {
  const EXARRAY<HLINK>* links = Links(direction);
  if (!links || !outline || !CanPick(context, outline->Masters())) return -1;
  for (int32_t i = 0; i < links->count; ++i) {
    const HLINK& link = links->data()[i];
    HINTROW row;
    if (!LinkValues(outline, link, direction, row.data())) continue;
    SHINT value;
    context.PickValue(&value, row.data(), outline->Masters());
    int e = HitEdge(context, value, screen, direction, tolerance, coordinate);
    if (e < 0) continue;
    // A top-ghost link has its node on the second edge: a node at 700 gives position 721 and width
    // -21, so edge 1 lies at 700. Swapping the number reports the node's edge as 0, matching
    // node1.
    if (link.node2 < 0 && link.node2 != HLINK::kBottomGhost) e = 1 - e;
    if (edge) *edge = e;
    return i;
  }
  return -1;
}

// Tests links against points already reduced to one layer, so no master has to be picked. The
// points must be indexed by node number.
int32_t HINTSET::HitLinkPoints(const GEOMCONTEXT& context, const SPOINT* points,
                               int32_t pointCount, int16_t tolerance, SPOINT screen, int direction,
                               int32_t* edge, int32_t* coordinate) const {
  const EXARRAY<HLINK>* links = Links(direction);
  if (!links || !points || !(context.flags & GEOMCONTEXT::kShowHints)) return -1;
  for (int32_t i = 0; i < links->count; ++i) {
    const HLINK& link = links->data()[i];
    // ToHintFromPoints does not know the length of the array, so the upper bound is checked here;
    // it refuses a negative node1 itself.
    if (link.node1 >= pointCount || link.node2 >= pointCount) continue;
    SHINT value;
    if (!link.ToHintFromPoints(points, &value, direction)) continue;
    const int e = HitEdge(context, value, screen, direction, tolerance, coordinate);
    if (e < 0) continue;
    if (edge) *edge = e;
    return i;
  }
  return -1;
}

// Writes horizontal slots, vertical slots, then the program as a type byte and an index per
// record. The master count is not stored, so masters must already have the same value before Read.
// Links go separately through WriteLinks.
void HINTSET::Write(BINSTREAM& s) const {
  WriteValueSlots(s, hhints, masters);
  WriteValueSlots(s, vhints, masters);
  s.WriteInt(replaceTable.count);
  for (int32_t r = 0; r < replaceTable.count; ++r) {
    s.WriteByte(uint8_t(replaceTable.data()[r].type));
    s.WriteInt(replaceTable.data()[r].index);
  }
}

int HINTSET::Read(BINSTREAM& s) {
  ResetHintArrays();
  ClearReplaceTable();
  // A set outside 1..16 masters has no form to read: the per-hint buffers
  // hold 16 values.
  bool ok = masters >= 1 && masters <= kMaxHintMasters && ReadValueSlots(s, hhints, masters) &&
            ReadValueSlots(s, vhints, masters);
  if (ok) {
    const int32_t count = s.ReadInt();
    // A record takes at least its type byte and a one-byte index.
    ok = count >= 0 && int64_t(count) * 2 <= s.BytesLeft();
    if (ok) {
      SizeTo(replaceTable, count);
      for (int32_t r = 0; r < count; ++r) {
        replaceTable.data()[r].type = s.ReadByte();
        replaceTable.data()[r].index = s.ReadInt();
      }
    }
  }
  // The size checks above assume the shortest encoding, so longer numbers can still run off the
  // end; this is found out only after reading. Any failure leaves the hints and the program empty
  // rather than half filled.
  if (ok && !s.ReadPastEnd()) return 1;
  ResetHintArrays();
  ClearReplaceTable();
  return 0;
}

void HINTSET::WriteLinks(BINSTREAM& s) const {
  WriteLinkArray(s, hlinks.get());
  WriteLinkArray(s, vlinks.get());
}

// Reads in the order of WriteLinks, horizontal first. If either array fails, both are dropped, so
// links of one direction never remain alone after an error.
int HINTSET::ReadLinks(BINSTREAM& s) {
  if (ReadLinkArray(s, hlinks) && ReadLinkArray(s, vlinks) && !s.ReadPastEnd()) return 1;
  hlinks.reset();
  vlinks.reset();
  return 0;
}
