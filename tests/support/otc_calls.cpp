// The recorded calls (otctest::Calls()) for programs that link the real
// table builders: nothing records into them there, but the test host
// (otc_host.h) clears them before every compile and the tests read them.
#include <string>
#include <vector>

#include "support/otc_host.h"

namespace otctest {
namespace {

std::vector<std::string> g_calls;

}  // namespace

std::vector<std::string>& Calls() {
  return g_calls;
}
void ClearCalls() {
  g_calls.clear();
}

}  // namespace otctest
