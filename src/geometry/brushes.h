// Brushes turn a drawn stroke (points, each with the half-width of the stroke
// there) into closed outline contours sent to a path visitor: a calligraphic
// flat nib held at a fixed angle, and a round nib with optional round caps.
#pragma once

#include <cstdint>

#include "model/contour_iterator.h"
#include "model/exarray.h"
#include "model/points.h"

class BASE_BRUSH {
 public:
  BASE_BRUSH();
  BASE_BRUSH(const BASE_BRUSH&) = delete;
  BASE_BRUSH& operator=(const BASE_BRUSH&) = delete;
  virtual ~BASE_BRUSH() = default;

  // Empties the stroke and starts it at the point.
  virtual void Start(const IPOINT& point, int32_t value);
  // Appends a point (a repeated one too) and its running arc length.
  virtual void AddPoint(const IPOINT& point, int32_t value);
  // Sends the outline as MoveTo, LineTo, CurveTo and ClosePath calls; 1 when
  // something was sent.
  virtual int BuildOutline(CONTOUR_ITERATOR& visitor) = 0;

  EXARRAY<IPOINT> points;
  // Per point: x the arc length from the first point, y the point's value.
  EXARRAY<IPOINT> samples;
};

class FLAT_BRUSH : public BASE_BRUSH {
 public:
  int BuildOutline(CONTOUR_ITERATOR& visitor) override;

  // The nib's direction vector, set from the pen angle before the first point.
  DPOINT nib{0, 0};

 private:
  void NibEnds(const IPOINT& p, int32_t value, int flip, IPOINT* plus, IPOINT* minus) const;
  void OutlineRun(int32_t first, int32_t last, int side, CONTOUR_ITERATOR& visitor);
};

class ROUND_BRUSH : public BASE_BRUSH {
 public:
  static constexpr int32_t kStartCap = 1;
  static constexpr int32_t kEndCap = 2;

  int BuildOutline(CONTOUR_ITERATOR& visitor) override;

  EXARRAY<IPOINT> offsets;
  int32_t caps = kStartCap | kEndCap;

 private:
  struct OFFSET_SEGMENT {
    IPOINT start, end;
    DPOINT direction;
  };

  static OFFSET_SEGMENT OffsetSegment(const IPOINT& a, const IPOINT& b, int32_t wa, int32_t wb,
                                      IPOINT* opposite = nullptr);
  static int32_t WidthAt(const EXARRAY<IPOINT>& table, int32_t s);
  void Smooth();
  void StartSide(const IPOINT& a, const IPOINT& b, int32_t wa, int32_t wb);
  void AddOffsetPoint(const IPOINT& p, int32_t w, int last);
  void EndSide();
  void FlushOffsets();
  void AppendOffset(const IPOINT& p) { offsets.Append(&p, 1); }
  void RestartOffsets(const IPOINT& p);
  int BuildDot(CONTOUR_ITERATOR& visitor);

  // Side-building state, meaningful only during BuildOutline.
  CONTOUR_ITERATOR* visitor_ = nullptr;
  IPOINT sidePoint_;
  int32_t sideValue_ = 0;
  OFFSET_SEGMENT segment_{};
};
