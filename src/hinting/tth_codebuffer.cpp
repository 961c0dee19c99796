// Instruction streams, their emitters and the control value list.
#include "hinting/tth_compiler.h"

#include <algorithm>

#include "hinting/tth_opcodes.h"

namespace {

// Process-wide setting that each TTH_CODEBUFFER copies when it is constructed, so a later change
// does not reach buffers that already exist. 9 is also the TrueType default for the delta base.
int32_t g_delta_base = 9;

}  // namespace

int32_t TTHDeltaBase() {
  return g_delta_base;
}
void SetTTHDeltaBase(int32_t ppm) {
  g_delta_base = ppm;
}

// ---- TTH_CODEBUFFER ----

TTH_CODEBUFFER::TTH_CODEBUFFER() : delta_base(g_delta_base) {}
TTH_CODEBUFFER::~TTH_CODEBUFFER() = default;

// Replaces the contents, but null or empty input leaves the existing bytes in place instead of
// clearing them.
void TTH_CODEBUFFER::SetBytes(const uint8_t* bytes, uint32_t n) {
  if (!bytes || n == 0) return;
  bytes_.assign(bytes, bytes + n);
}

// Moves the stream out so that new code can be emitted ahead of it. An empty stream returns early
// and keeps whatever was set aside before.
void TTH_CODEBUFFER::SetAside() {
  if (bytes_.empty()) return;
  set_aside_ = std::move(bytes_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before reuse.
  bytes_.clear();
  has_set_aside_ = true;
}

// Copies the saved bytes to the end and keeps them, so a second call appends them again.
void TTH_CODEBUFFER::AppendSetAside() {
  if (!has_set_aside_) return;
  bytes_.insert(bytes_.end(), set_aside_.begin(), set_aside_.end());
}

void TTH_CODEBUFFER::Byte(int32_t b) {
  bytes_.push_back(uint8_t(b & 0xFF));
}

// TrueType words are big-endian two's complement: 258 becomes 01 02 and -2 becomes FF FE.
void TTH_CODEBUFFER::Word(int32_t w) {
  bytes_.push_back(uint8_t((w >> 8) & 0xFF));
  bytes_.push_back(uint8_t(w & 0xFF));
}

void TTH_CODEBUFFER::PushB(int32_t a) {
  Byte(kPUSHB);
  Byte(a);
}

void TTH_CODEBUFFER::PushB2(int32_t a, int32_t b) {
  Byte(kPUSHB + 1);
  Byte(a);
  Byte(b);
}

void TTH_CODEBUFFER::PushW(int32_t a) {
  Byte(kPUSHW);
  Word(a);
}

// The opcode's low bits hold the word count less one. The last argument ends up on top of the
// stack, so the instruction that follows pops it first.
void TTH_CODEBUFFER::PushW2(int32_t a, int32_t b) {
  Byte(kPUSHW + 1);
  Word(a);
  Word(b);
}

void TTH_CODEBUFFER::PushW3(int32_t a, int32_t b, int32_t c) {
  Byte(kPUSHW + 2);
  Word(a);
  Word(b);
  Word(c);
}

void TTH_CODEBUFFER::PushW4(int32_t a, int32_t b, int32_t c, int32_t d) {
  Byte(kPUSHW + 3);
  Word(a);
  Word(b);
  Word(c);
  Word(d);
}

void TTH_CODEBUFFER::PushW7(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                            int32_t g) {
  Byte(kPUSHW + 6);
  for (int32_t w : {a, b, c, d, e, f, g})
    Word(w);
}

// Emits only on a change of state. The state indexes kOpcodes, so the table order must match the
// state numbering; an out-of-range state emits nothing and leaves round_state alone.
void TTH_CODEBUFFER::SetRound(int32_t state) {
  if (state == round_state) return;
  static constexpr uint8_t kOpcodes[] = {kRTHG, kRTG, kRTDG, kRDTG, kRUTG, kROFF};
  if (state < 0 || state > kRoundOff) return;
  Byte(kOpcodes[state]);
  round_state = state;
}

// SVTCA sets both vectors at once, so it is skipped only when both already lie on the wanted axis.
void TTH_CODEBUFFER::SetAxis(int32_t axis) {
  if (axis == freedom_axis && axis == projection_axis) return;
  Byte(kSVTCA + (axis == kAxisX ? 1 : 0));
  freedom_axis = projection_axis = axis == kAxisX ? kAxisX : kAxisY;
}

void TTH_CODEBUFFER::SetRP0(int32_t point) {
  if (point == reference_point0) return;
  PushW(point);
  Byte(kSRP0);
  reference_point0 = point;
}

// Measures from the current rp0, so the caller must set that first. MIRP pops the CVT index before
// the point, hence the push order; its leading 1 flag makes the point the new rp0, which the
// cached value must follow.
void TTH_CODEBUFFER::MoveIndirectRelative(int32_t cvt, int32_t point) {
  PushW2(point, cvt);
  Byte(kMIRP11100);
  reference_point0 = point;
}

void TTH_CODEBUFFER::MoveDirectRelative(int32_t reference, int32_t point, bool round) {
  SetRP0(reference);
  PushW(point);
  Byte(round ? kMDRP11100 : kMDRP10000);
  reference_point0 = point;
}

void TTH_CODEBUFFER::MoveDirectAbsolute(int32_t point) {
  PushW(point);
  Byte(kMDAP1);
  reference_point0 = point;
}

void TTH_CODEBUFFER::MoveIndirectAbsolute(int32_t cvt, int32_t point, bool round) {
  PushW2(point, cvt);
  Byte(round ? kMIAP1 : kMIAP0);
  reference_point0 = point;
}

// IUP runs once for each axis; the flag stops later calls from emitting the pair again.
void TTH_CODEBUFFER::InterpolateUntouchedOnce() {
  if (iup_emitted) return;
  Byte(kIUP);
  Byte(kIUP + 1);
  iup_emitted = true;
}

// ---- TTH_FONTPROGRAM ----

TTH_FONTPROGRAM::TTH_FONTPROGRAM(uint16_t functionBase, uint16_t cutIn)
    : function_base(functionBase), cut_in(cutIn) {
  for (int32_t k = 0; k < kFunctions; ++k)
    function_numbers[k] = uint16_t(functionBase + k);
}

int32_t TTH_FONTPROGRAM::FunctionNumber(int32_t k) const {
  if (k < 0 || k >= kFunctions) return -1;
  return function_numbers[k];
}

// ---- TTH_CVTLIST ----

namespace {

// Grows the map on demand, filling gaps with -1 for "no entry": index 3 in an empty map gives -1,
// -1, -1, entry. A repeated index takes the newer entry, while a negative one is not recorded.
void Record(std::vector<int32_t>& map, int32_t i, int32_t entry) {
  if (i < 0) return;
  if (size_t(i) >= map.size()) map.resize(size_t(i) + 1, -1);
  map[size_t(i)] = entry;
}

int32_t Lookup(const std::vector<int32_t>& map, int32_t i) {
  return i >= 0 && size_t(i) < map.size() ? map[size_t(i)] : -1;
}

}  // namespace

// Keeps the low 16 bits as a signed value, so 40000 is stored as -25536. Returns the new value's
// index.
int32_t TTH_CVTLIST::Append(int32_t value) {
  values.push_back(int16_t(uint16_t(value & 0xFFFF)));
  return int32_t(values.size()) - 1;
}

// The first call claims a slot and later calls overwrite it, so the indices of other entries never
// shift.
void TTH_CVTLIST::SetSwitch(int32_t value) {
  if (switch_entry < 0)
    switch_entry = Append(value);
  else
    values[size_t(switch_entry)] = int16_t(uint16_t(value & 0xFFFF));
}

// Horizontal and vertical stems share first_stem and stem_count but have separate index maps. A
// negative i still adds and counts the width, but HStemEntry cannot find it.
void TTH_CVTLIST::AddHStem(int32_t i, int32_t width) {
  const int32_t entry = Append(width);
  if (first_stem < 0) first_stem = entry;
  ++stem_count;
  Record(hstem_entries, i, entry);
}

void TTH_CVTLIST::AddVStem(int32_t i, int32_t width) {
  const int32_t entry = Append(width);
  if (first_stem < 0) first_stem = entry;
  ++stem_count;
  Record(vstem_entries, i, entry);
}

namespace {

// Appends position and width back to back, so the width index is the returned one plus 1: in a
// list of five values they land at 5 and 6. Top and bottom zones share first_zone and zone_count,
// which counts pairs.
int32_t AddZone(TTH_CVTLIST& list, std::vector<TTH_CVTLIST::ZONE_ENTRIES>& map, int32_t i,
                int32_t position, int32_t width) {
  TTH_CVTLIST::ZONE_ENTRIES entries;
  entries.position = list.Append(position);
  entries.width = list.Append(width);
  if (list.first_zone < 0) list.first_zone = entries.position;
  ++list.zone_count;
  if (i >= 0) {
    if (size_t(i) >= map.size()) map.resize(size_t(i) + 1);
    map[size_t(i)] = entries;
  }
  return entries.position;
}

int32_t ZoneLookup(const std::vector<TTH_CVTLIST::ZONE_ENTRIES>& map, int32_t i) {
  return i >= 0 && size_t(i) < map.size() ? map[size_t(i)].position : -1;
}

}  // namespace

int32_t TTH_CVTLIST::AddTopZone(int32_t i, int32_t position, int32_t width) {
  return AddZone(*this, top_zone_entries, i, position, width);
}

int32_t TTH_CVTLIST::AddBottomZone(int32_t i, int32_t position, int32_t width) {
  return AddZone(*this, bottom_zone_entries, i, position, width);
}

int32_t TTH_CVTLIST::HStemEntry(int32_t i) const {
  return Lookup(hstem_entries, i);
}
int32_t TTH_CVTLIST::VStemEntry(int32_t i) const {
  return Lookup(vstem_entries, i);
}
int32_t TTH_CVTLIST::TopZoneEntry(int32_t i) const {
  return ZoneLookup(top_zone_entries, i);
}
int32_t TTH_CVTLIST::BottomZoneEntry(int32_t i) const {
  return ZoneLookup(bottom_zone_entries, i);
}
