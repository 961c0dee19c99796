#include "hinting/tth_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The stem parameter of the links (0-based).
constexpr int kStemParameter = 2;

// Difference of two 26.6 coordinates, saturated: at large sizes two
// coordinates near the ends of the range differ by more than 32 bits hold.
int32_t Difference(int32_t to, int32_t from) {
  return SaturateToInt32(int64_t(to) - int64_t(from));
}

// a rounded to whole pixels, at least one (a is a magnitude).
int64_t WholePixelsAtLeastOne(int64_t a) {
  int64_t r = (a + 32) / 64 * 64;
  return r < 64 ? 64 : r;
}

int32_t LinkDistance(const std::vector<int32_t>& stems, int32_t stem, int32_t d) {
  const int64_t a = std::llabs(int64_t(d));
  const int64_t r = WholePixelsAtLeastOne(a);
  int64_t result = a;
  if (stem >= 0 && size_t(stem) < stems.size()) {
    const int64_t w = int64_t(stems[size_t(stem)]) * 64;
    result = std::llabs(a - w) <= 68 ? w : r;
  } else if (stem >= 0 || stem == -2) {
    // A stem the font does not have (any more) is a missing stem.
    result = r;
  }
  return SaturateToInt32(result);
}

// The 26.6 link length converted to font units times 64.
int32_t ToFontUnits64(int32_t d, int32_t upm, int32_t ppm) {
  // ppm is never 0 after SetPPM; a caller that filled the field by hand
  // still gets no division by zero.
  const double size = ppm > 0 ? double(ppm) : 1.0;
  return SaturateToInt32(std::ceil(double(d) * double(upm) / size - 0.5));
}

int32_t WithSignOf(int32_t magnitude, int32_t d) {
  return d < 0 ? -magnitude : magnitude;
}

bool IsMissingStem(const std::vector<int32_t>& stems, int32_t stem) {
  return stem == -2 || (stem >= 0 && size_t(stem) >= stems.size());
}

// What the commands along x and along y differ in: the coordinate they move
// and its touched bit, the stems that measure their links, the stem check and
// the interpolation of that axis. One body per command serves both.
struct AXIS {
  int32_t TTH_POINT::*coordinate;
  int16_t touched;
  std::vector<int32_t> TTH_INTERPRETER::*stems;
  void (TTH_INTERPRETER::*checkStemDistance)(int32_t&, int32_t) const;
  void (TTH_POINT::*interpolate)(const TTH_POINT&, const TTH_POINT&, int32_t, int32_t);
};
constexpr AXIS kAxisX{&TTH_POINT::x, TTH_POINT::kTouchedX, &TTH_INTERPRETER::vstems,
                      &TTH_INTERPRETER::CheckVStemDistance, &TTH_POINT::InterpolateX};
constexpr AXIS kAxisY{&TTH_POINT::y, TTH_POINT::kTouchedY, &TTH_INTERPRETER::hstems,
                      &TTH_INTERPRETER::CheckHStemDistance, &TTH_POINT::InterpolateY};

// The link's length from parameter 1 to parameter 2 on base_outline.
int32_t LinkLength(TTH_INTERPRETER* interpreter, const AXIS& axis, const int32_t* parameters) {
  return Difference(interpreter->BasePoint(parameters[1]).*axis.coordinate,
                    interpreter->BasePoint(parameters[0]).*axis.coordinate);
}

void CheckStemAlong(TTH_INTERPRETER* interpreter, const AXIS& axis, int32_t* parameters) {
  if (!interpreter->HasPoint(parameters[0]) || !interpreter->HasPoint(parameters[1])) return;
  const int32_t d = LinkLength(interpreter, axis, parameters);
  (interpreter->*axis.checkStemDistance)(parameters[kStemParameter],
                                         ToFontUnits64(d, interpreter->upm, interpreter->ppm));
}

}  // namespace

// ---- the interpreter's factory, index check and execution ----

std::unique_ptr<TTH_COMMAND> TTH_INTERPRETER::CreateCommand(int32_t code) {
  std::unique_ptr<TTH_COMMAND> command;
  switch (code) {
    case tth::ALIGNTOP:
      command = std::make_unique<TTH_COMMAND_ALIGNTOP>();
      break;
    case tth::ALIGNBOTTOM:
      command = std::make_unique<TTH_COMMAND_ALIGNBOTTOM>();
      break;
    case tth::SINGLELINKH:
      command = std::make_unique<TTH_COMMAND_SINGLELINKH>();
      break;
    case tth::SINGLELINKV:
      command = std::make_unique<TTH_COMMAND_SINGLELINKV>();
      break;
    case tth::DOUBLELINKH:
      command = std::make_unique<TTH_COMMAND_DOUBLELINKH>();
      break;
    case tth::DOUBLELINKV:
      command = std::make_unique<TTH_COMMAND_DOUBLELINKV>();
      break;
    case tth::ALIGNH:
      command = std::make_unique<TTH_COMMAND_ALIGNH>();
      break;
    case tth::ALIGNV:
      command = std::make_unique<TTH_COMMAND_ALIGNV>();
      break;
    case tth::INTERPOLATEH:
      command = std::make_unique<TTH_COMMAND_INTERPOLATEH>();
      break;
    case tth::INTERPOLATEV:
      command = std::make_unique<TTH_COMMAND_INTERPOLATEV>();
      break;
    case tth::MIDDLEDELTAH:
      command = std::make_unique<TTH_COMMAND_MIDDLEDELTAH>();
      break;
    case tth::MIDDLEDELTAV:
      command = std::make_unique<TTH_COMMAND_MIDDLEDELTAV>();
      break;
    case tth::FINALDELTAH:
      command = std::make_unique<TTH_COMMAND_FINALDELTAH>();
      break;
    case tth::FINALDELTAV:
      command = std::make_unique<TTH_COMMAND_FINALDELTAV>();
      break;
    default:
      return nullptr;
  }
  command->SetCode(code, TthCodeInfo(code)->parameters);
  return command;
}

int TTH_INTERPRETER::CheckCommand(const TTH_COMMAND& command) const {
  const TTH_CODE_INFO* info = TthCodeInfo(command.code);
  if (!info || !info->created) return 0;
  // A point must exist in both lists: commands read base_outline and write
  // outline.
  const size_t points = std::min(outline.size(), base_outline.size());
  for (int i = 0; i < info->pointParameters && i < TTH_COMMAND::kMaxParameters; ++i) {
    const int32_t p = command.parameters[i];
    if (p < 0 || size_t(p) >= points) return 0;
  }
  if (command.code == tth::ALIGNTOP || command.code == tth::ALIGNBOTTOM) {
    const auto& zones = command.code == tth::ALIGNTOP ? top_zones : bottom_zones;
    const int32_t z = command.parameters[1];
    if (z < 0 || size_t(z) >= zones.size()) return 0;
  }
  // Stems are not checked: one past the stem lists is a missing stem.
  return 1;
}

int TTH_INTERPRETER::ExecuteCommand(int32_t index) {
  if (index < 0 || size_t(index) >= commands.size() || !commands[size_t(index)]) return 0;
  TTH_COMMAND& command = *commands[size_t(index)];
  if (!CheckCommand(command)) {
    problems.push_back(TTH_PROBLEM{kProblemBadIndex, index, command.IsHorizontal()});
    return 0;
  }
  command.Execute(this);
  return 1;
}

// ---- TTH_BASIC_COMMAND ----

void TTH_BASIC_COMMAND::CheckStem(TTH_INTERPRETER*) {}

void TTH_BASIC_COMMAND::CheckVStem(TTH_INTERPRETER* interpreter) {
  CheckStemAlong(interpreter, kAxisX, parameters);
}

void TTH_BASIC_COMMAND::CheckHStem(TTH_INTERPRETER* interpreter) {
  CheckStemAlong(interpreter, kAxisY, parameters);
}

int32_t TTH_BASIC_COMMAND::LinkDistanceX(TTH_INTERPRETER* interpreter, int32_t d) const {
  return LinkDistance(interpreter->vstems, parameters[kStemParameter], d);
}

int32_t TTH_BASIC_COMMAND::LinkDistanceY(TTH_INTERPRETER* interpreter, int32_t d) const {
  return LinkDistance(interpreter->hstems, parameters[kStemParameter], d);
}

namespace {

int32_t RoundByMode(int32_t v, int32_t mode) {
  switch (mode) {
    case 1:
      return RoundDown26(v);
    case 2:
      return RoundUp26(v);
    case 3:
      return RoundHalfGrid26(v);
    case 4:
      return RoundDoubleGrid26(v);
    default:
      return RoundGrid26(v);
  }
}

}  // namespace

namespace {

void ApplyRoundingAlong(TTH_INTERPRETER* interpreter, const AXIS& axis, int32_t point,
                        int32_t mode) {
  if (mode < 0) return;
  TTH_POINT& p = interpreter->Point(point);
  p.*axis.coordinate = RoundByMode(p.*axis.coordinate, mode);
  p.state |= axis.touched;
}

// The linked point (parameter 2) at the link's distance from the reference
// point (parameter 1), then rounded by the mode (parameter 4).
void ExecuteSingleLink(TTH_INTERPRETER* interpreter, const AXIS& axis, const int32_t* parameters) {
  const int32_t d = LinkLength(interpreter, axis, parameters);
  const int32_t dist =
      WithSignOf(LinkDistance(interpreter->*axis.stems, parameters[kStemParameter], d), d);
  const int32_t from = interpreter->Point(parameters[0]).*axis.coordinate;
  interpreter->Point(parameters[1]).*axis.coordinate = SaturateToInt32(int64_t(from) + dist);
  ApplyRoundingAlong(interpreter, axis, parameters[1], parameters[3]);
  interpreter->Point(parameters[1]).state |= axis.touched;
}

// The stem check, then coinciding points keep together: a missing stem
// would push them a whole pixel apart.
void CheckSingleLinkStem(TTH_INTERPRETER* interpreter, const AXIS& axis, int32_t* parameters) {
  CheckStemAlong(interpreter, axis, parameters);
  if (!interpreter->HasPoint(parameters[0]) || !interpreter->HasPoint(parameters[1])) return;
  const int32_t d = LinkLength(interpreter, axis, parameters);
  if (std::abs(int64_t(d)) < 3 &&
      IsMissingStem(interpreter->*axis.stems, parameters[kStemParameter]))
    parameters[kStemParameter] = -1;
}

}  // namespace

void TTH_BASIC_COMMAND::ApplyRoundingX(TTH_INTERPRETER* interpreter, int32_t point, int32_t mode) {
  ApplyRoundingAlong(interpreter, kAxisX, point, mode);
}

void TTH_BASIC_COMMAND::ApplyRoundingY(TTH_INTERPRETER* interpreter, int32_t point, int32_t mode) {
  ApplyRoundingAlong(interpreter, kAxisY, point, mode);
}

// ---- aligns to zones ----

namespace {

void AlignToZone(TTH_INTERPRETER* interpreter, int32_t point, const TTH_ZONE& zone) {
  TTH_POINT& p = interpreter->Point(point);
  // Under a pixel the zone's overshoot is flattened onto its edge; from a
  // pixel on the overshoot shows and the point only goes to the grid.
  p.y = zone.width == 0 ? zone.position : RoundGrid26(p.y);
  p.state |= TTH_POINT::kTouchedY;
}

}  // namespace

void TTH_COMMAND_ALIGNTOP::Execute(TTH_INTERPRETER* interpreter) {
  AlignToZone(interpreter, parameters[0], interpreter->TopZone(parameters[1]));
}

int TTH_COMMAND_ALIGNTOP::MovesPoint(int32_t point) const {
  return point == parameters[0] ? 1 : 0;
}

void TTH_COMMAND_ALIGNTOP::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
}

void TTH_COMMAND_ALIGNBOTTOM::Execute(TTH_INTERPRETER* interpreter) {
  AlignToZone(interpreter, parameters[0], interpreter->BottomZone(parameters[1]));
}

// ---- aligns to the grid ----

TTH_COMMAND_ALIGNH::TTH_COMMAND_ALIGNH(int32_t point, int32_t rounding) {
  SetCode(tth::ALIGNH, TthCodeInfo(tth::ALIGNH)->parameters);
  parameters[0] = point;
  parameters[1] = rounding;
}

void TTH_COMMAND_ALIGNH::Execute(TTH_INTERPRETER* interpreter) {
  ApplyRoundingX(interpreter, parameters[0], parameters[1]);
  // Touched also without rounding: the point is where the command wants it.
  interpreter->Point(parameters[0]).state |= TTH_POINT::kTouchedX;
}

int TTH_COMMAND_ALIGNH::MovesPoint(int32_t point) const {
  return point == parameters[0] ? 1 : 0;
}

void TTH_COMMAND_ALIGNH::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
}

void TTH_COMMAND_ALIGNV::Execute(TTH_INTERPRETER* interpreter) {
  ApplyRoundingY(interpreter, parameters[0], parameters[1]);
  interpreter->Point(parameters[0]).state |= TTH_POINT::kTouchedY;
}

// ---- single links ----

TTH_COMMAND_SINGLELINKH::TTH_COMMAND_SINGLELINKH(int32_t reference, int32_t linked, int32_t stem,
                                                 int32_t rounding) {
  SetCode(tth::SINGLELINKH, TthCodeInfo(tth::SINGLELINKH)->parameters);
  parameters[0] = reference;
  parameters[1] = linked;
  parameters[2] = stem;
  parameters[3] = rounding;
}

void TTH_COMMAND_SINGLELINKH::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteSingleLink(interpreter, kAxisX, parameters);
}

void TTH_COMMAND_SINGLELINKH::CheckStem(TTH_INTERPRETER* interpreter) {
  CheckSingleLinkStem(interpreter, kAxisX, parameters);
}

int TTH_COMMAND_SINGLELINKH::UsesAsReference(int32_t point) const {
  return point == parameters[0] ? 1 : 0;
}

int TTH_COMMAND_SINGLELINKH::MovesPoint(int32_t point) const {
  return point == parameters[1] ? 1 : 0;
}

void TTH_COMMAND_SINGLELINKH::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
  parameters[1] = WrapAdd(parameters[1], delta);
}

void TTH_COMMAND_SINGLELINKV::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteSingleLink(interpreter, kAxisY, parameters);
}

void TTH_COMMAND_SINGLELINKV::CheckStem(TTH_INTERPRETER* interpreter) {
  CheckSingleLinkStem(interpreter, kAxisY, parameters);
}

// ---- double links ----

namespace {

// Both coordinates to the grid, then the one rounding moved more placed at
// dist (signed) from the other. Returns the new (first, second).
std::pair<int32_t, int32_t> PlaceDoubleLink(int32_t a, int32_t b, int32_t dist) {
  const int32_t ra = RoundGrid26(a);
  const int32_t rb = RoundGrid26(b);
  const int64_t movedA = std::llabs(int64_t(ra) - a);
  const int64_t movedB = std::llabs(int64_t(rb) - b);
  const bool firstStays = movedA < movedB || (movedA == movedB && a < b);
  if (firstStays) return {ra, SaturateToInt32(int64_t(ra) + dist)};
  return {SaturateToInt32(int64_t(rb) - dist), rb};
}

int32_t DoubleLinkDistance(int32_t dist, int32_t stem, int32_t d) {
  // Both ends are on the grid, so the distance must be whole pixels even
  // without a stem.
  if (stem < 0) dist = SaturateToInt32(WholePixelsAtLeastOne(dist));
  return WithSignOf(dist, d);
}

void ExecuteDoubleLink(TTH_INTERPRETER* interpreter, const AXIS& axis, const int32_t* parameters) {
  const int32_t d = LinkLength(interpreter, axis, parameters);
  const int32_t dist =
      DoubleLinkDistance(LinkDistance(interpreter->*axis.stems, parameters[kStemParameter], d),
                         parameters[kStemParameter], d);
  const int32_t a = interpreter->Point(parameters[0]).*axis.coordinate;
  const int32_t b = interpreter->Point(parameters[1]).*axis.coordinate;
  const auto [na, nb] = PlaceDoubleLink(a, b, dist);
  TTH_POINT& first = interpreter->Point(parameters[0]);
  first.*axis.coordinate = na;
  first.state |= axis.touched;
  TTH_POINT& second = interpreter->Point(parameters[1]);
  second.*axis.coordinate = nb;
  second.state |= axis.touched;
}

// The point between its two references as it lay between them unhinted,
// then rounded by the mode.
void ExecuteInterpolation(TTH_INTERPRETER* interpreter, const AXIS& axis,
                          const int32_t* parameters) {
  // Copies: a reference may be the point itself.
  const TTH_POINT a = interpreter->Point(parameters[1]);
  const TTH_POINT b = interpreter->Point(parameters[2]);
  const int32_t oa = interpreter->BasePoint(parameters[1]).*axis.coordinate;
  const int32_t ob = interpreter->BasePoint(parameters[2]).*axis.coordinate;
  (interpreter->Point(parameters[0]).*axis.interpolate)(a, b, oa, ob);
  ApplyRoundingAlong(interpreter, axis, parameters[0], parameters[3]);
  interpreter->Point(parameters[0]).state |= axis.touched;
}

}  // namespace

TTH_COMMAND_DOUBLELINKH::TTH_COMMAND_DOUBLELINKH(int32_t first, int32_t second, int32_t stem) {
  SetCode(tth::DOUBLELINKH, TthCodeInfo(tth::DOUBLELINKH)->parameters);
  parameters[0] = first;
  parameters[1] = second;
  parameters[2] = stem;
}

void TTH_COMMAND_DOUBLELINKH::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDoubleLink(interpreter, kAxisX, parameters);
}

void TTH_COMMAND_DOUBLELINKH::CheckStem(TTH_INTERPRETER* interpreter) {
  CheckVStem(interpreter);
}

int TTH_COMMAND_DOUBLELINKH::MovesPoint(int32_t point) const {
  return point == parameters[0] || point == parameters[1] ? 1 : 0;
}

void TTH_COMMAND_DOUBLELINKH::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
  parameters[1] = WrapAdd(parameters[1], delta);
}

void TTH_COMMAND_DOUBLELINKV::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDoubleLink(interpreter, kAxisY, parameters);
}

void TTH_COMMAND_DOUBLELINKV::CheckStem(TTH_INTERPRETER* interpreter) {
  CheckHStem(interpreter);
}

// ---- interpolations ----

TTH_COMMAND_INTERPOLATEH::TTH_COMMAND_INTERPOLATEH(int32_t point, int32_t reference1,
                                                   int32_t reference2, int32_t rounding) {
  SetCode(tth::INTERPOLATEH, TthCodeInfo(tth::INTERPOLATEH)->parameters);
  parameters[0] = point;
  parameters[1] = reference1;
  parameters[2] = reference2;
  parameters[3] = rounding;
}

void TTH_COMMAND_INTERPOLATEH::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteInterpolation(interpreter, kAxisX, parameters);
}

int TTH_COMMAND_INTERPOLATEH::UsesAsReference(int32_t point) const {
  return point == parameters[1] || point == parameters[2] ? 1 : 0;
}

int TTH_COMMAND_INTERPOLATEH::MovesPoint(int32_t point) const {
  return point == parameters[0] ? 1 : 0;
}

void TTH_COMMAND_INTERPOLATEH::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
  parameters[1] = WrapAdd(parameters[1], delta);
  parameters[2] = WrapAdd(parameters[2], delta);
}

TTH_COMMAND_INTERPOLATEV::TTH_COMMAND_INTERPOLATEV(int32_t point, int32_t reference1,
                                                   int32_t reference2, int32_t rounding) {
  SetCode(tth::INTERPOLATEV, TthCodeInfo(tth::INTERPOLATEV)->parameters);
  parameters[0] = point;
  parameters[1] = reference1;
  parameters[2] = reference2;
  parameters[3] = rounding;
}

void TTH_COMMAND_INTERPOLATEV::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteInterpolation(interpreter, kAxisY, parameters);
}

// ---- deltas ----

namespace {

bool DeltaApplies(const TTH_INTERPRETER* interpreter, const int32_t* parameters) {
  return parameters[2] <= interpreter->ppm && interpreter->ppm <= parameters[3];
}

// The shift is in eighths of a pixel; a stored shift can be anything, so the
// move saturates.
int32_t Shifted(int32_t v, int32_t shift) {
  return SaturateToInt32(int64_t(v) + int64_t(shift) * 8);
}

void ExecuteDelta(TTH_INTERPRETER* interpreter, const AXIS& axis, const int32_t* parameters,
                  bool touch) {
  if (!DeltaApplies(interpreter, parameters)) return;
  TTH_POINT& p = interpreter->Point(parameters[0]);
  p.*axis.coordinate = Shifted(p.*axis.coordinate, parameters[1]);
  if (touch) p.state |= axis.touched;
}

}  // namespace

TTH_COMMAND_MIDDLEDELTAH::TTH_COMMAND_MIDDLEDELTAH(int32_t point, int32_t shift, int32_t firstPPM,
                                                   int32_t lastPPM) {
  SetCode(tth::MIDDLEDELTAH, TthCodeInfo(tth::MIDDLEDELTAH)->parameters);
  parameters[0] = point;
  parameters[1] = shift;
  parameters[2] = firstPPM;
  parameters[3] = lastPPM;
}

void TTH_COMMAND_MIDDLEDELTAH::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDelta(interpreter, kAxisX, parameters, true);
}

void TTH_COMMAND_MIDDLEDELTAH::ShiftPoints(int32_t delta) {
  parameters[0] = WrapAdd(parameters[0], delta);
}

void TTH_COMMAND_MIDDLEDELTAV::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDelta(interpreter, kAxisY, parameters, true);
}

// Final deltas run after the untouched points were interpolated; marking the
// point would mean nothing any more.
void TTH_COMMAND_FINALDELTAH::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDelta(interpreter, kAxisX, parameters, false);
}

void TTH_COMMAND_FINALDELTAV::Execute(TTH_INTERPRETER* interpreter) {
  ExecuteDelta(interpreter, kAxisY, parameters, false);
}
