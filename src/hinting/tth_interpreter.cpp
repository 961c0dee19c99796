#include "hinting/tth_interpreter.h"

#include "model/font.h"
#include "model/glyph.h"

// Bodies to follow: binding, loading and scaling.
int32_t SaturateToInt32(int64_t v) { return int32_t(v); }
int32_t SaturateToInt32(double v) { return int32_t(v); }
int32_t RoundGrid26(int32_t v) { return v; }
int32_t RoundHalfGrid26(int32_t v) { return v; }
int32_t RoundDoubleGrid26(int32_t v) { return v; }
int32_t RoundDown26(int32_t v) { return v; }
int32_t RoundUp26(int32_t v) { return v; }
void TTH_POINT::SetFromUnits(const IPOINT&, int16_t) {}
void TTH_POINT::Set(const IPOINT&, int16_t) {}
IPOINT TTH_POINT::ToPixels() const { return {}; }
DPOINT TTH_POINT::ToDouble() const { return {}; }
void TTH_POINT::Scale(int32_t, int32_t) {}
void TTH_POINT::SetXFrom(const TTH_POINT&, int32_t) {}
void TTH_POINT::SetYFrom(const TTH_POINT&, int32_t) {}
TTH_INTERPRETER::TTH_INTERPRETER() = default;
TTH_INTERPRETER::TTH_INTERPRETER(GLYPH*, FONT*) {}
TTH_INTERPRETER::~TTH_INTERPRETER() = default;
void TTH_INTERPRETER::Init(GLYPH*, FONT*) {}
void TTH_INTERPRETER::SetFont(FONT*) {}
void TTH_INTERPRETER::SetGlyph(GLYPH*) {}
void TTH_INTERPRETER::InitOutline() {}
void TTH_INTERPRETER::SetPPM(int32_t) {}
void TTH_INTERPRETER::CheckVStemDistance(int32_t&, int32_t) const {}
void TTH_INTERPRETER::CheckHStemDistance(int32_t&, int32_t) const {}
TTH_POINT& TTH_INTERPRETER::Point(int32_t) { return scratch_; }
const TTH_POINT& TTH_INTERPRETER::BasePoint(int32_t) { return base_scratch_; }
TTH_ZONE TTH_INTERPRETER::TopZone(int32_t) const { return {}; }
TTH_ZONE TTH_INTERPRETER::BottomZone(int32_t) const { return {}; }
