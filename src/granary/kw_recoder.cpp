// The recoder's front half: the Type 1 charstring walk and the widths.
//
// The walk reads decrypted Type 1 bytes, keeps the operands on the recorder's
// stack and reports stems, path segments, hint substitution, flex, counters
// and arithmetic to the Type 2 recorder, which emits the glyph. Every read is
// checked against the bytes that are there, and every call (subroutine,
// othersubr, accented-composite component) is bounded, since a font program
// is outside input.
#include "granary/kw_recoder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "granary/kw_t1_parser.h"

namespace {

constexpr int32_t kOutputInitial = 25000;
constexpr int32_t kOutputStep = 10000;
constexpr int32_t kEndsInitial = 250;
constexpr int32_t kEndsStep = 50;
constexpr int32_t kCIDOutputInitial = 3000000;
constexpr int32_t kCIDOutputStep = 1000000;
constexpr int32_t kCIDEndsInitial = 9000;
constexpr int32_t kCIDEndsStep = 1000;
constexpr int32_t kWidthTablesInitial = 1;
constexpr int32_t kWidthTablesStep = 10;
constexpr int32_t kWidthsInitial = 50;
constexpr int32_t kWidthsStep = 50;

// The Type 1 format's own limit on nested subroutine calls; without it a
// subroutine that calls itself would exhaust the process stack.
constexpr int kMaxT1CallDepth = 10;
// Othersubr numbers the table knows: 0..30.
constexpr int kOthersubrCount = 31;
// Five-byte numbers within this range are integers; beyond it they are taken
// as 16.16 values meant for a following div.
constexpr int32_t kLargeNumber = 32000;

// How many charstring bytes the walk reads at most for one glyph (its
// subroutines and components included) and for one font. Real glyphs read a
// few hundred, and the largest CID-keyed fonts some tens of millions in all;
// a program whose subroutines call each other ten deep could otherwise make
// the walk read its bytes trillions of times.
constexpr int64_t kGlyphReadBudget = 1000000;
constexpr int64_t kFontReadBudget = 64000000;

constexpr uint8_t kPlaceholder[3] = {28, 0x7F, 0xFF};

const char* const kWarningTexts[kKwWarningCount] = {
    "stem/stem3 conflict (resolved)",
    "negative non-edge stem width (fixed)",
    "negative non-edge stem width (can't fix)",
    "consecutive hint substitutions (collapsed)",
    "hint overlap",
    "repeat hint substitution (discarded)",
    "unhinted",
    "inconsistent flex",
    "non-perpendicular flex",
    "suspect flex args",
    "no move after closepath (inserted)",
    "moveto precedes closepath (discarded)",
    "moveto sequence (collapsed)",
    "argcnt != 22 (12 callother)",
    "illegal setcurrentpt (converted to move)",
    "sbw with vertical width (ignored)",
};

RECODER* Rc(KW_CONTEXT* kw) {
  return kw->recoder;
}

void CountWarning(KW_CONTEXT* kw, int number) {
  ++Rc(kw)->warnings[number];
}

// The operand count a rule needs; fewer is a bad charstring.
void Need(KW_CONTEXT* kw, int count) {
  if (StackDepth(kw) < count) ReportBadCharstring(kw);
}

// The integer part of a 16.16 operand (subroutine numbers, counts, codes).
int32_t IntegerPart(int32_t value) {
  return value >> 16;
}

// The size of a width operand (and of a DICT integer of that range).
int WidthSize(int64_t v) {
  if (v >= -107 && v <= 107) return 1;
  if (v >= -1131 && v <= 1131) return 2;
  return 3;
}

int DictNumberSize(int32_t v) {
  uint8_t bytes[5];
  return EncodeInteger(v, bytes);
}

RC_WIDTH_TABLE& WidthTable(KW_CONTEXT* kw, int32_t fd) {
  OTC_ARRAY& tables = Rc(kw)->width_tables;
  while (tables.count <= fd) {
    RC_WIDTH_TABLE& table = otcArrayAppend<RC_WIDTH_TABLE>(&tables);
    otcArrayInit(&table.widths, kWidthsInitial, kWidthsStep);
    table.optimise = true;
  }
  return otcArrayAt<RC_WIDTH_TABLE>(&tables, fd);
}

void ResetWidthTables(KW_CONTEXT* kw) {
  OTC_ARRAY& tables = Rc(kw)->width_tables;
  auto* items = otcArrayItems<RC_WIDTH_TABLE>(&tables);
  for (int32_t i = 0; i < tables.count; ++i)
    otcArrayFree(&items[i].widths);
  tables.count = 0;
}

int32_t GlyphStart(const RECODER* rc, int32_t position) {
  return position == 0 ? 0 : otcArrayAt<int32_t>(&rc->ends, position - 1);
}

// Makes a byte array ready to grow by the CID-keyed sizes (its storage is
// dropped and taken again at those sizes when smaller).
void UseSizes(OTC_ARRAY* array, int32_t initial, int32_t step) {
  if (array->increment >= step) return;
  otcArrayFree(array);
  array->initial = initial;
  array->increment = step;
}

// The mode has just gone off: every glyph recorded so far gets its width in
// place of the placeholder, the later ones shifted by the difference.
void WriteRecordedWidths(KW_CONTEXT* kw) {
  RECODER* rc = Rc(kw);
  const auto* bytes = static_cast<const uint8_t*>(rc->output.data);
  auto* ends = otcArrayItems<int32_t>(&rc->ends);
  const auto* widths = otcArrayItems<int32_t>(&rc->widths);
  std::vector<uint8_t> rewritten;
  rewritten.reserve(size_t(rc->output.count) + size_t(rc->ends.count) * 2);
  int32_t start = 0;
  for (int32_t i = 0; i < rc->ends.count; ++i) {
    const int32_t end = ends[i];
    int32_t from = start;
    if (end - start >= 3 && std::memcmp(bytes + start, kPlaceholder, 3) == 0) {
      uint8_t number[5];
      const int n = EncodeFixed(widths[i], number);
      rewritten.insert(rewritten.end(), number, number + n);
      from = start + 3;
    }
    rewritten.insert(rewritten.end(), bytes + from, bytes + end);
    start = end;
    ends[i] = int32_t(rewritten.size());
  }
  rc->output.count = 0;
  if (!rewritten.empty()) otcArrayAppendBytes(&rc->output, rewritten.data(), rewritten.size());
}

// The cheapest (nominal w_i + 107, default w_j) pair, the first in (i, j)
// order among equals. Relative to w_i a width costs 1 byte within 0..214,
// 2 within -1024..1238 and 3 beyond; the default saves its own term. The
// bands are ranges of the sorted table, so each i takes its total from
// prefix sums and its largest term from range-maximum look-ups: a table of
// many distinct widths is not searched pair by pair.
struct WidthChoice {
  int64_t cost;
  int32_t i, j;
};

WidthChoice CheapestChoice(const RC_WIDTH* w, int32_t n) {
  std::vector<int64_t> prefix(size_t(n) + 1, 0);
  for (int32_t k = 0; k < n; ++k)
    prefix[size_t(k) + 1] = prefix[size_t(k)] + w[k].count;
  // levels[l][k]: the first index of the largest count in [k, k + 2^l).
  std::vector<std::vector<int32_t>> levels(1, std::vector<int32_t>(size_t(n)));
  for (int32_t k = 0; k < n; ++k)
    levels[0][size_t(k)] = k;
  for (int32_t span = 1; span * 2 <= n; span *= 2) {
    const std::vector<int32_t>& below = levels.back();
    std::vector<int32_t> level(size_t(n - span * 2 + 1));
    for (size_t k = 0; k < level.size(); ++k) {
      const int32_t a = below[k];
      const int32_t b = below[k + size_t(span)];
      level[k] = w[b].count > w[a].count ? b : a;
    }
    levels.push_back(std::move(level));
  }
  // The first index of the largest count in [from, to), -1 when empty.
  const auto largest = [&](int32_t from, int32_t to) -> int32_t {
    if (from >= to) return -1;
    int l = 0;
    while ((int32_t(2) << l) <= to - from)
      ++l;
    const int32_t a = levels[size_t(l)][size_t(from)];
    const int32_t b = levels[size_t(l)][size_t(to - (int32_t(1) << l))];
    if (w[a].count != w[b].count) return w[a].count > w[b].count ? a : b;
    return a < b ? a : b;
  };
  // The first index whose width is at least `value`.
  const auto first_at_least = [&](int64_t value) {
    int32_t low = 0, high = n;
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (w[middle].width < value) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  };

  WidthChoice best = {-1, 0, 0};
  for (int32_t i = 0; i < n; ++i) {
    const int64_t base = w[i].width;
    const int32_t one_end = first_at_least(base + 215);
    const int32_t two_start = first_at_least(base - 1024);
    const int32_t two_end = first_at_least(base + 1239);
    const int64_t total = 3 * prefix[size_t(n)] -
                          (prefix[size_t(two_end)] - prefix[size_t(two_start)]) -
                          (prefix[size_t(one_end)] - prefix[size_t(i)]);
    // The largest term, by band: its value, first index on equal values.
    int64_t saved = -1;
    int32_t saved_j = 0;
    const struct {
      int32_t from, to;
      int weight;
    } bands[5] = {{0, two_start, 3},
                  {two_start, i, 2},
                  {i, one_end, 1},
                  {one_end, two_end, 2},
                  {two_end, n, 3}};
    for (const auto& band : bands) {
      const int32_t j = largest(band.from, band.to);
      if (j < 0) continue;
      const int64_t term = int64_t(band.weight) * w[j].count;
      if (term > saved || (term == saved && j < saved_j)) {
        saved = term;
        saved_j = j;
      }
    }
    const int64_t cost = total - saved;
    if (best.cost < 0 || cost < best.cost) best = {cost, i, saved_j};
  }
  return best;
}

// The Private DICT that takes a font dict's width entries.
OTC_ARRAY* PrivateDictOf(KW_FONT* font, int32_t fd) {
  if (!(font->flags & kKwFontCID)) return &font->private_dict;
  auto* fds = otcArrayItems<KW_FD>(&font->fds);
  for (int32_t i = 0; i < font->fds.count; ++i) {
    if (fds[i].used && fds[i].new_index == fd) return &fds[i].private_dict;
  }
  return nullptr;
}

// --- The walk ---

// hsbw and sbw: the side-bearing point and width, outside the components of
// an expanded composite (whose own side bearing and width stay in force).
void SideBearingAndWidth(KW_CONTEXT* kw, bool with_y) {
  RECODER* rc = Rc(kw);
  const int count = with_y ? 4 : 2;
  Need(kw, count);
  if (rc->seac_state == kKwSeacNone) {
    const int base = StackDepth(kw) - count;
    if (with_y) {
      if (StackAt(kw, base + 3) != 0) CountWarning(kw, kWarnVerticalWidth);
      rc->sbx = StackAt(kw, base);
      rc->sby = StackAt(kw, base + 1);
      rc->width = StackAt(kw, base + 2);
    } else {
      rc->sbx = StackAt(kw, base);
      rc->sby = 0;
      rc->width = StackAt(kw, base + 1);
    }
    rc->has_width = true;
  }
  ClearStack(kw);
}

// Whether the entry at `position` is a five-byte number pushed raw (its
// integer held as a 16.16 value) and not yet replaced.
bool PushedRaw(KW_CONTEXT* kw, int position) {
  const RECODER* rc = Rc(kw);
  return position >= 0 && position < kKwStackLimit && position < StackDepth(kw) &&
         (rc->raw_positions >> position & 1) != 0 &&
         rc->raw_values[position] == StackAt(kw, position);
}

// a b -> a / b. A five-byte number beyond 16.16 is held as its raw integer,
// so when one operand is such a number and the other an ordinary one, the
// ordinary one is brought to the same scale first: "big 2 div" gives big / 2,
// "5 big div" 5 / big, and two raw numbers divide as they are.
void Divide(KW_CONTEXT* kw, bool large_number_rule) {
  const int depth = StackDepth(kw);
  if (large_number_rule && depth >= 2) {
    const bool raw_dividend = PushedRaw(kw, depth - 2);
    const bool raw_divisor = PushedRaw(kw, depth - 1);
    if (raw_dividend && !raw_divisor) {
      SetStackAt(kw, depth - 1, StackAt(kw, depth - 1) >> 16);
    } else if (raw_divisor && !raw_dividend) {
      SetStackAt(kw, depth - 2, StackAt(kw, depth - 2) >> 16);
    }
  }
  DivideOperands(kw);
}

void Blend(KW_CONTEXT* kw, int values) {
  const int32_t masters = Rc(kw)->master_count > 0 ? Rc(kw)->master_count : 1;
  const int total = values * masters;
  Need(kw, total);
  const int base = StackDepth(kw) - total;
  std::vector<int32_t> result(size_t(values), 0);
  for (int v = 0; v < values; ++v) {
    int64_t sum = StackAt(kw, base + v);
    for (int m = 1; m < masters; ++m)
      sum += StackAt(kw, base + values + v * (masters - 1) + (m - 1));
    result[size_t(v)] = CheckedFixed(kw, sum);
  }
  for (int i = 0; i < total; ++i)
    PopOperand(kw);
  for (int32_t value : result)
    PushOperand(kw, value);
}

void CallOthersubr(KW_CONTEXT* kw) {
  RECODER* rc = Rc(kw);
  Need(kw, 2);
  const int32_t number = IntegerPart(PopOperand(kw));
  const int32_t count = IntegerPart(PopOperand(kw));
  if (number < 0 || number >= kOthersubrCount) ReportBadCharstring(kw);
  switch (number) {
    case 0:
      RecordFlex(kw);
      break;
    case 1:
      rc->flex = true;
      break;
    case 2:
      break;
    case 3:
      RecordHintSubstitution(kw);
      break;
    case 6:
      RecordOperator(kw, KwEscape(38));
      break;
    case 12:
    case 13:
      RecordCounterArgs(kw, number, count);
      break;
    case 14:
      Blend(kw, 1);
      break;
    case 15:
      Blend(kw, 2);
      break;
    case 16:
      Blend(kw, 3);
      break;
    case 17:
      Blend(kw, 4);
      break;
    case 18:
      Blend(kw, 6);
      break;
    case 19: {
      Need(kw, 1);
      const int32_t k = PopOperand(kw);
      PushOperand(kw, 0);
      PushOperand(kw, 0);
      PushOperand(kw, k);
      PushOperand(kw, CheckedFixed(kw, int64_t(rc->master_count) * 65536));
      RecordOperator(kw, KwEscape(8));
      break;
    }
    case 20:
      RecordOperator(kw, KwEscape(10));
      break;
    case 21:
      RecordOperator(kw, KwEscape(11));
      break;
    case 22:
      RecordOperator(kw, KwEscape(24));
      break;
    case 23:
      Need(kw, 2);
      Divide(kw, false);
      break;
    case 24:
      RecordOperator(kw, KwEscape(20));
      break;
    case 25:
      RecordOperator(kw, KwEscape(21));
      break;
    case 27:
      RecordOperator(kw, KwEscape(22));
      break;
    case 28:
      RecordOperator(kw, KwEscape(23));
      break;
    case 29:
      RecordOperator(kw, KwEscape(27));
      break;
    case 30:
      RecordOperator(kw, KwEscape(28));
      break;
    default:  // 4, 5, 7 to 11, 26
      ReportBadCharstring(kw);
  }
}

// An accented composite. Expanded, its base and accent are walked in place
// (the composite's side bearing and width stay); kept, it becomes endchar
// with four operands.
int AccentedComposite(KW_CONTEXT* kw, int32_t subr_count, const KW_SUBR_BYTES* subrs) {
  RECODER* rc = Rc(kw);
  // A composite inside an expanded one would expand without end.
  if (rc->seac_state != kKwSeacNone) ReportBadCharstring(kw);
  Need(kw, 5);
  const int base = StackDepth(kw) - 5;
  const int32_t asb = StackAt(kw, base);
  const int32_t adx = StackAt(kw, base + 1);
  const int32_t ady = StackAt(kw, base + 2);
  const int32_t bchar = StackAt(kw, base + 3);
  const int32_t achar = StackAt(kw, base + 4);

  if (!(kw->options & kKwExpandSeac)) {
    // Type 2 places the accent from the composite's side bearing rather
    // than from the accent's.
    const int32_t corrected = CheckedFixed(kw, int64_t(adx) + rc->sbx - asb);
    for (int i = 0; i < 5; ++i)
      PopOperand(kw);
    PushOperand(kw, corrected);
    PushOperand(kw, ady);
    PushOperand(kw, bchar);
    PushOperand(kw, achar);
    RecordClosing(kw, 14, 4);
    return 1;
  }

  const uint8_t* base_bytes = nullptr;
  const uint8_t* accent_bytes = nullptr;
  int32_t base_length = 0;
  int32_t accent_length = 0;
  const auto code_of = [](int32_t value) {
    return (value & 0xFFFF) == 0 ? IntegerPart(value) : -1;
  };
  if (!SeacComponent(kw, code_of(bchar), &base_bytes, &base_length) ||
      !SeacComponent(kw, code_of(achar), &accent_bytes, &accent_length)) {
    ReportBadCharstring(kw);
  }
  // The components' hsbw and sbw are skipped, so the composite's side
  // bearing and width stay as they are.
  ClearStack(kw);
  const int saved_depth = rc->call_depth;
  rc->call_depth = 0;
  rc->seac_state = kKwSeacBase;
  if (InterpretCharstring(kw, base_length, base_bytes, subr_count, subrs) == 0)
    ReportBadCharstring(kw);
  ClearStack(kw);
  rc->seac_state = kKwSeacAccent;
  rc->adx = adx;
  rc->ady = ady;
  rc->call_depth = 0;
  if (InterpretCharstring(kw, accent_length, accent_bytes, subr_count, subrs) == 0)
    ReportBadCharstring(kw);
  rc->call_depth = saved_depth;
  return 1;
}

// The escaped operators (12 x).
// Returns 1 when the charstring ended, 0 to go on.
int Escaped(KW_CONTEXT* kw, int op, int32_t subr_count, const KW_SUBR_BYTES* subrs) {
  RECODER* rc = Rc(kw);
  switch (op) {
    case 0:
      RecordDotSection(kw);
      return 0;
    case 1:
      RecordStems(kw, true, true);
      return 0;
    case 2:
      RecordStems(kw, false, true);
      return 0;
    case 6:
      return AccentedComposite(kw, subr_count, subrs);
    case 7:
      SideBearingAndWidth(kw, true);
      return 0;
    case 12:
      if (StackDepth(kw) < 2) {
        RecordOperator(kw, KwEscape(12));
      } else {
        Divide(kw, true);
      }
      return 0;
    case 16:
      CallOthersubr(kw);
      return 0;
    case 17:  // pop: the othersubr's result is already on the stack
      return 0;
    case 19:
      kwError(kw, "unsupported operator [setwv]");
    case 25:
      Need(kw, 2);
      Divide(kw, false);
      return 0;
    case 30:
      Need(kw, 2);
      if (StackAt(kw, StackDepth(kw) - 2) < 0) ReportBadCharstring(kw);
      RecordOperator(kw, KwEscape(30));
      return 0;
    case 33:
      if (rc->flex) {
        rc->flex = false;
      } else {
        CountWarning(kw, kWarnSetCurrentPoint);
        Need(kw, 2);
        RecordSetCurrentPoint(kw);
      }
      return 0;
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 26:
    case 27:
    case 28:
    case 29:
      RecordOperator(kw, KwEscape(op));
      return 0;
    default:
      ReportBadCharstring(kw);
  }
}

}  // namespace

// --- Lifecycle ---

void RecoderNew(KW_CONTEXT* kw) {
  RECODER* rc = new (kwAllocate(kw, sizeof(RECODER))) RECODER{};
  kw->recoder = rc;
  otcArrayInit(&rc->output, kOutputInitial, kOutputStep);
  otcArrayInit(&rc->ends, kEndsInitial, kEndsStep);
  otcArrayInit(&rc->widths, kEndsInitial, kEndsStep);
  otcArrayInit(&rc->glyph_fds, kEndsInitial, kEndsStep);
  otcArrayInit(&rc->width_tables, kWidthTablesInitial, kWidthTablesStep);
  rc->master_count = 1;
  rc->stack_limit = kKwStackLimit;
  T2RecorderNew(kw);
}

void RecoderFree(KW_CONTEXT* kw) {
  RECODER* rc = kw->recoder;
  if (rc == nullptr) return;
  T2RecorderFree(kw);
  ResetWidthTables(kw);
  otcArrayFree(&rc->width_tables);
  otcArrayFree(&rc->output);
  otcArrayFree(&rc->ends);
  otcArrayFree(&rc->widths);
  otcArrayFree(&rc->glyph_fds);
  kwRelease(kw, rc);
  kw->recoder = nullptr;
}

void RecoderBeginFont(KW_CONTEXT* kw, KW_FONT* font) {
  RECODER* rc = Rc(kw);
  if (font != nullptr && (font->flags & kKwFontCID)) {
    UseSizes(&rc->output, kCIDOutputInitial, kCIDOutputStep);
    UseSizes(&rc->ends, kCIDEndsInitial, kCIDEndsStep);
    UseSizes(&rc->widths, kCIDEndsInitial, kCIDEndsStep);
    UseSizes(&rc->glyph_fds, kCIDEndsInitial, kCIDEndsStep);
  }
  rc->output.count = 0;
  rc->ends.count = 0;
  rc->widths.count = 0;
  rc->glyph_fds.count = 0;
  ResetWidthTables(kw);
  rc->font_budget = kFontReadBudget;
  rc->master_count = kw->master_count > 0 ? kw->master_count : 1;
  rc->optimise_widths = rc->master_count == 1;
  const bool subroutinize = (kw->options & kKwSubroutinize) != 0;
  rc->stack_limit = subroutinize ? kKwStackLimit - 1 : kKwStackLimit;
  rc->subr_sets = nullptr;
  rc->subr_set_count = 0;
  rc->designation_kind =
      font != nullptr && (font->flags & kKwFontCID) ? kKwGlyphCID : kKwGlyphNamed;
  rc->designation = 0;
  std::memset(rc->warnings, 0, sizeof rc->warnings);
  EuroBeginFont(kw);
  if (subroutinize && kw->charstring_kind != nullptr && kw->charstring_kind != &kType2Kind)
    kwError(kw, "can't mix charstring types when subroutinizing");
  kw->charstring_kind = &kType2Kind;
}

void RecoderSetSubrs(KW_CONTEXT* kw, const CS_SUBR_SET* sets, int32_t count) {
  Rc(kw)->subr_sets = sets;
  Rc(kw)->subr_set_count = sets != nullptr ? count : 0;
}

void RecoderAddGlyph(KW_CONTEXT* kw, const uint8_t* bytes, int32_t length, uint16_t id,
                     int32_t fd) {
  RECODER* rc = Rc(kw);
  const KW_FONT* font = kwCurrentFont(kw);
  rc->designation_kind =
      font != nullptr && (font->flags & kKwFontCID) ? kKwGlyphCID : kKwGlyphNamed;
  rc->designation = id;
  rc->fd = fd < 0 ? 0 : fd;
  WidthTable(kw, rc->fd);

  T2BeginGlyph(kw);
  rc->sbx = rc->sby = rc->width = 0;
  rc->has_width = false;
  rc->seac_state = kKwSeacNone;
  rc->adx = rc->ady = 0;
  rc->flex = false;
  rc->raw_positions = 0;
  rc->call_depth = 0;
  rc->glyph_budget = kGlyphReadBudget;
  // An abandoned glyph may have left counts behind.
  std::memset(rc->warnings, 0, sizeof rc->warnings);

  // Shorter than lenIV: nothing of the charstring is left.
  if (length < 0 || (length > 0 && bytes == nullptr)) ReportBadCharstring(kw);
  int32_t subr_count = 0;
  const KW_SUBR_BYTES* subrs = nullptr;
  if (rc->fd < rc->subr_set_count) {
    const CS_SUBR_SET& set = rc->subr_sets[rc->fd];
    subr_count = set.subrs.count;
    subrs = otcArrayItems<KW_SUBR_BYTES>(&set.subrs);
  }
  // A glyph must end with endchar or seac; a return at its top level leaves
  // it without its closing operator.
  if (InterpretCharstring(kw, length, bytes, subr_count, subrs) == 0) ReportBadCharstring(kw);
  if (rc->has_width) RecordWidth(kw, rc->width);
  // Past their first sizes the buffers grow by doubling: a font of tens of
  // thousands of glyphs would otherwise be copied over at every step.
  for (OTC_ARRAY* buffer : {&rc->output, &rc->ends, &rc->widths, &rc->glyph_fds}) {
    if (buffer->capacity > buffer->increment) buffer->increment = buffer->capacity;
  }
  const int32_t emitted = EmitCharstring(kw);

  otcArrayAppend<int32_t>(&rc->ends) = rc->output.count;
  otcArrayAppend<int32_t>(&rc->widths) = rc->width;
  otcArrayAppend<int32_t>(&rc->glyph_fds) = rc->fd;
  ReportWarnings(kw);
  // The charstring's own length, whether or not the subroutinizer will run.
  if ((kw->options & kKwAddEuro) && rc->designation_kind == kKwGlyphNamed)
    EuroNoteGlyph(kw, id, emitted - T2AnnotationBytes(kw));
}

void RecoderBeginDrawnGlyph(KW_CONTEXT* kw, uint16_t id, int32_t width) {
  RECODER* rc = Rc(kw);
  rc->designation_kind = kKwGlyphNamed;
  rc->designation = id;
  rc->fd = 0;
  WidthTable(kw, rc->fd);
  T2BeginGlyph(kw);
  rc->sbx = rc->sby = 0;
  rc->width = width;
  rc->has_width = true;
  rc->seac_state = kKwSeacNone;
  rc->adx = rc->ady = 0;
  rc->flex = false;
  rc->raw_positions = 0;
  rc->call_depth = 0;
  std::memset(rc->warnings, 0, sizeof rc->warnings);
}

void RecoderEndDrawnGlyph(KW_CONTEXT* kw) {
  RECODER* rc = Rc(kw);
  RecordWidth(kw, rc->width);
  EmitCharstring(kw);
  otcArrayAppend<int32_t>(&rc->ends) = rc->output.count;
  otcArrayAppend<int32_t>(&rc->widths) = rc->width;
  otcArrayAppend<int32_t>(&rc->glyph_fds) = rc->fd;
  ReportWarnings(kw);
}

int32_t RecoderGlyphCount(KW_CONTEXT* kw) {
  return Rc(kw)->ends.count;
}

// --- The interpreter ---

int InterpretCharstring(KW_CONTEXT* kw, int32_t length, const uint8_t* bytes, int32_t subr_count,
                        const KW_SUBR_BYTES* subrs) {
  RECODER* rc = Rc(kw);
  if (length < 0 || (length > 0 && bytes == nullptr)) ReportBadCharstring(kw);
  // Every walk of these bytes is charged, also one that stops at an error.
  rc->glyph_budget -= length;
  rc->font_budget -= length;
  if (rc->glyph_budget < 0 || rc->font_budget < 0) ReportBadCharstring(kw);
  int32_t at = 0;
  while (at < length) {
    const int v = bytes[at++];
    if (v >= 32) {
      int32_t value;
      if (v <= 246) {
        value = int32_t(v - 139) * 65536;
      } else if (v <= 254) {
        if (at >= length) ReportBadCharstring(kw);
        const int w = bytes[at++];
        const int32_t units = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
        value = units * 65536;
      } else {
        if (length - at < 4) ReportBadCharstring(kw);
        const auto raw = int32_t(ReadBigEndian(bytes + at, 4));
        at += 4;
        if (raw < -kLargeNumber || raw > kLargeNumber) {
          value = raw;
          const int position = StackDepth(kw);
          if (position < kKwStackLimit) {
            rc->raw_positions |= uint64_t(1) << position;
            rc->raw_values[position] = raw;
          }
        } else {
          value = raw * 65536;
        }
      }
      PushOperand(kw, value);
      continue;
    }

    const int depth = StackDepth(kw);
    switch (v) {
      case 1:
      case 3:
        RecordStems(kw, v == 3, false);
        break;
      case 4:  // vmoveto
        Need(kw, 1);
        if (rc->flex) {
          const int32_t dy = PopOperand(kw);
          PushOperand(kw, 0);
          PushOperand(kw, dy);
        } else {
          RecordMove(kw, -1, depth - 1);
        }
        break;
      case 21:  // rmoveto
        Need(kw, 2);
        if (!rc->flex) RecordMove(kw, depth - 2, depth - 1);
        break;
      case 22:  // hmoveto
        Need(kw, 1);
        if (rc->flex) {
          PushOperand(kw, 0);
        } else {
          RecordMove(kw, depth - 1, -1);
        }
        break;
      case 15:  // the old moveto
        Need(kw, 2);
        RecordMove(kw, depth - 2, depth - 1);
        break;
      case 5:
        Need(kw, 2);
        RecordLine(kw, depth - 2, depth - 1);
        break;
      case 6:
        Need(kw, 1);
        RecordLine(kw, depth - 1, -1);
        break;
      case 7:
        Need(kw, 1);
        RecordLine(kw, -1, depth - 1);
        break;
      case 8: {
        Need(kw, 6);
        const int b = depth - 6;
        const int positions[6] = {b, b + 1, b + 2, b + 3, b + 4, b + 5};
        RecordCurve(kw, positions);
        break;
      }
      case 30: {  // vhcurveto: dy1 dx2 dy2 dx3
        Need(kw, 4);
        const int b = depth - 4;
        const int positions[6] = {-1, b, b + 1, b + 2, b + 3, -1};
        RecordCurve(kw, positions);
        break;
      }
      case 31: {  // hvcurveto: dx1 dx2 dy2 dy3
        Need(kw, 4);
        const int b = depth - 4;
        const int positions[6] = {b, -1, b + 1, b + 2, -1, b + 3};
        RecordCurve(kw, positions);
        break;
      }
      case 9:
        RecordClosePath(kw);
        break;
      case 10: {  // callsubr
        Need(kw, 1);
        const int32_t number = IntegerPart(PopOperand(kw));
        if (number < 0 || number >= subr_count || subrs == nullptr) ReportBadCharstring(kw);
        const KW_SUBR_BYTES& subr = subrs[number];
        if (subr.bytes == nullptr || subr.length < 0) ReportBadCharstring(kw);
        if (rc->call_depth >= kMaxT1CallDepth) ReportBadCharstring(kw);
        ++rc->call_depth;
        const int ended = InterpretCharstring(kw, subr.length, subr.bytes, subr_count, subrs);
        --rc->call_depth;
        if (ended) return 1;
        break;
      }
      case 11:
        return 0;
      case 12: {
        if (at >= length) ReportBadCharstring(kw);
        const int op = bytes[at++];
        if (Escaped(kw, op, subr_count, subrs)) return 1;
        break;
      }
      case 13:
        SideBearingAndWidth(kw, false);
        break;
      case 14:
        if (rc->seac_state != kKwSeacBase) RecordClosing(kw, 14, 0);
        return 1;
      case 2:
        kwError(kw, "unsupported operator [compose]");
      case 17:
        kwError(kw, "unsupported operator [curveto]");
      default:
        ReportBadCharstring(kw);
    }
  }
  // The bytes ran out before endchar, seac or return.
  ReportBadCharstring(kw);
}

// --- Messages ---

namespace {

void Designation(KW_CONTEXT* kw, char* out, size_t size) {
  const RECODER* rc = Rc(kw);
  switch (rc->designation_kind) {
    case kKwGlyphCID:
      std::snprintf(out, size, "cid#%hu", rc->designation);
      break;
    case kKwGlyphSubr:
      std::snprintf(out, size, "subr#%hu", rc->designation);
      break;
    default:
      std::snprintf(out, size, "<%s>", StringGetText(kw, rc->designation));
  }
}

}  // namespace

void ReportBadCharstring(KW_CONTEXT* kw) {
  char designation[128];
  Designation(kw, designation, sizeof designation);
  kwError(kw, "bad charstring %s", designation);
}

void ReportWarnings(KW_CONTEXT* kw) {
  RECODER* rc = Rc(kw);
  char designation[128];
  bool named = false;
  for (int i = 0; i < kKwWarningCount; ++i) {
    const int32_t count = rc->warnings[i];
    if (count <= 0) continue;
    if (!named) {
      Designation(kw, designation, sizeof designation);
      named = true;
    }
    if (count == 1) {
      kwWarning(kw, "%s %s", kWarningTexts[i], designation);
    } else {
      kwWarning(kw, "%s %s (X%d)", kWarningTexts[i], designation, int(count));
    }
  }
  std::memset(rc->warnings, 0, sizeof rc->warnings);
}

// --- Widths ---

void RecordWidth(KW_CONTEXT* kw, int32_t width) {
  RECODER* rc = Rc(kw);
  if (!rc->optimise_widths) return;
  if ((width & 0xFFFF) != 0) {
    kwWarning(kw, "font has fractional width(s)");
    rc->optimise_widths = false;
    WriteRecordedWidths(kw);
    return;
  }
  const int32_t units = IntegerPart(width);
  RC_WIDTH_TABLE& table = WidthTable(kw, rc->fd);
  auto* items = otcArrayItems<RC_WIDTH>(&table.widths);
  int32_t low = 0;
  int32_t high = table.widths.count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (items[middle].width < units) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < table.widths.count && items[low].width == units) {
    ++items[low].count;
    return;
  }
  if (table.widths.count >= table.widths.capacity)
    otcArrayGrow(&table.widths, sizeof(RC_WIDTH), table.widths.count);
  items = otcArrayItems<RC_WIDTH>(&table.widths);
  std::memmove(items + low + 1, items + low, size_t(table.widths.count - low) * sizeof(RC_WIDTH));
  items[low] = {units, 1};
  ++table.widths.count;
}

int64_t ChooseWidths(KW_CONTEXT* kw, KW_FONT* font, int32_t fd) {
  RECODER* rc = Rc(kw);
  if (fd < 0 || fd >= rc->width_tables.count) return 0;
  RC_WIDTH_TABLE& table = otcArrayAt<RC_WIDTH_TABLE>(&rc->width_tables, fd);
  const auto* w = otcArrayItems<RC_WIDTH>(&table.widths);
  const int32_t n = table.widths.count;
  const bool write = !table.chosen;
  table.chosen = true;
  table.optimise = true;
  table.has_default = false;
  table.default_width = 0;
  table.nominal_width = 0;
  if (n == 0) return 0;

  OTC_ARRAY* dict = write && font != nullptr ? PrivateDictOf(font, fd) : nullptr;
  if (n == 1) {
    table.has_default = true;
    table.default_width = w[0].width;
    if (dict != nullptr && w[0].width != 0) {
      DictPutInteger(dict, w[0].width);
      DictPutOp(dict, 20);
    }
    return 0;
  }

  int64_t plain = 0;
  for (int32_t k = 0; k < n; ++k)
    plain += int64_t(WidthSize(w[k].width)) * w[k].count;

  const WidthChoice choice = CheapestChoice(w, n);
  const int64_t best = choice.cost;
  const int32_t best_i = choice.i;
  const int32_t best_j = choice.j;

  const int32_t nominal = w[best_i].width + 107;
  const int32_t default_width = w[best_j].width;
  const int64_t dict_bytes = (default_width != 0 ? DictNumberSize(default_width) + 1 : 0) +
                             (nominal != 0 ? DictNumberSize(nominal) + 1 : 0);
  if (best + dict_bytes >= plain) return plain;

  // A width that differs from the nominal by more than a charstring number
  // holds would take the five-byte form, which means callgsubr there: such
  // a font dict keeps its widths in its glyphs.
  for (int32_t k = 0; k < n; ++k) {
    if (k == best_j) continue;
    const int64_t difference = int64_t(w[k].width) - nominal;
    if (difference < -32768 || difference > 32767) {
      table.optimise = false;
      return plain;
    }
  }

  table.has_default = true;
  table.default_width = default_width;
  table.nominal_width = nominal;
  if (dict != nullptr) {
    if (default_width != 0) {
      DictPutInteger(dict, default_width);
      DictPutOp(dict, 20);
    }
    if (nominal != 0) {
      DictPutInteger(dict, nominal);
      DictPutOp(dict, 21);
    }
  }
  return best;
}

int64_t RecoderCharstringsSize(KW_CONTEXT* kw, KW_FONT* font) {
  RECODER* rc = Rc(kw);
  int64_t size = rc->output.count;
  if (!rc->optimise_widths) return size;
  for (int32_t fd = 0; fd < rc->width_tables.count; ++fd)
    size += ChooseWidths(kw, font, fd);
  return size - int64_t(3) * rc->ends.count;
}

void RecoderFetch(KW_CONTEXT* kw, int32_t position, OTC_ARRAY* out) {
  RECODER* rc = Rc(kw);
  if (position < 0 || position >= rc->ends.count) return;
  const auto* bytes = static_cast<const uint8_t*>(rc->output.data);
  int32_t start = GlyphStart(rc, position);
  const int32_t end = otcArrayAt<int32_t>(&rc->ends, position);
  if (rc->optimise_widths && end - start >= 3 && std::memcmp(bytes + start, kPlaceholder, 3) == 0) {
    const int32_t width = otcArrayAt<int32_t>(&rc->widths, position);
    const int32_t fd = otcArrayAt<int32_t>(&rc->glyph_fds, position);
    const RC_WIDTH_TABLE* table =
        fd < rc->width_tables.count ? &otcArrayAt<RC_WIDTH_TABLE>(&rc->width_tables, fd) : nullptr;
    uint8_t number[5];
    int n = 0;
    if (table == nullptr || !table->optimise) {
      n = EncodeFixed(width, number);
    } else if (!(table->has_default && IntegerPart(width) == table->default_width)) {
      n = EncodeInteger(IntegerPart(width) - table->nominal_width, number);
    }
    if (n > 0) otcArrayAppendBytes(out, number, size_t(n));
    start += 3;
  }
  if (end > start) otcArrayAppendBytes(out, bytes + start, size_t(end - start));
}
