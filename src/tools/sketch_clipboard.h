// The sketch's clipboard form "SX Drawing": the point count, then x, y and
// kind of every point, each in the stream integer coding (the form the glyph
// keeps its sketch in). Any program may put bytes under that name, so the
// reader checks every count and record against the bytes given before it
// keeps anything.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct SKETCHRECORD;

namespace sketch {

// The registered clipboard format's name.
inline constexpr const char* kClipboardFormatName = "SX Drawing";

// The blob of the records; empty for no records.
std::vector<uint8_t> WriteSketchBlob(const std::vector<SKETCHRECORD>& records);

// Reads a blob. True with the records when the count is positive, every
// record lies wholly inside the bytes and no byte is left over; false (and
// *records untouched) otherwise. Nothing is reserved from the count before
// the records it claims have been found in the bytes.
bool ReadSketchBlob(std::span<const uint8_t> bytes, std::vector<SKETCHRECORD>* records);

}  // namespace sketch
