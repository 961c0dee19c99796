// The web client against servers of the test's own on the loopback: a
// thread with a listening socket that answers what a case tells it, and
// `openssl s_server` for https with certificates made for the run. Nothing
// leaves the machine.
#include "platform/web_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/web_client_testing.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/control_host.h"
#include "support/loopback_server.h"
#include "support/scratch_folder.h"

namespace {

namespace wr = ui::web_result;
using loopback::LoopbackServer;

std::string Pattern(size_t n) {
  std::string body(n, '\0');
  for (size_t i = 0; i < n; ++i)
    body[i] = char('a' + i % 23);
  return body;
}

std::string BodyText(const ui::WebAnswer& answer) {
  return std::string(answer.body.begin(), answer.body.end());
}

// Sets the proxy variables for the life of the object (an absent value
// unsets one) and puts back what was there.
using EnvironmentValues = std::map<std::string, std::string>;

class ScopedProxyEnvironment {
 public:
  explicit ScopedProxyEnvironment(const EnvironmentValues& values) {
    for (const char* name : kNames) {
      if (const char* old = std::getenv(name)) saved_[name] = old;
      unsetenv(name);
    }
    for (const auto& [name, value] : values)
      setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedProxyEnvironment() {
    for (const char* name : kNames) {
      unsetenv(name);
      if (auto it = saved_.find(name); it != saved_.end()) setenv(name, it->second.c_str(), 1);
    }
  }
  ScopedProxyEnvironment(const ScopedProxyEnvironment&) = delete;
  ScopedProxyEnvironment& operator=(const ScopedProxyEnvironment&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "no_proxy",   "NO_PROXY",   "all_proxy",   "ALL_PROXY"};
  std::map<std::string, std::string> saved_;
};

class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::testing::ResetPlatform();
    ui::EnsurePlatform();
  }
  void TearDown() override {
    ui::testing::ForgetTrustedWebRoots();
    ui::testing::ResetPlatform();
  }
  static ui::WebRequest Request(const std::string& address, size_t cap = 8191) {
    ui::WebRequest request;
    request.address = address;
    request.maxBodyBytes = cap;
    request.timeoutMs = 10000;
    return request;
  }
};

TEST_F(HttpGetTest, TheBodyIsReadUpToTheCapWhateverLengthTheServerStates) {
  const std::string body = Pattern(10000);
  const std::string stated = "Content-Length: 10000\r\n\r\n" + body;
  struct Case {
    const char* name;
    std::string answer;
    size_t cap;
    int status;
    size_t want;
  };
  const Case cases[] = {
      {"exact length, cap below", "HTTP/1.1 200 OK\r\n" + stated, 8191, 200, 8191},
      {"exact length, cap above", "HTTP/1.1 200 OK\r\n" + stated, 20000, 200, 10000},
      {"exact length, cap 0", "HTTP/1.1 200 OK\r\n" + stated, 0, 200, 0},
      {"no length, ended by closing", "HTTP/1.0 200 OK\r\n\r\n" + body, 8191, 200, 8191},
      {"a length far beyond what comes",
       "HTTP/1.1 200 OK\r\nContent-Length: 4000000000\r\n\r\n" + body, 8191, 200, 8191},
      // Error statuses are answers too, with their bodies.
      {"not found", "HTTP/1.1 404 Not Found\r\n" + stated, 8191, 404, 8191},
      {"no credentials",
       "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n" + stated, 20000, 401,
       10000},
      {"server error", "HTTP/1.1 500 Oops\r\n" + stated, 20000, 500, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server([&c](const std::string&) { return c.answer; });
    ui::WebAnswer answer;
    ASSERT_EQ(ui::HttpGet(Request(server.Url("/big"), c.cap), &answer), wr::kOk) << answer.error;
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.size(), c.want);
    EXPECT_EQ(BodyText(answer), body.substr(0, c.want));
    EXPECT_EQ(answer.error, "");
  }
}

TEST_F(HttpGetTest, TheCallersHeadersGoOutAndTheServersComeBack) {
  LoopbackServer server([](const std::string&) {
    return std::string(
        "HTTP/1.1 200 Fine Thanks\r\nContent-Type: text/plain\r\nX-Count: 3\r\nContent-Length: "
        "2\r\n\r\nok");
  });
  ui::WebRequest request =
      Request(server.Url("/search?contains=Times+New&source=Serivox+4.0"));
  request.headers = {{"Accept", "text/*"}, {"User-Agent", "Serivox test"}};
  ui::WebAnswer answer;
  ASSERT_EQ(ui::HttpGet(request, &answer), wr::kOk) << answer.error;
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.reason, "Fine Thanks");
  ASSERT_NE(answer.FindHeader("content-TYPE"), nullptr);
  EXPECT_EQ(*answer.FindHeader("content-TYPE"), "text/plain");
  ASSERT_NE(answer.FindHeader("X-Count"), nullptr);
  EXPECT_EQ(*answer.FindHeader("X-Count"), "3");
  EXPECT_EQ(answer.FindHeader("Location"), nullptr);
  EXPECT_EQ(BodyText(answer), "ok");

  const std::vector<std::string> seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(
      seen[0].rfind("GET /search?contains=Times+New&source=Serivox+4.0 HTTP/1.1\r\n", 0),
      0u)
      << seen[0];
  EXPECT_NE(seen[0].find("\r\nAccept: text/*\r\n"), std::string::npos) << seen[0];
  EXPECT_NE(seen[0].find("\r\nUser-Agent: Serivox test\r\n"), std::string::npos) << seen[0];
  // The body is asked for as it is stored, never compressed behind the cap.
  EXPECT_NE(seen[0].find("\r\nAccept-Encoding: identity\r\n"), std::string::npos) << seen[0];
}

TEST_F(HttpGetTest, ARedirectionComesBackWithoutASecondRequest) {
  for (const int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    std::string location;
    LoopbackServer server([&](const std::string&) {
      return "HTTP/1.1 " + std::to_string(status) + " Elsewhere\r\nLocation: " + location +
             "\r\nContent-Length: 5\r\n\r\nmoved";
    });
    location = server.Url("/other");
    ui::WebAnswer answer;
    ASSERT_EQ(ui::HttpGet(Request(server.Url("/first")), &answer), wr::kOk) << answer.error;
    EXPECT_EQ(answer.status, status);
    ASSERT_NE(answer.FindHeader("Location"), nullptr);
    EXPECT_EQ(*answer.FindHeader("Location"), location);
    EXPECT_EQ(BodyText(answer), "moved");
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST_F(HttpGetTest, ASilentServerTimesOutWhileTimersKeepFiring) {
  LoopbackServer server([](const std::string&) { return std::string(); });
  control_host::RegisterPlainClass("SxWebTimerHost");
  ui::Window window;
  ASSERT_TRUE(
      window.Create("SxWebTimerHost", "timer", ui::ws::kPopup, 0, {0, 0, 10, 10}, nullptr, 0));
  int fired = 0;
  window.SetTimer(1, 20, [&fired](ui::Window*, uintptr_t, uint32_t) { ++fired; });

  ui::WebRequest request = Request(server.Url("/never"));
  request.timeoutMs = 300;
  ui::WebAnswer answer;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ui::HttpGet(request, &answer), wr::kTimedOut);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(answer.status, 0);
  EXPECT_TRUE(answer.body.empty());
  EXPECT_FALSE(answer.error.empty());
  // 300 ms of 20 ms ticks, with room for a slow machine.
  EXPECT_GE(fired, 5);
}

TEST_F(HttpGetTest, WhatCannotBeSentFailsBeforeConnecting) {
  LoopbackServer server([](const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  });
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string address;
    ui::WebHeaders headers;
    int want;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1:" + port + "/", {}, wr::kBadAddress},
      {"gopher://127.0.0.1:" + port + "/", {}, wr::kBadAddress},
      {"file:///etc/passwd", {}, wr::kBadAddress},
      {"data:text/plain,hello", {}, wr::kBadAddress},
      {"127.0.0.1:" + port + "/", {}, wr::kBadAddress},
      {"http:///no-host", {}, wr::kBadAddress},
      {"", {}, wr::kBadAddress},
      {"http://127.0.0.1:" + port + "/a\r\nX-Injected: 1", {}, wr::kBadAddress},
      {"http://127.0.0.1:" + port + "/", {{"X-Note", "a\r\nX-Injected: 1"}}, wr::kBadRequest},
      {"http://127.0.0.1:" + port + "/", {{"Bad Name", "1"}}, wr::kBadRequest},
      {"http://127.0.0.1:" + port + "/", {{"", "1"}}, wr::kBadRequest},
  };
  for (const Case& c : cases) {
    ui::WebRequest request = Request(c.address);
    request.headers = c.headers;
    ui::WebAnswer answer;
    EXPECT_EQ(ui::HttpGet(request, &answer), c.want) << c.address;
    EXPECT_FALSE(answer.error.empty()) << c.address;
  }
  // A good request to the same server is the first connection it sees.
  ui::WebAnswer answer;
  ASSERT_EQ(ui::HttpGet(Request(server.Url("/")), &answer), wr::kOk) << answer.error;
  EXPECT_EQ(server.connections(), 1);
  const std::vector<std::string> seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].find("X-Injected"), std::string::npos);
}

TEST_F(HttpGetTest, FailuresToConnectTellWhyInABoundedText) {
  // A port that was just free: nothing listens there.
  int port = 0;
  {
    LoopbackServer closed([](const std::string&) { return std::string(); });
    port = closed.port();
  }
  // A host name far too long to look up (so nothing is asked of a name
  // server): the toolkit's text names it whole, and is cut.
  std::string host;
  for (int i = 0; i < 25; ++i)
    host += std::string(60, 'a') + ".";
  host += "invalid";
  struct Case {
    std::string address;
    size_t errorBytes;  // 0: any length up to the bound
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(port) + "/", 0},
      {"http://" + host + "/", ui::kMaxWebErrorBytes},
  };
  for (const Case& c : cases) {
    ui::WebAnswer answer;
    EXPECT_EQ(ui::HttpGet(Request(c.address), &answer), wr::kConnectionFailed) << c.address;
    EXPECT_FALSE(answer.error.empty());
    EXPECT_LE(answer.error.size(), ui::kMaxWebErrorBytes);
    if (c.errorBytes != 0) {
      EXPECT_EQ(answer.error.size(), c.errorBytes) << answer.error;
    }
    EXPECT_EQ(answer.status, 0);
  }
}

TEST(WebProxyTest, TheEnvironmentChoosesTheProxyAsCommandLineToolsRead) {
  using Kind = ui::WebProxy::Kind;
  struct Case {
    const char* name;
    EnvironmentValues env;
    const char* address;
    Kind kind;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"http proxy",
       {{"http_proxy", "proxy.test:3128"}},
       "http://example.com/x",
       Kind::kHttp,
       "proxy.test",
       3128},
      {"with its scheme",
       {{"http_proxy", "http://proxy.test:8080/"}},
       "http://example.com/",
       Kind::kHttp,
       "proxy.test",
       8080},
      {"default port",
       {{"http_proxy", "proxy.test"}},
       "http://example.com/",
       Kind::kHttp,
       "proxy.test",
       1080},
      {"http's proxy is not https's",
       {{"http_proxy", "proxy.test:3128"}},
       "https://example.com/",
       Kind::kNone,
       "",
       0},
      {"https proxy",
       {{"https_proxy", "secure.test:443"}},
       "https://example.com/",
       Kind::kHttp,
       "secure.test",
       443},
      {"upper-case https",
       {{"HTTPS_PROXY", "secure.test:444"}},
       "https://example.com/",
       Kind::kHttp,
       "secure.test",
       444},
      {"upper-case http is not read",
       {{"HTTP_PROXY", "planted.test:80"}},
       "http://example.com/",
       Kind::kNone,
       "",
       0},
      {"socks",
       {{"http_proxy", "socks5://s.test:9050"}},
       "http://example.com/",
       Kind::kSocks5,
       "s.test",
       9050},
      {"unusable",
       {{"http_proxy", "ftp://p.test:21"}},
       "http://example.com/",
       Kind::kUnsupported,
       "p.test",
       21},
      {"no_proxy names the host",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "example.com"}},
       "http://example.com/",
       Kind::kNone,
       "",
       0},
      {"no_proxy names its domain",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "other.org, example.com"}},
       "http://www.example.com/",
       Kind::kNone,
       "",
       0},
      {"with a leading dot",
       {{"http_proxy", "p.test:1"}, {"no_proxy", ".example.com"}},
       "http://www.example.com/",
       Kind::kNone,
       "",
       0},
      {"a suffix that is no domain",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "example.com"}},
       "http://notexample.com/",
       Kind::kHttp,
       "p.test",
       1},
      {"upper-case NO_PROXY",
       {{"http_proxy", "p.test:1"}, {"NO_PROXY", "EXAMPLE.com"}},
       "http://Example.COM/",
       Kind::kNone,
       "",
       0},
      {"an address with a port",
       {{"http_proxy", "p.test:1"}, {"no_proxy", "10.1.2.3:8080"}},
       "http://10.1.2.3/",
       Kind::kNone,
       "",
       0},
      {"everything",
       {{"https_proxy", "p.test:1"}, {"no_proxy", "*"}},
       "https://example.com/",
       Kind::kNone,
       "",
       0},
      {"loopback by name",
       {{"http_proxy", "p.test:1"}},
       "http://localhost:8000/",
       Kind::kNone,
       "",
       0},
      {"loopback by address",
       {{"http_proxy", "p.test:1"}},
       "http://127.0.0.9/",
       Kind::kNone,
       "",
       0},
      {"loopback in IPv6", {{"http_proxy", "p.test:1"}}, "http://[::1]/", Kind::kNone, "", 0},
  };
  for (const Case& c : cases) {
    ScopedProxyEnvironment env(c.env);
    const ui::WebProxy proxy = ui::WebProxyFor(c.address);
    EXPECT_EQ(proxy.kind, c.kind) << c.name;
    EXPECT_EQ(proxy.host, c.host) << c.name;
    EXPECT_EQ(proxy.port, c.port) << c.name;
  }
  ScopedProxyEnvironment env(
      EnvironmentValues{{"https_proxy", "http://me:p%40ss@secure.test:3128"}});
  const ui::WebProxy withUser = ui::WebProxyFor("https://example.com/");
  EXPECT_EQ(withUser.user, "me");
  EXPECT_EQ(withUser.password, "p@ss");
}

TEST_F(HttpGetTest, ARequestGoesThroughTheProxyTheEnvironmentNames) {
  LoopbackServer proxy([](const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
  });
  {
    ScopedProxyEnvironment env(
        EnvironmentValues{{"http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port())}});
    ui::WebAnswer answer;
    ASSERT_EQ(ui::HttpGet(Request("http://fonts.serivox.invalid/sample?id=7"), &answer), wr::kOk)
        << answer.error;
    EXPECT_EQ(BodyText(answer), "proxied");
    const std::vector<std::string> seen = proxy.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("GET http://fonts.serivox.invalid/sample?id=7 HTTP/1.1\r\n", 0), 0u)
        << seen[0];
  }
  // A proxy setting that cannot be used fails the request rather than going
  // direct.
  ScopedProxyEnvironment env(
      EnvironmentValues{{"http_proxy", "ftp://127.0.0.1:" + std::to_string(proxy.port())}});
  ui::WebAnswer answer;
  EXPECT_EQ(ui::HttpGet(Request("http://fonts.serivox.invalid/"), &answer), wr::kConnectionFailed);
  EXPECT_EQ(proxy.connections(), 1);
}

// --- https ----------------------------------------------------------------

bool RunOpenssl(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  std::vector<std::string> argv = {"openssl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  for (std::string& a : argv)
    if (a.find("@/") == 0) a = (folder / a.substr(2)).string();
  ui::testing::ChildProcess child;
  child.Start(argv);
  return child.Wait().exitCode == 0;
}

// `openssl s_server` serving the files of a folder over TLS on a port of
// its choosing, which it prints. Each file holds a whole answer, headers
// included: the server sends its close alert but keeps the connection open,
// so a body must state its length.
class TlsFileServer {
 public:
  TlsFileServer(const std::filesystem::path& folder, const std::string& cert,
                const std::string& key) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> args = {"openssl", "s_server", "-HTTP", "-accept", "0",
                                     "-cert",   cert,       "-key",  key};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "openssl", &actions, nullptr, argv.data(), ::environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    // "ACCEPT [::]:port" comes once the socket listens, maybe after other lines.
    std::string text;
    char buffer[256];
    size_t accept = std::string::npos;
    while (accept == std::string::npos || text.find('\n', accept) == std::string::npos) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, size_t(n));
      accept = text.rfind("ACCEPT", 0) == 0 ? 0 : text.find("\nACCEPT");
    }
    // Kept open: the server reports each connection on it and must not
    // find its output gone.
    output_ = out[0];
    if (accept == std::string::npos) return;
    const size_t end = text.find('\n', accept + 1);
    const size_t colon = text.rfind(':', end);
    if (colon != std::string::npos && colon > accept) port_ = std::atoi(text.c_str() + colon + 1);
  }
  ~TlsFileServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  TlsFileServer(const TlsFileServer&) = delete;
  TlsFileServer& operator=(const TlsFileServer&) = delete;
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int port_ = 0;
};

class HttpsTest : public fixtures::ScratchFolderTest {
 protected:
  void SetUp() override {
    if (!ui::testing::ProgramAvailable("openssl")) GTEST_SKIP() << "openssl is not installed";
    ScratchFolderTest::SetUp();
    ui::testing::ResetPlatform();
    ui::EnsurePlatform();
  }
  void TearDown() override {
    ui::testing::ForgetTrustedWebRoots();
    ui::testing::ResetPlatform();
    if (!dir_.empty()) ScratchFolderTest::TearDown();
  }
};

TEST_F(HttpsTest, TheServerMustShowACertificateForItsNameFromATrustedRoot) {
  const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
                                          "-nodes"};
  auto with = [&](std::vector<std::string> a, const std::vector<std::string>& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  // A root, and a server certificate it signs for 127.0.0.1 alone.
  ASSERT_TRUE(RunOpenssl(
      with({"req", "-x509"},
           with(ecKey, {"-keyout", "@/root.key", "-out", "@/root.pem", "-days", "2", "-subj",
                        "/CN=Serivox test root", "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign"})),
      dir_));
  ASSERT_TRUE(RunOpenssl(
      with({"req", "-x509"},
           with(ecKey, {"-keyout", "@/server.key", "-out", "@/server.pem", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-CA", "@/root.pem", "-CAkey", "@/root.key", "-addext",
                        "basicConstraints=critical,CA:FALSE", "-addext",
                        "subjectAltName=IP:127.0.0.1", "-addext", "extendedKeyUsage=serverAuth"})),
      dir_));
  const std::filesystem::path site = dir_ / "site";
  std::filesystem::create_directories(site);
  {
    std::ofstream(site / "sample.txt")
        << "HTTP/1.0 200 ok\r\nContent-Type: text/plain\r\nContent-Length: 17\r\n\r\na sample over "
           "TLS";
  }

  TlsFileServer server(site, (dir_ / "server.pem").string(), (dir_ / "server.key").string());
  ASSERT_GT(server.port(), 0);
  const std::string port = std::to_string(server.port());
  ui::WebRequest request;
  request.address = "https://127.0.0.1:" + port + "/sample.txt";
  request.timeoutMs = 10000;

  ui::WebAnswer answer;
  EXPECT_EQ(ui::HttpGet(request, &answer), wr::kCertificateRefused);
  EXPECT_FALSE(answer.error.empty());
  EXPECT_LE(answer.error.size(), ui::kMaxWebErrorBytes);
  EXPECT_TRUE(answer.body.empty());

  std::ifstream rootFile(dir_ / "root.pem");
  const std::string root((std::istreambuf_iterator<char>(rootFile)),
                         std::istreambuf_iterator<char>());
  EXPECT_FALSE(ui::testing::TrustWebRoot("no certificate here"));
  ASSERT_TRUE(ui::testing::TrustWebRoot(root));
  ASSERT_EQ(ui::HttpGet(request, &answer), wr::kOk) << answer.error;
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(BodyText(answer), "a sample over TLS");

  // Trusted root, but not the name the certificate was made for.
  request.address = "https://127.0.0.2:" + port + "/sample.txt";
  EXPECT_EQ(ui::HttpGet(request, &answer), wr::kCertificateRefused);

  ui::testing::ForgetTrustedWebRoots();
  request.address = "https://127.0.0.1:" + port + "/sample.txt";
  EXPECT_EQ(ui::HttpGet(request, &answer), wr::kCertificateRefused);
}

}  // namespace
