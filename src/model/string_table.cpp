#include "model/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

struct Entry {
  int32_t id;
  const char* text;
};

// Sorted by id.
constexpr Entry kTexts[] = {
    // The audit findings: a name and a description each.
    {45000, "Flat curve"},
    {45001, "This curve is flat and can be replaced by a vector without any loss of quality."},
    {45002, "Curve is empty"},
    {45003, "This curve is empty and should be removed."},
    {45004, "Move is empty"},
    {45005, "This move point is not visible. It should be removed."},
    {45006, "Line is empty"},
    {45007, "This line is empty and should be removed."},
    {45008, "Closepath"},
    {45009, "This vector may be removed and replaced by closepath."},
    {45010, "Collinear vectors"},
    {45011, "Two vectors are collinear. Remove one of them."},
    {45012, "Semi-vertical vector"},
    {45013, "This vector is very close to vertical but not exactly vertical"},
    {45014, "Semi-horizontal vector"},
    {45015, "This vector is very close to horizontal but not exactly horizontal"},
    {45016, "There are 2 inflection points on the curve. We recommend you reconfigure the curve or insert nodes "
            "at these points."},
    {45017, "Two inflections"},
    {45018, "Unnecessary inflection point. We recommend you reconfigure the curve or insert a node at this point"},
    {45019, "Unnecessary inflection. "},
    {45020, "Cusp point on the curve. Insert node at this point"},
    {45021, "Cusp point"},
    {45022, "The curve is self-intersecting. Insert one or more nodes"},
    {45023, "Loop on curve"},
    {45024, "Extremum point"},
    {45025, "We recommend placing a node at this extremum point"},
    {45026, "Unnecessary extremum"},
    {45027, "Unnecessary extremum point. Reconfigure the curve or insert a node at this point"},
    {45030, "The connection between the two objects is almost smooth, but not really smooth. Reconfigure one of "
            "the objects."},
    {45031, "Incorrect smooth connection"},
};

}  // namespace

const char* StringFromTable(int32_t id) {
  const Entry* end = std::end(kTexts);
  const Entry* e = std::lower_bound(std::begin(kTexts), end, id, [](const Entry& a, int32_t v) { return a.id < v; });
  return e != end && e->id == id ? e->text : nullptr;
}
