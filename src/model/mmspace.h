// The Multiple Master design space of a font: up to 4 named axes, up to 16
// masters at the corners of the normalised space, a map of linear segments per
// axis from design units to the normalised range, and a per-axis graph that
// bends the normalised position used for the vertical blend weights.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/exarray.h"
#include "model/points.h"

struct WEIGHTVECTOR;

// One design axis, created with new and owned by its MMSPACE.
struct MMAXIS {
  char name[32] = {};       // for example Weight
  char short_name[6] = {};  // two letters by AxisShortName unless set otherwise
  char type[32] = {};       // axis type written to Multiple Master fonts
  // Input position (x) to output position (y), both in thousandths of the
  // normalised range; x strictly increasing from point to point.
  EXARRAY<IPOINT> graph;

  // Name and type become the name (at most 31 characters), the short name
  // comes from AxisShortName, and the graph is the identity (0,0)-(1000,1000).
  // A null name leaves the three texts empty.
  explicit MMAXIS(const char* axisName);
  MMAXIS(const MMAXIS&) = delete;
  MMAXIS& operator=(const MMAXIS&) = delete;

  // Empties the graph and frees its storage.
  void Clear();
};

// A point of an axis' design map.
struct MMDESIGNPOINT {
  double design = 0.0;
  double normalized = 0.0;
};

struct MMMASTER {
  char name[40] = {};  // at most 39 characters, terminated
  // 1-based ordinal given when the master was added; it moves with the record.
  int number = 0;
  // Coordinate on each axis in the normalised range, 0.0 or 1.0; any non-zero
  // value counts as 1 when weights are computed.
  double position[4] = {};
};

class MMSPACE {
 public:
  static constexpr int kMaxAxes = 4;
  static constexpr int kMaxMasters = 16;
  static constexpr int kMaxDesignPoints = 10;

  int axis_count = 0;
  // Owned; entries at and beyond axis_count are null.
  MMAXIS* axes[kMaxAxes] = {};
  // Points in use of each axis' design map: 2 when the axis is added, at most 10.
  int design_map_count[kMaxAxes] = {};
  // Design values strictly increasing along the used points, normalised values
  // non-decreasing.
  MMDESIGNPOINT design_map[kMaxAxes][kMaxDesignPoints] = {};
  MMMASTER masters[kMaxMasters] = {};
  int master_count = 1;

  // No axes and one master named "Untitled", number 1, at the origin.
  MMSPACE();
  // CopyFrom is the copy: a byte copy would share the axes.
  MMSPACE(const MMSPACE&) = delete;
  MMSPACE& operator=(const MMSPACE&) = delete;
  ~MMSPACE();

  // Master blend weights of a design position (one value per axis): x weights
  // through the design maps, y weights through the design maps and the axis
  // graphs. Values outside the axes' ranges extrapolate without clamping.
  // The vector's count is the master count held to 1..16. A null position
  // leaves out unchanged.
  void GetWeightVector(const double* position, WEIGHTVECTOR& out) const;
  // Design position of a blend by its x weights (a master beyond the vector's
  // count takes its first weight); writes 4 values and returns the axis count.
  int GetDesignPosition(const WEIGHTVECTOR& weights, double* position) const;

  // Appends an axis and doubles the masters: master i + m (m the old count) is
  // master i at 1 on the new axis. Does nothing when there are 4 axes already.
  void AddAxis(const char* name);
  // Removing an axis takes three steps. PairMastersAlongAxis pairs every
  // master at 0 on the axis (in master order) with its partner at 1 that
  // shares its other coordinates, or with itself when there is none; at most
  // 16 pairs, and the result is their number. 0 for a null array or an axis
  // the space does not have.
  int PairMastersAlongAxis(int axis, int32_t (*pairs)[2]) const;
  // Deletes the axis and shifts the later axes and their design maps down;
  // the masters are not touched. Returns the number of masters at 0 on it
  // (0 when the space has no such axis).
  int RemoveAxisAt(int axis);
  // After RemoveAxisAt: removes the masters at 1 on that axis, shifts the
  // coordinates of the later axes down and renames every master ("Untitled"
  // when one is left).
  void DropAxisMasters(int axis);

  // The axis' design map and its inverse, extrapolating along the end
  // segments. A segment of equal values yields its lower end. An axis the
  // space does not have, or whose map is not 2..10 points, returns the value.
  double DesignToNormalized(int axis, double value) const;
  double NormalizedToDesign(int axis, double value) const;
  // 1 when the axis exists and its design map is 2..10 points with design
  // values strictly increasing and normalised values non-decreasing; readers
  // refuse other maps.
  int IsValidDesignMap(int axis) const;
  // The axis graph at a normalised value, on the integer grid of thousandths
  // (exact halves go down); an empty graph gives 0. An axis the space does
  // not have returns the value.
  double MapAxisValue(int axis, double value) const;

  // Index of the axis of that name (compared without regard to case), or -1.
  int FindAxis(const char* name) const;

  // Appends a master at the position (4 coordinates) with the next number and
  // its name; nothing when there are 16 masters already or no position.
  void AddMaster(const double* position);
  // Rebuilds the master's name from the axes' short names and its coordinates
  // ("Wt1 Wd0 "), filling empty short names first.
  void UpdateMasterName(int master);
  // Fills an empty short name by AxisShortName.
  void EnsureAxisShortName(int axis);

  // Writes the base name (empty for null) and, when there is more than one
  // master, each axis' design coordinate of the weights and its lower-case
  // short name: "Sans_400 wt 600 wd" for the separator " ". The text is cut
  // to fit size bytes, terminator included.
  void MakeInstanceName(char* out, size_t size, const char* base, const WEIGHTVECTOR& weights,
                        const char* separator);

  // Deep copy. The axes are made afresh from the other space's axis names (so
  // their types and short names are derived again), with copies of its graphs.
  void CopyFrom(const MMSPACE& other);

 private:
  // The axis' design map when the axis exists and has 2..10 points, else null.
  const MMDESIGNPOINT* UsableDesignMap(int axis, int* points) const;
};

// The two-letter short name of an axis: Wd, Wt, Op and Sr for width, weight,
// opticalsize and serif in any case, else the first two characters (fewer for
// a shorter name). Writes at most two characters and a terminator into out,
// which needs 3 bytes; returns out.
char* AxisShortName(char* out, const char* name);
