// A Type 1 font opened for drawing by this program alone: a PFB program with
// its PFM metrics attached, rasterised with hinting into grey maps. Nothing
// is registered with the system; closing lets the face go, after which the
// files may be deleted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One drawn glyph: 8-bit coverage rows, top row first.
struct GREYMAP {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;     // pen to the map's left edge, pixels
  int32_t top = 0;      // baseline to the map's top edge, pixels (up positive)
  int32_t advance = 0;  // pixels
  std::vector<uint8_t> pixels;
  // The number of pixels with any coverage.
  int32_t Inked() const;
};

class PRIVATE_TYPE1_FACE {
 public:
  PRIVATE_TYPE1_FACE();
  ~PRIVATE_TYPE1_FACE();
  PRIVATE_TYPE1_FACE(const PRIVATE_TYPE1_FACE&) = delete;
  PRIVATE_TYPE1_FACE& operator=(const PRIVATE_TYPE1_FACE&) = delete;

  // Opens the program and attaches the metrics (a metrics file that cannot
  // be attached leaves the program's own); 0 on success. Closes any face
  // opened before.
  int Open(const std::string& pfbPath, const std::string& pfmPath);
  void Close();
  bool IsOpen() const;
  // The glyphs in the program, .notdef included; 0 when closed.
  int32_t GlyphCount() const;
  // The glyph the program's encoding gives the code, drawn at the pixel size
  // with the program's hints; false when closed or the code has no glyph.
  bool Draw(int32_t code, int32_t pixelSize, GREYMAP& out) const;

 private:
  struct STATE;
  std::unique_ptr<STATE> state_;
};
