// The TrueType bytecode compiler of one font export: turns the font's visual
// hinting into the control value table, the font program (ten functions F0..F9
// that every glyph program relies on), the pre-program, the 'maxp' values they
// need, and one instruction stream per glyph.
//
// Instructions are written by small emitters that track the part of the
// graphics state the streams change (round state, axes, reference point 0), so
// that an instruction that would not change it is left out. Streams grow as
// needed and their lengths are 32-bit: a font's kept tables can be of any size.
// A glyph stream longer than the 65 535 bytes a glyph's instruction length can
// hold is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTH_INTERPRETER;

// The delta base (a ppm) every stream is made with: the first size the delta
// instructions reach and the size below which F0 switches grid-fitting off.
// One program-wide value, 9 until set; the export sets it before making the
// compiler.
int32_t TTHDeltaBase();
void SetTTHDeltaBase(int32_t ppm);

// One instruction stream under construction.
class TTH_CODEBUFFER {
 public:
  // Round states of SetRound.
  static constexpr int32_t kRoundHalfGrid = 0;
  static constexpr int32_t kRoundGrid = 1;
  static constexpr int32_t kRoundDoubleGrid = 2;
  static constexpr int32_t kRoundDownToGrid = 3;
  static constexpr int32_t kRoundUpToGrid = 4;
  static constexpr int32_t kRoundOff = 5;
  // Axes of SetAxis.
  static constexpr int32_t kAxisY = 0;
  static constexpr int32_t kAxisX = 1;

  // An empty stream with the TrueType defaults at the start of every program
  // and the current shared delta base.
  TTH_CODEBUFFER();
  virtual ~TTH_CODEBUFFER();
  TTH_CODEBUFFER(const TTH_CODEBUFFER&) = delete;
  TTH_CODEBUFFER& operator=(const TTH_CODEBUFFER&) = delete;

  uint32_t GetLength() const { return uint32_t(bytes_.size()); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // A copy of the bytes (empty when there are none).
  std::vector<uint8_t> CopyBytes() const { return bytes_; }
  // The content becomes a copy of n bytes; nothing for null or n = 0.
  void SetBytes(const uint8_t* bytes, uint32_t n);
  // Moves the content into the set-aside block (replacing an earlier one) and
  // empties the stream; nothing when the stream is empty.
  void SetAside();
  // Appends the set-aside block, when there is one.
  void AppendSetAside();

  // ---- emitters ----
  void Byte(int32_t b);  // the low 8 bits
  // A word, high byte first: the low 16 bits, two's complement.
  void Word(int32_t w);
  void PushB(int32_t a);
  void PushB2(int32_t a, int32_t b);
  // The last argument ends on top of the stack.
  void PushW(int32_t a);
  void PushW2(int32_t a, int32_t b);
  void PushW3(int32_t a, int32_t b, int32_t c);
  void PushW4(int32_t a, int32_t b, int32_t c, int32_t d);
  void PushW7(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g);
  // Each emits only when the tracked state changes.
  void SetRound(int32_t state);
  void SetAxis(int32_t axis);  // freedom and projection vector together
  void SetRP0(int32_t point);
  void MoveIndirectRelative(int32_t cvt, int32_t point);
  void MoveDirectRelative(int32_t reference, int32_t point, bool round);
  void MoveDirectAbsolute(int32_t point);
  void MoveIndirectAbsolute(int32_t cvt, int32_t point, bool round);
  // IUP[0], IUP[1] the first time in a stream.
  void InterpolateUntouchedOnce();

  // Tracked state (what the stream has set so far).
  int32_t round_state = kRoundGrid;
  int32_t freedom_axis = kAxisX;
  int32_t projection_axis = kAxisX;
  int32_t reference_point0 = 0;
  bool iup_emitted = false;
  int32_t delta_base;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> set_aside_;
  bool has_set_aside_ = false;
};

// The font program: whatever the font's kept program holds, then F0..F9.
class TTH_FONTPROGRAM : public TTH_CODEBUFFER {
 public:
  static constexpr int32_t kFunctions = 10;
  static constexpr uint16_t kDefaultCutIn = 68;  // 17/16 pixel in 1/64

  TTH_FONTPROGRAM(uint16_t functionBase, uint16_t cutIn);

  // Appends F0..F9 (PUSHW[0] number, FDEF, body, ENDF each).
  void EmitFunctions();
  // The number of Fk (k = 0..9).
  int32_t FunctionNumber(int32_t k) const;
  // function base + 10: the 'maxp' maxFunctionDefs.
  int32_t FunctionCount() const { return int32_t(function_base) + kFunctions; }

  uint16_t function_base;
  uint16_t cut_in;  // 1/64 pixel; 0 is taken as 68
  uint16_t function_numbers[kFunctions];
};

// The control values in font units and where the hinting objects' entries
// are.
class TTH_CVTLIST {
 public:
  // Appends a value (its low 16 bits) and returns its index.
  int32_t Append(int32_t value);
  // Appends the zone-switch entry the first time, overwrites it afterwards.
  void SetSwitch(int32_t value);
  // Append the width and record stem i's entry.
  void AddHStem(int32_t i, int32_t width);
  void AddVStem(int32_t i, int32_t width);
  // Append the position and then the width, record zone i's pair of entries
  // and return the position entry.
  int32_t AddTopZone(int32_t i, int32_t position, int32_t width);
  int32_t AddBottomZone(int32_t i, int32_t position, int32_t width);
  // The entry of stem i; -1 for a negative index or one without an entry.
  int32_t HStemEntry(int32_t i) const;
  int32_t VStemEntry(int32_t i) const;
  // The position entry of zone i; -1 for a negative index or one without an
  // entry.
  int32_t TopZoneEntry(int32_t i) const;
  int32_t BottomZoneEntry(int32_t i) const;

  std::vector<int16_t> values;
  int32_t first_stem = -1;
  int32_t stem_count = 0;
  int32_t first_zone = -1;
  int32_t zone_count = 0;
  int32_t switch_entry = -1;
  std::vector<int32_t> hstem_entries;  // stem index -> entry (-1 none)
  std::vector<int32_t> vstem_entries;
  struct ZONE_ENTRIES {
    int32_t position = -1;
    int32_t width = -1;
  };
  std::vector<ZONE_ENTRIES> top_zone_entries;
  std::vector<ZONE_ENTRIES> bottom_zone_entries;
};

// The pre-program under construction, with what it sets per size.
class TTH_PREPROGRAM : public TTH_CODEBUFFER {
 public:
  struct STEM_RECORD {
    int32_t entry = -1;
    int32_t ppm2 = 0, ppm3 = 0, ppm4 = 0, ppm5 = 0, ppm6 = 0;
  };
  struct ZONE_DELTA {
    int32_t ppm = 0;
    int32_t shift = 0;  // 1/8 pixel
  };
  struct ZONE_RECORD {
    int32_t position = 0;
    int32_t width = 0;
    int32_t entry = -1;  // the position entry
    std::vector<ZONE_DELTA> deltas;
  };

  explicit TTH_PREPROGRAM(const TTH_FONTPROGRAM* fontProgram) : font_program(fontProgram) {}

  const TTH_FONTPROGRAM* font_program;  // not owned
  int32_t first_stem = -1;
  int32_t stem_count = 0;
  int32_t first_zone = -1;
  int32_t zone_count = 0;
  uint16_t instruction_limit_ppm = 0;  // 0: none
  std::vector<STEM_RECORD> stem_records;
  std::vector<ZONE_RECORD> zone_records;
};

class TTH_COMPILER {
 public:
  // CompileGlyph: the glyph program would not fit the glyph's 16-bit
  // instruction length; the stream is left null and the glyph goes unhinted.
  static constexpr int kGlyphTooLong = -1;
  static constexpr uint32_t kMaxGlyphProgram = 65535;
  static constexpr const char* kGlyphTooLongText =
      "The TrueType instructions of this glyph would be longer than 65535 bytes; the glyph is "
      "exported without hinting";

  TTH_COMPILER();
  ~TTH_COMPILER();
  TTH_COMPILER(const TTH_COMPILER&) = delete;
  TTH_COMPILER& operator=(const TTH_COMPILER&) = delete;

  // The first six are the font's stored tables (null and 0 when absent); the
  // control values in their stored form, two bytes per value, least
  // significant first (an odd last byte is ignored). keepTables is 1 when the
  // stored tables are kept and extended; functionBase is their stored
  // maxFunctionDefs; cutIn in 1/64 pixel (0 for 68); zoneSwitchValue is the
  // generated font's units per em divided by the zone-alignment setting (0
  // for none); instructionLimitPpm 0 for none.
  void Setup(const uint8_t* fontProgram, uint32_t fontProgramLength, const uint8_t* preProgram,
             uint32_t preProgramLength, const uint8_t* controlValues, uint32_t controlValuesLength,
             int32_t keepTables, uint16_t functionBase, uint16_t cutIn, uint16_t zoneSwitchValue,
             uint16_t instructionLimitPpm);
  // The interpreter bound to the font (and, for CompileGlyph, holding the
  // glyph's program with its outline loaded). Not owned.
  void SetInterpreter(TTH_INTERPRETER* interpreter);
  // Adds the stem and zone entries and emits the pre-program. Once, after
  // Setup and SetInterpreter.
  void BuildPreProgram();
  // Compiles the bound interpreter's program into glyph_code: 0, or
  // kGlyphTooLong. glyph_code is null for an empty program (and when
  // refused). Commands whose point or zone indexes the interpreter's index
  // check refuses compile to nothing and are appended to its problems.
  int CompileGlyph();

  TTH_INTERPRETER* interpreter = nullptr;  // not owned
  int32_t keep_tables = 0;
  // 'maxp' values.
  uint16_t max_zones = 1;
  uint16_t max_storage = 0;
  uint16_t max_function_defs = TTH_FONTPROGRAM::kFunctions;
  uint16_t max_stack_elements = 512;

  std::unique_ptr<TTH_PREPROGRAM> pre_program;
  std::unique_ptr<TTH_FONTPROGRAM> font_program;
  std::unique_ptr<TTH_CVTLIST> cvt;
  std::unique_ptr<TTH_CODEBUFFER> glyph_code;
};
