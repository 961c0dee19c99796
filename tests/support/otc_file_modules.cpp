// A recording stand-in for the table modules of the OpenType file assembly
// that the builders call (name and the multiple-master tables; BASE is
// recorded by otc_base_recorder.cpp), linked by the tests, fuzz targets
// and benchmarks of the whole compiler: each call becomes one line of text
// in otctest::Calls(). nameMissing answers from the records added so far (a
// Windows default is platform 3, encoding 1, language 0x409; a Macintosh
// default platform 1, encoding 0, language 0) unless a test sets an answer.
#include <string>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace otctest {
namespace {

std::vector<std::string> g_calls;
uint16_t g_next_name_id = 256;
int g_missing_answer = -1;
std::vector<std::vector<int16_t>> g_mm_values;

struct NameKey {
  uint16_t platform, encoding, language, id;
};
std::vector<NameKey> g_names;

}  // namespace

std::vector<std::string>& Calls() {
  return g_calls;
}
void ClearCalls() {
  g_calls.clear();
  g_names.clear();
  g_mm_values.clear();
  g_next_name_id = 256;
  g_missing_answer = -1;
}
void SetNameMissingAnswer(int answer) {
  g_missing_answer = answer;
}

}  // namespace otctest

void nameAdd(OTC_CONTEXT*, uint16_t platform, uint16_t encoding, uint16_t language,
             uint16_t name_id, const char* text) {
  otctest::g_calls.push_back("nameAdd " + std::to_string(platform) + " " +
                             std::to_string(encoding) + " " + std::to_string(language) + " " +
                             std::to_string(name_id) + " \"" + (text ? text : "") + "\"");
  otctest::g_names.push_back({platform, encoding, language, name_id});
}

int nameMissing(OTC_CONTEXT*, uint16_t name_id) {
  otctest::g_calls.push_back("nameMissing " + std::to_string(name_id));
  if (otctest::g_missing_answer >= 0) return otctest::g_missing_answer;
  bool windows = false, mac = false;
  for (const otctest::NameKey& k : otctest::g_names) {
    if (k.id != name_id) continue;
    if (k.platform == 3 && k.encoding == 1 && k.language == 0x409) windows = true;
    if (k.platform == 1 && k.encoding == 0 && k.language == 0) mac = true;
  }
  return (windows ? 0 : 1) | (mac ? 0 : 2);
}

uint16_t nameReserveId(OTC_CONTEXT*) {
  const uint16_t id = otctest::g_next_name_id++;
  otctest::g_calls.push_back("nameReserveId " + std::to_string(id));
  return id;
}

// Multiple masters: identifiers number the distinct value lists from 0; the
// default value is the first master's.
uint16_t mmAddValue(OTC_CONTEXT* context, const int16_t* values) {
  const std::vector<int16_t> list(values, values + context->master_count);
  auto& known = otctest::g_mm_values;
  for (size_t i = 0; i < known.size(); ++i)
    if (known[i] == list) return uint16_t(i);
  known.push_back(list);
  return uint16_t(known.size() - 1);
}

int32_t mmDefaultValue(OTC_CONTEXT* context, uint16_t id) {
  if (id >= otctest::g_mm_values.size())
    otcFatal(context, "Metric id <%u> not found", unsigned(id));
  return int32_t(otctest::g_mm_values[id][0]) * 65536;
}

void mmSetOs2Row(OTC_CONTEXT*, int row, const int16_t*) {
  otctest::g_calls.push_back("mmSetOs2Row " + std::to_string(row));
}
