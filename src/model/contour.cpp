/*
 * Stores an outline as one packed byte block of variable-size nodes, a 2-byte header followed by
 * points for the masters, so a node is found by walking the sizes before it or through an optional
 * index of offsets. Growing edits go through Reserve, which may move the block, then shift bytes,
 * update the counters, and patch or rebuild the index. Failures stay in error_, which makes
 * appends, inserts and range deletes do nothing until Init clears it. On top of this storage sit
 * the stream form, a walk that turns nodes into path calls, and whole-outline changes such as
 * reversal.
 */
#include "model/contour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "model/binstream.h"
#include "model/contour_iterator.h"
#include "model/model_helpers.h"
#include "model/weightvector.h"

namespace {

// Kind byte of the binary form: low four bits a code, bits 0x30 the connection.
constexpr uint16_t kKindOfCode[6] = {nMOVE, nLINE, 0x00, nCURVE, nOFF, 0x51};

// Inverse of kKindOfCode: the codes returned here must match the positions in that table, or Read
// would turn a stored node into another kind.
int CodeOfKind(uint16_t header) {
  switch (header & 0xFF) {
    case nMOVE: return 0;
    case nLINE: return 1;
    case 0x00: return 2;
    case nCURVE: return 3;
    case nOFF: return 4;
    default:
      // Only the six kinds the form knows are ever stored; keep the point count.
      return (header & 0x0F) == 3 ? 3 : (header & 0x0F) == 0 ? 2 : 5;
  }
}

IPOINT Sum(IPOINT a, IPOINT b) { return IPOINT{a.x + b.x, a.y + b.y}; }

}  // namespace

// Since p is passed by value, it may come from one of the very slots being overwritten, as
// ExpandLayer does.
void SetNodePoint(NODE* node, int m, int j, SPOINT p) {
  for (int k = 0; k < m; ++k) node->SetPoint(j, p, k, m);
}

// Builds a single-master outline. With m == -1 and weights the masters are blended, with m from 0
// to sm - 1 that master is picked, and any other combination keeps the headers but gives default
// points.
CONTOUR::CONTOUR(const CONTOUR& source, int32_t m, const WEIGHTVECTOR* w) {
  Init(1);
  NODE_BUFFER buffer;
  const int sm = source.masters_;
  const NODE* node = source.nodeCount_ ? source.NodeAt(0) : nullptr;
  for (int32_t i = 0; i < source.nodeCount_; ++i) {
    buffer.node.header = node->header;
    for (int k = 0; k < node->PointCount(); ++k) {
      SPOINT p;
      if (m == -1 && w) {
        // Weights beyond the source's masters have no points to blend.
        WEIGHTVECTOR limited = *w;
        if (limited.count > sm) limited.count = sm;
        p = limited.BlendPoint(&node->Point(k, 0, sm));
      } else if (m >= 0 && m < sm) {
        p = node->Point(k, m, sm);
      }
      buffer.node.SetPoint(k, p, 0, 1);
    }
    // A failed append ends the copy with the nodes added so far in place and error_ set.
    if (!AppendNode(&buffer.node)) break;
    // The step uses the source's master count, not that of the buffer: a three-point node takes 26
    // bytes with 2 masters but 14 with one.
    node = reinterpret_cast<const NODE*>(reinterpret_cast<const uint8_t*>(node) + node->Size(sm));
  }
}

CONTOUR::~CONTOUR() { ReleaseData(); }

// Frees an owned block and merely forgets a borrowed one. The counters are left alone, so a caller
// must reset or overwrite used_, capacity_ and nodeCount_ itself.
void CONTOUR::ReleaseData() {
  if (ownsData_) std::free(data_);
  data_ = nullptr;
  ownsData_ = true;
}

void CONTOUR::AssignOutline(const CONTOUR* source) {
  if (source) Copy(*source);
}

// Starts an empty outline with n clamped to 1..kMaxMasters. The growth step follows the master
// count, 40 bytes for one master and 72 for two. Clear, by contrast, keeps both the master count
// and error_.
int32_t CONTOUR::Init(int32_t n) {
  ReleaseData();
  masters_ = std::clamp(n, 1, kMaxMasters);
  nodeCount_ = 0;
  error_ = 0;
  capacity_ = 0;
  used_ = 0;
  growStep_ = masters_ * 32 + 8;
  index_.Init(true);
  index_.growBy = 32;
  indexValid_ = false;
  return growStep_;
}

void CONTOUR::Clear() {
  DropIndex();
  ReleaseData();
  used_ = 0;
  capacity_ = 0;
  nodeCount_ = 0;
}

// The new block is allocated before anything is released, so running out of memory leaves the
// outline as it was, apart from error_. The copy has no spare room, so the next append has to grow
// it.
void CONTOUR::Copy(const CONTOUR& source) {
  if (&source == this) return;
  uint8_t* copy = nullptr;
  if (source.used_ > 0) {
    copy = static_cast<uint8_t*>(std::malloc(size_t(source.used_)));
    if (!copy) {
      error_ = kOutOfMemory;
      return;
    }
    std::memcpy(copy, source.data_, size_t(source.used_));
  }
  // Read before DropIndex clears the flag; the index is rebuilt only if this outline had one,
  // whatever the source has.
  bool rebuild = indexValid_;
  DropIndex();
  ReleaseData();
  data_ = copy;
  masters_ = source.masters_;
  nodeCount_ = source.nodeCount_;
  used_ = capacity_ = source.used_;
  if (rebuild) BuildIndex();
}

// Moves the donor's block here without copying node bytes. The donor ends up empty but keeps its
// master count.
void CONTOUR::Adopt(CONTOUR& donor) {
  if (&donor == this) return;
  bool rebuild = indexValid_;
  DropIndex();
  ReleaseData();
  data_ = donor.data_;
  used_ = donor.used_;
  capacity_ = donor.capacity_;
  nodeCount_ = donor.nodeCount_;
  masters_ = donor.masters_;
  ownsData_ = true;
  // The donor gives the block away entirely, so it can neither free nor reach it.
  donor.DropIndex();
  donor.data_ = nullptr;
  donor.ownsData_ = false;
  donor.used_ = donor.capacity_ = donor.nodeCount_ = 0;
  if (rebuild) BuildIndex();
}

// Makes room for n more bytes and returns 1 if the block moved, which leaves earlier NODE pointers
// dangling. A 0 can mean there was room, the block grew in place or the allocation failed, so
// callers test error_ instead of the result.
int CONTOUR::Reserve(int32_t n) {
  if (n <= 0 || int64_t(used_) + n <= capacity_) return 0;
  // Growing by at least one step spares small appends a reallocation each time: with capacity 40,
  // 36 bytes used and step 40, a 6-byte node raises the capacity to 80. The 64-bit sum lets the
  // limit be tested before narrowing.
  int64_t grown = int64_t(capacity_) + std::max(n, growStep_);
  if (grown > std::numeric_limits<int32_t>::max()) {
    error_ = kOutOfMemory;
    return 0;
  }
  uint8_t* block;
  if (ownsData_ || !data_) {
    block = static_cast<uint8_t*>(std::realloc(data_, size_t(grown)));
  } else {
    // Borrowed node data is never reallocated in place; take a copy instead.
    block = static_cast<uint8_t*>(std::malloc(size_t(grown)));
    if (block) std::memcpy(block, data_, size_t(used_));
  }
  // A failed realloc leaves the old block valid, and data_ still points to it, so the nodes
  // survive.
  if (!block) {
    error_ = kOutOfMemory;
    return 0;
  }
  int moved = block != data_ ? 1 : 0;
  data_ = block;
  ownsData_ = true;
  capacity_ = int32_t(grown);
  return moved;
}

// A non-zero flag, used after deletions, shrinks only when more than one growth step is spare and
// rounds up to whole steps, so alternating deletes and appends do not keep reallocating. With step
// 40, 50 bytes used and capacity 130, the target is 80. Zero trims to exactly used_.
void CONTOUR::FreeExtra(int flag) {
  if (nodeCount_ == 0 || used_ == 0) {
    ReleaseData();
    capacity_ = used_ = nodeCount_ = 0;
    return;
  }
  if (!ownsData_) return;
  int64_t target;
  if (flag) {
    if (capacity_ - used_ <= growStep_) return;
    target = (int64_t(used_) + growStep_ - 1) / growStep_ * growStep_;
  } else {
    if (capacity_ <= used_) return;
    target = used_;
  }
  if (target >= capacity_) return;
  // If shrinking fails, the larger block is still good, so nothing changes and no error is set.
  if (auto* block = static_cast<uint8_t*>(std::realloc(data_, size_t(target)))) {
    data_ = block;
    capacity_ = int32_t(target);
  }
}

// Gives the byte offset of node i, by lookup if the index is valid, otherwise by adding up the i
// sizes before it. Index entries are halved offsets, which loses nothing because node sizes are
// even: entry 7 means byte 14. The index is read without a range check, so i must lie below
// nodeCount_.
int32_t CONTOUR::OffsetOf(int32_t i) const {
  if (indexValid_) return 2 * index_.data()[i];
  int32_t offset = 0;
  for (int32_t k = 0; k < i; ++k) offset += NodeAt(offset)->Size(masters_);
  return offset;
}

// A negative i gives the first node and an i past the end gives null. The pointer is good only
// until an edit moves the block or shifts the nodes.
NODE* CONTOUR::GetNode(int32_t i) {
  if (!data_ || nodeCount_ == 0 || i >= nodeCount_) return nullptr;
  if (i < 0) i = 0;
  return NodeAt(OffsetOf(i));
}

const NODE* CONTOUR::GetNode(int32_t i) const { return const_cast<CONTOUR*>(this)->GetNode(i); }

// The size comes from the buffer's header and this outline's masters_, so the buffer must be laid
// out for that many masters. Returns the stored copy, or null once error_ is set.
NODE* CONTOUR::AppendNode(const NODE* buffer) {
  if (error_ || !buffer) return nullptr;
  int32_t size = buffer->Size(masters_);
  Reserve(size);
  if (error_) return nullptr;
  int32_t offset = used_;
  std::memcpy(data_ + offset, buffer, size_t(size));
  ++nodeCount_;
  used_ += size;
  if (indexValid_) {
    int32_t entry = offset / 2;
    index_.Append(&entry, 1);
  }
  return NodeAt(offset);
}

// Places the node before node i. An i at or past the end appends, and a negative one inserts at
// the front.
NODE* CONTOUR::InsertNode(const NODE* buffer, int32_t i) {
  if (i >= nodeCount_) return AppendNode(buffer);
  if (error_ || !buffer) return nullptr;
  if (i < 0) i = 0;
  int32_t size = buffer->Size(masters_);
  Reserve(size);
  if (error_) return nullptr;
  int32_t offset = OffsetOf(i);
  // The tail moves out of the way before the new node is written; source and target can overlap,
  // hence memmove.
  std::memmove(data_ + offset + size, data_ + offset, size_t(used_ - offset));
  std::memcpy(data_ + offset, buffer, size_t(size));
  ++nodeCount_;
  used_ += size;
  if (indexValid_) {
    // Entries after the new one move up by half its size. Inserting 6 bytes as node 1 into entries
    // 0, 3, 6 first gives 0, 3, 3, 6 and then 0, 3, 6, 9.
    int32_t entry = offset / 2;
    index_.InsertAt(&entry, i, 1);
    int32_t* entries = index_.data();
    for (int32_t k = i + 1; k < index_.count; ++k) entries[k] += size / 2;
  }
  return NodeAt(offset);
}

void CONTOUR::DeleteNode(int32_t i) {
  // GetNode would turn a negative i into node 0, so it is filtered out here and nothing is
  // deleted.
  NODE* node = i >= 0 ? GetNode(i) : nullptr;
  if (!node) return;
  int32_t offset = int32_t(reinterpret_cast<uint8_t*>(node) - data_);
  // The size must be read before the memmove, which overwrites this node's header.
  int32_t size = node->Size(masters_);
  std::memmove(data_ + offset, data_ + offset + size, size_t(used_ - offset - size));
  --nodeCount_;
  used_ -= size;
  FreeExtra(1);
  if (indexValid_) {
    index_.RemoveAt(i, 1, true);
    int32_t* entries = index_.data();
    for (int32_t k = i; k < index_.count; ++k) entries[k] -= size / 2;
    if (nodeCount_ == 0) indexValid_ = false;
  }
}

// Opens a gap at byte offset at and fills it with the source's nodes first to end - 1. The bytes
// are copied unchanged, so both outlines need the same master count. The index goes stale here,
// and callers rebuild it if they had one.
bool CONTOUR::CopyBlockIn(const CONTOUR& source, int32_t first, int32_t end, int32_t at) {
  int32_t from = source.OffsetOf(first);
  int32_t to = end < source.nodeCount_ ? source.OffsetOf(end) : source.used_;
  int32_t bytes = to - from;
  // Copying from ourselves: take the bytes aside before the block can move.
  std::vector<uint8_t> aside;
  if (&source == this) aside.assign(data_ + from, data_ + to);
  Reserve(bytes);
  if (error_) return false;
  const uint8_t* src = &source == this ? aside.data() : source.data_ + from;
  std::memmove(data_ + at + bytes, data_ + at, size_t(used_ - at));
  std::memcpy(data_ + at, src, size_t(bytes));
  nodeCount_ += end - first;
  used_ += bytes;
  return true;
}

void CONTOUR::AppendNodes(const CONTOUR& source, int32_t j, int32_t n) {
  if (n <= 0 || error_) return;
  if (source.masters_ != masters_) {
    error_ = kMasterMismatch;
    return;
  }
  if (j < 0 || j >= source.nodeCount_) {
    error_ = kBadIndex;
    return;
  }
  if (n == 1) {
    AppendNode(source.GetNode(j));
    return;
  }
  // The 64-bit sum lets a caller pass a huge n to mean "to the end" without overflow: j = 3 and n
  // = 100 on 10 nodes gives end 10.
  int32_t end = int32_t(std::min<int64_t>(int64_t(j) + n, source.nodeCount_));
  int32_t first = j;
  if (nodeCount_ == 0) {
    // An empty outline starts with node j on its own, then the rest as a block.
    if (!AppendNode(source.GetNode(j))) return;
    first = j + 1;
  }
  if (first < end) CopyBlockIn(source, first, end, used_);
  if (indexValid_) BuildIndex();
}

void CONTOUR::InsertNodes(const CONTOUR& source, int32_t i, int32_t j, int32_t n) {
  if (n <= 0 || error_) return;
  if (source.masters_ != masters_) {
    error_ = kMasterMismatch;
    return;
  }
  if (nodeCount_ == 0 || i >= nodeCount_) {
    AppendNodes(source, j, n);
    return;
  }
  if (j < 0 || j >= source.nodeCount_) {
    error_ = kBadIndex;
    return;
  }
  if (i < 0) i = 0;
  int32_t end = int32_t(std::min<int64_t>(int64_t(j) + n, source.nodeCount_));
  // The insert position is passed as a byte offset, not a pointer, so it stays right if Reserve
  // moves the block.
  CopyBlockIn(source, j, end, OffsetOf(i));
  if (indexValid_) BuildIndex();
}

// A single node goes through DeleteNode, which patches the index and ignores a bad i. A longer
// range with a bad start sets kBadIndex instead, and one running past the end is clipped.
void CONTOUR::DeleteNodes(int32_t i, int32_t n) {
  if (!data_ || n <= 0 || error_) return;
  if (n == 1) {
    DeleteNode(i);
    return;
  }
  if (i < 0 || i >= nodeCount_) {
    error_ = kBadIndex;
    return;
  }
  int32_t end = int32_t(std::min<int64_t>(int64_t(i) + n, nodeCount_));
  int32_t from = OffsetOf(i);
  // There is no offset entry for the position after the last node, so used_ marks it.
  int32_t to = end < nodeCount_ ? OffsetOf(end) : used_;
  std::memmove(data_ + from, data_ + to, size_t(used_ - to));
  used_ -= to - from;
  nodeCount_ -= end - i;
  FreeExtra(1);
  if (indexValid_) BuildIndex();
}

// An empty outline is left with no valid index.
void CONTOUR::BuildIndex() {
  DropIndex();
  if (nodeCount_ == 0) return;
  index_.ElementAtGrow(nodeCount_ - 1);
  int32_t* entries = index_.data();
  int32_t offset = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    entries[i] = offset / 2;
    offset += NodeAt(offset)->Size(masters_);
  }
  indexValid_ = true;
}

void CONTOUR::DropIndex() {
  index_.RemoveAll();
  indexValid_ = false;
}

// The visitor is a plain function pointer, so its state travels through context. The offset
// advances before the visit, so a visitor that changes the header cannot derail the walk.
void CONTOUR::WalkAll(void (*visit)(NODE*, void*), void* context) const {
  int32_t offset = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    NODE* node = NodeAt(offset);
    offset += node->Size(masters_);
    visit(node, context);
  }
}

// Coordinates go out as differences kept separately per master and running on across nodes: x
// values 100, 130, 125 in one master give 30 and -5 after the first. Read has to take points and
// masters in this same order.
void CONTOUR::Write(BINSTREAM& s) const {
  s.WriteInt(masters_);
  s.WriteInt(used_);
  s.WriteInt(nodeCount_);
  SPOINT previous[kMaxMasters];
  int32_t offset = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    const NODE* node = NodeAt(offset);
    offset += node->Size(masters_);
    // Header bits 0x3000 move to 0x30 in the byte, so an nLINE header with 0x1000 set is written
    // as 0x11. Read restores those two bits and ignores the two above them.
    s.WriteByte(uint8_t(CodeOfKind(node->header) | ((node->header >> 8) & 0xF0)));
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int m = 0; m < masters_; ++m) {
        SPOINT p = node->Point(k, m, masters_);
        s.WriteInt(p.x - previous[m].x);
        s.WriteInt(p.y - previous[m].y);
        previous[m] = p;
      }
    }
  }
}

// Decodes into a separate block that is attached only after the last check, so a refused form
// leaves the outline empty with error_ set. Returns 1 on success, including for a form with no
// nodes.
int CONTOUR::Read(BINSTREAM& s) {
  Clear();
  // Remembered so that only an overrun during this call counts against the form.
  bool wasPastEnd = s.ReadPastEnd();
  auto refuse = [&](uint8_t* block) {
    std::free(block);
    error_ = kBadIndex;
    return 0;
  };
  int32_t masters = s.ReadInt();
  int32_t bytes = s.ReadInt();
  int32_t count = s.ReadInt();
  // Each node takes 2 + 4 x points x masters bytes in memory and at least
  // 1 + 2 x points x masters bytes in the stream, so a form can never declare
  // more than twice the bytes left; check before allocating anything.
  if (masters < 1 || masters > kMaxMasters || bytes < 0 || count < 0 || bytes % 2 ||
      int64_t(count) * 2 > bytes || count > s.BytesLeft() || bytes > 2 * s.BytesLeft() ||
      (count == 0) != (bytes == 0))
    return refuse(nullptr);
  uint8_t* block = nullptr;
  if (bytes > 0) {
    block = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (!block) {
      error_ = kOutOfMemory;
      return 0;
    }
  }
  SPOINT previous[kMaxMasters];
  int32_t offset = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t kindByte = s.ReadByte();
    if ((kindByte & 0x0F) > 5) return refuse(block);
    uint16_t header = uint16_t(kKindOfCode[kindByte & 0x0F] | ((kindByte & 0x30) << 8));
    int32_t size = NODE::Size(header, masters);
    // Tested before the header is written, because the block holds just the declared number of
    // bytes.
    if (size > bytes - offset) return refuse(block);
    auto* node = reinterpret_cast<NODE*>(block + offset);
    node->header = header;
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int m = 0; m < masters; ++m) {
        int32_t dx = s.ReadInt();
        int32_t dy = s.ReadInt();
        previous[m] = SPOINT::Wrap(WrapAdd(previous[m].x, dx), WrapAdd(previous[m].y, dy));
        node->SetPoint(k, previous[m], m, masters);
      }
    }
    offset += size;
  }
  // The nodes must fill the declared size exactly, since it becomes used_, where the next append
  // writes.
  if (offset != bytes || (!wasPastEnd && s.ReadPastEnd())) return refuse(block);
  data_ = block;
  ownsData_ = true;
  masters_ = masters;
  nodeCount_ = count;
  used_ = capacity_ = bytes;
  return 1;
}

// Sends one master to the visitor, taking master 0 if m is out of range. An off-curve point is
// held in control until the next node shows where its quad ends. With s above 0 the walk resumes
// from the point of node s - 1 and sends no Begin, no final closing and no End.
void CONTOUR::Iterate(CONTOUR_ITERATOR& visitor, int32_t m, int32_t s) const {
  if (m < 0 || m >= masters_) m = 0;
  if (s < 0) s = 0;
  IPOINT previous{0, 0};
  IPOINT start{0, 0};
  const NODE* prevNode = nullptr;
  const NODE* moveNode = nullptr;
  bool pending = false;
  // Doubling keeps midpoints in whole numbers: the joint between off-curve points (100, 0) and
  // (101, 50) is held as (201, 50) instead of a rounded (100.5, 25).
  IPOINT runStart2;  // doubled
  IPOINT control;    // plain

  if (s == 0) {
    visitor.prevNode = visitor.curNode = nullptr;
    visitor.Begin();
  } else {
    if (s >= nodeCount_) return;
    prevNode = GetNode(s - 1);
    if (prevNode->PointCount() > 0) previous = ToIPoint(prevNode->Point(0, m, masters_));
    moveNode = GetNode(ContourStart(s - 1));
    if (moveNode->Kind() == nMOVE) start = ToIPoint(moveNode->Point(0, m, masters_));
  }

  // Finishes a contour that ends off-curve with a quad back to its start. It reads start and
  // moveNode, so it must run before the nMOVE case replaces them.
  auto closeRun = [&](const NODE* last) {
    if (!pending) return;
    visitor.prevNode = last;
    visitor.curNode = moveNode;
    visitor.QuadTo(SHORTSPLINE{runStart2, Twice(control), Twice(start)}, 0);
    pending = false;
  };

  const NODE* node = s < nodeCount_ ? GetNode(s) : nullptr;
  for (int32_t i = s; i < nodeCount_; ++i) {
    IPOINT p = node->PointCount() > 0 ? ToIPoint(node->Point(0, m, masters_)) : previous;
    switch (node->Kind()) {
      case nMOVE:
        closeRun(prevNode);
        if (i > 0) {
          visitor.prevNode = prevNode;
          visitor.curNode = moveNode;
          visitor.ClosePath();
        }
        visitor.MoveTo(p);
        start = p;
        moveNode = node;
        break;
      case nLINE:
        visitor.prevNode = prevNode;
        visitor.curNode = node;
        if (pending) {
          // After an off-curve point, a line node only supplies the end of the quad, so no LineTo
          // is sent.
          visitor.QuadTo(SHORTSPLINE{runStart2, Twice(control), Twice(p)}, 1);
          pending = false;
        } else {
          visitor.LineTo(p);
        }
        break;
      case nCURVE:
        visitor.prevNode = prevNode;
        visitor.curNode = node;
        if (pending) {
          // A cubic straight after an off-curve point: the run ends on that
          // point, which is where the cubic starts.
          visitor.QuadTo(SHORTSPLINE{runStart2, Twice(control), Twice(control)}, 0);
          pending = false;
        }
        // A cubic node keeps its end point as point 0 and its two control points as 1 and 2, hence
        // the order here.
        visitor.CurveTo(CURVE(previous, ToIPoint(node->Point(1, m, masters_)),
                              ToIPoint(node->Point(2, m, masters_)), p));
        break;
      case nOFF:
        if (!pending) {
          runStart2 = Twice(previous);
          control = p;
          pending = true;
        } else {
          visitor.prevNode = prevNode;
          visitor.curNode = node;
          // Two off-curve points in a row imply an on-curve point halfway between them, and their
          // plain sum is that midpoint already doubled.
          IPOINT mid2 = Sum(control, p);
          visitor.QuadTo(SHORTSPLINE{runStart2, Twice(control), mid2}, 0);
          runStart2 = mid2;
          control = p;
        }
        break;
      default:
        break;
    }
    previous = p;
    prevNode = node;
    node = reinterpret_cast<const NODE*>(reinterpret_cast<const uint8_t*>(node) + node->Size(masters_));
  }

  // A full walk closes the last contour here because no further nMOVE follows to do it. An empty
  // outline still gets Begin, ClosePath and End.
  if (s == 0) {
    closeRun(prevNode);
    visitor.prevNode = prevNode;
    visitor.curNode = moveNode;
    visitor.ClosePath();
    visitor.End();
  }
}

void CONTOUR::SelectAll() {
  WalkAll([](NODE* n, void*) { n->header |= nSELECTED; }, nullptr);
}

void CONTOUR::UnselectAll() {
  WalkAll([](NODE* n, void*) { n->header &= uint16_t(~nSELECTED); }, nullptr);
}

void CONTOUR::InvertSelection() {
  WalkAll([](NODE* n, void*) { n->header ^= nSELECTED; }, nullptr);
}

int32_t CONTOUR::SelectedCount() const {
  int32_t selected = 0;
  WalkAll([](NODE* n, void* c) { *static_cast<int32_t*>(c) += n->IsSelected(); }, &selected);
  return selected;
}

int CONTOUR::IsAnySelected() const { return SelectedCount() > 0 ? 1 : 0; }

int CONTOUR::HasUnselected() const { return SelectedCount() < nodeCount_ ? 1 : 0; }

// Control points are included, so the box can be larger than the drawn curve. An unknown master
// leaves it empty.
SRECT* CONTOUR::GetBoundingBox(SRECT* r, int32_t m) const {
  r->MakeEmpty();
  if (m < 0 || m >= masters_) return r;
  int32_t offset = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    const NODE* node = NodeAt(offset);
    offset += node->Size(masters_);
    for (int k = 0; k < node->PointCount(); ++k) r->IncludePoint(node->Point(k, m, masters_));
  }
  return r;
}

// Scans from node 0 and keeps the last nMOVE seen up to i. Gives 0 if there is none or the outline
// is empty.
int32_t CONTOUR::ContourStart(int32_t i) const {
  if (i >= nodeCount_) i = nodeCount_ - 1;
  int32_t start = 0;
  int32_t offset = 0;
  for (int32_t k = 0; k <= i; ++k) {
    const NODE* node = NodeAt(offset);
    if (node->Kind() == nMOVE) start = k;
    offset += node->Size(masters_);
  }
  return start;
}

// Gives the node before the next nMOVE, or the last node. An empty outline gives -1.
int32_t CONTOUR::ContourEnd(int32_t i) const {
  if (nodeCount_ == 0) return -1;
  i = std::clamp(i, 0, nodeCount_ - 1);
  int32_t offset = OffsetOf(i);
  offset += NodeAt(offset)->Size(masters_);
  for (int32_t k = i + 1; k < nodeCount_; ++k) {
    const NODE* node = NodeAt(offset);
    if (node->Kind() == nMOVE) return k - 1;
    offset += node->Size(masters_);
  }
  return nodeCount_ - 1;
}

// Walks backwards, giving each kept node its own point but usually the kind of the node after it,
// since a segment's kind is stored at its far end. Move A, line B, line C becomes move C, line B,
// line A: C takes the move from node 0 by wrapping round.
void CONTOUR::ReverseAll() {
  if (nodeCount_ == 0) return;
  std::vector<int32_t> offsets(static_cast<size_t>(nodeCount_));
  for (int32_t i = 0, offset = 0; i < nodeCount_; ++i) {
    offsets[size_t(i)] = offset;
    offset += NodeAt(offset)->Size(masters_);
  }
  auto at = [&](int32_t i) { return NodeAt(offsets[size_t(i)]); };
  auto samePoint0 = [&](const NODE* a, const NODE* b) {
    if (a->PointCount() == 0 || b->PointCount() == 0) return false;
    for (int m = 0; m < masters_; ++m)
      if (!(a->Point(0, m, masters_) == b->Point(0, m, masters_))) return false;
    return true;
  };

  CONTOUR reversed(masters_);
  reversed.Reserve(used_ + growStep_);
  NODE_BUFFER buffer;
  const NODE* closing = nullptr;  // the last node of the contour being walked
  for (int32_t i = nodeCount_ - 1; i >= 0; --i) {
    const NODE* node = at(i);
    const NODE* next = at(i == nodeCount_ - 1 ? 0 : i + 1);
    const int kind = node->Kind();
    const int nextKind = next->Kind();
    uint16_t header = next->header;
    if (nextKind == nMOVE) closing = node;
    if ((kind == nLINE || kind == nCURVE) && nextKind == nOFF) {
      header = nLINE;
    } else if (kind == nMOVE && nextKind == nOFF) {
      // The start point is already in the result as the reversed contour's first node, so a second
      // copy is dropped.
      if (closing && samePoint0(node, closing)) continue;
      header = nLINE;
    } else if (kind == nOFF) {
      // The contour ends off-curve and cannot start there when reversed, so its own move goes
      // first. Move A, off B, off C becomes move A, off C, off B, and setting closing to that move
      // lets the test above drop A when the walk reaches it.
      if (nextKind == nMOVE) {
        const NODE* move = at(ContourStart(i));
        reversed.AppendNode(move);
        closing = move;
      }
      header = node->header;
    }
    buffer.node.header = header;
    for (int m = 0; m < masters_; ++m) {
      SPOINT p0 = node->PointCount() > 0 ? node->Point(0, m, masters_) : SPOINT();
      for (int k = 0; k < (header & 0x0F); ++k) {
        // Control points come from the next node, swapped; anything else is point 0.
        bool fromNext = k > 0 && next->PointCount() == 3;
        // A cubic from A through c1 and c2 to D runs back through c2 and c1 to A, so k = 1 takes
        // point 2 of the next node and k = 2 takes point 1.
        buffer.node.SetPoint(k, fromNext ? next->Point(3 - k, m, masters_) : p0, m, masters_);
      }
    }
    reversed.AppendNode(&buffer.node);
  }
  // One check is enough, as AppendNode adds nothing more after the first error.
  if (reversed.error_) {
    error_ = reversed.error_;  // keep the outline as it was rather than half of it
    return;
  }
  Adopt(reversed);
}

// A negative m moves all masters, and a negative last means up to the final node. Both ends are
// clipped, and an empty range or too large an m does nothing.
void CONTOUR::Shift(int32_t m, SPOINT offset, int32_t first, int32_t last) {
  if (last < 0) last = nodeCount_ - 1;
  if (first < 0) first = 0;
  last = std::min(last, nodeCount_ - 1);
  if (last < first || m >= masters_) return;
  int32_t at = OffsetOf(first);
  for (int32_t i = first; i <= last; ++i) {
    NODE* node = NodeAt(at);
    at += node->Size(masters_);
    for (int k = 0; k < node->PointCount(); ++k) {
      for (int master = 0; master < masters_; ++master) {
        if (m >= 0 && master != m) continue;
        SPOINT& p = node->Point(k, master, masters_);
        p = SPOINT::Wrap(p.x + offset.x, p.y + offset.y);
      }
    }
  }
}

void CONTOUR::ExpandLayer(int32_t m) {
  if (m < 0 || m >= masters_) return;
  struct Context {
    int32_t m, masters;
  } context{m, masters_};
  WalkAll(
      [](NODE* node, void* c) {
        auto* ctx = static_cast<Context*>(c);
        for (int k = 0; k < node->PointCount(); ++k)
          SetNodePoint(node, ctx->masters, k, node->Point(k, ctx->m, ctx->masters));
      },
      &context);
}

// Needs equal node counts, moves at the same positions and no off-curve nodes; lines and curves
// may stand opposite each other. Two offsets are kept because the master counts, and so the node
// sizes, may differ.
int CONTOUR::IsCompatible(const CONTOUR* other) const {
  if (!other || nodeCount_ == 0 || nodeCount_ != other->nodeCount_) return 0;
  int32_t a = 0, b = 0;
  for (int32_t i = 0; i < nodeCount_; ++i) {
    const NODE* mine = NodeAt(a);
    const NODE* theirs = other->NodeAt(b);
    a += mine->Size(masters_);
    b += theirs->Size(other->masters_);
    if (mine->Kind() == nOFF || theirs->Kind() == nOFF) return 0;
    if ((mine->Kind() == nMOVE) != (theirs->Kind() == nMOVE)) return 0;
  }
  return 1;
}
