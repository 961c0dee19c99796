// The plug-in's own copy of the node-store operations its shapes use: a
// shape's CONTOUR is built here and read by the program's copy operation, so
// both sides share the class definition of model/contour.h while a library
// links none of the program's model code. The bodies match
// model/contour.cpp; keep them in step (the interface's layout checks catch
// a changed field, not a changed rule).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "model/contour.h"

CONTOUR::~CONTOUR() { ReleaseData(); }

void CONTOUR::AssignOutline(const CONTOUR* source) {
  if (source) Copy(*source);
}

void CONTOUR::ReleaseData() {
  if (ownsData_) std::free(data_);
  data_ = nullptr;
  ownsData_ = true;
}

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
  bool rebuild = indexValid_;
  DropIndex();
  ReleaseData();
  data_ = copy;
  masters_ = source.masters_;
  nodeCount_ = source.nodeCount_;
  used_ = capacity_ = source.used_;
  if (rebuild) BuildIndex();
}

int CONTOUR::Reserve(int32_t n) {
  if (n <= 0 || int64_t(used_) + n <= capacity_) return 0;
  int64_t grown = int64_t(capacity_) + std::max(n, growStep_);
  if (grown > std::numeric_limits<int32_t>::max()) {
    error_ = kOutOfMemory;
    return 0;
  }
  uint8_t* block;
  if (ownsData_ || !data_) {
    block = static_cast<uint8_t*>(std::realloc(data_, size_t(grown)));
  } else {
    block = static_cast<uint8_t*>(std::malloc(size_t(grown)));
    if (block) std::memcpy(block, data_, size_t(used_));
  }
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
