/*
 * Fetches one http or https address with a GET that blocks its caller but keeps pumping messages
 * while it waits. HttpGet checks the address and headers, takes the proxy from the environment and
 * starts a Qt request without redirects, cache or cookies. The reply's signal handlers and the
 * wait loop share one ReplyProgress, which gathers the body up to the cap and says when to stop.
 * The outcome is then judged in a fixed order: timeout, cap reached, server answer, failure. Roots
 * added through TrustWebRoot count for requests started afterwards.
 */
#include "platform/web_client.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslError>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/web_client_testing.h"
#include "platform/window_internal.h"

namespace ui {

namespace {

namespace wr = web_result;

// The roots a test trusts in place of the system's (empty: the system's).
QList<QSslCertificate>& ExtraWebRoots() {
  static QList<QSslCertificate> roots;
  return roots;
}

// An unset variable and an empty one both come back as an empty string, so callers test empty() to
// fall back to another name.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// A header name is a token; a value holds no line break or zero byte, so
// that nothing a caller passes can start a header or a request of its own.
bool IsHeaderToken(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

bool IsHeaderValue(std::string_view value) {
  // The explicit length 3 keeps the zero byte in the set; without it the literal would end there
  // and only CR and LF would be found.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// An address as the request sends it: http or https with a host, and no
// control character anywhere in the text.
bool ParseWebAddress(const std::string& address, QUrl* url) {
  for (const char c : address)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  *url = QUrl(QString::fromUtf8(address.data(), qsizetype(address.size())), QUrl::TolerantMode);
  if (!url->isValid() || url->host().isEmpty()) return false;
  const QString scheme = url->scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Works on the text alone, with no name lookup. The comparison is case-sensitive and relies on
// QUrl giving the host in lower case.
bool IsLoopbackHost(const QString& host) {
  if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost"))) return true;
  QHostAddress parsed;
  return parsed.setAddress(host) && parsed.isLoopback();
}

// An entry of no_proxy, lower-cased, without a leading "*." or "." and
// without a port.
std::string NoProxyHost(std::string entry) {
  entry = LowerAsciiLetters(std::move(entry));
  if (entry.rfind("*.", 0) == 0) entry.erase(0, 2);
  if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
  // A bracketed IPv6 entry such as "[::1]:80" becomes "::1". Without the closing bracket the
  // result is empty, which NoProxyNames skips.
  if (!entry.empty() && entry[0] == '[') {
    const size_t close = entry.find(']');
    return close == std::string::npos ? std::string() : entry.substr(1, close - 1);
  }
  // Exactly one colon marks a port, so "example.com:8080" becomes "example.com"; two or more mean
  // a bare IPv6 address, which is kept whole.
  const size_t colon = entry.find(':');
  if (colon != std::string::npos && entry.find(':', colon + 1) == std::string::npos)
    entry.erase(colon);
  return entry;
}

// The host must already be lower-cased, as the entries are. Repeated separators give empty
// entries, which match nothing, and a lone "*" matches every host.
bool NoProxyNames(const std::string& list, const std::string& host) {
  size_t at = 0;
  while (at < list.size()) {
    const size_t end = list.find_first_of(", \t", at);
    const std::string entry =
        list.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? list.size() : end + 1;
    if (entry == "*") return true;
    const std::string name = NoProxyHost(entry);
    if (name.empty()) continue;
    if (host == name) return true;
    if (host.size() > name.size() &&
        host.compare(host.size() - name.size(), name.size(), name) == 0 &&
        host[host.size() - name.size() - 1] == '.')
      return true;
  }
  return false;
}

// A setting without a scheme is read as an http proxy, so "proxy.example:3128" works as it stands.
WebProxy ParseProxySetting(std::string setting) {
  WebProxy proxy;
  if (setting.find("://") == std::string::npos) setting = "http://" + setting;
  const QUrl url(QString::fromUtf8(setting.data(), qsizetype(setting.size())), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty()) {
    // An unreadable setting is reported as unsupported rather than as no proxy, so HttpGet fails
    // instead of connecting directly.
    proxy.kind = WebProxy::Kind::kUnsupported;
    return proxy;
  }
  if (scheme == QLatin1String("http"))
    proxy.kind = WebProxy::Kind::kHttp;
  else if (scheme == QLatin1String("socks5") || scheme == QLatin1String("socks5h"))
    proxy.kind = WebProxy::Kind::kSocks5;
  else
    proxy.kind = WebProxy::Kind::kUnsupported;
  proxy.host = url.host().toStdString();
  // Without a port in the setting, 1080 is used for either kind of proxy.
  proxy.port = uint16_t(url.port(1080));
  // Escapes are decoded here, so "p%40ss" in the setting is handed on as "p@ss".
  proxy.user = url.userName(QUrl::FullyDecoded).toStdString();
  proxy.password = url.password(QUrl::FullyDecoded).toStdString();
  return proxy;
}

// The answer's error text, cut to whole characters within the bound.
std::string BoundedErrorText(const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= qsizetype(kMaxWebErrorBytes)) return bytes.toStdString();
  qsizetype end = qsizetype(kMaxWebErrorBytes);
  // Bytes of the form 10xxxxxx continue a UTF-8 character. If the bound falls on one, the cut
  // moves back to that character's first byte and leaves the whole character out.
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
    --end;
  return std::string(bytes.constData(), size_t(end));
}

// How long the wait may sleep before one of our timers is due; -1 when no
// timer runs on the real clock.
int MillisecondsToNextTimer() {
  const Platform& p = P();
  if (p.manualClock) return -1;
  const uint32_t now = NowTick();
  int wait = -1;
  for (const Timer& t : p.timers) {
    // Reading the unsigned difference as signed survives the tick counter's wrap: due 5 at tick
    // 0xFFFFFFFB gives 10. An overdue timer gives 0.
    const int left = std::max(0, int(int32_t(t.due - now)));
    if (wait < 0 || left < wait) wait = left;
  }
  return wait;
}

QNetworkProxy ToNetworkProxy(const WebProxy& proxy) {
  // An explicit NoProxy keeps Qt from falling back to an application-wide proxy. HttpGet turns
  // away kUnsupported before it gets here.
  if (proxy.kind == WebProxy::Kind::kNone) return QNetworkProxy(QNetworkProxy::NoProxy);
  const auto type =
      proxy.kind == WebProxy::Kind::kSocks5 ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
  return QNetworkProxy(type, QString::fromStdString(proxy.host), proxy.port,
                       QString::fromStdString(proxy.user), QString::fromStdString(proxy.password));
}

// What the reply has told so far, and the body read from it.
struct ReplyProgress {
  QNetworkReply* reply = nullptr;
  size_t cap = 0;
  std::vector<uint8_t>* body = nullptr;
  bool done = false;
  bool capped = false;
  bool certificateErrors = false;

  // Can be called repeatedly, each time taking what has arrived. With a cap of 10, 8 bytes held
  // and 5 available, it reads 2 and then sets capped and done. A body exactly as long as the cap
  // also counts as capped.
  void Drain() {
    while (body->size() < cap && reply->bytesAvailable() > 0) {
      const size_t want =
          size_t(std::min<qint64>(reply->bytesAvailable(), qint64(cap - body->size())));
      const size_t had = body->size();
      body->resize(had + want);
      const qint64 got = reply->read(reinterpret_cast<char*>(body->data() + had), qint64(want));
      // The read may deliver less than asked or fail, so the body shrinks back to the bytes really
      // written.
      body->resize(had + size_t(std::max<qint64>(got, 0)));
      if (got <= 0) break;
    }
    if (body->size() >= cap) {
      capped = true;
      done = true;
    }
  }
};

// Whether a finished reply holds an answer of the server's (any status),
// rather than a failure to get one.
bool IsServerAnswer(const QNetworkReply& reply) {
  // Without a status no answer arrived. A 404 has one and a Qt error of 203, so it passes; a
  // connection lost halfway through the body has an error below 100 and does not.
  if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
  const int error = int(reply.error());
  // Errors below 100 are the connection's, 301..399 the protocol's; the
  // others stand for the status the server sent.
  return !(error >= 1 && error <= 99) && !(error >= 301 && error <= 399);
}

// Headers are appended, so the answer's list must be empty on entry; HttpGet resets it at the
// start.
void TakeAnswer(const QNetworkReply& reply, WebAnswer* answer) {
  answer->status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer->reason =
      reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray().toStdString();
  for (const auto& [name, value] : reply.rawHeaderPairs())
    answer->headers.emplace_back(name.toStdString(), value.toStdString());
}

// Resetting the answer drops any part of the body already read, so a failure carries only its
// error text. The code is handed back so callers can return it directly.
int FailRequest(WebAnswer* answer, int code, const QString& text) {
  *answer = WebAnswer{};
  answer->error = BoundedErrorText(text);
  return code;
}

}  // namespace

// Returns the first match as a pointer into this answer, valid only while its headers stay
// unchanged; null when there is none.
const std::string* WebAnswer::FindHeader(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameIgnoringAsciiCase(key, name)) return &value;
  return nullptr;
}

// A bad address, a loopback host and a no_proxy match all give the default WebProxy before any
// proxy variable is read. For https the lower-case variable wins over the upper-case one; for http
// only the lower-case one is read.
WebProxy WebProxyFor(const std::string& address) {
  QUrl url;
  if (!ParseWebAddress(address, &url)) return WebProxy{};
  const QString host = url.host();
  if (IsLoopbackHost(host)) return WebProxy{};
  std::string noProxy = EnvironmentValue("no_proxy");
  if (noProxy.empty()) noProxy = EnvironmentValue("NO_PROXY");
  if (NoProxyNames(noProxy, host.toLower().toStdString())) return WebProxy{};
  std::string setting;
  if (url.scheme().toLower() == QLatin1String("https")) {
    setting = EnvironmentValue("https_proxy");
    if (setting.empty()) setting = EnvironmentValue("HTTPS_PROXY");
  } else {
    setting = EnvironmentValue("http_proxy");
  }
  if (setting.empty()) return WebProxy{};
  return ParseProxySetting(setting);
}

// Returns kOk for any status the server sends, including 404 and redirects, so callers must look
// at the status themselves. Messages are pumped during the wait, so other code of the program can
// run before this returns.
int HttpGet(const WebRequest& request, WebAnswer* answer) {
  if (answer == nullptr) return wr::kBadRequest;
  *answer = WebAnswer{};
  QUrl url;
  if (!ParseWebAddress(request.address, &url))
    return FailRequest(answer, wr::kBadAddress, QStringLiteral("Not an http or https address"));
  for (const auto& [name, value] : request.headers)
    if (!IsHeaderToken(name) || !IsHeaderValue(value))
      return FailRequest(answer, wr::kBadRequest,
                         QStringLiteral("A request header cannot be sent as given"));
  const WebProxy proxy = WebProxyFor(request.address);
  if (proxy.kind == WebProxy::Kind::kUnsupported)
    return FailRequest(answer, wr::kConnectionFailed,
                       QStringLiteral("The proxy setting is not usable"));

  EnsurePlatform();
  QNetworkRequest outgoing(url);
  bool encodingGiven = false;
  for (const auto& [name, value] : request.headers) {
    // Setting a raw header replaces an earlier one of the same name, so of duplicates the last is
    // sent.
    outgoing.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    encodingGiven = encodingGiven || SameIgnoringAsciiCase(name, "Accept-Encoding");
  }
  // The body comes as the server sent it: never inflated behind the cap.
  if (!encodingGiven) outgoing.setRawHeader("Accept-Encoding", "identity");
  // A redirect comes back as an ordinary answer with its 3xx status and headers; following it is
  // left to the caller.
  outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
  outgoing.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  outgoing.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  outgoing.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  outgoing.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  if (url.scheme().toLower() == QLatin1String("https")) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // This replaces the whole list, so while a test root is set the system's roots do not count.
    if (!ExtraWebRoots().isEmpty()) tls.setCaCertificates(ExtraWebRoots());
    outgoing.setSslConfiguration(tls);
  }

  QNetworkAccessManager manager;
  manager.setProxy(ToNetworkProxy(proxy));
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  // The reply is still read after it has finished, so it must not delete itself then. It is a
  // child of the manager and goes with it on return.
  manager.setAutoDeleteReplies(false);
  QNetworkReply* reply = manager.get(outgoing);
  // The toolkit buffers no more than the body may take (0 would mean no bound).
  reply->setReadBufferSize(qint64(std::clamp<size_t>(request.maxBodyBytes, 1, size_t(1) << 20)));

  ReplyProgress progress;
  progress.reply = reply;
  progress.cap = request.maxBodyBytes;
  progress.body = &answer->body;
  // Serves as the context of all the connections, so one disconnect removes them. Declared after
  // progress, it is destroyed first, and no handler can outlive the state it refers to.
  QObject listener;
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &listener, [&progress] {
    // With a cap of 0 no body is wanted, so the arrival of the headers is enough to end the wait.
    if (progress.cap == 0) progress.Drain();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &listener, [&progress] { progress.Drain(); });
  QObject::connect(reply, &QNetworkReply::sslErrors, &listener,
                   [&progress](const QList<QSslError>& errors) {
                     // The errors are only noted, not ignored, so Qt still refuses the connection;
                     // the flag later selects kCertificateRefused.
                     progress.certificateErrors = progress.certificateErrors || !errors.isEmpty();
                   });
  QObject::connect(reply, &QNetworkReply::finished, &listener, [&progress] {
    // The last bytes may still be unread when the reply finishes, so they are taken before done is
    // set.
    progress.Drain();
    progress.done = true;
  });

  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole fetch, however often data arrives. A timeout of 0 still pumps
  // once before giving up.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(request.timeoutMs);
  bool timedOut = false;
  while (!progress.done) {
    PumpPendingMessagesFor(nullptr);
    // Pumping may have completed the reply; testing here, before the deadline, keeps a finished
    // answer from being reported as timed out.
    if (progress.done) break;
    // Rounded up: a truncated remainder would end the wait up to a
    // millisecond before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    // A message is still waiting, so it is pumped in another round before any sleep.
    if (PeekMessage(nullptr, nullptr, false)) continue;
    // The one-hour limit makes the value fit an int. The next timer can shorten it: with 5000 ms
    // left and a timer due in 40, the wait is 40.
    int wait = int(std::min<long long>(left, 1000LL * 60 * 60));
    const int timer = MillisecondsToNextTimer();
    if (timer >= 0) wait = std::min(wait, timer);
    HostProcessEvents(true, wait);
  }
  // Must come before the aborts below: abort() emits finished, whose handler would drain into the
  // body again.
  QObject::disconnect(reply, nullptr, &listener, nullptr);

  if (timedOut) {
    reply->abort();
    return FailRequest(answer, wr::kTimedOut,
                       QStringLiteral("No answer within %1 ms").arg(qulonglong(request.timeoutMs)));
  }
  if (progress.capped) {
    // Status and headers are copied while the reply is still intact, before it is aborted.
    TakeAnswer(*reply, answer);
    // The rest of the body is not read.
    reply->abort();
    return wr::kOk;
  }
  if (IsServerAnswer(*reply)) {
    TakeAnswer(*reply, answer);
    return wr::kOk;
  }
  const QString text = reply->errorString();
  // Qt reports a refused certificate as one more connection error, so the flag noted during the
  // handshake tells the two apart.
  if (progress.certificateErrors) return FailRequest(answer, wr::kCertificateRefused, text);
  return FailRequest(answer, wr::kConnectionFailed, text);
}

}  // namespace ui

namespace ui::testing {

// One PEM text may hold several certificates and all of them are added to those from earlier
// calls. When none can be read the list stays as it was.
bool TrustWebRoot(const std::string& pem) {
  const QList<QSslCertificate> found =
      QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem);
  if (found.isEmpty()) return false;
  ExtraWebRoots() += found;
  return true;
}

// With the list empty, HttpGet goes back to the default roots.
void ForgetTrustedWebRoots() {
  ExtraWebRoots().clear();
}

}  // namespace ui::testing
