/*
 * Converts design positions to master blend weights and back, and keeps axes, masters and design
 * maps in step as axes come and go. GetWeightVector takes each coordinate through
 * DesignToNormalized for the x weights, then through MapAxisValue for the y weights;
 * GetDesignPosition goes back from the x weights alone. Taking an axis out needs RemoveAxisAt
 * first and DropAxisMasters second, because the latter reads axis_count as already lowered.
 */
#include "model/mmspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/weightvector.h"

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (LowerAscii(*a) != LowerAscii(*b)) return false;
  // True only when both texts end together, so "serif" does not match "serifs".
  return *a == *b;
}

// Copies at most size - 1 bytes of text (which may lack a terminator within
// limit bytes) into a field of size bytes, terminated.
void CopyIntoField(char* field, size_t size, const char* text, size_t limit) {
  // strnlen stops at limit, so text without a terminator is not read past it. The size must be at
  // least 1, or size - 1 wraps round.
  size_t n = text ? strnlen(text, limit) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(field, text, n);
  field[n] = 0;
}

// Appends text to the terminated string in out (size bytes), cutting it to fit.
void AppendBounded(char* out, size_t size, const char* text) {
  // A buffer with no terminator gives used == size and is left as it is, like a full one.
  size_t used = strnlen(out, size);
  if (!text || used + 1 >= size) return;
  size_t n = std::strlen(text);
  if (n > size - 1 - used) n = size - 1 - used;
  std::memcpy(out + used, text, n);
  out[used + n] = 0;
}

}  // namespace

char* AxisShortName(char* out, const char* name) {
  if (!out) return out;
  static const struct {
    const char* name;
    const char* shortName;
  } kKnown[] = {{"width", "Wd"}, {"weight", "Wt"}, {"opticalsize", "Op"}, {"serif", "Sr"}};
  const char* result = name ? name : "";
  for (const auto& known : kKnown)
    if (name && EqualIgnoringCase(name, known.name)) result = known.shortName;
  CopyIntoField(out, 3, result, 2);
  return out;
}

MMAXIS::MMAXIS(const char* axisName) {
  if (axisName) {
    CopyIntoField(name, sizeof name, axisName, sizeof name - 1);
    CopyIntoField(type, sizeof type, axisName, sizeof type - 1);
    AxisShortName(short_name, axisName);
  }
  IPOINT ends[2] = {{0, 0}, {1000, 1000}};
  graph.Append(ends, 2);
}

void MMAXIS::Clear() {
  graph.RemoveAll();
}

MMSPACE::MMSPACE() {
  std::strcpy(masters[0].name, "Untitled");
  masters[0].number = 1;
}

MMSPACE::~MMSPACE() {
  for (MMAXIS*& axis : axes) {
    if (axis) axis->Clear();
    delete axis;
    axis = nullptr;
  }
}

void MMSPACE::GetWeightVector(const double* position, WEIGHTVECTOR& out) const {
  if (!position) return;
  // The vector holds 1 to 16 masters; its count must never name weights it
  // was not given.
  const int masterCount = std::clamp(master_count, 1, kMaxMasters);
  out.count = masterCount;
  // Each weight is a product with one factor per axis, hence the start at 1. With t = 0.25 on the
  // first axis and 0.5 on the second, the master at (1, 0) gets 0.25 * 0.5 = 0.125.
  for (int i = 0; i < masterCount; ++i)
    out.x[i] = out.y[i] = 1.0;
  for (int a = 0; a < axis_count && a < kMaxAxes; ++a) {
    double t = DesignToNormalized(a, position[a]);
    double u = MapAxisValue(a, t);
    for (int i = 0; i < masterCount; ++i) {
      bool atZero = masters[i].position[a] == 0.0;
      out.x[i] *= atZero ? 1.0 - t : t;
      out.y[i] *= atZero ? 1.0 - u : u;
    }
  }
}

// Undoes the product weights by summing the master coordinates: with masters at 0 and 1 weighted
// 0.75 and 0.25 the sum is 0.25, which a fresh axis' map turns into 250.
int MMSPACE::GetDesignPosition(const WEIGHTVECTOR& weights, double* position) const {
  if (!position) return axis_count;
  int masterCount = master_count < 0 ? 0 : master_count > kMaxMasters ? kMaxMasters : master_count;
  for (int a = 0; a < kMaxAxes; ++a) {
    position[a] = 0.0;
    for (int i = 0; i < masterCount; ++i) {
      double w = i < weights.count ? weights.x[i] : weights.x[0];
      position[a] += masters[i].position[a] * w;
    }
  }
  for (int a = 0; a < axis_count && a < kMaxAxes; ++a)
    position[a] = NormalizedToDesign(a, position[a]);
  return axis_count;
}

void MMSPACE::AddAxis(const char* name) {
  if (axis_count < 0 || axis_count >= kMaxAxes) return;
  // The count goes up before any master is added, since AddMaster builds names from the axes
  // counted here.
  int a = axis_count++;
  axes[a] = new MMAXIS(name);
  design_map_count[a] = 2;
  design_map[a][0] = {0.0, 0.0};
  design_map[a][1] = {1000.0, 1.0};

  double position[kMaxAxes] = {};
  if (master_count <= 1) {
    position[a] = 1.0;
    AddMaster(position);
    UpdateMasterName(0);
    return;
  }
  // AddMaster raises master_count, so the loop runs to the count from before. With 2 masters, 0
  // and 1 get partners 2 and 3.
  int oldCount = master_count;
  for (int i = 0; i < oldCount; ++i) {
    masters[i].position[a] = 0.0;
    std::memcpy(position, masters[i].position, sizeof position);
    position[a] = 1.0;
    AddMaster(position);
    UpdateMasterName(i);
  }
}

int MMSPACE::PairMastersAlongAxis(int axis, int32_t (*pairs)[2]) const {
  if (!pairs || axis < 0 || axis >= axis_count || axis >= kMaxAxes) return 0;
  int masterCount = master_count < 0 ? 0 : master_count > kMaxMasters ? kMaxMasters : master_count;
  int n = 0;
  for (int i = 0; i < masterCount; ++i) {
    if (masters[i].position[axis] != 0.0) continue;
    // partner == i means none found yet, and a change ends the search at the first match. A master
    // cannot match itself, being at 0 where the partner must be at 1.
    int partner = i;
    for (int j = 0; j < masterCount && partner == i; ++j) {
      if (masters[j].position[axis] != 1.0) continue;
      bool same = true;
      for (int b = 0; b < axis_count && b < kMaxAxes; ++b)
        if (b != axis && masters[j].position[b] != masters[i].position[b]) same = false;
      if (same) partner = j;
    }
    pairs[n][0] = i;
    pairs[n][1] = partner;
    ++n;
  }
  return n;
}

int MMSPACE::RemoveAxisAt(int axis) {
  if (axis_count <= 0 || axis < 0 || axis >= axis_count || axis >= kMaxAxes) return 0;
  int masterCount = master_count < 0 ? 0 : master_count > kMaxMasters ? kMaxMasters : master_count;
  int atZero = 0;
  for (int i = 0; i < masterCount; ++i)
    if (masters[i].position[axis] == 0.0) ++atZero;

  if (axes[axis]) axes[axis]->Clear();
  delete axes[axis];
  // Ownership moves with the pointers. The last slot afterwards still holds a pointer that was
  // moved or deleted, so it must be set to null or the destructor would delete it again.
  for (int a = axis; a + 1 < axis_count; ++a) {
    axes[a] = axes[a + 1];
    design_map_count[a] = design_map_count[a + 1];
    std::memcpy(design_map[a], design_map[a + 1], sizeof design_map[a]);
  }
  --axis_count;
  // The freed slot looks like one that was never used.
  axes[axis_count] = nullptr;
  design_map_count[axis_count] = 0;
  for (MMDESIGNPOINT& p : design_map[axis_count])
    p = {};
  return atZero;
}

void MMSPACE::DropAxisMasters(int axis) {
  if (axis < 0 || axis >= kMaxAxes) return;
  int masterCount = master_count < 0 ? 0 : master_count > kMaxMasters ? kMaxMasters : master_count;
  int kept = 0;
  for (int i = 0; i < masterCount; ++i) {
    if (masters[i].position[axis] == 1.0) continue;
    if (kept != i) masters[kept] = masters[i];
    ++kept;
  }
  master_count = kept;
  for (int i = 0; i < master_count; ++i) {
    double* position = masters[i].position;
    // axis_count is already the lowered count, so the old last coordinate is at that index. Taking
    // out axis 0 of three leaves a count of 2: coordinates 1 and 2 move to 0 and 1, and index 2 is
    // cleared.
    for (int a = axis; a < axis_count && a + 1 < kMaxAxes; ++a)
      position[a] = position[a + 1];
    // The last coordinate moved down; a stale copy would leak into sums over
    // all four coordinates.
    if (axis <= axis_count && axis_count < kMaxAxes) position[axis_count] = 0.0;
  }
  for (int i = 0; i < master_count; ++i)
    UpdateMasterName(i);
  // Replaces the name just built, which would be empty once no axis is left.
  if (master_count == 1) std::strcpy(masters[0].name, "Untitled");
}

const MMDESIGNPOINT* MMSPACE::UsableDesignMap(int axis, int* points) const {
  if (axis < 0 || axis >= axis_count || axis >= kMaxAxes) return nullptr;
  int n = design_map_count[axis];
  if (n < 2 || n > kMaxDesignPoints) return nullptr;
  *points = n;
  return design_map[axis];
}

double MMSPACE::DesignToNormalized(int axis, double value) const {
  int n = 0;
  const MMDESIGNPOINT* map = UsableDesignMap(axis, &n);
  if (!map) return value;
  int k = 1;
  // Stops at the first point at or above the value, or at the last one, so values outside the map
  // use an end segment. With points (200, 0), (400, 0.4) and (900, 1), 650 takes the second
  // segment: 0.4 + 250 * 0.6 / 500 = 0.7.
  while (k < n - 1 && !(map[k].design >= value))
    ++k;
  const MMDESIGNPOINT& p0 = map[k - 1];
  const MMDESIGNPOINT& p1 = map[k];
  if (p1.design == p0.design) return p0.normalized;
  return p0.normalized +
         (value - p0.design) * (p1.normalized - p0.normalized) / (p1.design - p0.design);
}

double MMSPACE::NormalizedToDesign(int axis, double value) const {
  int n = 0;
  const MMDESIGNPOINT* map = UsableDesignMap(axis, &n);
  if (!map) return value;
  int k = 1;
  // On a flat stretch the first point that reaches the value wins: with (0, 0), (400, 0.5), (600,
  // 0.5) and (1000, 1), 0.5 gives 400.
  while (k < n - 1 && !(map[k].normalized >= value))
    ++k;
  const MMDESIGNPOINT& p0 = map[k - 1];
  const MMDESIGNPOINT& p1 = map[k];
  // Normalised values may repeat in a valid map, so a division by zero has to be headed off here.
  if (p1.normalized == p0.normalized) return p0.design;
  return p0.design +
         (value - p0.normalized) * (p1.design - p0.design) / (p1.normalized - p0.normalized);
}

int MMSPACE::IsValidDesignMap(int axis) const {
  int n = 0;
  const MMDESIGNPOINT* map = UsableDesignMap(axis, &n);
  if (!map) return 0;
  for (int k = 1; k < n; ++k) {
    // Written as negated comparisons so that a NaN fails the test as well.
    if (!(map[k].design > map[k - 1].design)) return 0;
    if (!(map[k].normalized >= map[k - 1].normalized)) return 0;
  }
  return 1;
}

double MMSPACE::MapAxisValue(int axis, double value) const {
  if (axis < 0 || axis >= axis_count || axis >= kMaxAxes || !axes[axis]) return value;
  const EXARRAY<IPOINT>& graph = axes[axis]->graph;
  int n = graph.count;
  if (n <= 0) return 0.0;
  const IPOINT* points = graph.data();
  if (n == 1) return points[0].y * 0.001;
  // The nearest thousandth, exact halves going down; saturates, NaN gives 0.
  int64_t k = RoundHalfDown(value * 1000.0);
  int i = 1;
  // With points (0, 0), (500, 300) and (1000, 1000), 0.75 becomes k = 750 and the second segment
  // gives 300 + 700 * 250 / 500 = 650, so the result is 0.65.
  while (i < n - 1 && points[i].x < k)
    ++i;
  const IPOINT& p0 = points[i - 1];
  const IPOINT& p1 = points[i];
  if (p1.x == p0.x) return p0.y * 0.001;
  // Wide enough for any 32-bit graph; the quotient truncates toward zero.
  __int128 dy = __int128(p1.y) - p0.y;
  __int128 q = dy * (k - p0.x) / (int64_t(p1.x) - p0.x);
  return double(p0.y + q) * 0.001;
}

int MMSPACE::FindAxis(const char* name) const {
  if (!name) return -1;
  for (int a = 0; a < axis_count && a < kMaxAxes; ++a)
    if (axes[a] && EqualIgnoringCase(axes[a]->name, name)) return a;
  return -1;
}

void MMSPACE::AddMaster(const double* position) {
  if (!position || master_count < 0 || master_count >= kMaxMasters) return;
  // The count is raised first because UpdateMasterName ignores an index at or beyond it.
  MMMASTER& master = masters[master_count++];
  std::memcpy(master.position, position, sizeof master.position);
  master.number = master_count;
  UpdateMasterName(master_count - 1);
}

void MMSPACE::UpdateMasterName(int master) {
  if (master < 0 || master >= master_count || master >= kMaxMasters) return;
  char text[kMaxAxes * 40 + 1] = {};
  for (int a = 0; a < axis_count && a < kMaxAxes; ++a) {
    EnsureAxisShortName(a);
    const char* shortName = axes[a] ? axes[a]->short_name : "";
    // A word is cut to 40 characters, and text has room for four of them. The precision taken from
    // strnlen keeps a short name that fills its field from being read past its end.
    char word[41];
    std::snprintf(word, sizeof word, "%.*s%.0f ",
                  int(strnlen(shortName, sizeof axes[a]->short_name)), shortName,
                  masters[master].position[a]);
    AppendBounded(text, sizeof text, word);
  }
  CopyIntoField(masters[master].name, sizeof masters[master].name, text, sizeof text);
}

void MMSPACE::EnsureAxisShortName(int axis) {
  if (axis < 0 || axis >= axis_count || axis >= kMaxAxes || !axes[axis]) return;
  MMAXIS& a = *axes[axis];
  if (a.short_name[0]) return;
  std::memset(a.short_name, 0, sizeof a.short_name);
  AxisShortName(a.short_name, a.name);
}

void MMSPACE::MakeInstanceName(char* out, size_t size, const char* base,
                               const WEIGHTVECTOR& weights, const char* separator) {
  if (!out || size == 0) return;
  out[0] = 0;
  AppendBounded(out, size, base);
  if (master_count == 1) return;
  if (!separator) separator = "";
  double position[kMaxAxes];
  GetDesignPosition(weights, position);
  for (int a = 0; a < axis_count && a < kMaxAxes; ++a) {
    EnsureAxisShortName(a);
    char shortName[sizeof axes[a]->short_name] = {};
    if (axes[a]) CopyIntoField(shortName, sizeof shortName, axes[a]->short_name, sizeof shortName);
    for (char& c : shortName)
      c = LowerAscii(c);
    // The underscore only parts the base from the first axis, so an empty base gets none. Later
    // axes are set off by the separator, which also stands between number and short name.
    if (a == 0) {
      if (out[0]) AppendBounded(out, size, "_");
    } else {
      AppendBounded(out, size, separator);
    }
    // Large enough for any double in fixed notation.
    char number[400];
    std::snprintf(number, sizeof number, "%.0f", position[a]);
    AppendBounded(out, size, number);
    AppendBounded(out, size, separator);
    AppendBounded(out, size, shortName);
  }
}

void MMSPACE::CopyFrom(const MMSPACE& other) {
  // Copying onto itself would delete the axes before they are read.
  if (&other == this) return;
  for (MMAXIS*& axis : axes) {
    if (axis) axis->Clear();
    delete axis;
    axis = nullptr;
  }
  master_count = other.master_count;
  for (int i = 0; i < kMaxMasters; ++i)
    masters[i] = other.masters[i];
  axis_count = other.axis_count < 0 ? 0 : other.axis_count > kMaxAxes ? kMaxAxes : other.axis_count;
  for (int a = 0; a < axis_count; ++a) {
    const MMAXIS* source = other.axes[a];
    char name[sizeof source->name];
    // A null source axis gives an empty name, and its copy keeps the identity graph of the
    // constructor.
    CopyIntoField(name, sizeof name, source ? source->name : "", sizeof name);
    axes[a] = new MMAXIS(name);
    if (source) axes[a]->graph.Assign(source->graph);
  }
  std::memcpy(design_map_count, other.design_map_count, sizeof design_map_count);
  std::memcpy(design_map, other.design_map, sizeof design_map);
}
