// The fourteen behaving hinting commands: how each moves points of the
// interpreter's outline at its current size, and what it tells the program
// operations (which point it moves, which it reads, along which axis).
#pragma once

#include <cstdint>

#include "hinting/tth_interpreter.h"
#include "model/tth_program.h"

// What the command classes share: the stem checks of links, the distance a
// link is given and the rounding of one coordinate.
class TTH_BASIC_COMMAND : public TTH_COMMAND {
 public:
  void CheckStem(TTH_INTERPRETER* interpreter) override;
  // The link's length from parameter 1 to parameter 2 on base_outline along
  // x (y), in font units times 64, handed with the stem parameter (3) to the
  // interpreter's CheckVStemDistance (CheckHStemDistance).
  virtual void CheckVStem(TTH_INTERPRETER* interpreter);
  virtual void CheckHStem(TTH_INTERPRETER* interpreter);

  // The magnitude a link of measured length d (26.6) is given with the stem
  // parameter: the stem's width when within 68/64 pixel of it, else d
  // rounded to whole pixels (at least one); -2, and a stem past the lists,
  // always round; any other negative stem keeps d.
  int32_t LinkDistanceX(TTH_INTERPRETER* interpreter, int32_t d) const;
  int32_t LinkDistanceY(TTH_INTERPRETER* interpreter, int32_t d) const;
  // Rounds one coordinate of outline point `point` by the rounding mode and
  // marks it touched on that axis; a negative mode changes nothing.
  static void ApplyRoundingX(TTH_INTERPRETER* interpreter, int32_t point, int32_t mode);
  static void ApplyRoundingY(TTH_INTERPRETER* interpreter, int32_t point, int32_t mode);
};

// Point to a zone's flat edge (when the zone is under a pixel at this size)
// or to the grid.
class TTH_COMMAND_ALIGNTOP : public TTH_BASIC_COMMAND {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  int MovesPoint(int32_t point) const override;
  int IsHorizontal() const override { return 0; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_ALIGNBOTTOM : public TTH_COMMAND_ALIGNTOP {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
};

// Point rounded by a rounding mode along x (y).
class TTH_COMMAND_ALIGNH : public TTH_BASIC_COMMAND {
 public:
  TTH_COMMAND_ALIGNH() = default;
  TTH_COMMAND_ALIGNH(int32_t point, int32_t rounding);
  void Execute(TTH_INTERPRETER* interpreter) override;
  int MovesPoint(int32_t point) const override;
  int IsHorizontal() const override { return 1; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_ALIGNV : public TTH_COMMAND_ALIGNH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};

// The linked point placed at the link's distance from the reference point.
class TTH_COMMAND_SINGLELINKH : public TTH_BASIC_COMMAND {
 public:
  TTH_COMMAND_SINGLELINKH() = default;
  TTH_COMMAND_SINGLELINKH(int32_t reference, int32_t linked, int32_t stem, int32_t rounding);
  void Execute(TTH_INTERPRETER* interpreter) override;
  // The stem check, then a -2 stem of a link shorter than 3/64 pixel becomes
  // -1, so coinciding points stay together.
  void CheckStem(TTH_INTERPRETER* interpreter) override;
  int UsesAsReference(int32_t point) const override;
  int MovesPoint(int32_t point) const override;
  int IsHorizontal() const override { return 1; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_SINGLELINKV : public TTH_COMMAND_SINGLELINKH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  void CheckStem(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};

// Both points to the grid, then the one rounding moved more placed at the
// link's whole-pixel distance from the other.
class TTH_COMMAND_DOUBLELINKH : public TTH_BASIC_COMMAND {
 public:
  TTH_COMMAND_DOUBLELINKH() = default;
  TTH_COMMAND_DOUBLELINKH(int32_t first, int32_t second, int32_t stem);
  void Execute(TTH_INTERPRETER* interpreter) override;
  void CheckStem(TTH_INTERPRETER* interpreter) override;
  int MovesPoint(int32_t point) const override;
  int IsHorizontal() const override { return 1; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_DOUBLELINKV : public TTH_COMMAND_DOUBLELINKH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  void CheckStem(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};

// Point placed between two references as it lay between them unhinted.
class TTH_COMMAND_INTERPOLATEH : public TTH_BASIC_COMMAND {
 public:
  TTH_COMMAND_INTERPOLATEH() = default;
  TTH_COMMAND_INTERPOLATEH(int32_t point, int32_t reference1, int32_t reference2, int32_t rounding);
  void Execute(TTH_INTERPRETER* interpreter) override;
  int UsesAsReference(int32_t point) const override;
  int MovesPoint(int32_t point) const override;
  int IsHorizontal() const override { return 1; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_INTERPOLATEV : public TTH_COMMAND_INTERPOLATEH {
 public:
  TTH_COMMAND_INTERPOLATEV() = default;
  TTH_COMMAND_INTERPOLATEV(int32_t point, int32_t reference1, int32_t reference2, int32_t rounding);
  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};

// Point shifted by eighths of a pixel at a range of sizes, before the
// untouched points are interpolated (it counts as touching the point).
class TTH_COMMAND_MIDDLEDELTAH : public TTH_BASIC_COMMAND {
 public:
  TTH_COMMAND_MIDDLEDELTAH() = default;
  TTH_COMMAND_MIDDLEDELTAH(int32_t point, int32_t shift, int32_t firstPPM, int32_t lastPPM);
  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 1; }
  void ShiftPoints(int32_t delta) override;
};

class TTH_COMMAND_MIDDLEDELTAV : public TTH_COMMAND_MIDDLEDELTAH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};

// The same shift after the interpolation; the point is not marked touched.
class TTH_COMMAND_FINALDELTAH : public TTH_COMMAND_MIDDLEDELTAH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
};

class TTH_COMMAND_FINALDELTAV : public TTH_COMMAND_MIDDLEDELTAH {
 public:
  void Execute(TTH_INTERPRETER* interpreter) override;
  int IsHorizontal() const override { return 0; }
};
