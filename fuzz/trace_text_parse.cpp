// Reads arbitrary text as typed into the Trace page's three edits, through
// the parsing and clamping the page applies: the tolerance and the angle
// always land in 0 to 10, the curve fit in 1 to 100 tenths, whatever the
// text ("nan", "inf", huge exponents, long digit runs); the parsed real is
// always finite; and the page's own text of a value reads back as that value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "appkit/options_audit_pages.h"

namespace {

void RequireTraceRule(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  RequireTraceRule(std::isfinite(ParseTraceReal(text)));
  (void)ParseTraceInteger(text);

  const int32_t typed = TraceTypedInteger(text);
  RequireTraceRule(typed >= trace_page::kTypedMin && typed <= trace_page::kTypedMax);
  RequireTraceRule(TraceTypedInteger(FormatTraceInteger(typed)) == typed);

  const int32_t curveFit = TraceTypedCurveFit(text);
  RequireTraceRule(curveFit >= trace_page::kCurveFitMin && curveFit <= trace_page::kCurveFitMax);
  RequireTraceRule(TraceTypedCurveFit(FormatTraceCurveFit(curveFit)) == curveFit);
  return 0;
}
