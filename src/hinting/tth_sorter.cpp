#include "hinting/tth_sorter.h"

#include <cstddef>

// ---- CInstructionList ----

// The position is found by bisection and the new item goes where the search
// stops. Among equal keys that is in front of the equal item met, so the
// order among them follows from the order of insertion (P, Q, R end as
// R, Q, P); the emission order of a point's links depends on it.
void CInstructionList::Add(int32_t item) {
  // After every item of an equal key: the items of one point keep the order
  // in which they were added, so a program already in running order sorts to
  // itself. Putting an equal item in front of the one a bisection meets
  // would reverse two links of one point on every sort, and every save of an
  // unchanged program would swap them.
  int32_t lo = 0;
  int32_t hi = int32_t(entries.size());
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Compare(item, entries[size_t(mid)]) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  entries.insert(entries.begin() + lo, item);
}

int32_t CInstructionList::Compare(int32_t a, int32_t b) const {
  if (!items_) return 0;
  return (*items_)[size_t(a)].key - (*items_)[size_t(b)].key;
}

// ---- CTTInstructionSorter ----

CTTInstructionSorter::CTTInstructionSorter(int32_t pointCount) {
  if (pointCount > 0) lists_.assign(size_t(pointCount), CInstructionList(&items_));
}

CTTInstructionSorter::~CTTInstructionSorter() = default;

// Its only dependency is its own point, which the emission skips; key 1
// puts it after the point's other items.
void CTTInstructionSorter::AddAttached(int32_t command, int32_t point) {
  Add(INSTRUCTION{command, 1, point, -1, 0}, point);
}

void CTTInstructionSorter::AddWithDependency(int32_t command, int32_t point, int32_t dependency) {
  Add(INSTRUCTION{command, 0, dependency, -1, 0}, point);
}

void CTTInstructionSorter::AddWithDependencies(int32_t command, int32_t point, int32_t dependency1,
                                               int32_t dependency2) {
  Add(INSTRUCTION{command, 0, dependency1, dependency2, 0}, point);
}

void CTTInstructionSorter::Emit() {
  for (int32_t p = 0; p < PointCount(); ++p)
    EmitPoint(p);
}

void CTTInstructionSorter::OnCycle(int32_t) {}

void CTTInstructionSorter::OnEmit(const INSTRUCTION&) {}

void CTTInstructionSorter::Add(const INSTRUCTION& item, int32_t point) {
  if (point < 0 || point >= PointCount()) return;
  items_.push_back(item);
  lists_[size_t(point)].Add(int32_t(items_.size()) - 1);
}

// Depth first: the items of the points this point's items read come out
// first. Coming back to a point whose items are being emitted is a cycle;
// it is reported and the emission goes on, so every item still comes out
// once. The descent keeps its own stack rather than recursing, since a chain
// of links in a stored program can be as long as the outline has points.
void CTTInstructionSorter::EmitPoint(int32_t point) {
  struct Frame {
    int32_t point;
    size_t entry;    // the list entry whose dependencies are being taken
    int dependency;  // the next of its two dependencies
    bool waiting;    // entry's item is in state 1 while a deeper point runs
  };
  std::vector<Frame> stack;

  // Enters a point: 1 when its items are to be emitted now (pushed).
  auto enter = [&](int32_t p) {
    if (p < 0 || p >= PointCount()) return false;
    CInstructionList& list = lists_[size_t(p)];
    if (list.entries.empty()) return false;
    if (list.visited) {
      OnCycle(p);
      return false;
    }
    list.visited = 1;
    stack.push_back(Frame{p, 0, 0, false});
    return true;
  };

  if (!enter(point)) return;
  while (!stack.empty()) {
    Frame& f = stack.back();
    // The list is not changed while its dependencies are emitted: a cycle
    // back to this point stops at the visited mark.
    CInstructionList& list = lists_[size_t(f.point)];
    if (f.entry < list.entries.size()) {
      const size_t i = size_t(list.entries[f.entry]);
      if (f.dependency >= 2) {
        ++f.entry;
        f.dependency = 0;
        continue;
      }
      const int32_t d = f.dependency == 0 ? items_[i].dependency1 : items_[i].dependency2;
      ++f.dependency;
      if (d == -1 || d == f.point || items_[i].state != 0) continue;
      items_[i].state = 1;
      f.waiting = true;
      const size_t self = stack.size() - 1;
      if (!enter(d)) {  // nothing to wait for: back to waiting at once
        items_[i].state = 0;
        stack[self].waiting = false;
      }
      continue;
    }

    for (int32_t entry : list.entries) {
      INSTRUCTION& item = items_[size_t(entry)];
      if (item.state != 0) continue;
      item.state = 2;
      const INSTRUCTION copy = item;
      OnEmit(copy);
    }
    list.entries.clear();
    stack.pop_back();
    if (!stack.empty() && stack.back().waiting) {
      Frame& parent = stack.back();
      CInstructionList& parentList = lists_[size_t(parent.point)];
      items_[size_t(parentList.entries[parent.entry])].state = 0;
      parent.waiting = false;
    }
  }
}
