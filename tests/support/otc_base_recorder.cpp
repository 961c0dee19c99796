// Records the BASE calls of the feature grammar as lines of otctest::Calls(),
// for the recording double of the builders and for the stand-in of the file
// assembly's modules alike.
#include <cstdint>
#include <string>

#include "granary/otc_builders.h"
#include "support/otc_host.h"

void baseSetTagList(OTC_CONTEXT*, int axis, int count, const uint32_t* tags) {
  std::string s = "baseSetTagList " + std::to_string(axis);
  for (int i = 0; i < count; ++i)
    s += " " + otctest::TagText(tags[i]);
  otctest::Calls().push_back(s);
}

void baseAddScript(OTC_CONTEXT*, int axis, uint32_t script, uint32_t default_baseline, int count,
                   const int16_t* coordinates) {
  std::string s = "baseAddScript " + std::to_string(axis) + " " + otctest::TagText(script) + " " +
                  otctest::TagText(default_baseline);
  for (int i = 0; i < count; ++i)
    s += " " + std::to_string(coordinates[i]);
  otctest::Calls().push_back(s);
}
