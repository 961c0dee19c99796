#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "hinting/tth_interpreter.h"
#include "model/glyph.h"

// Finding, tidying and storing the delta commands of a program.
//
// A delta's parameters are point, shift (eighths of a pixel), first ppm and
// last ppm; it acts at every size of its range. Programs from files, scripts
// and typed edits hold deltas in any form: overlapping ranges, several shifts
// at one size, ranges beyond any useful size. NormalizeDeltas rewrites them so
// that, per code and point, every size has at most one shift and every
// command covers a maximal run of consecutive sizes with one non-zero shift.

namespace {

constexpr int32_t kFirstDeltaCode = tth::MIDDLEDELTAH;
constexpr int32_t kDeltaCodeCount = tth::FINALDELTAV - tth::MIDDLEDELTAH + 1;

bool IsDelta(const TTH_COMMAND* c) {
  return c && c->code >= kFirstDeltaCode && c->code < kFirstDeltaCode + kDeltaCodeCount;
}

struct DeltaRun {
  int32_t point = 0;
  int32_t shift = 0;
  int32_t first = 0;
  int32_t last = 0;
};

// The deltas of one code in their shortest form, ordered by point, shift and
// first size. The input ranges lie within 1..kMaxDeltaPPM and their shifts
// are not 0.
//
// Where several deltas of a point meet at one size, a negative shift wins
// over positive ones and the most negative of them is kept; among positive
// shifts only the largest is kept. Sizes are walked through a table per point
// rather than split into one command per size, so a range costs its length
// and no allocation.
std::vector<DeltaRun> NormalizeCode(std::vector<DeltaRun> deltas) {
  constexpr int32_t kSizes = TTH_INTERPRETER::kMaxDeltaPPM + 1;
  std::stable_sort(deltas.begin(), deltas.end(),
                   [](const DeltaRun& a, const DeltaRun& b) { return a.point < b.point; });

  std::vector<DeltaRun> result;
  std::array<int32_t, kSizes> lowest{};
  std::array<int32_t, kSizes> highest{};
  std::array<bool, kSizes> present{};
  size_t start = 0;
  while (start < deltas.size()) {
    const int32_t point = deltas[start].point;
    size_t end = start;
    present.fill(false);
    for (; end < deltas.size() && deltas[end].point == point; ++end) {
      const DeltaRun& d = deltas[end];
      for (int32_t size = d.first; size <= d.last; ++size) {
        if (!present[size]) {
          present[size] = true;
          lowest[size] = highest[size] = d.shift;
        } else {
          lowest[size] = std::min(lowest[size], d.shift);
          highest[size] = std::max(highest[size], d.shift);
        }
      }
    }

    // Maximal runs of consecutive sizes with one shift, then in order of
    // shift and first size.
    std::vector<DeltaRun> runs;
    for (int32_t size = 1; size < kSizes; ++size) {
      if (!present[size]) continue;
      const int32_t shift = lowest[size] < 0 ? lowest[size] : highest[size];
      if (!runs.empty() && runs.back().last == size - 1 && runs.back().shift == shift)
        runs.back().last = size;
      else
        runs.push_back(DeltaRun{point, shift, size, size});
    }
    std::stable_sort(runs.begin(), runs.end(), [](const DeltaRun& a, const DeltaRun& b) {
      return a.shift != b.shift ? a.shift < b.shift : a.first < b.first;
    });
    result.insert(result.end(), runs.begin(), runs.end());
    start = end;
  }
  return result;
}

}  // namespace

int32_t TTH_INTERPRETER::FindDelta(int32_t code, int32_t point, int32_t firstPPM,
                                   int32_t lastPPM) const {
  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (c && c->code == code && c->parameters[0] == point && c->parameters[2] == firstPPM &&
        c->parameters[3] == lastPPM)
      return int32_t(i);
  }
  return -1;
}

int32_t TTH_INTERPRETER::FindDeltaCovering(int32_t code, int32_t point, int32_t shift,
                                           int32_t first, int32_t last, int32_t slack) const {
  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (!c || c->code != code || c->parameters[0] != point) continue;
    if (shift != 0 && c->parameters[1] != shift) continue;
    // Widened in 64 bits: stored ranges and the slack can be anything.
    const int64_t low = int64_t(c->parameters[2]) - slack;
    const int64_t high = int64_t(c->parameters[3]) + slack;
    if (low <= first && first <= high && low <= last && last <= high) return int32_t(i);
  }
  return -1;
}

// Every command that is not a delta keeps its slot. The deltas of each code
// are normalised as one set, whatever their order and whatever stood between
// them, and the result is dealt out, in order of point, shift and first size,
// to the slots that deltas of that code held, first slot first. When the set
// shrinks, the slots left over at its end are freed and the commands after
// them close up, keeping their order; when it grows (a delta of another shift
// cutting a range in two), the extra deltas follow the last slot of the code.
// So the program depends only on which deltas it holds and where the deltas
// of each code stood, never on their order among themselves.
void TTH_INTERPRETER::NormalizeDeltas() {
  std::array<std::vector<DeltaRun>, kDeltaCodeCount> deltas;
  std::array<size_t, kDeltaCodeCount> lastSlot{};
  std::array<bool, kDeltaCodeCount> hasSlot{};
  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (!IsDelta(c)) continue;
    const int32_t k = c->code - kFirstDeltaCode;
    lastSlot[k] = i;
    hasSlot[k] = true;
    // A range is held to the sizes a delta can serve; what is left of it may
    // run backwards, and such a delta never acts, like one without a shift.
    const int32_t first = std::max<int32_t>(c->parameters[2], 1);
    const int32_t last = std::min<int32_t>(c->parameters[3], kMaxDeltaPPM);
    if (first > last || c->parameters[1] == 0) continue;
    deltas[k].push_back(DeltaRun{c->parameters[0], c->parameters[1], first, last});
  }
  if (!std::any_of(hasSlot.begin(), hasSlot.end(), [](bool b) { return b; })) return;

  std::array<std::vector<DeltaRun>, kDeltaCodeCount> normalized;
  for (int32_t k = 0; k < kDeltaCodeCount; ++k)
    normalized[k] = NormalizeCode(std::move(deltas[k]));

  std::array<size_t, kDeltaCodeCount> next{};
  std::vector<std::unique_ptr<TTH_COMMAND>> program;
  program.reserve(commands.size());
  auto emit = [&](int32_t k) {
    const DeltaRun& d = normalized[k][next[k]++];
    std::unique_ptr<TTH_COMMAND> c = CreateCommand(kFirstDeltaCode + k);
    if (!c) return;
    c->parameters[0] = d.point;
    c->parameters[1] = d.shift;
    c->parameters[2] = d.first;
    c->parameters[3] = d.last;
    program.push_back(std::move(c));
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    if (!IsDelta(commands[i].get())) {
      program.push_back(std::move(commands[i]));
      continue;
    }
    const int32_t k = commands[i]->code - kFirstDeltaCode;
    if (next[k] < normalized[k].size()) emit(k);
    if (i == lastSlot[k]) {
      while (next[k] < normalized[k].size())
        emit(k);
    }
  }
  commands = std::move(program);
}

void TTH_INTERPRETER::SaveProgram(GLYPH* target) {
  if (!target) return;
  NormalizeDeltas();
  SortProgram();
  std::vector<uint8_t> bytes = WriteProgram();
  // An unchanged program leaves the glyph as it is: its compiled TrueType
  // data still fits the program.
  if (bytes == target->hintingProgram) return;
  target->FreeTTGlyphData();
  target->hintingProgram = std::move(bytes);
}
