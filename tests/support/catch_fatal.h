// Runs a body that may end through a host's throwing fatal callback; gives
// the thrown code, or 0 when the body returned.
#pragma once

namespace testsupport {

template <class F>
int Catch(F&& body) {
  try {
    body();
  } catch (int code) {
    return code;
  }
  return 0;
}

}  // namespace testsupport
