// One glyph of a font: an outline (it is a CONTOUR) with everything that hangs
// on it: name, note, Unicode values, advance width and height per master,
// hints and links, guides, components, anchors and carets, kerning pairs, a
// background image and per-size bitmaps, a mask layer, TrueType glyph data and
// a visual TrueType hinting program, sketch and custom data, and the editing
// state of the glyph window. A glyph owns everything it points to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/components.h"
#include "model/contour.h"
#include "model/exarray.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"
#include "model/otglyphinfo.h"
#include "model/points.h"
#include "model/strings.h"
#include "model/weightvector.h"

class BINSTREAM;
struct GEOMCONTEXT;

// The stored TrueType data of a glyph.
struct TTGLYPHDATA {
  // One point: the TrueType point flags in the low byte of `flags`, then x, y.
  struct POINT {
    int32_t flags = 0;
    int16_t x = 0;
    int16_t y = 0;
  };

  uint16_t advance_width = 0;
  int16_t left_side_bearing = 0;
  uint16_t advance_height = 0;
  int16_t top_side_bearing = 0;
  uint8_t y_pels = 1;
  SRECT bounding_box = SRECT().MakeEmpty();
  // Negative for a composite TrueType glyph, which has no end points.
  int16_t number_of_contours = 0;
  std::vector<uint16_t> end_points;  // the last point of each contour
  std::vector<POINT> points;
  std::vector<uint8_t> instructions;
  std::vector<uint8_t> hdmx;

  // Every field 0 except the box (kept) and y_pels (1); no arrays.
  void Init();
  void Assign(const TTGLYPHDATA& other);
  void Write(BINSTREAM& s) const;
  // 1 when read; 0 when malformed or cut short (the record is then empty).
  int Read(BINSTREAM& s);
};

// One stroke of the sketch tool as the glyph stores it.
struct SKETCHRECORD {
  int32_t first = 0;
  int32_t second = 0;
  uint16_t third = 0;
};

class GLYPH : public CONTOUR {
 public:
  // flags bits
  static constexpr uint32_t kVerticalHintsUsed = 0x80000000u;
  static constexpr uint32_t kHorizontalHintsUsed = 0x40000000u;
  static constexpr uint32_t kReplacementDone = 0x20000000u;
  static constexpr uint32_t kReplacementNeeded = 0x10000000u;
  static constexpr uint32_t kMaskSameStructure = 0x08000000u;
  static constexpr uint32_t kMaskSameStarts = 0x04000000u;
  static constexpr uint32_t kDefaultFlags = 0xC0000004u;
  // The Unicode array holds at most this many values.
  static constexpr int kMaxUnicodes = 64;
  // Names of up to this many characters live inside the record.
  static constexpr int kInlineName = 15;

  struct METRIC {
    int16_t width = 0;
    int16_t height = 0;
  };

  explicit GLYPH(int32_t masters = 1);
  // A full copy.
  GLYPH(const GLYPH& other);
  GLYPH& operator=(const GLYPH&) = delete;
  // A one-master glyph from master m of g, or from the blend of its masters by
  // w for m = -1.
  GLYPH(const GLYPH* g, int32_t m, const WEIGHTVECTOR* w);
  ~GLYPH() override;

  // Copy slots: metrics, the whole glyph, chosen parts.
  virtual void AssignMetrics(const GLYPH* g);
  virtual void Assign(const GLYPH& g);
  virtual void AssignParts(const GLYPH* g, uint32_t parts);

  // Resets the glyph's own part for n masters (keeps the outline's nodes, the
  // background image, the bitmaps and the kerning keys).
  void Init(int32_t n);
  // Frees everything attached (not the background image nor the bitmaps) and
  // becomes an empty one-master glyph.
  void Clear();

  // Name and note.
  const char* Name() const { return longName.IsNull() ? (inlineName[0] ? inlineName : nullptr) : longName.Get(); }
  void SetName(const char* name);
  const char* Note() const { return note.Get(); }
  void SetNote(const char* text);

  // Unicode values: one value, or an array of up to 64.
  uint16_t GetUnicode(int i) const;
  int SetUnicode(uint16_t value, int i);
  int AddUnicode(uint16_t value);
  int FindUnicode(uint16_t value) const;
  int RemoveUnicodeAt(int i);
  void CopyUnicodes(const GLYPH& g);
  void ClearUnicodes();
  // Number of Unicode values the glyph has.
  int UnicodeCount() const;

  // Advance width and height of master m.
  int16_t Width(int m = 0) const { return metrics[size_t(ClampMaster(m))].width; }
  int16_t Height(int m = 0) const { return metrics[size_t(ClampMaster(m))].height; }
  void SetWidth(int m, int16_t w) { metrics[size_t(ClampMaster(m))].width = w; }
  void SetHeight(int m, int16_t h) { metrics[size_t(ClampMaster(m))].height = h; }
  // The metrics of every master, width and height of a master side by side.
  const METRIC* Metrics() const { return metrics.data(); }

  void OutlineChanged();
  void ResetSelection();
  void UpdateHintFlags();
  void FreeTTHProgram();
  void FreeTTGlyphData();
  void FreeTrueTypeData();

  void SetSketchData(const std::vector<SKETCHRECORD>& records);
  void GetSketchData(std::vector<SKETCHRECORD>* records) const;
  int ClearImage();

  // The binary glyph form (clipboard and undo) and the section forms that
  // other writers reuse. Read returns 0 for a wrong signature (the glyph is
  // then untouched) and for a malformed or truncated form (the glyph is then
  // empty), 1 when read.
  int Write(BINSTREAM& s) const;
  int Read(BINSTREAM& s);
  void WriteMetrics(BINSTREAM& s) const;
  int ReadMetrics(BINSTREAM& s);
  int WriteImage(BINSTREAM& s) const;
  int ReadImage(BINSTREAM& s);

  // Kerning pairs and the glyph-index references (kerning keys, components).
  int32_t FindKerningPair(int32_t key) const;
  int32_t GetKerningValue(const GEOMCONTEXT& context, int32_t key) const;
  void SetKerningPair(int32_t key, int16_t value, int32_t m, int allMasters, int removeWhenZero);
  void ResetKerning(int32_t m);
  void RemoveZeroKerning();
  void ClearKerning();
  int32_t KerningCount() const { return kerningKeys.count; }
  void ShiftGlyphIndexes(int32_t first, int32_t delta);
  void RemapGlyphIndexes(const int32_t* table, int32_t tableCount);
  void SwapGlyphIndexes(int32_t g1, int32_t g2);
  int RemapGlyphs(const int32_t* table, int32_t tableCount, const GLYPHTABLE* glyphs, int flags);
  int RemoveKerningRange(int32_t a, int32_t b, const GLYPHTABLE* glyphs, int flags);
  int HasContent(uint32_t mask) const;

  // Components and decomposition.
  int HasComponent(int32_t g) const;
  void DecomposeComponent(int32_t i, const GLYPHTABLE* table);
  void Decompose(const GLYPHTABLE* table);

  // The mask layer.
  void SwapMask();
  void MaskToMaster(int32_t a);
  void CompareWithMask();

  // The hint replacement program.
  int NeedsHintReplacement();
  void AutoReplace();
  // 1 when the hint (one value per master) overlaps any of the n stored hints
  // in some master of this glyph.
  int HintOverlapsAny(const SHINT* hint, const HINTROW* stored, int32_t n) const;

  // ---- fields (read freely; the operations above keep them consistent) ----
  char inlineName[kInlineName + 1] = {};
  OWNED_STRING longName;  // names of 16 characters or more
  // Without the array: the single value (0 none). With it: the count.
  uint16_t unicode = 0;
  std::unique_ptr<std::array<uint16_t, kMaxUnicodes>> unicodes;
  OWNED_STRING note;
  std::array<METRIC, kMaxMasters> metrics{};
  std::unique_ptr<HINTSET> hints;
  std::unique_ptr<GUIDESET> guides;
  std::unique_ptr<EXARRAY<SEACDATA>> components;
  std::unique_ptr<OTGLYPHINFO> otData;
  IMAGE image;
  SRECT imageBox = SRECT().MakeEmpty();
  WEIGHTVECTOR maskWeights;
  std::unique_ptr<CONTOUR> mask;
  int32_t maskWidth = 0;
  int32_t maskSwapped = 0;
  std::unique_ptr<CONTOUR> viewOutline;
  std::vector<uint8_t> previewCache;
  int16_t previewWidth = 0;
  int16_t previewHeight = 0;
  std::unique_ptr<TTGLYPHDATA> ttData;
  std::vector<uint8_t> hintingProgram;  // the visual TrueType hinting program
  BITMAPSET bitmaps;
  uint32_t flags = kDefaultFlags;
  int32_t currentNode = -1;
  int32_t currentPoint = 0;
  int32_t selectedElement = -1;
  int16_t selectedKind = 0;
  int16_t selectedPart = 0;
  EXARRAY<int32_t> kerningKeys;
  std::unique_ptr<EXARRAY<int16_t>> kerningValues;
  uint16_t mark = 0;
  std::vector<uint8_t> customData;
  std::vector<uint8_t> sketchData;
  int32_t workA = -1;
  int32_t workB = -1;

 private:
  int ClampMaster(int m) const { return m < 0 ? 0 : m >= kMaxMasters ? kMaxMasters - 1 : m; }
  // Allocates the kerning values array for this glyph's masters.
  EXARRAY<int16_t>& KerningValues();
  void RemoveKerningPairAt(int32_t i);
  template <typename Deleted, typename Renumber>
  int DropReferences(Deleted deleted, Renumber renumber, const GLYPHTABLE* glyphs, int flags);
};
