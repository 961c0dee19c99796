// What the font audit reports about a glyph's outline: one finding object per
// problem (what, where, how to repair it), held in an owning list that the
// glyph window, the editing tools and scripts keep.
#pragma once

#include <cstdint>

#include "model/exarray.h"
#include "model/points.h"

class GLYPH;
struct GEOMCONTEXT;

// The base of every finding. The concrete findings and their repairs live
// with the audit in the geometry library.
class FA_BASE {
 public:
  int32_t name = -1;         // string-table id of the short name
  int32_t description = -1;  // string-table id of the description
  int32_t node = -1;         // end node of the segment concerned; -1 unset
  double t = 0;              // parameter on that segment
  IPOINT position{0, 0};     // font units, from ComputePosition

  FA_BASE() = default;
  FA_BASE(const FA_BASE&) = delete;
  FA_BASE& operator=(const FA_BASE&) = delete;
  virtual ~FA_BASE() = default;

  virtual int CanBeFixed() const { return 1; }
  virtual IPOINT GetPosition() const { return position; }
  // The point at t on the segment ending at the node, for the context's
  // master or blend, in font units (no view mapping). Nothing without a
  // glyph or a node.
  virtual void ComputePosition(const GEOMCONTEXT& context, const GLYPH* glyph);
  virtual void Set(int32_t n, double parameter) {
    node = n;
    t = parameter;
  }
  // 1 when the repair was applied, 0 when nothing changed. The context gets
  // the redraw box of what changed.
  virtual int Fix(GEOMCONTEXT* context, GLYPH* glyph);
};

// A list of findings that owns them: deleting the list or emptying it
// destroys every finding. Not copyable: findings describe one outline.
class OWNEDARRAY {
 public:
  OWNEDARRAY() = default;
  OWNEDARRAY(const OWNEDARRAY&) = delete;
  OWNEDARRAY& operator=(const OWNEDARRAY&) = delete;
  ~OWNEDARRAY();

  int32_t Count() const { return items_.Count(); }
  bool IsEmpty() const { return items_.IsEmpty(); }
  FA_BASE* At(int32_t i) const { return i >= 0 && i < items_.Count() ? items_.data()[i] : nullptr; }
  FA_BASE** begin() const { return items_.begin(); }
  FA_BASE** end() const { return items_.end(); }

  // Takes ownership of the finding; returns the new count.
  int32_t Append(FA_BASE* item);
  // Destroys every finding; the storage is kept.
  void DeleteAll();

 private:
  EXARRAY<FA_BASE*> items_;
};

// The index of the finding whose mark lies under the screen point, or -1
// (also when the context does not show audit marks).
int32_t FindAuditMark(OWNEDARRAY& list, const GEOMCONTEXT& context, const GLYPH* glyph, SPOINT point);
