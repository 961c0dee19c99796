#include "formats/tt_glyf.h"

#include <new>

// ---- TTGLYPH ----

TTGLYPH::TTGLYPH() {
  Reset();
  kind = kEmpty;
  advance_width = 0;
  advance_height = 0;
  xMin = yMin = xMax = yMax = 0;
}

TTGLYPH::TTGLYPH(const TTGLYPH& other)
    : TTStreamed(other),
      outline_kept(other.outline_kept),
      outline_loaded(other.outline_loaded),
      kind(other.kind),
      offset(other.offset),
      length(other.length),
      glyph_index(other.glyph_index),
      name(other.name ? std::make_unique<TTGLYPHNAME>(*other.name) : nullptr),
      units_per_em(other.units_per_em),
      advance_width(other.advance_width),
      left_side_bearing(other.left_side_bearing),
      advance_height(other.advance_height),
      top_side_bearing(other.top_side_bearing),
      linear_threshold(other.linear_threshold),
      xMin(other.xMin),
      yMin(other.yMin),
      xMax(other.xMax),
      yMax(other.yMax),
      numberOfContours(other.numberOfContours),
      point_count(other.point_count),
      instruction_length(other.instruction_length),
      component_count(other.component_count),
      end_points(other.end_points),
      points(other.points),
      instructions(other.instructions),
      components(other.components) {}

TTObject* TTGLYPH::Clone() const {
  try {
    return new TTGLYPH(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void TTGLYPH::CopyFrom(const TTObject& other) {
  if (&other == this) return;
  TTStreamed::CopyFrom(other);
  const auto* glyph = dynamic_cast<const TTGLYPH*>(&other);
  if (!glyph) return;
  try {
    outline_kept = glyph->outline_kept;
    outline_loaded = glyph->outline_loaded;
    kind = glyph->kind;
    offset = glyph->offset;
    length = glyph->length;
    glyph_index = glyph->glyph_index;
    name = glyph->name ? std::make_unique<TTGLYPHNAME>(*glyph->name) : nullptr;
    units_per_em = glyph->units_per_em;
    advance_width = glyph->advance_width;
    left_side_bearing = glyph->left_side_bearing;
    advance_height = glyph->advance_height;
    top_side_bearing = glyph->top_side_bearing;
    linear_threshold = glyph->linear_threshold;
    xMin = glyph->xMin;
    yMin = glyph->yMin;
    xMax = glyph->xMax;
    yMax = glyph->yMax;
    numberOfContours = glyph->numberOfContours;
    point_count = glyph->point_count;
    instruction_length = glyph->instruction_length;
    component_count = glyph->component_count;
    end_points = glyph->end_points;
    points = glyph->points;
    instructions = glyph->instructions;
    components = glyph->components;
  } catch (const std::bad_alloc&) {
    error = kTtErrorNoMemory;
  }
}

void TTGLYPH::Reset() {
  TTStreamed::Reset();
  units_per_em = 2048;
  outline_kept = 1;
  outline_loaded = 0;
  offset = 0;
  length = 0;
  glyph_index = 0;
  end_points.clear();
  points.clear();
  instructions.clear();
  components.clear();
  numberOfContours = 0;
  point_count = 0;
  instruction_length = 0;
  component_count = 0;
  left_side_bearing = 0;
  top_side_bearing = 0;
  linear_threshold = 1;
  SetName("null");
}

void TTGLYPH::SetName(const char* text) {
  state = kBuilt;
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name || !name->SetText(text)) error = kTtErrorNoMemory;
}

void TTGLYPH::SetStandardName(int16_t index) {
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name) {
    error = kTtErrorNoMemory;
    return;
  }
  name->SetStandard(index);
  state = kBuilt;
}

void TTGLYPH::SetNameText(const char* bytes, int32_t size) {
  if (!name) name.reset(new (std::nothrow) TTGLYPHNAME);
  if (!name || !name->SetText(bytes, size)) error = kTtErrorNoMemory;
  state = kBuilt;
}

const char* TTGLYPH::NameText() const {
  return name ? name->GetText() : ".notdef";
}

glyfTABLE* TTGLYPH::Table() const {
  return dynamic_cast<glyfTABLE*>(parent);
}

TTF* TTGLYPH::Font() const {
  glyfTABLE* table = Table();
  return table ? table->Font() : nullptr;
}

// ---- outline work (being built) ----

void TTGLYPH::Read() {
  error = kTtErrorFormat;
}
void TTGLYPH::Write() {
  error = kTtErrorFormat;
}
void TTGLYPH::AddContour(const TTPOINT*, int32_t) {
  error = kTtErrorBadGlyph;
}
void TTGLYPH::MakeComponent(TTCOMPONENT*, uint16_t, int16_t, int16_t, bool, bool, bool, int16_t,
                            int16_t, int16_t, int16_t) {}
int32_t TTGLYPH::LoadOutline(bool) {
  return error = kTtErrorFormat;
}
void TTGLYPH::FreeOutline() {}
void TTGLYPH::ComputeBBox() {}
int32_t TTGLYPH::GetOutline(std::vector<TTPOINT>*, std::vector<uint16_t>*) {
  return error = kTtErrorBadGlyph;
}
int32_t TTGLYPH::GetScaledPoints(TTPOINT*, int32_t, int32_t) const {
  return 0;
}

// ---- glyfTABLE ----

glyfTABLE::glyfTABLE(TTF* font, uint32_t length_value, uint32_t checksum_value,
                     uint32_t offset_value)
    : TTF_TABLE(GetTagInfo(kTableGlyf)->tag, font, length_value, checksum_value, offset_value) {}

TTObject* glyfTABLE::Clone() const {
  try {
    return new glyfTABLE(*this);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TTF* glyfTABLE::Font() const {
  return dynamic_cast<TTF*>(parent);
}

TTGLYPH* glyfTABLE::Glyph(int32_t index) const {
  return dynamic_cast<TTGLYPH*>(Child(index));
}

void glyfTABLE::SetGlyphCount(int32_t n) {
  state = kBuilt;
  Clear();
  for (int32_t i = 0; i < n; ++i) {
    auto* glyph = new (std::nothrow) TTGLYPH;
    if (!glyph) {
      error = kTtErrorNoMemory;
      return;
    }
    const int32_t before = ChildCount();
    if (AddChild(glyph) == before) {
      delete glyph;
      return;
    }
  }
}

void glyfTABLE::Read() {
  error = kTtErrorFormat;
}
void glyfTABLE::Write() {
  error = kTtErrorFormat;
}
int32_t glyfTABLE::ComponentDepth(int32_t) {
  return 0;
}
int32_t glyfTABLE::CompositePoints(int32_t) {
  return 0;
}
int32_t glyfTABLE::CompositeContours(int32_t) {
  return 0;
}
int32_t glyfTABLE::CompositeInstructions(int32_t) {
  return 0;
}
