#include "model/ot_substitution.h"

#include "model/font.h"
#include "model/ot_data.h"

OT_LSS_SINGLE::~OT_LSS_SINGLE() = default;
void OT_LSS_SINGLE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSS_SINGLE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSS_SINGLE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LSS_SINGLE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                         int32_t*) const {
  return 0;
}
void OT_LSS_SINGLE::CollectInputGlyphs(OT_COVERAGE&) const {}
void OT_LSS_SINGLE::RegisterClasses(OT_DATA*) {}

OT_LSS_MULTIPLE::~OT_LSS_MULTIPLE() = default;
void OT_LSS_MULTIPLE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSS_MULTIPLE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSS_MULTIPLE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LSS_MULTIPLE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                           int32_t*) const {
  return 0;
}
void OT_LSS_MULTIPLE::CollectInputGlyphs(OT_COVERAGE&) const {}
void OT_LSS_MULTIPLE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  *produced = 1;
}
void OT_LSS_MULTIPLE::RegisterClasses(OT_DATA*) {}

OT_LSS_ALTERNATE::~OT_LSS_ALTERNATE() = default;
void OT_LSS_ALTERNATE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSS_ALTERNATE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LSS_ALTERNATE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                            int32_t*) const {
  return 0;
}
void OT_LSS_ALTERNATE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  *produced = 1;
}

OT_LSS_LIGATURE::~OT_LSS_LIGATURE() = default;
void OT_LSS_LIGATURE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSS_LIGATURE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSS_LIGATURE::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LSS_LIGATURE::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                           int32_t*) const {
  return 0;
}
void OT_LSS_LIGATURE::CollectInputGlyphs(OT_COVERAGE&) const {}
void OT_LSS_LIGATURE::GetSequenceCounts(int32_t* consumed, int32_t* produced) const {
  *consumed = 1;
  *produced = 1;
}
void OT_LSS_LIGATURE::RegisterClasses(OT_DATA*) {}
