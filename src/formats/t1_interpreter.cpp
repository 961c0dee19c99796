// The Type 1 charstring interpreter: each glyph program becomes a glyph of the
// outline model with every master kept. Where a Multiple Master charstring
// blends values through OtherSubrs 14 to 18, the operand stack remembers each
// master's value of the blended operand and every operator reads its operands
// per master, so each master gets its own outline instead of one instance.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "formats/t1_reader.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/glyph.h"
#include "model/hints.h"

namespace {

// Blend records name live stack positions in rising order; once the stack
// falls below a record's position the operand is gone and so is the record.
// This keeps blendCount within the stack's depth whatever pops the operands.
void ForgetBlendsAbove(CSSTACK& s, int32_t first) {
  while (s.blendCount > 0 && s.blendPos[s.blendCount - 1] >= first)
    --s.blendCount;
}

// Operands move points with 16-bit wrap-around, whatever their size.
SPOINT Offset(SPOINT p, int32_t dx, int32_t dy) {
  return SPOINT::Wrap(WrapAdd(p.x, dx), WrapAdd(p.y, dy));
}

int32_t ReadBigEndian32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 |
                 uint32_t(p[3]));
}

}  // namespace

// ---- operand stack ----

void CSSTACK::Push(int32_t value) {
  if (count >= kDepth) {
    error = kOverflow;
    return;
  }
  stack[count++] = value;
}

int32_t CSSTACK::Pop() {
  if (count <= 0) {
    error = kUnderflow;
    return 0;
  }
  const int32_t value = stack[--count];
  ForgetBlendsAbove(*this, count);
  return value;
}

bool CSSTACK::CheckDepth(int32_t n) {
  if (count >= n) return false;
  error = kUnderflow;
  return true;
}

void CSSTACK::Drop(int32_t n) {
  if (n <= 0 || n > count) return;
  count -= n;
  ForgetBlendsAbove(*this, count);
}

int32_t CSSTACK::Peek(int32_t depth) const {
  if (depth < 0 || depth >= count) return 0;
  return stack[count - 1 - depth];
}

int32_t CSSTACK::GetMasterOperand(int32_t master, int32_t depth) const {
  if (depth < 0 || depth >= count) return 0;
  const int32_t position = count - 1 - depth;
  if (master < 0 || master >= masters || master >= kMasters) return stack[position];
  // The operand at this depth can only be one of the last depth + 1 blends.
  const int32_t last = std::min(blendCount, int32_t(kDepth)) - 1;
  for (int32_t i = last; i >= 0 && i >= last - depth; --i)
    if (blendPos[i] == position) return masterValues[master][i];
  return stack[position];
}

void CSSTACK::PopOperands(int32_t n) {
  if (n <= 0) return;
  if (n > count) {
    error = kUnderflow;
    n = count;
  }
  count -= n;
  ForgetBlendsAbove(*this, count);
}

void CSSTACK::Blend(int32_t n) {
  const int32_t k = masters;
  const int32_t argumentCount = Pop();
  if (error) return;
  if (k < 1 || k > kMasters || n < 1 || argumentCount != n * k) {
    error = kBadBlend;
    return;
  }
  const int32_t total = n * k;
  if (count < total) {
    error = kUnderflow;
    return;
  }
  const int32_t base = count - total;
  // The blend consumes every operand from base up, and with them their records.
  ForgetBlendsAbove(*this, base);
  if (blendCount + n > kDepth) {
    error = kBadBlend;
    return;
  }
  // The first master's n values, then each value's deltas for masters 1..k-1.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t record = blendCount + i;
    const int32_t value = stack[base + i];
    blendPos[record] = base + i;
    masterValues[0][record] = value;
    for (int32_t m = 1; m < k; ++m)
      masterValues[m][record] = WrapAdd(value, stack[base + n + i * (k - 1) + (m - 1)]);
  }
  // The first master's values stay where they were; the deltas go.
  count = base + n;
  blendCount += n;
}

// ---- interpreter ----

bool T1ISTREAM::PrepareWorkGlyph(int32_t masters) {
  if (masters < 1 || masters > CSSTACK::kMasters) return false;
  if (!workGlyph || workGlyph->Masters() != masters) workGlyph = std::make_unique<GLYPH>(masters);
  if (!workGlyph->hints || workGlyph->hints->masters != masters)
    workGlyph->hints = std::make_unique<HINTSET>(masters);
  workHints = workGlyph->hints.get();
  return true;
}

bool T1ISTREAM::TakeOperands(int32_t n, int32_t (*values)[16]) {
  CSSTACK& s = operandStack;
  if (s.CheckDepth(n)) return false;
  if (s.blendCount == 0) {
    // No blends: every master reads the stack.
    for (int32_t j = 0; j < n; ++j)
      std::fill(values[j], values[j] + s.masters, s.stack[s.count - n + j]);
    s.count -= n;
    return true;
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t m = 0; m < s.masters; ++m)
      values[j][m] = s.GetMasterOperand(m, n - 1 - j);
  s.PopOperands(n);
  return true;
}

void T1ISTREAM::AppendOutlineNode(uint16_t kind) {
  GLYPH& g = *workGlyph;
  const int32_t masters = operandStack.masters;
  if (g.NodeCount() == 0) kind = nMOVE;
  NODE_BUFFER buffer;
  buffer.node.header = kind;
  const int32_t points = kind & 0x0F;
  std::copy(nodePoints, nodePoints + points * masters, buffer.points);
  // The outline grows by its own size rather than by small steps.
  const int32_t size = NODE::Size(kind, masters);
  if (g.CapacityBytes() - g.UsedBytes() < size) g.Reserve(std::max({size, g.UsedBytes(), 512}));
  g.AppendNode(&buffer.node);
}

void T1ISTREAM::AddStem(int direction, const int32_t* position, const int32_t* width) {
  const int32_t masters = operandStack.masters;
  for (int32_t m = 0; m < masters; ++m)
    hintRecord[m] = SHINT(int16_t(position[m]), int16_t(width[m]));
  EXARRAY<SHINT>& hints = workHints->Hints(direction);
  stepsLeft_ -= hints.Count();
  int32_t index = workHints->FindHint(direction, hintRecord);
  if (index < 0) {
    index = hints.Count();
    hints.Append(hintRecord, 1);
  }
  (direction == 1 ? lastHHint : lastVHint) = index;
  const REPLACERECORD record{int16_t(direction), index};
  hintProgram.Append(&record, 1);
}

void T1ISTREAM::ClosePath() {
  // The replacement points at the contour's end take the negated node count,
  // which tells them apart from points before the next contour's first node.
  const int32_t nodes = workGlyph->NodeCount();
  for (int32_t i = hintProgram.Count() - 1; i >= 0; --i) {
    --stepsLeft_;
    REPLACERECORD& r = hintProgram.data()[i];
    if (r.type != REPLACERECORD::kPoint) continue;
    if (r.index != nodes) break;
    r.index = -nodes;
  }
}

COMPOSITERECORD* T1ISTREAM::CompositeRecordOf(int32_t ordinal) {
  // Glyphs beyond the font's limit are dropped, so their records would only
  // take memory.
  if (ordinal < 0 || ordinal >= kGlyphLimit) return nullptr;
  if (compositeRecords.size() <= size_t(ordinal)) compositeRecords.resize(size_t(ordinal) + 1);
  return &compositeRecords[size_t(ordinal)];
}

int T1ISTREAM::DecodeGlyph(const uint8_t* bytes, uint32_t length, int32_t ordinal, int32_t masters,
                           std::unique_ptr<GLYPH>* out) {
  if (out) out->reset();
  if (!PrepareWorkGlyph(masters)) return 0;
  CSSTACK& s = operandStack;
  lastHHint = 0;
  lastVHint = 0;
  s.masters = uint16_t(masters);
  s.count = 0;
  s.blendCount = 0;
  s.error = 0;
  inFlex = 0;
  flexCount = 0;
  for (int32_t m = 0; m < CSSTACK::kMasters; ++m) {
    currentPoint[m] = SPOINT();
    sideBearing[m] = SPOINT();
  }
  hintProgram.RemoveAt(0, hintProgram.Count(), false);
  replacementCount = 0;
  stepsLeft_ = kStepBudget;
  // A charstring without hsbw must not inherit the previous glyph's advance,
  // nor the composite record that a dropped glyph left at its ordinal.
  for (int32_t m = 0; m < masters; ++m) {
    workGlyph->SetWidth(m, 0);
    workGlyph->SetHeight(m, 0);
  }
  if (ordinal >= 0 && size_t(ordinal) < compositeRecords.size())
    compositeRecords[size_t(ordinal)] = COMPOSITERECORD();

  RunCharstring(bytes, length, ordinal, 0);

  if (replacementCount > 0)
    workHints->replaceTable.Assign(hintProgram);
  else
    workHints->replaceTable.RemoveAt(0, workHints->replaceTable.Count(), false);
  int result = 0;
  if (s.error == 0 && workGlyph->Error() == 0) {
    if (out) {
      // The outline's block moves to the new glyph instead of being copied.
      CONTOUR outline(masters);
      outline.Adopt(*workGlyph);
      outline.FreeExtra(0);
      *out = std::make_unique<GLYPH>(masters);
      (*out)->Assign(*workGlyph);
      (*out)->CONTOUR::Adopt(outline);
    }
    result = 1;
  }

  // Emptied for the next charstring (an outline that failed starts afresh).
  if (workGlyph->Error())
    workGlyph->CONTOUR::Init(masters);
  else
    workGlyph->CONTOUR::Clear();
  workHints->hhints.RemoveAt(0, workHints->hhints.Count(), false);
  workHints->vhints.RemoveAt(0, workHints->vhints.Count(), false);
  workHints->replaceTable.RemoveAt(0, workHints->replaceTable.Count(), false);
  if (workGlyph->components)
    workGlyph->components->RemoveAt(0, workGlyph->components->Count(), false);
  return result;
}

void T1ISTREAM::RunCharstring(const uint8_t* bytes, uint32_t length, int32_t ordinal, int depth) {
  CSSTACK& s = operandStack;
  if (!PrepareWorkGlyph(s.masters)) {
    s.error = CSSTACK::kBadBlend;
    return;
  }
  // lenIV -1 marks charstrings without lead bytes.
  uint32_t position = lenIV < 0 ? 0 : uint32_t(lenIV);
  if (!bytes) return;
  const int32_t masters = s.masters;
  int32_t v[6][16];
  while (position < length && s.error == 0) {
    if (--stepsLeft_ < 0) {
      s.error = CSSTACK::kRunaway;
      return;
    }
    const uint8_t b = bytes[position++];
    if (b >= 32) {
      if (b <= 246) {
        s.Push(b - 139);
      } else if (b == 255) {
        if (length - position < 4) {
          s.error = CSSTACK::kTruncatedNumber;
          return;
        }
        s.Push(ReadBigEndian32(bytes + position));
        position += 4;
      } else {
        if (position >= length) {
          s.error = CSSTACK::kTruncatedNumber;
          return;
        }
        const int32_t w = bytes[position++];
        s.Push(b <= 250 ? (b - 247) * 256 + w + 108 : -(b - 251) * 256 - w - 108);
      }
      continue;
    }
    switch (b) {
      case 1:  // hstem
      case 3:  // vstem
        if (!TakeOperands(2, v)) return;
        for (int32_t m = 0; m < masters; ++m)
          v[0][m] = WrapAdd(v[0][m], b == 1 ? sideBearing[m].y : sideBearing[m].x);
        AddStem(b == 1 ? 1 : 2, v[0], v[1]);
        break;
      case 4:    // vmoveto
      case 21:   // rmoveto
      case 22:   // hmoveto
      case 5:    // rlineto
      case 6:    // hlineto
      case 7: {  // vlineto
        const bool both = b == 5 || b == 21;
        if (!TakeOperands(both ? 2 : 1, v)) return;
        const bool horizontal = b == 6 || b == 22;
        for (int32_t m = 0; m < masters; ++m) {
          const int32_t dx = both ? v[0][m] : horizontal ? v[0][m] : 0;
          const int32_t dy = both ? v[1][m] : horizontal ? 0 : v[0][m];
          currentPoint[m] = Offset(currentPoint[m], dx, dy);
          nodePoints[m] = currentPoint[m];
        }
        if (b == 5 || b == 6 || b == 7)
          AppendOutlineNode(nLINE);
        else if (!inFlex)
          AppendOutlineNode(nMOVE);
        break;
      }
      case 8:     // rrcurveto dx1 dy1 dx2 dy2 dx3 dy3
      case 30:    // vhcurveto dy1 dx2 dy2 dx3
      case 31: {  // hvcurveto dx1 dx2 dy2 dy3
        if (!TakeOperands(b == 8 ? 6 : 4, v)) return;
        for (int32_t m = 0; m < masters; ++m) {
          int32_t d[6];
          if (b == 8) {
            for (int j = 0; j < 6; ++j)
              d[j] = v[j][m];
          } else if (b == 30) {
            const int32_t e[6] = {0, v[0][m], v[1][m], v[2][m], v[3][m], 0};
            std::copy(e, e + 6, d);
          } else {
            const int32_t e[6] = {v[0][m], 0, v[1][m], v[2][m], 0, v[3][m]};
            std::copy(e, e + 6, d);
          }
          const SPOINT c1 = Offset(currentPoint[m], d[0], d[1]);
          const SPOINT c2 = Offset(c1, d[2], d[3]);
          currentPoint[m] = Offset(c2, d[4], d[5]);
          nodePoints[m] = currentPoint[m];
          nodePoints[masters + m] = c1;
          nodePoints[2 * masters + m] = c2;
        }
        AppendOutlineNode(nCURVE);
        break;
      }
      case 9:  // closepath
        ClosePath();
        break;
      case 10: {  // callsubr
        const int32_t number = s.Pop();
        if (s.error) return;
        const uint32_t at = FindSubr(number);
        // 65535 also names a real entry of a Subrs array that long.
        if (at >= subrs.size() || subrs[at].number != number) {
          s.error = CSSTACK::kNoSubr;
          return;
        }
        if (depth >= kSubrDepth) {
          s.error = CSSTACK::kTooDeep;
          return;
        }
        const SUBR& subr = subrs[at];
        if (!subr.bytes.empty())
          RunCharstring(subr.bytes.data(), uint32_t(subr.bytes.size()), ordinal, depth + 1);
        break;
      }
      case 11:  // return
      case 14:  // endchar
        return;
      case 12:
        if (position >= length) {
          s.error = CSSTACK::kTruncatedNumber;
          return;
        }
        RunEscape(bytes[position++], ordinal);
        break;
      case 13: {  // hsbw sbx wx
        if (!TakeOperands(2, v)) return;
        COMPOSITERECORD* record = CompositeRecordOf(ordinal);
        for (int32_t m = 0; m < masters; ++m) {
          workGlyph->SetWidth(m, int16_t(v[1][m]));
          currentPoint[m].x = int16_t(v[0][m]);
          sideBearing[m].x = int16_t(v[0][m]);
          if (record) record->sbx[m] = int16_t(v[0][m]);
        }
        if (record) record->hasSeac = 0;
        break;
      }
      default:  // 0, 2, 15 to 20, 23 to 29
        s.error = CSSTACK::kBadOperator;
        return;
    }
  }
}

void T1ISTREAM::RunEscape(uint8_t op, int32_t ordinal) {
  CSSTACK& s = operandStack;
  const int32_t masters = s.masters;
  int32_t v[6][16];
  switch (op) {
    case 1:    // vstem3 x0 dx0 x1 dx1 x2 dx2
    case 2: {  // hstem3 y0 dy0 y1 dy1 y2 dy2
      if (!TakeOperands(6, v)) return;
      const int direction = op == 2 ? 1 : 2;
      for (int pair = 2; pair >= 0; --pair) {
        int32_t position[16];
        for (int32_t m = 0; m < masters; ++m)
          position[m] =
              WrapAdd(v[2 * pair][m], direction == 1 ? sideBearing[m].y : sideBearing[m].x);
        AddStem(direction, position, v[2 * pair + 1]);
      }
      s.error = 0;
      break;
    }
    case 6: {  // seac asb adx ady bchar achar
      if (s.CheckDepth(5)) return;
      const int32_t achar = s.Pop();
      const int32_t bchar = s.Pop();
      COMPOSITERECORD* record = CompositeRecordOf(ordinal);
      if (record) {
        record->hasSeac = 1;
        record->bchar = uint16_t(bchar);
        record->achar = uint16_t(achar);
        for (int32_t m = 0; m < masters; ++m) {
          record->asb[m] = int16_t(s.GetMasterOperand(m, 2));
          record->offsets[m] = SPOINT::Wrap(s.GetMasterOperand(m, 1), s.GetMasterOperand(m, 0));
        }
      }
      s.Pop();
      s.Pop();
      s.Pop();
      break;
    }
    case 7: {  // sbw sbx sby wx wy
      if (!TakeOperands(4, v)) return;
      COMPOSITERECORD* record = CompositeRecordOf(ordinal);
      for (int32_t m = 0; m < masters; ++m) {
        workGlyph->SetWidth(m, int16_t(v[2][m]));
        workGlyph->SetHeight(m, int16_t(v[3][m]));
        currentPoint[m] = SPOINT::Wrap(v[0][m], v[1][m]);
        sideBearing[m] = currentPoint[m];
        if (record) record->sbx[m] = int16_t(v[0][m]);
      }
      if (record) record->hasSeac = 0;
      break;
    }
    case 12: {  // div
      if (s.CheckDepth(2)) return;
      const int32_t b = s.Pop();
      const int32_t a = s.Pop();
      if (b == 0) {
        s.error = CSSTACK::kDivideByZero;
        return;
      }
      // The one quotient beyond 32 bits wraps, as every other sum here does.
      s.Push(b == -1 ? WrapSub(0, a) : a / b);
      break;
    }
    case 16:  // callothersubr
      RunOtherSubr();
      break;
    case 33:  // setcurrentpoint: the flex already left the current point there
      s.Drop(2);
      break;
    default:  // dotsection, pop and the rest take nothing
      break;
  }
}

void T1ISTREAM::RunOtherSubr() {
  CSSTACK& s = operandStack;
  const int32_t number = s.Pop();
  if (s.error) return;
  const int32_t masters = s.masters;
  switch (number) {
    case 0:  // end of flex
      s.Drop(2);
      return;
    case 1:  // start of flex
      inFlex = 1;
      flexCount = 0;
      break;
    case 2:  // a flex point
      if (!inFlex) break;
      ++flexCount;
      if (flexCount >= 2) std::copy(currentPoint, currentPoint + masters, flexPoints[flexCount]);
      if (flexCount == 7) {
        // The flex always stays two curves: 2, 3 to 4, then 5, 6 to 7.
        inFlex = 0;
        for (int first = 2; first <= 5; first += 3) {
          for (int32_t m = 0; m < masters; ++m) {
            nodePoints[m] = flexPoints[first + 2][m];
            nodePoints[masters + m] = flexPoints[first][m];
            nodePoints[2 * masters + m] = flexPoints[first + 1][m];
          }
          AppendOutlineNode(nCURVE);
        }
      }
      break;
    case 3: {  // hint replacement: the subroutine number stays for callsubr
      ++replacementCount;
      const REPLACERECORD record{REPLACERECORD::kPoint, workGlyph->NodeCount()};
      hintProgram.Append(&record, 1);
      s.Drop(1);
      return;
    }
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
      static constexpr int32_t kValues[5] = {1, 2, 3, 4, 6};
      s.Blend(kValues[number - 14]);
      return;
    }
    default:
      break;
  }
  const int32_t arguments = s.Pop();
  s.Drop(arguments);
}

uint32_t T1ISTREAM::FindSubr(int32_t number) const {
  // Subrs are numbered by their position in every font seen; the search is
  // for the others.
  if (number >= 0 && size_t(number) < subrs.size() && subrs[size_t(number)].number == number)
    return uint32_t(number);
  for (size_t i = 0; i < subrs.size(); ++i)
    if (subrs[i].number == number) return uint32_t(i);
  return 65535;
}
