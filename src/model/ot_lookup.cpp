#include "model/ot_lookup.h"

#include "model/font.h"
#include "model/ot_data.h"
#include "model/otglyphinfo.h"

struct OT_COVERAGE::NameIndex {};

void OT_GLYPHREF::Clear() {}
void OT_GLYPHREF::SetName(const char*) {}
void OT_GLYPHREF::SetFromFont(FONT*, int32_t) {}
bool OT_GLYPHREF::Equals(const OT_GLYPHREF&) const { return false; }
void OT_GLYPHREF::Write(std::string&) const {}

OT_COVERAGE::OT_COVERAGE() = default;
OT_COVERAGE::~OT_COVERAGE() = default;
void OT_COVERAGE::AppendGlyph(BECURSOR&, FONT*, uint32_t) {}
void OT_COVERAGE::Assign(const OT_COVERAGE&) {}
void OT_COVERAGE::Read(BECURSOR&, uint32_t, FONT*) {}
int32_t OT_COVERAGE::Find(const OT_GLYPHREF&) const { return -1; }
int32_t OT_COVERAGE::FindGlyphIndex(int32_t) const { return -1; }
bool OT_COVERAGE::Equals(const OT_COVERAGE&) const { return false; }
bool OT_COVERAGE::MatchesAt(const OT_COVERAGE&, int32_t, int32_t) const { return false; }
void OT_COVERAGE::Write(std::string&, const OT_DATA*, int32_t, int32_t, int) const {}
int OT_COVERAGE::JoiningForm(int32_t, int32_t) const { return 0; }

OT_CLASSDEFINITION::~OT_CLASSDEFINITION() = default;
void OT_CLASSDEFINITION::Read(BECURSOR&, uint32_t, FONT*) {}
int32_t OT_CLASSDEFINITION::GlyphsOfClass(OT_COVERAGE&, uint16_t) const { return 0; }

OT_VALUE::~OT_VALUE() = default;
void OT_VALUE::Clear() {}
bool OT_VALUE::IsEmpty() const { return true; }
void OT_VALUE::Assign(const OT_VALUE&) {}
void OT_VALUE::Read(BECURSOR&, uint32_t, uint16_t) {}
uint32_t OT_VALUE::SizeOf(uint16_t) { return 0; }
void OT_VALUE::WriteFull(std::string&) const {}
void OT_VALUE::WriteAdvance(std::string&) const {}
void OT_VALUE::Write(std::string&) const {}

void ReadAnchor(BECURSOR&, uint32_t, OTANCHOR&) {}
void WriteAnchorText(const OTANCHOR&, std::string&) {}

OT_LOOKUP::~OT_LOOKUP() = default;
void OT_LOOKUP::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*, int32_t) const {}
void OT_LOOKUP::ApplyPositioning(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA*,
                                 int32_t) const {}

OT_LOOKUP_SUBTABLE::~OT_LOOKUP_SUBTABLE() = default;
void OT_LOOKUP_SUBTABLE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LOOKUP_SUBTABLE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                              int32_t*) const {
  return 0;
}
void OT_LOOKUP_SUBTABLE::ApplyPositioning(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA*,
                                          int32_t*) const {}
void OT_LOOKUP_SUBTABLE::CollectInputGlyphs(OT_COVERAGE&) const {}
void OT_LOOKUP_SUBTABLE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  *produced = 1;
}
void OT_LOOKUP_SUBTABLE::RegisterClasses(OT_DATA*) {}
