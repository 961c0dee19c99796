// A small web client: one GET of an http or https address, waited for in a
// nested loop that keeps the program's windows painting and its timers
// firing. Whatever the server says is outside input: the body is read up to
// the caller's cap whatever length the server states, and a redirection is
// handed back to the caller rather than followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

namespace web_result {
constexpr int kOk = 0;                  // an answer came: its status may still be any
constexpr int kBadAddress = 1;          // not an http or https address; nothing was sent
constexpr int kBadRequest = 2;          // a header name or value that cannot be sent as it is
constexpr int kTimedOut = 3;            // no whole answer within the time given
constexpr int kConnectionFailed = 4;    // name lookup, connection, proxy or transfer failed
constexpr int kCertificateRefused = 5;  // the server's certificate is not trusted for its name
}  // namespace web_result

// Header names and values as they are sent and received.
using WebHeaders = std::vector<std::pair<std::string, std::string>>;

struct WebRequest {
  std::string address;  // "http://..." or "https://..."
  WebHeaders headers;   // sent as given, in addition to what every request carries
  size_t maxBodyBytes = 8191;
  uint32_t timeoutMs = 30000;  // for the whole request, answer body included
};

struct WebAnswer {
  int status = 0;      // the HTTP status (200, 302, 404, ...); 0 when none came
  std::string reason;  // the status line's text ("OK", "Found")
  WebHeaders headers;  // in the order the server sent them
  // At most maxBodyBytes of the body, exactly as many bytes as were read.
  std::vector<uint8_t> body;
  // Why the request failed, at most 1024 bytes of UTF-8 (whole characters);
  // empty on success.
  std::string error;

  // The value of the first header of the name, compared without regard to
  // ASCII case; null when the answer has none.
  const std::string* FindHeader(std::string_view name) const;
};

constexpr size_t kMaxWebErrorBytes = 1024;

// Sends a GET for request.address with the caller's headers and waits for
// the answer: the status line and headers, then the body up to the cap (the
// rest is not read). A redirection comes back as its status and Location
// header. The request goes through the proxy WebProxyFor chooses, and an
// https server must show a certificate for its name from a root the system
// trusts (a test puts roots of its own in their place: web_client_testing.h).
//
// While it waits, the platform's windows paint and their timers run, but no
// window takes the user's input and none closes (the pump of a long
// operation, PumpPendingMessagesFor with no input window); a quit posted
// meanwhile is dropped as that pump drops it. The caller shows the wait
// cursor. Returns a web_result code; answer is always reset first.
int HttpGet(const WebRequest& request, WebAnswer* answer);

// The proxy a request to `address` goes through, from the environment as
// command-line tools read it: http_proxy for http addresses (the upper-case
// form is not read: servers run programs with it set from a request header),
// https_proxy or HTTPS_PROXY for https ones, a missing scheme meaning http
// and a missing port 1080, and none for a host no_proxy (or NO_PROXY) names:
// a comma- or blank-separated list of host names, each also matching its
// sub-domains (a leading dot is allowed), addresses, or "*" for all. The
// loopback host ("localhost", 127.0.0.0/8, ::1) is never proxied.
struct WebProxy {
  enum class Kind { kNone, kHttp, kSocks5, kUnsupported };
  Kind kind = Kind::kNone;
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string password;
};
WebProxy WebProxyFor(const std::string& address);

}  // namespace ui
