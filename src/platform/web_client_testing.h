// What tests use to talk to https servers of their own: root certificates
// trusted in place of the system's, so that what a test sees does not hang
// on the machine's store (nor on the time reading it takes).
#pragma once

#include <string>

namespace ui::testing {

// Trusts the certificates of a PEM text as roots for HttpGet's https
// requests, with those trusted before and instead of the system's. False
// when the text holds none.
bool TrustWebRoot(const std::string& pem);
// Back to the system's roots alone.
void ForgetTrustedWebRoots();

}  // namespace ui::testing
