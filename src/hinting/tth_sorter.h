// Orders work items attached to outline points so that an item comes after
// the items of the points it reads. The hinting program's sort attaches each
// link, interpolation and middle delta of one direction to the point it moves
// and gets the commands back in dependency order, with every cycle reported.
#pragma once

#include <cstdint>
#include <vector>

struct INSTRUCTION {
  int32_t command = 0;      // the caller's number for the item
  int32_t key = 0;          // order among the items of one point: 0 first, then 1
  int32_t dependency1 = -1;  // points whose items must come first; -1 none
  int32_t dependency2 = -1;
  int32_t state = 0;  // 0 waiting, 1 its dependencies are being emitted, 2 emitted
};

// The item indexes attached to one point, in ascending order of their keys.
class CInstructionList {
 public:
  explicit CInstructionList(const std::vector<INSTRUCTION>* items) : items_(items) {}
  virtual ~CInstructionList() = default;
  // Inserts by bisection on the keys, after every item of an equal key.
  virtual void Add(int32_t item);
  // The key of item a minus the key of item b.
  virtual int32_t Compare(int32_t a, int32_t b) const;

  std::vector<int32_t> entries;
  int32_t visited = 0;

 private:
  const std::vector<INSTRUCTION>* items_;
};

class CTTInstructionSorter {
 public:
  // Lists for points 0 to pointCount - 1 (none for a count below 1).
  explicit CTTInstructionSorter(int32_t pointCount);
  virtual ~CTTInstructionSorter();
  CTTInstructionSorter(const CTTInstructionSorter&) = delete;
  CTTInstructionSorter& operator=(const CTTInstructionSorter&) = delete;

  // Adds items attached to point; a point outside the lists adds nothing.
  void AddAttached(int32_t command, int32_t point);
  void AddWithDependency(int32_t command, int32_t point, int32_t dependency);
  void AddWithDependencies(int32_t command, int32_t point, int32_t dependency1, int32_t dependency2);
  // Emits every item once, points in index order, depth first through the
  // dependencies; a dependency outside the lists is taken as none.
  void Emit();

  int32_t PointCount() const { return int32_t(lists_.size()); }
  const std::vector<INSTRUCTION>& Items() const { return items_; }

 protected:
  // The emission came back to a point whose items are still being emitted.
  virtual void OnCycle(int32_t point);
  virtual void OnEmit(const INSTRUCTION& item);

 private:
  void Add(const INSTRUCTION& item, int32_t point);
  void EmitPoint(int32_t point);

  std::vector<INSTRUCTION> items_;
  std::vector<CInstructionList> lists_;
};
