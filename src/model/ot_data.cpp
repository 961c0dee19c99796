#include "model/ot_data.h"

#include "model/ot_context.h"
#include "model/ot_lookup.h"
#include "model/ot_positioning.h"
#include "model/ot_substitution.h"

OT_BUFFER::~OT_BUFFER() = default;

int32_t OT_BUFFER::ReportError(const OT_EXCEPTION& exception) {
  return exception.code;
}

OWNED_STRING OT_CLASSENTRY::FormatText() const { return OWNED_STRING(); }

OT_SCRIPT::~OT_SCRIPT() {
  for (OT_LANGUAGE* language : languages) delete language;
  delete defaultLanguage;
}

OT_LANGUAGE::~OT_LANGUAGE() = default;
OT_FEATURE::~OT_FEATURE() = default;

namespace {

template <typename T>
void DeleteAll(EXARRAY<T*>& list) {
  for (T* item : list) delete item;
  list.RemoveAll();
}

}  // namespace

OT_DATA::~OT_DATA() {
  DeleteAll(scripts);
  DeleteAll(features);
  DeleteAll(lookups);
  DeleteAll(featureInfos);
}

OT_LOOKUP_SUBTABLE* OT_DATA::CreateSubtable(int32_t kind, int32_t lookupType) {
  if (kind == OT_LOOKUP::kGpos) {
    switch (lookupType) {
      case 1: return new OT_LSP_SINGLE;
      case 2: return new OT_LSP_PAIR;
      case 3: return new OT_LSP_CURSIVE;
      case 4: return new OT_LSP_MARKTOBASE;
      default: return nullptr;
    }
  }
  switch (lookupType) {
    case 1: return new OT_LSS_SINGLE;
    case 2: return new OT_LSS_MULTIPLE;
    case 3: return new OT_LSS_ALTERNATE;
    case 4: return new OT_LSS_LIGATURE;
    case 5: return new OT_LSS_CONTEXT;
    case 6: return new OT_LSS_CHAINED_CONTEXT;
    default: return nullptr;
  }
}

void OT_DATA::AddClass(OT_COVERAGE*, bool) {}
void OT_DATA::MergeClasses() {}
void OT_DATA::BuildFeatureInfos(bool) {}
void OT_DATA::TakeTables(OT_DATA*, bool) {}
int OT_DATA::CopySource(const OT_DATA* other) {
  if (!other) return 0;
  if (other == this) return 1;
  DeleteAll(scripts);
  DeleteAll(features);
  DeleteAll(lookups);
  // The class entries point into the lookups just deleted.
  classes.RemoveAll();
  DeleteAll(featureInfos);
  sourceText.Reset();
  for (const OT_FEATURE_INFO* info : other->featureInfos) {
    OT_FEATURE_INFO* copy = new OT_FEATURE_INFO(*info);
    featureInfos.Append(&copy, 1);
  }
  sourceText = other->sourceText;
  return 1;
}
int32_t OT_DATA::FindFeature(const char*) const { return -1; }
int32_t OT_DATA::FindFeatureInfo(const char*) const { return -1; }
void OT_DATA::WriteClassDefinitions(std::string&) {}
void OT_DATA::WriteFeatureBlock(std::string&, int32_t) {}
