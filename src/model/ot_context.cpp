#include "model/ot_context.h"

#include "model/font.h"
#include "model/ot_data.h"

OT_CONTEXT::~OT_CONTEXT() = default;
bool OT_CONTEXT::Matches(const OT_COVERAGE&, OT_DATA*, int32_t) const { return false; }
bool OT_CONTEXT::MatchSets(const OT_COVERAGE&, int32_t, const EXARRAY<OT_COVERAGE*>&) {
  return false;
}
int32_t OT_CONTEXT::FindRecord(int32_t) const { return -1; }
int32_t OT_CONTEXT::LookupAt(int32_t, OT_DATA*) const { return -1; }
int32_t OT_CONTEXT::Apply(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*, int32_t*) const {
  return 0;
}
void OT_CONTEXT::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_CONTEXT::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}

OT_LSS_CHAINED_CONTEXT::~OT_LSS_CHAINED_CONTEXT() = default;
void OT_LSS_CHAINED_CONTEXT::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSS_CHAINED_CONTEXT::WriteVoltText(std::string&, OT_DATA*, FONT*) const {}
int32_t OT_LSS_CHAINED_CONTEXT::ApplySubstitution(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA*,
                                                  int32_t*) const {
  return 0;
}
void OT_LSS_CHAINED_CONTEXT::RegisterClasses(OT_DATA*) {}

OT_LSS_CONTEXT::~OT_LSS_CONTEXT() = default;
void OT_LSS_CONTEXT::Read(BECURSOR&, uint32_t, FONT*) {}
