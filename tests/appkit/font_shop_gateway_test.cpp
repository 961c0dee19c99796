// The font shop's gateway: the search answer, the addresses with their
// encoding and the redirect decision as plain functions; then requests
// against a server of the test's own on the loopback (bodies read whole up
// to the limit, redirects, credentials refused over http, the headers sent)
// and, through an injected transport, the https sign-in.
#include "appkit/font_shop_gateway.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "font_shop_fixtures.h"
#include "platform/message_box.h"
#include "platform/web_client.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/loopback_server.h"

namespace {

namespace gr = fontshop::gateway_result;
using fontshop::ShopFont;
using loopback::LoopbackServer;
using Kind = fontshop::RedirectDecision::Kind;

// Checks the gateway in two layers. The plain functions run over tables of inputs, with no window
// or server. GatewayHttpGet then runs through the fixture's Get, which turns its buffer into text,
// while hooks record each message box and each sign-in question. Plain http goes to a loopback
// server that counts requests; https and connection failures use an injected transport. A request
// is judged by its body and result code together with how often something was sent and what the
// user was told.
TEST(FontShopGatewayParse, SearchAnswers) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<ShopFont> fonts;
  };
  // After the count, each font takes three fields: id, name, kind. Where five fonts are announced
  // but only "1,One,TrueType,2,Two" follows, the second lacks its kind, so just the first is
  // returned. Refused ids drop their row without shifting the fields of the rows after it.
  const Case cases[] = {
      {"two fonts",
       "2,101,Alpha Sans,TrueType,102,Beta,OpenType",
       {{"101", "Alpha Sans", "TT"}, {"102", "Beta", "PS"}}},
      {"the kind in any case, blanks and a line end around fields",
       " 1 , 7 ,Gamma,truetype\r\n",
       {{"7", "Gamma", "TT"}}},
      {"no fonts", "0", {}},
      {"a first field that is no number", "abc,101,Alpha,TrueType", {}},
      {"a negative count", "-1,101,Alpha,TrueType", {}},
      {"an empty answer", "", {}},
      {"a row whose id is not all digits is left out",
       "3,12;x,Bad,TrueType,13,Good,OpenType,-4,Minus,TrueType",
       {{"13", "Good", "PS"}}},
      {"an id too long for the list's data is left out",
       "2,1234567890123456789,Long,TrueType,5,Short,PS",
       {{"5", "Short", "PS"}}},
      {"fewer fields than announced: as far as they go",
       "5,1,One,TrueType,2,Two",
       {{"1", "One", "TT"}}},
      {"more fonts than announced: the count wins", "1,1,One,TrueType,2,Two,TrueType",
       {{"1", "One", "TT"}}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share the same checks.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fontshop::ParseSearchAnswer(c.body), c.fonts);
  }
}

TEST(FontShopGatewayParse, AddressesEncodeEveryQueryValue) {
  EXPECT_EQ(fontshop::EncodeQueryValue("A&B #1%"), "A%26B+%231%25");
  // Letters and "-_.~" stay as they are. A real plus must become %2B, because a bare one would be
  // read as a blank. The last character is two UTF-8 bytes, C3 and A9, each encoded on its own.
  EXPECT_EQ(fontshop::EncodeQueryValue("a-b_c.d~e/f?g=h+\xC3\xA9"), "a-b_c.d~e%2Ff%3Fg%3Dh%2B%C3%A9");
  // A server setting that ends in a slash must not give a double slash; the next check has none,
  // and one is added.
  EXPECT_EQ(fontshop::SearchAddress("https://shop.example/", "Times New"),
            "https://shop.example/fontnav/findfonts?contains=Times+New&source=Serivox+4.0");
  EXPECT_EQ(fontshop::SampleAddress("http://h:81", "101", "Hi & bye", 1000, 96),
            "http://h:81/fontnav/fontsample?handle=101&cell=48&text=Hi+%26+bye&width=1000&height=96");
  EXPECT_EQ(fontshop::FontPageAddress("http://h", "101"), "http://h/Testdrive?id=101");
  // Up to 18 digits are accepted. Any such number fits a signed 64-bit value, whose largest has 19
  // digits, so the id can also serve as a list row's data.
  for (const char* id : {"0", "123456789012345678"})
    EXPECT_TRUE(fontshop::IsFontId(id)) << id;
  // Number parsers often accept forms such as " 1", "+1" or "1e3", so the id has to be checked
  // digit by digit.
  for (const char* id : {"", "12;x", " 1", "+1", "1234567890123456789", "1e3"})
    EXPECT_FALSE(fontshop::IsFontId(id)) << id;
}

TEST(FontShopGatewayParse, WebAddresses) {
  struct Case {
    const char* address;
    bool ok;
    const char* scheme;
    const char* host;
    int port;
  };
  // Scheme and host come back in lower case, the port defaults to 80 for http, and an IPv6 host
  // keeps its brackets. Ports must lie within 1 to 65535, so 0 and 99999 fail. A line break must
  // be refused because, copied into a request, it could begin a header of its own.
  const Case cases[] = {
      {"http://Shop.Example/a?b", true, "http", "shop.example", 80},
      {"HTTPS://shop.example:8443", true, "https", "shop.example", 8443},
      {"http://[::1]:81/", true, "http", "[::1]", 81},
      {"ftp://shop.example/", false, "", "", 0},
      {"/relative/path", false, "", "", 0},
      {"http://user:pw@shop.example/", false, "", "", 0},
      {"http://shop.example:0/", false, "", "", 0},
      {"http://shop.example:99999/", false, "", "", 0},
      {"http://shop.example/a b", false, "", "", 0},
      {"http://shop.example/a\r\nX: 1", false, "", "", 0},
      {"http:///nohost", false, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    fontshop::AddressParts parts;
    ASSERT_EQ(fontshop::SplitWebAddress(c.address, &parts), c.ok);
    // For a refused address only the return value counts; the parts are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
  }
}

TEST(FontShopGatewayParse, RedirectDecisions) {
  // Has no port written, so it counts as port 80; a redirect to "SHOP.example:80" therefore names
  // the same place.
  const std::string from = "http://shop.example/fontnav/findfonts?contains=ab";
  struct Case {
    const char* what;
    std::string headers;
    Kind kind;
    std::string address;
  };
  // Scheme, host and port must all match for a redirect to be followed, the host without regard to
  // case, and the address is handed on as written. A redirect with a missing or unsuitable
  // Location is a failure, not an answer. "X-Location" must not pass for Location, so the header
  // name has to match from the start of its line.
  const Case cases[] = {
      {"an answer", "HTTP/1.1 200 OK\r\nLocation: http://elsewhere/\r\n", Kind::kNoRedirect, ""},
      {"a not-modified is no redirection", "HTTP/1.1 304 Not Modified\r\n", Kind::kNoRedirect, ""},
      {"the same host", "HTTP/1.1 302 Found\r\nX: 1\r\nLocation: http://SHOP.example:80/b?c=d\r\nY: 2\r\n",
       Kind::kFollow, "http://SHOP.example:80/b?c=d"},
      {"301 and the value up to its line end", "HTTP/1.0 301 Moved\nLocation: http://shop.example/x\n",
       Kind::kFollow, "http://shop.example/x"},
      {"303", "HTTP/1.1 303 See Other\r\nLocation: http://shop.example/y\r\n", Kind::kFollow,
       "http://shop.example/y"},
      {"a relative address", "HTTP/1.1 302 Found\r\nLocation: /b\r\n", Kind::kFail, ""},
      {"another host", "HTTP/1.1 302 Found\r\nLocation: http://other.example/b\r\n", Kind::kFail, ""},
      {"another scheme", "HTTP/1.1 302 Found\r\nLocation: https://shop.example/b\r\n", Kind::kFail, ""},
      {"another port", "HTTP/1.1 302 Found\r\nLocation: http://shop.example:8080/b\r\n", Kind::kFail,
       ""},
      {"no Location line", "HTTP/1.1 302 Found\r\nX-Location: http://shop.example/b\r\n", Kind::kFail,
       ""},
      {"the name in lower case, as HTTP/2 sends it",
       "HTTP/1.1 302 Found\r\nlocation: http://shop.example/b\r\n", Kind::kFollow,
       "http://shop.example/b"},
      {"a user in the address", "HTTP/1.1 302 Found\r\nLocation: http://a@shop.example/b\r\n",
       Kind::kFail, ""},
      {"no status line", "", Kind::kNoRedirect, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fontshop::RedirectDecision d = fontshop::DecideRedirect(from, c.headers);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.address, c.address);
  }
}

// Fixture for whole requests. The sign-in hook and transport are global to the gateway, so they
// are set per test and taken away afterwards.
class FontShopGatewayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::EnsurePlatform();
    ui::testing::SetMessageBoxAnswerer([this](const std::string& text, const std::string&, uint32_t) {
      messages_.push_back(text);
      return 1;
    });
    fontshop::testing::SetCredentialsAsker([this](const std::string& host, std::string* user,
                                                  std::string* password) {
      // Recorded before the decision, so a cancelled question counts as asked too.
      asked_.push_back(host);
      // False plays the user cancelling; name and password are then left untouched.
      if (!giveCredentials_) return false;
      *user = "user";
      *password = "pass";
      return true;
    });
  }
  void TearDown() override {
    // This hook captures the fixture and must not outlive it.
    fontshop::testing::SetCredentialsAsker(nullptr);
    fontshop::testing::SetTransport(nullptr);
    ui::testing::ResetPlatform();
  }

  // Gets the address; the body as text, "<null>" for none.
  std::string Get(const std::string& address, int* result, size_t* length = nullptr) {
    // A start value no test expects: a failed call has to set the length to 0 itself to pass.
    size_t got = 99;
    std::unique_ptr<char[]> body = fontshop::GatewayHttpGet(address, &got, nullptr, result);
    // Handed on before the null check, so the caller can check the length of a failed request as
    // well.
    if (length) *length = got;
    if (!body) return "<null>";
    // The buffer holds one byte more than the reported length, a closing zero, so the body can
    // also be read as a C string.
    EXPECT_EQ(body[got], 0);
    return std::string(body.get(), got);
  }

  std::vector<std::string> messages_;
  std::vector<std::string> asked_;
  bool giveCredentials_ = true;
};

TEST_F(FontShopGatewayTest, BodiesAreReadWholeUpToTheLimit) {
  struct Case {
    size_t size;
    int result;
  };
  // The limit itself is still allowed; one byte more fails with no body at all, not with a
  // shortened one.
  const Case cases[] = {
      {100 * 1024, gr::kOk},
      {fontshop::kMaxAnswerBytes, gr::kOk},
      {fontshop::kMaxAnswerBytes + 1, gr::kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    messages_.clear();
    std::string body(c.size, 'x');
    // Different first and last bytes reveal a shifted or damaged end, which a run of equal
    // characters would hide.
    body[0] = '1';
    body[c.size - 1] = 'z';
    LoopbackServer server([&body](const std::string&) { return shop_fixtures::Reply(200, body); });
    // Starts at a value that no case expects, so the call must set the result.
    int result = -1;
    size_t length = 0;
    const std::string got = Get(server.Url("/fontnav/findfonts?contains=ab"), &result, &length);
    EXPECT_EQ(result, c.result);
    if (c.result == gr::kOk) {
      EXPECT_EQ(length, c.size);
      // Compared as a bool because EXPECT_EQ would print both bodies, up to the full limit, on a
      // failure.
      EXPECT_TRUE(got == body);
      EXPECT_TRUE(messages_.empty());
    } else {
      EXPECT_EQ(got, "<null>");
      EXPECT_EQ(length, 0u);
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_NE(messages_[0].find("1 MiB"), std::string::npos) << messages_[0];
    }
  }
}

TEST_F(FontShopGatewayTest, SendsTheAcceptAndAgentHeaders) {
  // Only the agent is set; the address comes from the test, not from the server setting.
  shop_fixtures::ShopSettingsScope settings("", "", "", "Serivox checker");
  LoopbackServer server([](const std::string&) { return shop_fixtures::Reply(200, "0"); });
  int result = -1;
  EXPECT_EQ(Get(server.Url("/a"), &result), "0");
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string request = server.requests()[0];
  EXPECT_EQ(shop_fixtures::RequestHeader(request, "Accept"), "text/*") << request;
  EXPECT_EQ(shop_fixtures::RequestHeader(request, "User-Agent"), "Serivox checker") << request;
  // Credentials are not offered unasked.
  EXPECT_EQ(request.find("Authorization"), std::string::npos);
}

TEST_F(FontShopGatewayTest, OneSameHostRedirectIsFollowed) {
  struct Case {
    const char* what;
    // The first answer's Location, "<second>" standing for the server's own
    // address of the second path.
    std::string location;
    int secondStatus;
    std::string want;
    int result;
    size_t requests;
  };
  // One request means the redirect was not followed, two that it was. The 404 carries a
  // well-formed font list, yet the result is no body: what comes with a failed answer must not be
  // taken for fonts.
  const Case cases[] = {
      {"to the same host", "<second>", 200, "2,1,A,TrueType,2,B,PS", gr::kOk, 2},
      {"a relative address", "/second", 200, "<null>", gr::kRedirectFailed, 1},
      {"another host (the same server by another name)", "<other>", 200, "<null>",
       gr::kRedirectFailed, 1},
      {"a second redirection", "<second>", 302, "<null>", gr::kRedirectFailed, 2},
      {"a failure after it", "<second>", 404, "<null>", gr::kRedirectFailed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the server because its handler refers to them, and filled after it because
    // they need its port. No request comes before Get, so the handler finds them set.
    std::string second, other;
    LoopbackServer server([&](const std::string& request) {
      if (shop_fixtures::RequestTarget(request) == "/second") {
        // The second path redirects to itself here, which would loop without end if more than one
        // redirect were followed.
        if (c.secondStatus == 302)
          return shop_fixtures::Reply(302, "", "Location: " + second + "\r\n");
        return shop_fixtures::Reply(c.secondStatus, "2,1,A,TrueType,2,B,PS");
      }
      std::string location = c.location == "<second>"  ? second
                             : c.location == "<other>" ? other
                                                       : c.location;
      return shop_fixtures::Reply(302, "moved", "Location: " + location + "\r\n");
    });
    second = server.Url("/second");
    // Same port under another name: hosts are compared as written, not by where they lead.
    other = "http://localhost:" + std::to_string(server.port()) + "/second";
    int result = -1;
    EXPECT_EQ(Get(server.Url("/first"), &result), c.want);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(server.requests().size(), c.requests);
    // A failed redirect is reported through the result alone, without a message box.
    EXPECT_TRUE(messages_.empty());
  }
}

TEST_F(FontShopGatewayTest, CredentialsAreNeverAskedOverHttp) {
  LoopbackServer server([](const std::string&) {
    // A Basic challenge, which over https would lead to the sign-in question. Basic only encodes
    // name and password, so over http anyone on the way could read them.
    return shop_fixtures::Reply(401, "no", "WWW-Authenticate: Basic realm=\"x\"\r\n");
  });
  int result = -1;
  EXPECT_EQ(Get(server.Url("/a"), &result), "<null>");
  EXPECT_EQ(result, gr::kRefused);
  EXPECT_TRUE(asked_.empty());
  // A single request shows that the refusal was not tried again.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].find("Authorization"), std::string::npos);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FontShopGatewayTest, OverHttpsTheSignInIsAskedAndSentOnce) {
  struct Case {
    const char* what;
    bool give;
    int secondStatus;
    std::string want;
    int result;
    size_t requests;
  };
  // Cancelling ends after the first request. A second 401 ends it too, without another question.
  const Case cases[] = {
      {"given and accepted", true, 200, "0", gr::kOk, 2},
      {"cancelled", false, 200, "<null>", gr::kRefused, 1},
      {"refused again", true, 401, "<null>", gr::kRefused, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked_.clear();
    giveCredentials_ = c.give;
    std::vector<ui::WebRequest> sent;
    // Set anew for each case, since it refers to that case's own list of requests.
    fontshop::testing::SetTransport([&](const ui::WebRequest& request, ui::WebAnswer* answer) {
      sent.push_back(request);
      *answer = ui::WebAnswer();
      // The request is already in the list at this point, so size 1 means the first one: it gets
      // 401, and a later one gets the case's status.
      answer->status = sent.size() == 1 ? 401 : c.secondStatus;
      // The body is there even with a 401, so "<null>" shows that a refused answer's body is
      // dropped.
      answer->body = {'0'};
      return ui::web_result::kOk;
    });
    int result = -1;
    EXPECT_EQ(Get("https://shop.example/fontnav/findfonts?contains=ab", &result), c.want);
    EXPECT_EQ(result, c.result);
    // Exactly one question per case, naming the bare host without scheme or path.
    EXPECT_EQ(asked_, std::vector<std::string>{"shop.example"});
    ASSERT_EQ(sent.size(), c.requests);
    auto authorization = [](const ui::WebRequest& r) -> std::string {
      for (const auto& [name, value] : r.headers)
        if (name == "Authorization") return value;
      return "<none>";
    };
    // The first request goes out without credentials; they are added only after the server has
    // asked.
    EXPECT_EQ(authorization(sent[0]), "<none>");
    if (sent.size() > 1) EXPECT_EQ(authorization(sent[1]), "Basic dXNlcjpwYXNz");  // user:pass
  }
}

TEST_F(FontShopGatewayTest, ConnectionFailuresShowThePlatformsText) {
  fontshop::testing::SetTransport([](const ui::WebRequest&, ui::WebAnswer* answer) {
    *answer = ui::WebAnswer();
    answer->error = "Connection refused";
    return ui::web_result::kConnectionFailed;
  });
  int result = -1;
  EXPECT_EQ(Get("http://shop.example/a", &result), "<null>");
  EXPECT_EQ(result, gr::kConnectionFailed);
  // The platform's error text reaches the user unchanged, in one message box.
  EXPECT_EQ(messages_, std::vector<std::string>{"Connection refused"});

  // Not a web address: nothing is sent and nothing said.
  messages_.clear();
  // The failing transport is still in place: had the address been sent, the result would be
  // kConnectionFailed and its text would be in messages_.
  EXPECT_EQ(Get("file:///etc/passwd", &result), "<null>");
  EXPECT_EQ(result, gr::kRefused);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
