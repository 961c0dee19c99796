// A recording stand-in for the multiple-master calls of the builders (the
// name and BASE modules are the real ones), linked by the tests, fuzz
// targets and benchmarks of the whole compiler:
// mmSetOs2Row becomes one line of text in otctest::Calls() (the row and its
// values), and mmAddValue numbers the distinct value lists it is given.
#include <string>
#include <vector>

#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "support/otc_host.h"

namespace otctest {
namespace {

std::vector<std::string> g_calls;
std::vector<std::vector<int16_t>> g_mm_values;

}  // namespace

std::vector<std::string>& Calls() {
  return g_calls;
}
void ClearCalls() {
  g_calls.clear();
  g_mm_values.clear();
}

}  // namespace otctest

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

// The row number and then its value for each master.
void mmSetOs2Row(OTC_CONTEXT* context, int row, const int16_t* values) {
  std::string line = "mmSetOs2Row " + std::to_string(row);
  for (int master = 0; master < context->master_count; ++master)
    line += " " + std::to_string(values[master]);
  otctest::g_calls.push_back(line);
}
