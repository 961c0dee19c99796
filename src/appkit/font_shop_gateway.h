// The font shop's gateway: asks an online font shop's web server which fonts
// it sells under names that contain a text, and fetches the rendered samples
// of those fonts. Nothing about the shop is built in: its server, home page,
// agent name and name are the user's settings (section "Options"):
//
//   FontShopServer    scheme and host of the shop's server, "https://shop.example"
//                     (a port may follow the host); empty: no shop, nothing is sent
//   FontShopHomePage  the page the visit button opens before a font is chosen
//   FontShopAgent     the User-Agent value of every request (none sent when empty)
//   FontShopName      the shop's name: the dialog's caption and the visit
//                     button's tooltip
//
// Every answer is outside input: bodies are read whole up to kMaxAnswerBytes
// (a longer one is a failure, never a part), credentials are asked and sent
// only over https, and one redirection is followed only to an absolute
// address of the same scheme, host and port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Window;
struct WebRequest;
struct WebAnswer;
}  // namespace ui

namespace fontshop {

inline constexpr const char* kSettingsSection = "Options";
inline constexpr const char* kServerKey = "FontShopServer";
inline constexpr const char* kHomePageKey = "FontShopHomePage";
inline constexpr const char* kAgentKey = "FontShopAgent";
inline constexpr const char* kNameKey = "FontShopName";

struct ShopSettings {
  std::string server;
  std::string homePage;
  std::string agent;
  std::string name;
};
// The settings as stored now (blanks around each value removed).
ShopSettings ReadShopSettings();

// The largest body a request takes; a longer answer fails.
inline constexpr size_t kMaxAnswerBytes = size_t(1) << 20;
// Font ids are decimal digits, at most this many (so they fit a list item's
// data).
inline constexpr size_t kMaxFontIdDigits = 18;

// An http or https address taken apart: scheme and host in lower case, the
// port given or the scheme's own. False for any other address, one with
// user information ("user@") or a blank or control character, or a bad port.
struct AddressParts {
  std::string scheme;
  std::string host;
  int port = 0;
  std::string rest;  // path, query and fragment, "" or starting with '/', '?' or '#'
};
bool SplitWebAddress(std::string_view address, AddressParts* parts);

// A query value for an address: letters, digits and "-_.~" stay, a blank
// becomes "+", every other byte "%XX".
std::string EncodeQueryValue(std::string_view value);
// True for 1 to kMaxFontIdDigits decimal digits and nothing else.
bool IsFontId(std::string_view id);

// The requests, on the server address (a trailing "/" of it is dropped).
std::string SearchAddress(std::string_view server, std::string_view familyName);
std::string SampleAddress(std::string_view server, std::string_view fontId,
                          std::string_view sampleText, int32_t width, int32_t height);
std::string FontPageAddress(std::string_view server, std::string_view fontId);

// One font of a search answer; kind is "TT" or "PS".
struct ShopFont {
  std::string id;
  std::string name;
  std::string kind;
  bool operator==(const ShopFont&) const = default;
};
// The search answer: comma-separated fields, the first the number of fonts
// (decimal, blanks around it allowed), then id, name and kind per font. A
// kind "TrueType" in any case is "TT", anything else "PS". Reading stops at
// the first missing field or after the announced count; a font whose id is
// not a font id (IsFontId) is left out. A first field that is no number, or
// a negative one, gives nothing. Blanks and line ends around fields go.
std::vector<ShopFont> ParseSearchAnswer(std::string_view body);

// What to do after an answer, from its header text (the status line, then
// "Name: value" lines): follow a 301, 302 or 303 to the address of the
// "Location: " line (the name in any case, as HTTP/2 servers send every name
// in lower case; the value to its line end)
// when it is absolute with the same scheme, host and port as `from`; fail any
// other redirection; take any other status as the answer.
struct RedirectDecision {
  enum class Kind { kNoRedirect, kFollow, kFail };
  Kind kind = Kind::kNoRedirect;
  std::string address;  // for kFollow
};
RedirectDecision DecideRedirect(std::string_view from, std::string_view headerText);
// The header text of an answer as DecideRedirect reads it.
std::string AnswerHeaderText(const ui::WebAnswer& answer);

// Results of a request besides the body.
namespace gateway_result {
constexpr int kOk = 0;
constexpr int kRefused = 1;          // not an http(s) address, or credentials not given
constexpr int kRedirectFailed = 2;   // a redirection that may not be followed or did not end in 200
constexpr int kConnectionFailed = 3; // the platform's error; its text was shown
constexpr int kTooLong = 4;          // a body above kMaxAnswerBytes; said in a message
}  // namespace gateway_result

// Gets an address with "Accept: <accept>" and the agent of the settings.
// Returns the body, zero-terminated, in a new buffer that is the caller's,
// or null (a failure, or an empty body); *length gets the body's size (0
// first; a failure leaves 0). Connection failures and too long an answer
// show a message box over `owner`; the other failures show nothing.
// *result (when given) gets a gateway_result code.
std::unique_ptr<char[]> GatewayHttpGet(const std::string& address, size_t* length,
                                       ui::Window* owner = nullptr, int* result = nullptr,
                                       const char* accept = "text/*");

// Asks the user for the credentials a server wants (the sign-in dialog);
// false when the user cancels.
bool AskShopCredentials(ui::Window* owner, const std::string& host, std::string* user,
                        std::string* password);

namespace testing {
// While set, requests go to this function instead of ui::HttpGet.
using Transport = std::function<int(const ui::WebRequest&, ui::WebAnswer*)>;
void SetTransport(Transport transport);
// While set, the sign-in dialog is not shown: this answers for it.
using CredentialsAsker =
    std::function<bool(const std::string& host, std::string* user, std::string* password)>;
void SetCredentialsAsker(CredentialsAsker asker);
}  // namespace testing

}  // namespace fontshop
