#include "model/ot_positioning.h"

#include "model/font.h"
#include "model/ot_data.h"

OT_LSP_SINGLE::~OT_LSP_SINGLE() = default;
void OT_LSP_SINGLE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSP_SINGLE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSP_SINGLE::ApplyPositioning(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA*,
                                     int32_t*) const {}
void OT_LSP_SINGLE::RegisterClasses(OT_DATA*) {}

OT_LSP_PAIR::~OT_LSP_PAIR() = default;
void OT_LSP_PAIR::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSP_PAIR::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSP_PAIR::ApplyPositioning(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA*,
                                   int32_t*) const {}
void OT_LSP_PAIR::RegisterClasses(OT_DATA*) {}
int32_t OT_LSP_PAIR::FindPair(int32_t, int32_t) const { return -1; }

OT_LSP_CURSIVE::~OT_LSP_CURSIVE() = default;
void OT_LSP_CURSIVE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSP_CURSIVE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSP_CURSIVE::RegisterClasses(OT_DATA*) {}

OT_LSP_MARKTOBASE::~OT_LSP_MARKTOBASE() = default;
void OT_LSP_MARKTOBASE::Read(BECURSOR&, uint32_t, FONT*) {}
void OT_LSP_MARKTOBASE::WriteFeatureText(std::string&, OT_DATA*) const {}
void OT_LSP_MARKTOBASE::RegisterClasses(OT_DATA*) {}
