// A strict reader of the BASE tables the compiler writes, for its tests and
// fuzz target: every offset must land inside the table with room for what
// it points at, the counts must agree (one coordinate per baseline tag, a
// default index inside the tag list), the tag lists must ascend and the
// script lists ascend without repeats. It gives back every script's default
// baseline and coordinates, and the distinct BaseScript and BaseCoord tables.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace otctest {

struct BaseRead {
  struct Script {
    uint32_t tag = 0;
    uint16_t default_index = 0;
    std::vector<int16_t> coordinates;
  };
  struct Axis {
    bool present = false;
    std::vector<uint32_t> tags;
    std::vector<Script> scripts;
  };
  Axis axes[2];
  uint16_t axis_offset[2] = {};
  std::set<uint32_t> base_scripts;  // offsets from the table's start
  std::set<uint32_t> base_coords;
  std::string error;  // empty when the table reads whole

  explicit BaseRead(const std::vector<uint8_t>& bytes) : data_(bytes) { error = Read(); }
  bool Ok() const { return error.empty(); }

 private:
  const std::vector<uint8_t>& data_;

  bool Fits(uint32_t at, uint32_t length) const { return uint64_t(at) + length <= data_.size(); }
  uint16_t U16(uint32_t at) const { return uint16_t(data_[at] << 8 | data_[at + 1]); }
  uint32_t U32(uint32_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }

  std::string Read() {
    if (!Fits(0, 8)) return "header cut";
    if (U32(0) != 0x00010000) return "version";
    for (int a = 0; a < 2; ++a) {
      axis_offset[a] = U16(4 + 2 * a);
      if (axis_offset[a] == 0) continue;
      std::string e = ReadAxis(axis_offset[a], axes[a]);
      if (!e.empty()) return (a == 0 ? "horizontal: " : "vertical: ") + e;
    }
    if (!axes[0].present && !axes[1].present) return "no axis";
    return {};
  }

  std::string ReadAxis(uint32_t at, Axis& axis) {
    axis.present = true;
    if (!Fits(at, 4)) return "axis cut";
    const uint32_t tag_list = at + U16(at);
    const uint32_t script_list = at + U16(at + 2);
    if (U16(at) == 0 || !Fits(tag_list, 2)) return "tag list offset";
    const uint16_t tag_count = U16(tag_list);
    if (tag_count == 0 || !Fits(tag_list + 2, 4u * tag_count)) return "tag list cut";
    for (uint32_t i = 0; i < tag_count; ++i) {
      axis.tags.push_back(U32(tag_list + 2 + 4 * i));
      if (i > 0 && axis.tags[i] < axis.tags[i - 1]) return "tags not sorted";
    }
    if (U16(at + 2) == 0 || !Fits(script_list, 2)) return "script list offset";
    const uint16_t script_count = U16(script_list);
    if (script_count == 0 || !Fits(script_list + 2, 6u * script_count)) return "script list cut";
    for (uint32_t i = 0; i < script_count; ++i) {
      const uint32_t record = script_list + 2 + 6 * i;
      Script s;
      s.tag = U32(record);
      if (i > 0 && s.tag <= axis.scripts.back().tag) return "scripts not sorted or repeated";
      const uint16_t offset = U16(record + 4);
      const uint32_t table = script_list + offset;
      if (offset == 0 || !Fits(table, 6)) return "BaseScript offset";
      base_scripts.insert(table);
      if (U16(table + 2) != 0 || U16(table + 4) != 0) return "BaseScript extras";
      const uint32_t values = table + U16(table);
      if (U16(table) == 0 || !Fits(values, 4)) return "BaseValues offset";
      s.default_index = U16(values);
      const uint16_t coord_count = U16(values + 2);
      if (s.default_index >= tag_count) return "default index";
      if (coord_count != tag_count) return "coordinate count";
      if (!Fits(values + 4, 2u * coord_count)) return "BaseValues cut";
      for (uint32_t c = 0; c < coord_count; ++c) {
        const uint16_t coord_offset = U16(values + 4 + 2 * c);
        const uint32_t coord = values + coord_offset;
        if (coord_offset == 0 || !Fits(coord, 4)) return "BaseCoord offset";
        if (U16(coord) != 1) return "BaseCoord format";
        base_coords.insert(coord);
        s.coordinates.push_back(int16_t(U16(coord + 2)));
      }
      axis.scripts.push_back(s);
    }
    return {};
  }
};

}  // namespace otctest
