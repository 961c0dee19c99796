/*
 * Talks to the font shop over HTTP: it builds the addresses, fetches answers within limits and
 * parses the search list. GatewayHttpGet checks the address with SplitWebAddress, sends through
 * ShopSend, meets a 401 with credentials from AskShopCredentials, lets DecideRedirect judge the
 * answer and returns a copy of the body. The settings are read afresh for each fetch. Hooks set
 * through the testing namespace take the place of the network call and the sign-in dialog.
 */
#include "appkit/font_shop_gateway.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/web_client.h"
#include "platform/window.h"
#include "settings/settings_store.h"

namespace fontshop {

namespace {

// A static inside a function is built on first use, so the hook can be set whatever order other
// files' statics start in.
testing::Transport& ShopTransportHook() {
  static testing::Transport hook;
  return hook;
}

testing::CredentialsAsker& ShopCredentialsHook() {
  static testing::CredentialsAsker hook;
  return hook;
}

std::string_view ShopTrim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = s.find_first_not_of(kBlanks);
  // Text made only of blanks ends here; otherwise substr would be called with npos and throw.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Changes ASCII letters only and ignores the locale, so bytes above 127 pass unchanged.
char ShopLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool ShopEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ShopLower(a[i]) != ShopLower(b[i])) return false;
  return true;
}

bool ShopAllDigits(std::string_view s) {
  // The empty test is needed because all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view ShopServerBase(std::string_view server) {
  server = ShopTrim(server);
  while (!server.empty() && server.back() == '/')
    server.remove_suffix(1);
  return server;
}

std::string ShopBase64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to uint8_t keep bytes above 127 from being sign-extended over their neighbours.
    // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46 and gives "TWFu".
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                       uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6)
      out += kDigits[(v >> shift) & 63];
  }
  // One byte left over gives two digits and "==", two bytes give three digits and "=". "M" becomes
  // "TQ==".
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += (i + 1 < bytes.size()) ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Overwrites a secret before it is let go.
void ShopWipe(std::string& secret) {
  // Writes through a volatile pointer may not be dropped as useless, which plain writes just
  // before clear could be. Only this string's buffer is covered, so each copy of a secret needs
  // its own call.
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i)
    p[i] = 0;
  secret.clear();
}

int ShopSend(const ui::WebRequest& request, ui::WebAnswer* answer) {
  // An empty hook tests false and the request goes to the real client. All sends of GatewayHttpGet
  // pass through here.
  if (const testing::Transport& hook = ShopTransportHook()) return hook(request, answer);
  return ui::HttpGet(request, answer);
}

// The sign-in dialog's controls.
constexpr int kShopUserField = 100;
constexpr int kShopPasswordField = 101;
constexpr int kShopSignInText = 102;

class ShopSignInDialog : public ui::Dialog {
 public:
  // Template has to be static: it runs for the base class's initializer, before this object's own
  // members exist.
  ShopSignInDialog(ui::Window* owner, std::string prompt)
      : ui::Dialog(Template(), owner), prompt_(std::move(prompt)) {}

  bool OnInitDialog() override {
    SetDlgItemText(kShopSignInText, prompt_);
    return ui::Dialog::OnInitDialog();
  }
  void OnOK() override {
    // The texts are taken before EndDialog, while the fields still exist. After Cancel both
    // strings are still empty.
    user = GetDlgItemText(kShopUserField);
    password = GetDlgItemText(kShopPasswordField);
    // The field lets its copy go too.
    SetDlgItemText(kShopPasswordField, std::string());
    EndDialog(ui::dlgid::kOk);
  }

  std::string user;
  std::string password;

 private:
  static ui::DialogTemplate Template() {
    namespace dlgitem = ui::dlgitem;
    ui::DialogTemplate t;
    t.caption = "Sign In";
    t.style |= ui::ds::kSetFont | ui::ds::kCenter;
    t.units = {0, 0, 200, 86};
    t.items = {
        dlgitem::Label("", kShopSignInText, {7, 7, 186, 16}),
        dlgitem::Label("&User name:", -1, {7, 29, 50, 8}),
        dlgitem::EditBox(kShopUserField, {60, 27, 133, 12}, ui::es::kAutoHScroll),
        dlgitem::Label("&Password:", -1, {7, 46, 50, 8}),
        dlgitem::EditBox(kShopPasswordField, {60, 44, 133, 12},
                         ui::es::kPassword | ui::es::kAutoHScroll),
        dlgitem::DefPushButton("OK", ui::dlgid::kOk, {88, 65, 50, 14}),
        dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {143, 65, 50, 14}),
    };
    return t;
  }

  std::string prompt_;
};

// Other codes, such as 307, do not count, and DecideRedirect does not follow them.
bool ShopStatusIsRedirect(int status) {
  return status == 301 || status == 302 || status == 303;
}

}  // namespace

ShopSettings ReadShopSettings() {
  const SettingsStore& profile = AppProfile();
  auto read = [&profile](const char* key) {
    return std::string(ShopTrim(profile.GetString(kSettingsSection, key, "")));
  };
  // The order must match the fields of ShopSettings. A missing key and a value of blanks both read
  // as empty.
  return {read(kServerKey), read(kHomePageKey), read(kAgentKey), read(kNameKey)};
}

bool SplitWebAddress(std::string_view address, AddressParts* parts) {
  // Refusing blanks and control characters also keeps line breaks out of the address that is sent.
  for (const char c : address)
    if (uint8_t(c) <= 0x20 || c == 0x7F) return false;
  const size_t colon = address.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  for (const char c : address.substr(0, colon))
    scheme += ShopLower(c);
  int port = 0;
  if (scheme == "http")
    port = 80;
  else if (scheme == "https")
    port = 443;
  else
    return false;
  const std::string_view afterScheme = address.substr(colon + 3);
  const size_t end = afterScheme.find_first_of("/?#");
  const std::string_view authority = afterScheme.substr(0, end);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  std::string_view portText;
  // A bracketed IPv6 host has colons of its own, so the port is looked for only after the bracket:
  // "[::1]:8080" gives host "[::1]" and port 8080. A bracket closing at position 1 means "[]",
  // which is refused.
  if (authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      portText = after.substr(1);
      if (portText.empty()) return false;
    }
  } else if (const size_t c = authority.rfind(':'); c != std::string_view::npos) {
    host = authority.substr(0, c);
    portText = authority.substr(c + 1);
    // Refuses "h:" for its empty port and "a:1:2", where the last colon leaves "a:1" as the host.
    if (portText.empty() || host.find(':') != std::string_view::npos) return false;
  }
  if (host.empty()) return false;
  if (!portText.empty()) {
    // At most five digits always fit in an int; the range test then refuses 0 and 65536 to 99999.
    if (!ShopAllDigits(portText) || portText.size() > 5) return false;
    int value = 0;
    std::from_chars(portText.data(), portText.data() + portText.size(), value);
    if (value < 1 || value > 65535) return false;
    port = value;
  }
  // The caller's parts are written only after every check has passed. The host is put in lower
  // case for comparing, while rest keeps its case because paths may depend on it.
  if (parts) {
    parts->scheme = scheme;
    parts->host.clear();
    for (const char c : host)
      parts->host += ShopLower(c);
    parts->port = port;
    // Without a "/", "?" or "#" end is npos, and substr would throw.
    parts->rest = end == std::string_view::npos ? std::string() : std::string(afterScheme.substr(end));
  }
  return true;
}

std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Works byte by byte, so a UTF-8 "é" (C3 A9) becomes "%C3%A9". A blank becomes "+", and a real
  // "+" therefore has to become "%2B".
  for (const char c : value) {
    const auto u = uint8_t(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

bool IsFontId(std::string_view id) {
  return ShopAllDigits(id) && id.size() <= kMaxFontIdDigits;
}

std::string SearchAddress(std::string_view server, std::string_view familyName) {
  return std::string(ShopServerBase(server)) + "/fontnav/findfonts?contains=" +
         EncodeQueryValue(familyName) + "&source=Serivox+4.0";
}

std::string SampleAddress(std::string_view server, std::string_view fontId,
                          std::string_view sampleText, int32_t width, int32_t height) {
  return std::string(ShopServerBase(server)) + "/fontnav/fontsample?handle=" +
         EncodeQueryValue(fontId) + "&cell=48&text=" + EncodeQueryValue(sampleText) +
         "&width=" + std::to_string(width) + "&height=" + std::to_string(height);
}

std::string FontPageAddress(std::string_view server, std::string_view fontId) {
  return std::string(ShopServerBase(server)) + "/Testdrive?id=" + EncodeQueryValue(fontId);
}

// The answer is one run of comma-separated fields: a count, then id, name and kind for each font.
// "2,17,Foo,TrueType,x,Bar,Other" yields only font 17, "Foo", as "TT", since "x" is no id.
std::vector<ShopFont> ParseSearchAnswer(std::string_view body) {
  std::vector<ShopFont> fonts;
  size_t at = 0;
  bool more = true;
  // The next field; false when there is none.
  auto next = [&](std::string_view* field) {
    // Once the last field is taken, more is false and further calls fail. A body ending in a comma
    // still yields one empty field after it.
    if (!more) return false;
    const size_t comma = body.find(',', at);
    *field = ShopTrim(body.substr(at, comma == std::string_view::npos ? body.npos : comma - at));
    if (comma == std::string_view::npos)
      more = false;
    else
      at = comma + 1;
    return true;
  };
  std::string_view countText;
  if (!next(&countText) || !ShopAllDigits(countText) || countText.size() > 9) return fonts;
  int64_t count = 0;
  std::from_chars(countText.data(), countText.data() + countText.size(), count);
  // The count is only an upper limit: the loop stops when a record is incomplete, so too large a
  // count does no more work than the body has fields.
  for (int64_t i = 0; i < count; ++i) {
    std::string_view id, name, kind;
    if (!next(&id) || !next(&name) || !next(&kind)) break;
    // All three fields are already taken here, so skipping a bad id leaves the next record lined
    // up.
    if (!IsFontId(id)) continue;
    fonts.push_back({std::string(id), std::string(name),
                     ShopEqualNoCase(kind, "TrueType") ? "TT" : "PS"});
  }
  return fonts;
}

RedirectDecision DecideRedirect(std::string_view from, std::string_view headerText) {
  RedirectDecision decision;
  // The status line: "HTTP/x.y nnn reason".
  const std::string_view statusLine = headerText.substr(0, headerText.find_first_of("\r\n"));
  const size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) return decision;
  // "HTTP/1.1 302 Found" leaves "302 Found" here, and the cut at the next blank leaves "302".
  std::string_view code = statusLine.substr(blank + 1);
  code = code.substr(0, code.find(' '));
  if (code.size() != 3 || !ShopAllDigits(code)) return decision;
  const int status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
  if (!ShopStatusIsRedirect(status)) return decision;

  // The returns above give the default decision, for an answer that is no redirect. From here on
  // every return means failure unless the target passes all the checks below.
  decision.kind = RedirectDecision::Kind::kFail;
  // "Location: " at the start of a header line, its name in any case.
  constexpr std::string_view kLocation = "Location: ";
  size_t lineStart = statusLine.size();
  std::string_view value;
  bool found = false;
  while (lineStart < headerText.size()) {
    // Skips any run of line-break characters, so "\r\n", a lone "\n" and empty lines are treated
    // alike.
    while (lineStart < headerText.size() &&
           (headerText[lineStart] == '\r' || headerText[lineStart] == '\n'))
      ++lineStart;
    // The min turns npos into the end of the text when the last line has no break.
    const size_t lineEnd = std::min(headerText.find_first_of("\r\n", lineStart), headerText.size());
    const std::string_view line = headerText.substr(lineStart, lineEnd - lineStart);
    if (line.size() >= kLocation.size() &&
        ShopEqualNoCase(line.substr(0, kLocation.size()), kLocation)) {
      value = line.substr(kLocation.size());
      found = true;
      break;
    }
    lineStart = lineEnd;
  }
  if (!found) return decision;
  AddressParts origin, target;
  // A relative Location fails here because SplitWebAddress needs a scheme.
  if (!SplitWebAddress(from, &origin) || !SplitWebAddress(value, &target)) return decision;
  if (origin.scheme != target.scheme || origin.host != target.host || origin.port != target.port)
    return decision;
  decision.kind = RedirectDecision::Kind::kFollow;
  decision.address = std::string(value);
  return decision;
}

// Puts the answer back into header text, the form DecideRedirect reads. The version is fixed, as
// only the status code and the Location line matter there.
std::string AnswerHeaderText(const ui::WebAnswer& answer) {
  std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
  for (const auto& [name, value] : answer.headers)
    text += name + ": " + value + "\r\n";
  return text;
}

bool AskShopCredentials(ui::Window* owner, const std::string& host, std::string* user,
                        std::string* password) {
  if (const testing::CredentialsAsker& hook = ShopCredentialsHook())
    return hook(host, user, password);
  ShopSignInDialog dialog(owner, "The server " + host + " asks for a user name and a password.");
  if (dialog.DoModal() != ui::dlgid::kOk) {
    ShopWipe(dialog.password);
    return false;
  }
  *user = dialog.user;
  *password = dialog.password;
  // The caller now has its own copy of the password and must wipe it.
  ShopWipe(dialog.password);
  return true;
}

std::unique_ptr<char[]> GatewayHttpGet(const std::string& address, size_t* length,
                                       ui::Window* owner, int* result, const char* accept) {
  int ignored = 0;
  // Lets the code below store a result without testing whether the caller wants one.
  int& code = result ? *result : ignored;
  code = gateway_result::kOk;
  // Set before anything can fail, so each early return leaves a length of 0.
  if (length) *length = 0;
  AddressParts parts;
  if (!SplitWebAddress(address, &parts)) {
    code = gateway_result::kRefused;
    return nullptr;
  }
  const ShopSettings settings = ReadShopSettings();
  ui::WebRequest request;
  request.address = address;
  request.headers.push_back({"Accept", accept ? accept : "text/*"});
  if (!settings.agent.empty()) request.headers.push_back({"User-Agent", settings.agent});
  // One byte more than may come, to tell a body of exactly the limit from a
  // longer one.
  request.maxBodyBytes = kMaxAnswerBytes + 1;

  ui::WebAnswer answer;
  // Every send fills the same answer, so the code below always looks at the latest one. A
  // connection failure is shown to the user here, while a bad address only sets the code.
  auto send = [&](const ui::WebRequest& r) {
    const int sent = ShopSend(r, &answer);
    if (sent == ui::web_result::kOk) return true;
    code = sent == ui::web_result::kBadAddress ? gateway_result::kRefused
                                               : gateway_result::kConnectionFailed;
    if (code == gateway_result::kConnectionFailed)
      ui::MessageBox(owner, answer.error.empty() ? "The font shop could not be reached." : answer.error,
                     std::string(), ui::mb::kOk | ui::mb::kIconError);
    return false;
  };
  if (!send(request)) return nullptr;

  if (answer.status == 401) {
    // Credentials travel only where nobody on the way can read them.
    std::string user, password;
    // For plain http the first test already decides, and the user is not asked.
    if (parts.scheme != "https" || !AskShopCredentials(owner, parts.host, &user, &password)) {
      ShopWipe(password);
      code = gateway_result::kRefused;
      return nullptr;
    }
    std::string pair = user + ":" + password;
    // Each secret is wiped as soon as the next form holds it: the password after the pair, the
    // pair after the header, the header after the send.
    ShopWipe(password);
    ui::WebRequest again = request;
    again.headers.push_back({"Authorization", "Basic " + ShopBase64(pair)});
    ShopWipe(pair);
    const bool sent = send(again);
    // Comes before sent is tested, so the header is wiped on the failure path too.
    ShopWipe(again.headers.back().second);
    if (!sent) return nullptr;
    // The sign-in is tried once; a second 401 ends the fetch.
    if (answer.status == 401) {
      code = gateway_result::kRefused;
      return nullptr;
    }
  }

  const RedirectDecision redirect = DecideRedirect(address, AnswerHeaderText(answer));
  if (redirect.kind == RedirectDecision::Kind::kFail) {
    code = gateway_result::kRedirectFailed;
    return nullptr;
  }
  if (redirect.kind == RedirectDecision::Kind::kFollow) {
    // Copied from request, not from again, so the credentials are not sent to the new address.
    ui::WebRequest moved = request;
    moved.address = redirect.address;
    if (!send(moved)) return nullptr;
    // Only one redirect is followed: a second one has a status other than 200 and fails here.
    if (answer.status != 200) {
      code = gateway_result::kRedirectFailed;
      return nullptr;
    }
  }

  // maxBodyBytes allows one byte over the limit, so a body of exactly kMaxAnswerBytes passes and a
  // longer one shows itself by that extra byte.
  if (answer.body.size() > kMaxAnswerBytes) {
    code = gateway_result::kTooLong;
    ui::MessageBox(owner, "The font shop's answer is longer than 1 MiB and was not used.",
                   std::string(), ui::mb::kOk | ui::mb::kIconError);
    return nullptr;
  }
  if (length) *length = answer.body.size();
  // An empty body gives null while the result stays kOk, so callers who must tell it from a
  // failure need the code.
  if (answer.body.empty()) return nullptr;
  // The extra byte holds a closing zero for callers that read the buffer as text; the reported
  // length leaves it out.
  auto buffer = std::make_unique<char[]>(answer.body.size() + 1);
  std::memcpy(buffer.get(), answer.body.data(), answer.body.size());
  buffer[answer.body.size()] = 0;
  return buffer;
}

namespace testing {
// Passing an empty transport brings the real client back, since ShopSend tests the hook before
// each use.
void SetTransport(Transport transport) {
  ShopTransportHook() = std::move(transport);
}
void SetCredentialsAsker(CredentialsAsker asker) {
  ShopCredentialsHook() = std::move(asker);
}
}  // namespace testing

}  // namespace fontshop
