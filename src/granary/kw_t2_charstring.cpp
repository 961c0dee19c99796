// The Type 2 recorder: what the Type 1 walk reports, emitted as Type 2.
//
// The walk hands over operands, stems, hint substitutions, counter-control
// arguments, path segments and operators one by one; they are kept for the
// glyph and only written when the charstring ends, because the stem operators
// and masks that open a Type 2 charstring depend on everything that follows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <vector>

#include "granary/kw_internal.h"
#include "granary/kw_recoder.h"

namespace {

constexpr int kMaxStems = 96;
constexpr int kMaskBytes = kMaxStems / 8;
constexpr int kMaxOperatorArgs = 13;
constexpr int kFlexOperands = 17;

constexpr uint8_t kStemVertical = 0x1;
constexpr uint8_t kStemCounter = 0x2;  // declared by hstem3 or vstem3

// Edge stems keep their negative widths: -20 (top edge) and -21 (bottom).
constexpr int32_t kEdgeWidthTop = -20 * 65536;
constexpr int32_t kEdgeWidthBottom = -21 * 65536;
constexpr int32_t kFlexDepth50 = 50 * 65536;

}  // namespace

// The parts of the per-glyph state: outside the anonymous namespace, as the
// state is, which the recorder's header names.
struct T2_MASK {
  uint8_t bits[kMaskBytes];  // bit n (creation number) in byte n / 8, least significant first
};

struct T2_STEM {
  uint8_t flags;  // kStemVertical, kStemCounter
  uint8_t id;     // creation number: its bit in the recorded masks
  int32_t edge;   // relative to the side-bearing point
  int32_t width;
};

namespace {

// One recorded step of the path, in path order: a segment with its absolute
// points, or an operator event.
enum ItemKind : uint8_t {
  kItemMove,
  kItemLine,
  kItemCurve,
  kItemFlex,  // two curves; `depth` in args[0]
  kItemHint,  // hintmask; `mask` indexes the mask store
  kItemDotSection,
  kItemOperator,  // `code` with `argc` args
  kItemClosing,   // endchar with 0 or 4 args
};

struct T2_ITEM {
  ItemKind kind;
  int code;
  int argc;
  int32_t mask;
  int32_t x[6], y[6];  // absolute points: 1 for move/line, 3 for curve, 6 for flex
  int32_t args[kMaxOperatorArgs];
};

bool SameMask(const T2_MASK& a, const T2_MASK& b) {
  return std::memcmp(a.bits, b.bits, kMaskBytes) == 0;
}
void SetBit(T2_MASK* mask, int id) {
  mask->bits[id / 8] |= uint8_t(1u << (id % 8));
}
bool HasBit(const T2_MASK& mask, int id) {
  return (mask.bits[id / 8] >> (id % 8)) & 1u;
}

}  // namespace

struct T2_GLYPH {
  int32_t stack[kKwStackLimit];
  int depth;

  T2_STEM stems[kMaxStems];  // sorted: horizontal first, then edge, then width
  int stem_count;

  T2_MASK initial_mask;
  bool initial_open;     // stems still join the initial mask
  T2_MASK pending_mask;  // a substitution group not yet placed in the path
  bool pending;
  T2_MASK current_mask;  // the set in force at the end of the path so far
  bool uses_substitution;
  bool accent_group_opened;  // the accent of an expanded seac opened its group
  bool accent_started;       // its path has begun at the accent offset

  OTC_ARRAY masks;         // T2_MASK: the masks of the hint events
  OTC_ARRAY counter_args;  // int32_t: othersubr 12 and 13 arguments, in order
  OTC_ARRAY items;         // T2_ITEM

  int64_t x, y;  // current point, absolute
  bool have_point;
  bool need_move;     // at the start or after closepath
  int segment_count;  // moves, lines and curves recorded (a flex counts two)

  uint8_t separator_counter;  // runs across glyphs
  // Of the bytes last emitted, those the subroutinizer's form adds (mask
  // lengths, the separator).
  int32_t annotation_bytes;
};

namespace {

T2_GLYPH& Glyph(KW_CONTEXT* kw) {
  return *kw->recoder->t2;
}

[[noreturn]] void Bad(KW_CONTEXT* kw) {
  ReportBadCharstring(kw);
}

void Warn(KW_CONTEXT* kw, int number) {
  kw->recoder->warnings[number]++;
}

int32_t Operand(KW_CONTEXT* kw, int position) {
  if (position == -1) return 0;
  T2_GLYPH& g = Glyph(kw);
  if (position < 0 || position >= g.depth) Bad(kw);
  return g.stack[position];
}

// Places the pending substitution group in the path before what comes next.
void FlushPending(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  if (!g.pending) return;
  g.pending = false;
  otcArrayAppendGrowing<T2_MASK>(&g.masks) = g.pending_mask;
  T2_ITEM& item = otcArrayAppendGrowing<T2_ITEM>(&g.items);
  item.kind = kItemHint;
  item.mask = g.masks.count - 1;
  g.current_mask = g.pending_mask;
}

void OpenGroup(T2_GLYPH& g, const T2_MASK& start) {
  g.initial_open = false;
  g.uses_substitution = true;
  g.pending = true;
  g.pending_mask = start;
}

// The point a segment starts from: the side-bearing point at first, the
// accent offset where the accent of an expanded composite begins.
void StartPoint(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  RECODER* rc = kw->recoder;
  if (!g.have_point) {
    g.x = rc->sbx;
    g.y = rc->sby;
    g.have_point = true;
  }
  if (rc->seac_state == kKwSeacAccent && !g.accent_started) {
    g.accent_started = true;
    g.x = int64_t(rc->sbx) + rc->adx;
    g.y = int64_t(rc->sby) + rc->ady;
    CheckedFixed(kw, g.x);
    CheckedFixed(kw, g.y);
  }
}

T2_ITEM& AddSegment(KW_CONTEXT* kw, ItemKind kind) {
  T2_GLYPH& g = Glyph(kw);
  T2_ITEM& item = otcArrayAppendGrowing<T2_ITEM>(&g.items);
  item.kind = kind;
  g.segment_count += kind == kItemFlex ? 2 : 1;
  return item;
}

// Moves the current point by (dx, dy) and returns the new point's coordinates.
void Advance(KW_CONTEXT* kw, int32_t dx, int32_t dy, int32_t* x, int32_t* y) {
  T2_GLYPH& g = Glyph(kw);
  g.x += dx;
  g.y += dy;
  *x = CheckedFixed(kw, g.x);
  *y = CheckedFixed(kw, g.y);
}

// A line, curve or flex with no move before it gets a zero move.
void BeginDrawing(KW_CONTEXT* kw) {
  FlushPending(kw);
  StartPoint(kw);
  T2_GLYPH& g = Glyph(kw);
  if (!g.need_move) return;
  Warn(kw, kWarnNoMoveAfterClose);
  T2_ITEM& move = AddSegment(kw, kItemMove);
  move.x[0] = int32_t(g.x);
  move.y[0] = int32_t(g.y);
  g.need_move = false;
}

T2_ITEM& AddEvent(KW_CONTEXT* kw, ItemKind kind, int code) {
  FlushPending(kw);
  T2_GLYPH& g = Glyph(kw);
  T2_ITEM& item = otcArrayAppendGrowing<T2_ITEM>(&g.items);
  item.kind = kind;
  item.code = code;
  return item;
}

int CompareStems(const T2_STEM& a, const T2_STEM& b) {
  const int da = a.flags & kStemVertical, db = b.flags & kStemVertical;
  if (da != db) return da < db ? -1 : 1;
  if (a.edge != b.edge) return a.edge < b.edge ? -1 : 1;
  if (a.width != b.width) return a.width < b.width ? -1 : 1;
  return 0;
}

// Adds a stem, or merges it into the equal one; returns its creation number,
// or -1 when the list is full.
int AddStem(KW_CONTEXT* kw, uint8_t flags, int32_t edge, int32_t width) {
  T2_GLYPH& g = Glyph(kw);
  const T2_STEM stem{flags, 0, edge, width};
  int at = 0;
  while (at < g.stem_count && CompareStems(g.stems[at], stem) < 0)
    ++at;
  if (at < g.stem_count && CompareStems(g.stems[at], stem) == 0) {
    T2_STEM& listed = g.stems[at];
    if ((listed.flags ^ flags) & kStemCounter) Warn(kw, kWarnStemConflict);
    listed.flags |= flags;
    return listed.id;
  }
  if (g.stem_count == kMaxStems) return -1;
  std::memmove(&g.stems[at + 1], &g.stems[at], sizeof(T2_STEM) * size_t(g.stem_count - at));
  g.stems[at] = stem;
  g.stems[at].id = uint8_t(g.stem_count);
  return g.stem_count++;
}

}  // namespace

void T2RecorderNew(KW_CONTEXT* kw) {
  auto* g = new (kwAllocate(kw, sizeof(T2_GLYPH))) T2_GLYPH{};
  otcArrayInit(&g->masks, 10, 10);
  otcArrayInit(&g->counter_args, 22, 22);
  otcArrayInit(&g->items, 50, 50);
  kw->recoder->t2 = g;
}

void T2RecorderFree(KW_CONTEXT* kw) {
  T2_GLYPH* g = kw->recoder->t2;
  if (g == nullptr) return;
  otcArrayFree(&g->masks);
  otcArrayFree(&g->counter_args);
  otcArrayFree(&g->items);
  kwRelease(kw, g);
  kw->recoder->t2 = nullptr;
}

void T2BeginGlyph(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  g.depth = 0;
  g.stem_count = 0;
  g.initial_mask = T2_MASK{};
  g.initial_open = true;
  g.pending_mask = T2_MASK{};
  g.pending = false;
  g.current_mask = T2_MASK{};
  g.uses_substitution = false;
  g.accent_group_opened = false;
  g.accent_started = false;
  g.masks.count = 0;
  g.counter_args.count = 0;
  g.items.count = 0;
  g.x = g.y = 0;
  g.have_point = false;
  g.need_move = true;
  g.segment_count = 0;
}

// --- Operand stack ---

int32_t CheckedFixed(KW_CONTEXT* kw, int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) ReportBadCharstring(kw);
  return int32_t(value);
}

int StackDepth(KW_CONTEXT* kw) {
  return Glyph(kw).depth;
}

int32_t StackAt(KW_CONTEXT* kw, int position) {
  T2_GLYPH& g = Glyph(kw);
  if (position < 0 || position >= g.depth) Bad(kw);
  return g.stack[position];
}

void SetStackAt(KW_CONTEXT* kw, int position, int32_t value) {
  T2_GLYPH& g = Glyph(kw);
  if (position < 0 || position >= g.depth) Bad(kw);
  g.stack[position] = value;
}

void PushOperand(KW_CONTEXT* kw, int32_t value) {
  T2_GLYPH& g = Glyph(kw);
  if (g.depth >= kKwStackLimit) Bad(kw);
  g.stack[g.depth++] = value;
}

int32_t PopOperand(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  if (g.depth <= 0) Bad(kw);
  return g.stack[--g.depth];
}

void ClearStack(KW_CONTEXT* kw) {
  Glyph(kw).depth = 0;
}

void AddOperands(KW_CONTEXT* kw) {
  const int32_t b = PopOperand(kw);
  const int32_t a = PopOperand(kw);
  PushOperand(kw, CheckedFixed(kw, int64_t(a) + b));
}

void SubtractOperands(KW_CONTEXT* kw) {
  const int32_t b = PopOperand(kw);
  const int32_t a = PopOperand(kw);
  PushOperand(kw, CheckedFixed(kw, int64_t(a) - b));
}

void DivideOperands(KW_CONTEXT* kw) {
  const int32_t b = PopOperand(kw);
  const int32_t a = PopOperand(kw);
  if (b == 0) Bad(kw);
  // (a / b) in 16.16 is a * 65536 / b; rounding half away from zero works on
  // the magnitudes: floor((2n + d) / 2d).
  const int64_t numerator = int64_t(a) * 65536;
  const uint64_t n = uint64_t(numerator < 0 ? -numerator : numerator);
  const uint64_t d = uint64_t(b < 0 ? -int64_t(b) : int64_t(b));
  const uint64_t magnitude = (2 * n + d) / (2 * d);
  const bool negative = (numerator < 0) != (b < 0);
  if (magnitude > uint64_t(INT32_MAX) + (negative ? 1 : 0)) Bad(kw);
  PushOperand(kw, negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude));
}

// --- Recording ---

void RecordStems(KW_CONTEXT* kw, bool vertical, bool stem3) {
  T2_GLYPH& g = Glyph(kw);
  RECODER* rc = kw->recoder;
  if (g.depth % 2 != 0) Bad(kw);
  const bool accent = rc->seac_state == kKwSeacAccent;
  if (accent && !g.accent_group_opened) {
    // The accent's stems replace the base's where the accent's path begins.
    // A substitution the base left pending has nothing of the base to hint.
    g.accent_group_opened = true;
    OpenGroup(g, T2_MASK{});
  } else if (g.initial_open && g.segment_count > 1) {
    // Stems declared late, without a substitution: they add to those in force.
    OpenGroup(g, g.initial_mask);
  } else if (!g.initial_open && !g.pending) {
    OpenGroup(g, g.current_mask);
  }
  const uint8_t flags = uint8_t((vertical ? kStemVertical : 0) | (stem3 ? kStemCounter : 0));
  for (int i = 0; i + 1 < g.depth; i += 2) {
    int64_t edge = g.stack[i];
    int64_t width = g.stack[i + 1];
    if (width < 0 && width != kEdgeWidthTop && width != kEdgeWidthBottom) {
      if (rc->master_count > 1) {
        Warn(kw, kWarnNegativeStemUnfixed);
      } else {
        edge += width;
        width = -width;
        Warn(kw, kWarnNegativeStemFixed);
      }
    }
    if (accent) edge += vertical ? rc->adx : rc->ady;
    const int id = AddStem(kw, flags, CheckedFixed(kw, edge), CheckedFixed(kw, width));
    if (id < 0) break;  // 96 stems: the rest of this operator's pairs are dropped
    SetBit(g.initial_open ? &g.initial_mask : &g.pending_mask, id);
  }
  g.depth = 0;
}

void RecordHintSubstitution(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  if (g.pending) {
    // No segment since the last substitution: only the newest set counts.
    Warn(kw, kWarnConsecutiveSubstitutions);
    g.pending_mask = T2_MASK{};
    return;
  }
  OpenGroup(g, T2_MASK{});
}

void RecordCounterArgs(KW_CONTEXT* kw, int othersubr, int count) {
  T2_GLYPH& g = Glyph(kw);
  if (count != g.depth || count < 2) Bad(kw);
  if (othersubr == 12 && count != 22) Warn(kw, kWarnCounterArgCount);
  for (int i = g.depth - 1; i >= 0; --i)
    otcArrayAppendGrowing<int32_t>(&g.counter_args) = g.stack[i];
  g.depth = 0;
}

void RecordMove(KW_CONTEXT* kw, int dx_position, int dy_position) {
  const int32_t dx = Operand(kw, dx_position);
  const int32_t dy = Operand(kw, dy_position);
  FlushPending(kw);
  StartPoint(kw);
  T2_ITEM& item = AddSegment(kw, kItemMove);
  Advance(kw, dx, dy, &item.x[0], &item.y[0]);
  Glyph(kw).need_move = false;
  ClearStack(kw);
}

void RecordLine(KW_CONTEXT* kw, int dx_position, int dy_position) {
  const int32_t dx = Operand(kw, dx_position);
  const int32_t dy = Operand(kw, dy_position);
  BeginDrawing(kw);
  T2_ITEM& item = AddSegment(kw, kItemLine);
  Advance(kw, dx, dy, &item.x[0], &item.y[0]);
  ClearStack(kw);
}

void RecordCurve(KW_CONTEXT* kw, const int positions[6]) {
  int32_t d[6];
  for (int i = 0; i < 6; ++i)
    d[i] = Operand(kw, positions[i]);
  BeginDrawing(kw);
  T2_ITEM& item = AddSegment(kw, kItemCurve);
  for (int i = 0; i < 3; ++i)
    Advance(kw, d[2 * i], d[2 * i + 1], &item.x[i], &item.y[i]);
  ClearStack(kw);
}

void RecordSetCurrentPoint(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  if (g.depth < 2) Bad(kw);
  RECODER* rc = kw->recoder;
  int64_t x = g.stack[g.depth - 2];
  int64_t y = g.stack[g.depth - 1];
  if (rc->seac_state == kKwSeacAccent) {
    x += rc->adx;
    y += rc->ady;
  }
  FlushPending(kw);
  StartPoint(kw);
  T2_ITEM& item = AddSegment(kw, kItemMove);
  item.x[0] = CheckedFixed(kw, x);
  item.y[0] = CheckedFixed(kw, y);
  g.x = x;
  g.y = y;
  g.need_move = false;
  g.depth = 0;
}

void RecordClosePath(KW_CONTEXT* kw) {
  Glyph(kw).need_move = true;
}

void RecordDotSection(KW_CONTEXT* kw) {
  // Expanded composites draw two glyphs in one; their dot sections would
  // pair up wrongly, so none are kept.
  if (kw->options & kKwExpandSeac) return;
  AddEvent(kw, kItemDotSection, kOpDotsection);
}

void RecordOperator(KW_CONTEXT* kw, int code) {
  T2_GLYPH& g = Glyph(kw);
  if (g.depth > kMaxOperatorArgs) Bad(kw);
  T2_ITEM& item = AddEvent(kw, kItemOperator, code);
  item.argc = g.depth;
  std::copy(g.stack, g.stack + g.depth, item.args);
  g.depth = 0;
}

void RecordClosing(KW_CONTEXT* kw, int code, int argument_count) {
  T2_GLYPH& g = Glyph(kw);
  if ((argument_count != 0 && argument_count != 4) || g.depth < argument_count) Bad(kw);
  // A substitution with no path after it has nothing to hint.
  g.pending = false;
  T2_ITEM& item = AddEvent(kw, kItemClosing, code);
  item.argc = argument_count;
  std::copy(g.stack + g.depth - argument_count, g.stack + g.depth, item.args);
  g.depth = 0;
}

void RecordFlex(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  if (g.depth < kFlexOperands) Bad(kw);
  RECODER* rc = kw->recoder;
  const int32_t* s = g.stack + g.depth - kFlexOperands;
  BeginDrawing(kw);
  T2_ITEM& item = AddSegment(kw, kItemFlex);
  // The reference point is not drawn: the first control point is taken from it.
  g.x += s[0];
  g.y += s[1];
  for (int i = 0; i < 6; ++i)
    Advance(kw, s[2 + 2 * i], s[3 + 2 * i], &item.x[i], &item.y[i]);
  item.args[0] = s[14];
  // The final point is absolute in the frame of the charstring being walked.
  // A component of an expanded composite is drawn in the composite's frame
  // (its own side bearing is not taken), so there the curves' end stands.
  if (rc->seac_state == kKwSeacNone && (s[15] != g.x || s[16] != g.y)) {
    Warn(kw, kWarnInconsistentFlex);
    g.x = s[15];
    g.y = s[16];
  }
  g.depth = 0;
}

// --- Emission ---

namespace {

struct Emitter {
  KW_CONTEXT* kw;
  std::vector<uint8_t> out;
  int limit;
  bool width_pending = false;    // the width waits on the stack for the first clearing operator
  int32_t annotation_bytes = 0;  // added for the subroutinizer

  // The pending run of path operators.
  int run_op = 0;  // 0: none
  std::vector<int32_t> run_args;
  bool run_next_vertical = false;  // alternating runs: the direction the next segment must start
  bool run_closed = false;

  int64_t x = 0, y = 0;  // the point written so far

  void Number(int64_t value) {
    uint8_t bytes[5];
    const int n = EncodeFixed(CheckedFixed(kw, value), bytes);
    out.insert(out.end(), bytes, bytes + n);
  }
  void Op(int code) {
    if (code >= 0x0C00) {
      out.push_back(12);
      out.push_back(uint8_t(code & 0xFF));
    } else {
      out.push_back(uint8_t(code));
    }
  }
  // The operator clears the stack, the width with it.
  void ClearingOp(int code) {
    Op(code);
    width_pending = false;
  }
  int Room() const { return limit - (width_pending ? 1 : 0); }

  void FlushRun() {
    if (run_op == 0) return;
    for (int32_t v : run_args)
      Number(v);
    ClearingOp(run_op);
    run_op = 0;
    run_args.clear();
    run_closed = false;
  }
  void StartRun(int op, const int32_t* args, int n) {
    FlushRun();
    run_op = op;
    run_args.assign(args, args + n);
  }
  bool Fits(int n) const { return int(run_args.size()) + n <= Room(); }
  void Append(const int32_t* args, int n) { run_args.insert(run_args.end(), args, args + n); }

  int32_t Delta(int64_t to, int64_t from) { return CheckedFixed(kw, to - from); }
};

}  // namespace

namespace {

void EmitMask(Emitter& e, int op, const T2_GLYPH& g, const T2_MASK& mask) {
  const int size = (g.stem_count + 7) / 8;
  e.ClearingOp(op);
  if (e.kw->options & kKwSubroutinize) {
    e.out.push_back(uint8_t(size + 2));
    ++e.annotation_bytes;
  }
  uint8_t bytes[kMaskBytes] = {};
  for (int i = 0; i < g.stem_count; ++i) {
    if (HasBit(mask, g.stems[i].id)) bytes[i / 8] |= uint8_t(0x80u >> (i % 8));
  }
  e.out.insert(e.out.end(), bytes, bytes + size);
}

// Counts touching or overlapping stems of one direction among those of the mask.
void CheckOverlaps(KW_CONTEXT* kw, const T2_GLYPH& g, const T2_MASK* mask) {
  const T2_STEM* previous = nullptr;
  for (int i = 0; i < g.stem_count; ++i) {
    const T2_STEM& stem = g.stems[i];
    if (mask && !HasBit(*mask, stem.id)) continue;
    if (previous && (previous->flags & kStemVertical) == (stem.flags & kStemVertical)) {
      const bool prev_edge =
          previous->width == kEdgeWidthTop || previous->width == kEdgeWidthBottom;
      const bool edge = stem.width == kEdgeWidthTop || stem.width == kEdgeWidthBottom;
      if (int64_t(previous->edge) + previous->width >= stem.edge ||
          (prev_edge && edge && previous->edge == stem.edge)) {
        Warn(kw, kWarnHintOverlap);
      }
    }
    previous = &stem;
  }
}

// The counter groups of the counter-control arguments as masks. False when
// the arguments end before their declared groups or a group has no end.
bool BuildCounterMasks(const T2_GLYPH& g, std::vector<T2_MASK>* masks) {
  const auto* args = otcArrayItems<int32_t>(&g.counter_args);
  const int32_t n = g.counter_args.count;
  int32_t at = 0;
  for (int direction = 0; direction < 2; ++direction) {
    if (at >= n) return false;
    const int32_t group_count = args[at++];
    if (group_count < 0 || (group_count & 0xFFFF) != 0) return false;
    const int32_t groups = group_count >> 16;
    // Each group takes at least one pair: a count beyond what is left is short.
    if (groups > (n - at) / 2) return false;
    if (int32_t(masks->size()) < groups) masks->resize(size_t(groups), T2_MASK{});
    const uint8_t vertical = direction == 1 ? kStemVertical : 0;
    for (int32_t k = 0; k < groups; ++k) {
      int64_t end = 0;
      bool last = false;
      while (!last) {
        if (at + 1 >= n) return false;
        const int64_t edge = end + args[at];
        int64_t width = args[at + 1];
        at += 2;
        if (width < 0) {
          last = true;
          width = -width;
        }
        end = edge + width;
        // The listed stem of this direction, or the nearest one.
        int best = -1;
        int64_t best_distance = 0;
        for (int i = 0; i < g.stem_count; ++i) {
          const T2_STEM& stem = g.stems[i];
          if ((stem.flags & kStemVertical) != vertical) continue;
          const int64_t distance =
              std::llabs(stem.edge - edge) + std::llabs(int64_t(stem.edge) + stem.width - end);
          if (best < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
          }
          if (distance == 0) break;
        }
        if (best >= 0) SetBit(&(*masks)[size_t(k)], g.stems[best].id);
      }
    }
  }
  return true;
}

void EmitStems(Emitter& e, const T2_GLYPH& g, bool vertical, bool omit_last_operator) {
  RECODER* rc = e.kw->recoder;
  const int op = vertical ? (g.uses_substitution ? kOpVstemhm : kOpVstem)
                          : (g.uses_substitution ? kOpHstemhm : kOpHstem);
  const int64_t origin = vertical ? rc->sbx : rc->sby;
  int64_t previous_end = 0;
  int on_stack = 0;
  bool any = false;
  for (int i = 0; i < g.stem_count; ++i) {
    const T2_STEM& stem = g.stems[i];
    if (((stem.flags & kStemVertical) != 0) != vertical) continue;
    any = true;
    if (on_stack + 2 > e.Room()) {
      e.ClearingOp(op);
      on_stack = 0;
      // Each stem operator starts its own chain of relative edges at 0.
      previous_end = 0;
    }
    const int64_t edge = origin + stem.edge;
    e.Number(edge - previous_end);
    e.Number(stem.width);
    previous_end = edge + stem.width;
    on_stack += 2;
  }
  if (any && !omit_last_operator) e.ClearingOp(op);
}

int SelectLine(int32_t dx, int32_t dy, int32_t* args, int* n) {
  if (dx == 0) {
    args[0] = dy;
    *n = 1;
    return kOpVlineto;
  }
  if (dy == 0) {
    args[0] = dx;
    *n = 1;
    return kOpHlineto;
  }
  args[0] = dx;
  args[1] = dy;
  *n = 2;
  return kOpRlineto;
}

struct CurveForm {
  int op;
  int32_t args[6];
  int n;
  bool leading_extra;  // vv/hh with the extra first coordinate
  bool final_extra;    // vh/hv with the extra last coordinate
};

CurveForm SelectCurve(const int32_t d[6]) {
  const int32_t dx1 = d[0], dy1 = d[1], dx2 = d[2], dy2 = d[3], dx3 = d[4], dy3 = d[5];
  auto form = [](int op, std::initializer_list<int32_t> values, bool leading, bool final_extra) {
    CurveForm f{op, {}, 0, leading, final_extra};
    for (int32_t v : values)
      f.args[f.n++] = v;
    return f;
  };
  if (dx1 == 0 && dy3 == 0) return form(kOpVhcurveto, {dy1, dx2, dy2, dx3}, false, false);
  if (dx1 == 0 && dx3 == 0) return form(kOpVvcurveto, {dy1, dx2, dy2, dy3}, false, false);
  if (dx1 == 0) return form(kOpVhcurveto, {dy1, dx2, dy2, dx3, dy3}, false, true);
  if (dy1 == 0 && dx3 == 0) return form(kOpHvcurveto, {dx1, dx2, dy2, dy3}, false, false);
  if (dy1 == 0 && dy3 == 0) return form(kOpHhcurveto, {dx1, dx2, dy2, dx3}, false, false);
  if (dy1 == 0) return form(kOpHvcurveto, {dx1, dx2, dy2, dy3, dx3}, false, true);
  if (dx3 == 0) return form(kOpVvcurveto, {dx1, dy1, dx2, dy2, dy3}, true, false);
  if (dy3 == 0) return form(kOpHhcurveto, {dy1, dx1, dx2, dy2, dx3}, true, false);
  return form(kOpRrcurveto, {dx1, dy1, dx2, dy2, dx3, dy3}, false, false);
}

void EmitLine(Emitter& e, int32_t dx, int32_t dy) {
  int32_t args[2];
  int n = 0;
  const int op = SelectLine(dx, dy, args, &n);
  if (!e.run_closed) {
    if (e.run_op == kOpRlineto && op == kOpRlineto && e.Fits(2)) {
      e.Append(args, 2);
      return;
    }
    if ((e.run_op == kOpHlineto || e.run_op == kOpVlineto) && op != kOpRlineto &&
        (op == kOpVlineto) == e.run_next_vertical && e.Fits(1)) {
      e.Append(args, 1);
      e.run_next_vertical = !e.run_next_vertical;
      return;
    }
    if (e.run_op == kOpRrcurveto && e.Fits(2)) {
      const int32_t pair[2] = {dx, dy};
      e.Append(pair, 2);
      e.run_op = kOpRcurveline;
      e.run_closed = true;
      return;
    }
  }
  e.StartRun(op, args, n);
  e.run_next_vertical = op == kOpHlineto;
}

void EmitCurve(Emitter& e, const int32_t d[6]) {
  const CurveForm f = SelectCurve(d);
  if (!e.run_closed) {
    if (e.run_op == kOpRlineto && e.Fits(6)) {
      e.Append(d, 6);
      e.run_op = kOpRlinecurve;
      e.run_closed = true;
      return;
    }
    const bool same = e.run_op == f.op;
    if (same && f.op == kOpRrcurveto && e.Fits(6)) {
      e.Append(f.args, 6);
      return;
    }
    if (same && (f.op == kOpVvcurveto || f.op == kOpHhcurveto) && !f.leading_extra && e.Fits(f.n)) {
      e.Append(f.args, f.n);
      return;
    }
    const bool alternating = e.run_op == kOpVhcurveto || e.run_op == kOpHvcurveto;
    const bool starts_vertical = f.op == kOpVhcurveto;
    if (alternating && (f.op == kOpVhcurveto || f.op == kOpHvcurveto) &&
        starts_vertical == e.run_next_vertical && e.Fits(f.n)) {
      e.Append(f.args, f.n);
      e.run_next_vertical = !e.run_next_vertical;
      e.run_closed = f.final_extra;
      return;
    }
  }
  e.StartRun(f.op, f.args, f.n);
  e.run_next_vertical = f.op == kOpHvcurveto;
  e.run_closed = f.final_extra;
}

void EmitFlex(Emitter& e, const T2_ITEM& item) {
  KW_CONTEXT* kw = e.kw;
  e.FlushRun();
  int32_t dx[6], dy[6];
  int64_t px = e.x, py = e.y;
  for (int i = 0; i < 6; ++i) {
    dx[i] = e.Delta(item.x[i], px);
    dy[i] = e.Delta(item.y[i], py);
    px = item.x[i];
    py = item.y[i];
  }
  const bool level = item.y[5] == e.y;
  const bool aligned = item.x[5] == e.x;
  const int32_t depth = item.args[0];
  auto write_flex = [&] {
    for (int i = 0; i < 6; ++i) {
      e.Number(dx[i]);
      e.Number(dy[i]);
    }
    e.Number(depth);
    e.Op(kOpFlex);
  };
  if (!level && !aligned) {
    Warn(kw, kWarnNonPerpendicularFlex);
    write_flex();
  } else if (depth != kFlexDepth50) {
    write_flex();
  } else if (level && dy[0] == 0 && dy[2] == 0 && dy[3] == 0 && dy[5] == 0) {
    // hflex: its fifth dy is implied as the second's opposite, which level
    // ends guarantee.
    for (int32_t v : {dx[0], dx[1], dy[1], dx[2], dx[3], dx[4], dx[5]})
      e.Number(v);
    e.Op(kOpHflex);
  } else if (level && dy[2] == 0 && dy[3] == 0) {
    // hflex1 ends at the starting height.
    for (int32_t v : {dx[0], dy[0], dx[1], dy[1], dx[2], dx[3], dx[4], dy[4], dx[5]})
      e.Number(v);
    e.Op(kOpHflex1);
  } else {
    int64_t sum_x = 0, sum_y = 0;
    for (int i = 0; i < 5; ++i) {
      sum_x += dx[i];
      sum_y += dy[i];
    }
    // flex1 keeps the last coordinate of the larger movement and returns to
    // the start in the other direction.
    const bool horizontal = std::llabs(sum_x) > std::llabs(sum_y);
    if (horizontal ? level : aligned) {
      for (int i = 0; i < 5; ++i) {
        e.Number(dx[i]);
        e.Number(dy[i]);
      }
      e.Number(horizontal ? dx[5] : dy[5]);
      e.Op(kOpFlex1);
    } else {
      Warn(kw, kWarnSuspectFlex);
      write_flex();
    }
  }
  e.x = item.x[5];
  e.y = item.y[5];
}

}  // namespace

namespace {

// What a Type 2 arithmetic or storage operator takes from the stack and
// leaves on it, for the operators the walk records. Index and roll take as
// many as their operands say; those must then be among the operator's own
// arguments. False when the effect cannot be known before the charstring
// runs.
bool StackEffect(const T2_ITEM& item, int* taken, int* left) {
  struct Effect {
    int op, taken, left;
  };
  static constexpr Effect kEffects[] = {{3, 2, 1},  {4, 2, 1},  {5, 1, 1},  {8, 4, 0},  {9, 1, 1},
                                        {10, 2, 1}, {11, 2, 1}, {12, 2, 1}, {13, 3, 0}, {14, 1, 1},
                                        {15, 2, 1}, {18, 1, 0}, {20, 2, 0}, {21, 1, 1}, {22, 4, 1},
                                        {23, 0, 1}, {24, 2, 1}, {26, 1, 1}, {27, 1, 2}, {28, 2, 2}};
  if ((item.code & 0xFF00) != 0x0C00) return false;
  const int op = item.code & 0xFF;
  for (const Effect& effect : kEffects) {
    if (effect.op != op) continue;
    *taken = effect.taken;
    *left = effect.left;
    return true;
  }
  const auto integer = [](int32_t fixed) { return fixed >> 16; };
  if (op == 29 && item.argc >= 1) {  // index: n below the top, copied
    const int n = std::max(0, integer(item.args[item.argc - 1]));
    *taken = n + 2;
    *left = n + 2;
    return true;
  }
  if (op == 30 && item.argc >= 2) {  // roll: count and shift on top of the rolled
    const int n = integer(item.args[item.argc - 2]);
    if (n < 0 || n > kKwStackLimit) return false;
    *taken = n + 2;
    *left = n;
    return true;
  }
  return false;
}

}  // namespace

int32_t EmitCharstring(KW_CONTEXT* kw) {
  T2_GLYPH& g = Glyph(kw);
  RECODER* rc = kw->recoder;
  const bool subroutinize = (kw->options & kKwSubroutinize) != 0;
  Emitter e{kw, {}, rc->stack_limit > 0 ? std::min(rc->stack_limit, kKwStackLimit) : kKwStackLimit};
  const auto* items = otcArrayItems<T2_ITEM>(&g.items);
  const int32_t item_count = g.items.count;

  // 1. The width, unless this is a subroutine.
  if (rc->designation_kind != kKwGlyphSubr) {
    if (!rc->has_width) Bad(kw);
    e.Number(rc->optimise_widths ? int64_t(kKwWidthPlaceholder) * 65536 : rc->width);
    e.width_pending = true;
  }

  // Which masks are written at the start.
  std::vector<T2_MASK> counter_masks;
  if (g.stem_count > 0) {
    T2_MASK stem3{};
    bool any_stem3 = false;
    for (int i = 0; i < g.stem_count; ++i) {
      if (g.stems[i].flags & kStemCounter) {
        SetBit(&stem3, g.stems[i].id);
        any_stem3 = true;
      }
    }
    if (any_stem3) {
      counter_masks.push_back(stem3);
    } else if (g.counter_args.count > 0 && !BuildCounterMasks(g, &counter_masks)) {
      Warn(kw, kWarnCounterArgCount);
      counter_masks.clear();
    }
  }
  T2_MASK all{};
  for (int i = 0; i < g.stem_count; ++i)
    SetBit(&all, g.stems[i].id);
  // A hint event ahead of any segment supersedes the initial mask at once.
  bool first_is_hint = false;
  for (int32_t i = 0; i < item_count; ++i) {
    if (items[i].kind == kItemHint) {
      first_is_hint = true;
      break;
    }
    if (items[i].kind <= kItemFlex) break;
  }
  // Without a hint mask every stem is in force; a substitution ahead of any
  // segment replaces the stems declared before it, so no initial mask then.
  const bool initial_hintmask =
      g.stem_count > 0 && !SameMask(g.initial_mask, all) && !first_is_hint;
  T2_MASK last_written = initial_hintmask ? g.initial_mask : all;
  const bool first_event_written =
      g.stem_count > 0 && item_count > 0 && items[0].kind == kItemHint &&
      !SameMask(otcArrayAt<T2_MASK>(&g.masks, items[0].mask), last_written);
  const bool mask_follows = !counter_masks.empty() || initial_hintmask || first_event_written;

  // 2. Stems.
  EmitStems(e, g, false, false);
  EmitStems(e, g, true, mask_follows);

  // 3, 4. Counter masks and the initial hint mask.
  for (const T2_MASK& mask : counter_masks)
    EmitMask(e, kOpCntrmask, g, mask);
  if (initial_hintmask) {
    EmitMask(e, kOpHintmask, g, g.initial_mask);
    CheckOverlaps(kw, g, &g.initial_mask);
    last_written = g.initial_mask;
  }
  if (!g.uses_substitution) CheckOverlaps(kw, g, nullptr);
  if (g.segment_count > 1 && g.stem_count == 0) Warn(kw, kWarnUnhinted);

  // 5. The path and its events. What an arithmetic operator leaves on the
  // Type 2 stack is there for the operators after it; anything else written
  // before those results are used up would take them as its own operands,
  // and its meaning (a mask's length among them) would change. A Type 1
  // program only leaves such results unused when it is broken.
  int results_left = 0;
  for (int32_t i = 0; i < item_count; ++i) {
    const T2_ITEM& item = items[i];
    if (item.kind == kItemOperator) {
      int taken = 0, left = 0;
      const int depth = results_left + item.argc;
      if (StackEffect(item, &taken, &left)) {
        if (depth < taken || depth + (e.width_pending ? 1 : 0) > e.limit) Bad(kw);
        results_left = depth - taken + left;
      } else {
        results_left = 0;  // an operator no reader knows: it ends the charstring's reading
      }
    } else if (results_left != 0) {
      Bad(kw);
    }
    switch (item.kind) {
      case kItemMove: {
        int32_t next = i + 1;
        while (next < item_count && items[next].kind > kItemFlex)
          ++next;
        if (next == item_count) {
          Warn(kw, kWarnMoveBeforeClose);
          break;
        }
        if (items[next].kind == kItemMove) {
          Warn(kw, kWarnMoveSequence);
          break;
        }
        e.FlushRun();
        const int32_t dx = e.Delta(item.x[0], e.x);
        const int32_t dy = e.Delta(item.y[0], e.y);
        if (dx == 0) {
          e.Number(dy);
          e.ClearingOp(kOpVmoveto);
        } else if (dy == 0) {
          e.Number(dx);
          e.ClearingOp(kOpHmoveto);
        } else {
          e.Number(dx);
          e.Number(dy);
          e.ClearingOp(kOpRmoveto);
        }
        e.x = item.x[0];
        e.y = item.y[0];
        break;
      }
      case kItemLine: {
        EmitLine(e, e.Delta(item.x[0], e.x), e.Delta(item.y[0], e.y));
        e.x = item.x[0];
        e.y = item.y[0];
        break;
      }
      case kItemCurve: {
        int32_t d[6];
        int64_t px = e.x, py = e.y;
        for (int k = 0; k < 3; ++k) {
          d[2 * k] = e.Delta(item.x[k], px);
          d[2 * k + 1] = e.Delta(item.y[k], py);
          px = item.x[k];
          py = item.y[k];
        }
        EmitCurve(e, d);
        e.x = px;
        e.y = py;
        break;
      }
      case kItemFlex:
        EmitFlex(e, item);
        break;
      case kItemHint: {
        if (g.stem_count == 0) break;
        const T2_MASK& mask = otcArrayAt<T2_MASK>(&g.masks, item.mask);
        if (SameMask(mask, last_written)) {
          Warn(kw, kWarnRepeatSubstitution);
          break;
        }
        e.FlushRun();
        EmitMask(e, kOpHintmask, g, mask);
        CheckOverlaps(kw, g, &mask);
        last_written = mask;
        break;
      }
      case kItemDotSection: {
        const bool closing_next = i + 1 >= item_count || items[i + 1].kind == kItemClosing;
        if (closing_next) break;
        e.FlushRun();
        e.Op(kOpDotsection);
        break;
      }
      case kItemOperator:
      case kItemClosing:
        e.FlushRun();
        for (int k = 0; k < item.argc; ++k)
          e.Number(item.args[k]);
        if (item.kind == kItemClosing) {
          e.ClearingOp(item.code);
        } else {
          e.Op(item.code);
        }
        break;
    }
  }
  e.FlushRun();

  if (subroutinize) {
    e.out.push_back(kOpSeparator);
    e.out.push_back(0);
    e.out.push_back(0);
    e.out.push_back(g.separator_counter++);
    e.annotation_bytes += 4;
  }
  g.annotation_bytes = e.annotation_bytes;
  if (e.out.size() > size_t(INT32_MAX)) Bad(kw);
  otcArrayAppendBytes(&rc->output, e.out.data(), e.out.size());
  g.depth = 0;
  return int32_t(e.out.size());
}

// --- The recorded glyph, for measuring it ---

void T2VisitSegments(KW_CONTEXT* kw, void* user, void (*visit)(void* user, const T2_SEGMENT&)) {
  const T2_GLYPH& g = Glyph(kw);
  const auto* items = otcArrayItems<T2_ITEM>(&g.items);
  int32_t x = 0, y = 0;
  for (int32_t i = 0; i < g.items.count; ++i) {
    const T2_ITEM& item = items[i];
    T2_SEGMENT segment{};
    switch (item.kind) {
      case kItemMove:
      case kItemLine:
        segment.kind = item.kind == kItemMove ? kT2SegmentMove : kT2SegmentLine;
        segment.start_x = item.kind == kItemMove ? item.x[0] : x;
        segment.start_y = item.kind == kItemMove ? item.y[0] : y;
        segment.x[0] = x = item.x[0];
        segment.y[0] = y = item.y[0];
        visit(user, segment);
        break;
      case kItemCurve:
      case kItemFlex:
        for (int half = 0; half < (item.kind == kItemFlex ? 2 : 1); ++half) {
          segment.kind = kT2SegmentCurve;
          segment.start_x = x;
          segment.start_y = y;
          for (int k = 0; k < 3; ++k) {
            segment.x[k] = item.x[3 * half + k];
            segment.y[k] = item.y[3 * half + k];
          }
          x = segment.x[2];
          y = segment.y[2];
          visit(user, segment);
        }
        break;
      default:
        break;
    }
  }
}

int32_t T2AnnotationBytes(KW_CONTEXT* kw) {
  return Glyph(kw).annotation_bytes;
}

bool T2FirstStemWidth(KW_CONTEXT* kw, bool vertical, int32_t* width) {
  const T2_GLYPH& g = Glyph(kw);
  int first = -1;
  for (int i = 0; i < g.stem_count; ++i) {
    const T2_STEM& stem = g.stems[i];
    if (((stem.flags & kStemVertical) != 0) != vertical || stem.width < 0) continue;
    if (first < 0 || stem.id < g.stems[first].id) first = i;
  }
  if (first < 0) return false;
  *width = g.stems[first].width;
  return true;
}
