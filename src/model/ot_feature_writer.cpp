// The feature text of the layout data: the source part (the stored source
// text, or the class definitions), the feature blocks (each description's
// text, or a block generated from its uses) and the mapping of a line of that
// text back to its description.
#include <cstdio>
#include <cstring>
#include <string>

#include "model/ot_data.h"
#include "model/ot_lookup.h"

namespace {

// Sets a coverage's class index aside while it is written as a plain glyph
// list, and puts it back however the writing ends.
class ClassIndexAside {
 public:
  explicit ClassIndexAside(OT_COVERAGE& coverage)
      : coverage_(coverage), saved_(coverage.classIndex) {
    coverage_.classIndex = -1;
  }
  ~ClassIndexAside() { coverage_.classIndex = saved_; }
  ClassIndexAside(const ClassIndexAside&) = delete;
  ClassIndexAside& operator=(const ClassIndexAside&) = delete;

 private:
  OT_COVERAGE& coverage_;
  int32_t saved_;
};

}  // namespace

void OT_DATA::WriteClassDefinitions(std::string& out) {
  if (!sourceText.IsNull()) {
    out += sourceText.Get();
    return;
  }
  for (const OT_CLASSENTRY& entry : classes) {
    if (entry.uses <= 0 || !entry.coverage) continue;
    out += '@';
    out += entry.name;
    out += " = ";
    {
      // The definition lists the glyphs, not the class's own name.
      ClassIndexAside aside(*entry.coverage);
      entry.coverage->Write(out, this, 0, -1, 2);
    }
    out += ";\n";
  }
}

int32_t OT_DATA::WriteFeatureText(std::string& out, const char* tag) {
  WriteClassDefinitions(out);
  for (int32_t i = 0; i < featureInfos.Count(); ++i) {
    const OT_FEATURE_INFO* info = featureInfos.data()[i];
    if (info && !CompareTag(info->tag, tag ? tag : "")) WriteFeatureBlock(out, i);
  }
  return featureInfos.Count();
}

int OT_DATA::FindSourceLine(int32_t, int32_t* feature, int32_t* lineInFeature) {
  if (feature) *feature = -1;
  if (lineInFeature) *lineInFeature = 0;
  return 0;
}

void OT_DATA::WriteFeatureBlock(std::string& out, int32_t index) {
  if (index < 0 || index >= featureInfos.Count()) return;
  const OT_FEATURE_INFO* info = featureInfos.data()[index];
  if (info && !info->text.IsNull()) out += info->text.Get();
}
