#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hinting/tth_commands.h"
#include "hinting/tth_interpreter.h"
#include "hinting/tth_sorter.h"
#include "model/contour.h"
#include "model/glyph.h"

namespace {

int32_t RankOf(const TTH_COMMAND* c) {
  const TTH_CODE_INFO* info = c ? TthCodeInfo(c->code) : nullptr;
  return info ? info->sortRank : TthCodeInfo(tth::NOTHING)->sortRank;
}

bool IsMiddleDelta(const TTH_COMMAND* c) {
  return c && (c->code == tth::MIDDLEDELTAH || c->code == tth::MIDDLEDELTAV);
}

// The running order: rank of the code; two middle deltas of one code by
// point, then shift. Everything else compares equal here and keeps its place
// through the stable sort, so the whole key (with the stored position) is a
// strict order and the result never depends on the sort's internals.
bool RankBefore(const std::unique_ptr<TTH_COMMAND>& a, const std::unique_ptr<TTH_COMMAND>& b) {
  const int32_t ra = RankOf(a.get());
  const int32_t rb = RankOf(b.get());
  if (ra != rb) return ra < rb;
  if (IsMiddleDelta(a.get()) && IsMiddleDelta(b.get()) && a->code == b->code) {
    if (a->parameters[0] != b->parameters[0]) return a->parameters[0] < b->parameters[0];
    return a->parameters[1] < b->parameters[1];
  }
  return false;
}

// Hands the sorted commands of one direction back in dependency order and
// collects the commands at which the links loop.
class CTTHInstructionSorter : public CTTInstructionSorter {
 public:
  explicit CTTHInstructionSorter(int32_t pointCount) : CTTInstructionSorter(pointCount) {
    if (pointCount > 0) shadow_.assign(size_t(pointCount), CInstructionList(&Items()));
  }

  // The adds of the base class, keeping a copy of each point's list: a loop
  // is reported by the first command of the point it came back to, and the
  // base class keeps its lists to itself. The copy is filled by the same
  // insertion, so it holds the same order.
  void Attached(int32_t command, int32_t point) {
    AddAttached(command, point);
    Shadow(point);
  }
  void WithDependency(int32_t command, int32_t point, int32_t dependency) {
    AddWithDependency(command, point, dependency);
    Shadow(point);
  }
  void WithDependencies(int32_t command, int32_t point, int32_t dependency1, int32_t dependency2) {
    AddWithDependencies(command, point, dependency1, dependency2);
    Shadow(point);
  }

  std::vector<int32_t> loops;   // command indexes, one per cycle met
  std::vector<int32_t> output;  // command indexes in emission order

 protected:
  void OnCycle(int32_t point) override {
    if (point < 0 || size_t(point) >= shadow_.size()) return;
    const CInstructionList& list = shadow_[size_t(point)];
    if (list.entries.empty()) return;
    loops.push_back(Items()[size_t(list.entries.front())].command);
  }
  void OnEmit(const INSTRUCTION& item) override { output.push_back(item.command); }

 private:
  void Shadow(int32_t point) {
    if (point < 0 || size_t(point) >= shadow_.size()) return;
    shadow_[size_t(point)].Add(int32_t(Items().size()) - 1);
  }

  std::vector<CInstructionList> shadow_;
};

bool PointIn(int32_t p, int32_t n) {
  return p >= 0 && p < n;
}

}  // namespace

const char* TTH_INTERPRETER::ProblemText(int32_t id) {
  switch (id) {
    case kProblemAlignedElsewhere:
      return "This point is fitted to the grid by one of the alignment commands, so it cannot be "
             "positioned by other commands";
    case kProblemBaseNotPositioned:
      return "Base point of this single link command should be gridfitted or positioned by one of "
             "the other commands";
    case kProblemDoubleLinkPositioned:
      return "One point of this double link command will be aligned or positioned by another "
             "command";
    case kProblemLoop:
      return "Several links make a loop. Please, remove one of these links";
    case kProblemLinkedPositioned:
      return "Destination point of this link is aligned or positioned by another command";
    case kProblemBadIndex:
      return kProblemBadIndexText;
    default:
      return nullptr;
  }
}

// Every run starts from the unhinted outline: SetPPM reloads it. It is
// loaded before the sort, so that the sort's dependency passes see the points
// this run has (the sort itself reads nothing else SetPPM changes). Commands
// whose indexes the bound outline or zones lack are recorded and skipped by
// ExecuteCommand.
void TTH_INTERPRETER::RunProgram(int32_t size, int32_t sort) {
  problems.clear();
  SetPPM(size);
  if (sort) SortProgram();
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i] && commands[i]->code < tth::FINALDELTAH) ExecuteCommand(int32_t(i));
  InterpolateUntouchedX();
  InterpolateUntouchedY();
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i] && commands[i]->code >= tth::FINALDELTAH) ExecuteCommand(int32_t(i));
}

void TTH_INTERPRETER::SortProgram() {
  if (commands.empty()) return;

  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i])
      commands[i]->parameters[TTH_COMMAND::kMaxParameters - 1] =
          int32_t(std::min<size_t>(i, size_t(std::numeric_limits<int32_t>::max())));
  std::stable_sort(commands.begin(), commands.end(), RankBefore);

  const int32_t n = int32_t(std::min<size_t>(base_outline.size(), size_t(INT32_MAX)));
  struct Pass {
    uint16_t link, interpolate, delta;
    int32_t horizontal;
  };
  const Pass passes[2] = {
      {tth::SINGLELINKH, tth::INTERPOLATEH, tth::MIDDLEDELTAH, 1},
      {tth::SINGLELINKV, tth::INTERPOLATEV, tth::MIDDLEDELTAV, 0},
  };
  for (const Pass& pass : passes) {
    // The links, interpolations and middle deltas of the direction, in the
    // program's order: after the rank sort one block of slots. One naming a
    // point the outline lacks cannot be placed among the points; it is left
    // out of the pass and follows the emitted commands in the block, in its
    // rank order. Were it to keep its slot, the slot would move with every
    // sort (the rank sort undoes what the pass reordered), and saving an
    // unchanged program would change it.
    CTTHInstructionSorter sorter(n);
    std::vector<size_t> slots;
    std::vector<size_t> leftOut;
    for (size_t i = 0; i < commands.size(); ++i) {
      const TTH_COMMAND* c = commands[i].get();
      if (!c) continue;
      const int32_t* p = c->parameters;
      const int32_t index = int32_t(i);
      if (c->code != pass.link && c->code != pass.interpolate && c->code != pass.delta) continue;
      slots.push_back(i);
      if (c->code == pass.link) {
        if (!PointIn(p[0], n) || !PointIn(p[1], n)) {
          leftOut.push_back(i);
          continue;
        }
        sorter.WithDependency(index, p[1], p[0]);
      } else if (c->code == pass.interpolate) {
        if (!PointIn(p[0], n) || !PointIn(p[1], n) || !PointIn(p[2], n)) {
          leftOut.push_back(i);
          continue;
        }
        sorter.WithDependencies(index, p[0], p[1], p[2]);
      } else {
        if (!PointIn(p[0], n)) {
          leftOut.push_back(i);
          continue;
        }
        sorter.Attached(index, p[0]);
      }
    }
    if (slots.empty()) continue;
    sorter.Emit();

    // The emitted commands, then those left out, take the block's slots.
    std::vector<size_t> order(commands.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    std::vector<size_t> placed;
    placed.reserve(slots.size());
    for (int32_t command : sorter.output) placed.push_back(size_t(command));
    placed.insert(placed.end(), leftOut.begin(), leftOut.end());
    for (size_t k = 0; k < slots.size() && k < placed.size(); ++k)
      order[slots[k]] = placed[k];

    std::vector<std::unique_ptr<TTH_COMMAND>> rebuilt(commands.size());
    std::vector<int32_t> newPosition(commands.size());
    for (size_t j = 0; j < order.size(); ++j) {
      rebuilt[j] = std::move(commands[order[j]]);
      newPosition[order[j]] = int32_t(j);
    }
    commands = std::move(rebuilt);

    for (int32_t old : sorter.loops)
      problems.push_back(TTH_PROBLEM{kProblemLoop, newPosition[size_t(old)], pass.horizontal});
  }
}

// A point is positioned by another command when some command of the same
// direction other than this one moves it. The movers of every (direction,
// point) are counted once up front, so a long stored program is checked in
// linear time rather than by a search per command.
int TTH_INTERPRETER::TestProgram() {
  auto key = [](int32_t h, int32_t point) { return (int64_t(h) << 32) | uint32_t(point); };
  // The points a command moves: those of its point parameters it answers yes
  // for, each once.
  auto forEachMoved = [](const TTH_COMMAND& c, auto&& fn) {
    const TTH_CODE_INFO* info = TthCodeInfo(c.code);
    const int32_t count =
        std::min<int32_t>(info ? info->pointParameters : 0, TTH_COMMAND::kMaxParameters);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t p = c.parameters[k];
      bool seen = false;
      for (int32_t j = 0; j < k; ++j)
        seen = seen || c.parameters[j] == p;
      if (!seen && c.MovesPoint(p)) fn(p);
    }
  };
  std::unordered_map<int64_t, int32_t> movers;
  for (const auto& c : commands)
    if (c) forEachMoved(*c, [&](int32_t p) { ++movers[key(c->IsHorizontal(), p)]; });

  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (!c) continue;
    const int32_t index = int32_t(i);
    const int32_t h = c->IsHorizontal();
    auto positioned = [&](int32_t point) {
      const auto found = movers.find(key(h, point));
      const int32_t all = found == movers.end() ? 0 : found->second;
      return all - (c->MovesPoint(point) ? 1 : 0) > 0;
    };
    switch (c->code) {
      case tth::SINGLELINKH:
      case tth::SINGLELINKV:
        if (!positioned(c->parameters[0]))
          problems.push_back(TTH_PROBLEM{kProblemBaseNotPositioned, index, h});
        if (positioned(c->parameters[1]))
          problems.push_back(TTH_PROBLEM{kProblemLinkedPositioned, index, h});
        break;
      case tth::DOUBLELINKH:
      case tth::DOUBLELINKV:
        if (positioned(c->parameters[0]) || positioned(c->parameters[1]))
          problems.push_back(TTH_PROBLEM{kProblemDoubleLinkPositioned, index, h});
        break;
      case tth::ALIGNTOP:
      case tth::ALIGNBOTTOM:
      case tth::ALIGNH:
      case tth::ALIGNV:
        if (positioned(c->parameters[0]))
          problems.push_back(TTH_PROBLEM{kProblemAlignedElsewhere, index, h});
        break;
      default:
        break;
    }
  }
  return problems.empty() ? 0 : 1;
}

void TTH_INTERPRETER::RemoveCommands(int32_t horizontal) {
  std::erase_if(commands, [&](const std::unique_ptr<TTH_COMMAND>& c) {
    return c && c->IsHorizontal() == horizontal;
  });
}

void TTH_INTERPRETER::ResetFinalDeltas(int32_t horizontal) {
  std::erase_if(commands, [&](const std::unique_ptr<TTH_COMMAND>& c) {
    return c && (c->code == tth::FINALDELTAH || c->code == tth::FINALDELTAV) &&
           c->IsHorizontal() == horizontal;
  });
}

void TTH_INTERPRETER::ResetAllDeltas(int32_t horizontal) {
  std::erase_if(commands, [&](const std::unique_ptr<TTH_COMMAND>& c) {
    return c && c->code >= tth::MIDDLEDELTAH && c->code <= tth::FINALDELTAV &&
           c->IsHorizontal() == horizontal;
  });
}

int32_t TTH_INTERPRETER::FindMover(int32_t horizontal, int32_t skip, int32_t point) const {
  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (!c || int32_t(i) == skip) continue;
    if (c->IsHorizontal() == horizontal && c->MovesPoint(point)) return int32_t(i);
  }
  return -1;
}

int32_t TTH_INTERPRETER::FindAlign(int32_t horizontal, int32_t point) const {
  for (size_t i = 0; i < commands.size(); ++i) {
    const TTH_COMMAND* c = commands[i].get();
    if (!c || c->parameters[0] != point) continue;
    const bool match = horizontal ? c->code == tth::ALIGNH
                                  : (c->code == tth::ALIGNTOP || c->code == tth::ALIGNBOTTOM ||
                                     c->code == tth::ALIGNV);
    if (match) return int32_t(i);
  }
  return -1;
}

// Within 2 units of a zone; a bottom zone reaches down from its position, a
// top zone up. Bottom zones answer first, with their own index; top zones
// after all bottom zones.
int32_t TTH_INTERPRETER::ZoneAt(int32_t y) const {
  constexpr int64_t kSlack = 2;
  const int64_t v = y;
  for (size_t i = 0; i < base_bottom_zones.size(); ++i) {
    const int64_t top = base_bottom_zones[i].position;
    const int64_t bottom = top - int64_t(base_bottom_zones[i].width);
    if (v >= bottom - kSlack && v <= top + kSlack) return int32_t(i);
  }
  for (size_t i = 0; i < base_top_zones.size(); ++i) {
    const int64_t bottom = base_top_zones[i].position;
    const int64_t top = bottom + int64_t(base_top_zones[i].width);
    if (v >= bottom - kSlack && v <= top + kSlack) return int32_t(base_bottom_zones.size() + i);
  }
  return -1;
}

int32_t TTH_INTERPRETER::NearestStem(int32_t vertical, double dx, double dy) const {
  const std::vector<int32_t>& stems = vertical ? base_vstems : base_hstems;
  if (stems.empty()) return -1;
  const double length = std::fabs(vertical ? dx : dy);
  int32_t best = 0;
  double bestDistance = std::fabs(double(stems[0]) - length);
  for (size_t i = 1; i < stems.size(); ++i) {
    const double d = std::fabs(double(stems[i]) - length);
    if (d < bestDistance) {  // the first wins on equal distances
      bestDistance = d;
      best = int32_t(i);
    }
  }
  const int32_t distance = SaturateToInt32(length * 64.0);
  if (vertical)
    CheckVStemDistance(best, distance);
  else
    CheckHStemDistance(best, distance);
  return best;
}

// From the glyph's own nodes when both are nodes of it (font units, first
// master), else from the scaled outline taken back to font units.
int32_t TTH_INTERPRETER::StemForPoints(int32_t vertical, int32_t a, int32_t b) const {
  if (glyph && a >= 0 && b >= 0 && a < glyph->NodeCount() && b < glyph->NodeCount()) {
    const int32_t masters = glyph->Masters();
    auto at = [&](int32_t i) {
      const NODE* node = glyph->GetNode(i);
      if (!node || node->PointCount() <= 0) return DPOINT{0, 0};
      const SPOINT s = node->Point(0, 0, masters);
      return DPOINT{double(s.x), double(s.y)};
    };
    const DPOINT pa = at(a);
    const DPOINT pb = at(b);
    return NearestStem(vertical, pa.x - pb.x, pa.y - pb.y);
  }
  const size_t count = base_outline.size();
  if (a < 0 || b < 0 || size_t(a) >= count || size_t(b) >= count) return -1;
  const double scale = double(upm) / double(ppm > 0 ? ppm : 1);
  const TTH_POINT& pa = base_outline[size_t(a)];
  const TTH_POINT& pb = base_outline[size_t(b)];
  const double dx = (double(pa.x) - double(pb.x)) / 64.0 * scale;
  const double dy = (double(pa.y) - double(pb.y)) / 64.0 * scale;
  return NearestStem(vertical, dx, dy);
}

// The last two points of the outline are the origin and the advance width;
// a program that moves them changes the hinted advance.
int TTH_INTERPRETER::MovesExtraPoints() const {
  if (outline.size() < 2) return 0;
  const int32_t last = int32_t(std::min<size_t>(outline.size(), size_t(INT32_MAX))) - 1;
  const int32_t first = last - 1;
  for (const auto& c : commands) {
    if (!c) continue;
    if ((c->code == tth::MIDDLEDELTAH || c->code == tth::FINALDELTAH) &&
        (c->parameters[0] == first || c->parameters[0] == last))
      return 1;
    if (c->MovesPoint(first) || c->MovesPoint(last)) return 1;
  }
  return 0;
}

int TTH_INTERPRETER::HasVerticalCommands() const {
  for (const auto& c : commands)
    if (c && c->IsVertical()) return 1;
  return 0;
}
