#include "platform/single_instance.h"

#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/window.h"

namespace ui {

namespace handover {

namespace {

bool ReadU32(std::span<const uint8_t> bytes, size_t* at, uint32_t* value) {
  if (bytes.size() - *at < 4) return false;
  const uint8_t* p = bytes.data() + *at;
  *value = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  *at += 4;
  return true;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(uint8_t(v >> 24));
  out->push_back(uint8_t(v >> 16));
  out->push_back(uint8_t(v >> 8));
  out->push_back(uint8_t(v));
}

bool PathAllowed(const std::string& path) {
  return !path.empty() && path[0] == '/' && path.size() <= kMaxPathBytes &&
         path.find('\0') == std::string::npos;
}

}  // namespace

Decoded Decode(std::span<const uint8_t> bytes, std::vector<std::string>* paths, size_t* needed) {
  auto needMore = [&](size_t size) {
    if (needed) *needed = size;
    return Decoded::kNeedMore;
  };
  // The magic first, byte by byte, so that a stranger's bytes fail at once.
  for (size_t i = 0; i < sizeof(kMagic); ++i) {
    if (i >= bytes.size()) return needMore(i + 1);
    if (bytes[i] != kMagic[i]) return Decoded::kMalformed;
  }
  size_t at = sizeof(kMagic);
  uint32_t count = 0;
  if (!ReadU32(bytes, &at, &count)) return needMore(at + 4);
  if (count > kMaxPaths) return Decoded::kMalformed;
  std::vector<std::string> out;
  out.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!ReadU32(bytes, &at, &length)) return needMore(at + 4);
    if (length == 0 || length > kMaxPathBytes) return Decoded::kMalformed;
    const size_t available = std::min<size_t>(length, bytes.size() - at);
    // Only whole paths are passed on: a relative one would be taken against
    // whatever folder the listener happens to be in.
    if (available > 0 && bytes[at] != '/') return Decoded::kMalformed;
    if (std::memchr(bytes.data() + at, 0, available) != nullptr) return Decoded::kMalformed;
    if (available < length) return needMore(at + length);
    out.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), length);
    at += length;
  }
  if (at != bytes.size()) return Decoded::kMalformed;
  if (paths) *paths = std::move(out);
  return Decoded::kComplete;
}

std::vector<uint8_t> Encode(const std::vector<std::string>& paths) {
  if (paths.size() > kMaxPaths) return {};
  std::vector<uint8_t> out(kMagic, kMagic + sizeof(kMagic));
  PutU32(&out, uint32_t(paths.size()));
  for (const std::string& path : paths) {
    if (!PathAllowed(path)) return {};
    PutU32(&out, uint32_t(path.size()));
    out.insert(out.end(), path.begin(), path.end());
  }
  return out;
}

}  // namespace handover

namespace {

constexpr uint32_t kDeliverMessage = msg::kUser + 1;
// Asks a sink whose owner is gone to go (it cannot while its own handler runs).
constexpr uint32_t kDestroySinkMessage = msg::kUser + 2;
// Timer ids of peer deadlines start here, one per connection.
constexpr uintptr_t kFirstPeerTimer = 0x100;
// How long Claim waits for another start claiming at the same moment.
constexpr int kClaimWaitMs = 5000;
// How long Claim's probe waits to reach a listener whose queue is full.
constexpr int kProbeWaitMs = 2000;
const char kDeliveryClass[] = "SerivoxHandOverSink";

bool ProgramNameAllowed(const std::string& program) {
  if (program.empty() || program == "." || program == ".." || program.size() > 64) return false;
  for (char c : program) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// A folder only `uid` can enter: a real folder (not a link to one), owned by
// uid, mode exactly 0700.
bool PrivateFolder(const std::string& path, uint32_t uid) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) == 0700;
}

// The peer's user id, asked of the kernel.
bool PeerIsUser(int fd, uint32_t uid) {
  struct ucred cred;
  socklen_t size = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof(cred))
    return false;
  return cred.uid == uid;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.data(), path.size());
  return true;
}

int NewSocket() {
  return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

int MillisecondsLeft(std::chrono::steady_clock::time_point end) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : int(left.count());
}

// Waits a moment without a busy loop (nothing to watch: a plain pause).
void Pause(int ms) {
  (void)poll(nullptr, 0, ms);
}

// Connects the socket, made non-blocking here, within timeoutMs: a local
// socket answers at once unless the listener's queue is full, when connect
// is retried until the deadline. 0 connected, else the errno of the
// failure (EAGAIN: the listener exists but did not take us in time).
int ConnectTo(int fd, const std::string& path, int timeoutMs) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return ENAMETOOLONG;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return errno;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return 0;
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, MillisecondsLeft(end)) <= 0) return EAGAIN;
      int soError = 0;
      socklen_t size = sizeof(soError);
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &size) != 0) return errno;
      return soError;
    }
    if (error != EAGAIN || MillisecondsLeft(end) == 0) return error;
    Pause(std::min(20, MillisecondsLeft(end)));
  }
}

// Holds the claim lock of a socket path while alive.
class ClaimLock {
 public:
  explicit ClaimLock(const std::string& socketPath) {
    const std::string path = socketPath + ".lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClaimWaitMs);
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (MillisecondsLeft(end) == 0) {
        busy_ = true;
        break;
      }
      Pause(std::min(20, MillisecondsLeft(end)));
    }
  }
  ~ClaimLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;
  bool held() const { return held_; }
  bool busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  bool busy_ = false;
};

}  // namespace

// The window the peers' requests and timers reach. Outside the anonymous
// namespace because SingleInstance::Impl, which has linkage, holds one.
class DeliveryWindow : public Window {
 public:
  DeliveryWindow(std::function<void()> deliver, std::function<void(uintptr_t)> timer)
      : deliver_(std::move(deliver)), timer_(std::move(timer)) {}

  // The owner is going: while one of this window's handlers runs it cannot
  // be destroyed, so it goes by a posted message and deletes itself.
  // Otherwise the caller may simply delete it.
  bool busy() const { return depth_ > 0; }
  void Orphan() {
    orphaned_ = true;
    Post(kDestroySinkMessage);
  }

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (orphaned_) {
      if (message == kDestroySinkMessage && depth_ == 0) {
        Destroy();  // deletes this: nothing after it
        return 0;
      }
      return message == kDeliverMessage || message == msg::kTimer
                 ? 0
                 : DefaultProc(message, wParam, lParam);
    }
    if (message == kDeliverMessage || message == msg::kTimer) {
      ++depth_;
      if (message == kDeliverMessage)
        deliver_();
      else
        timer_(uintptr_t(wParam));
      --depth_;
      return 0;
    }
    return DefaultProc(message, wParam, lParam);
  }
  void PostNcDestroy() override {
    if (orphaned_) delete this;
  }

 private:
  std::function<void()> deliver_;
  std::function<void(uintptr_t)> timer_;
  int depth_ = 0;
  bool orphaned_ = false;
};

std::string SocketFolder(const std::string& xdgRuntimeDir, const std::string& tempDir,
                         const std::string& program, uint32_t uid) {
  if (!ProgramNameAllowed(program)) return {};
  if (!xdgRuntimeDir.empty() && xdgRuntimeDir[0] == '/' && PrivateFolder(xdgRuntimeDir, uid))
    return xdgRuntimeDir;
  const std::string temp = tempDir.empty() || tempDir[0] != '/' ? std::string("/tmp") : tempDir;
  const std::string folder = temp + "/" + program + "-" + std::to_string(uid);
  // mkdir gives 0700 whatever the umask adds; a folder already there is
  // taken only when it is ours and closed to everyone else.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (!PrivateFolder(folder, uid)) return {};
  return folder;
}

struct SingleInstance::Impl {
  struct Connection {
    int fd = -1;
    uintptr_t timer = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<uint8_t> bytes;
    size_t needed = 0;  // decode again once the bytes reach this size
  };

  std::string program;
  std::string path;
  uint32_t uid = 0;
  int listenFd = -1;
  ino_t socketInode = 0;
  std::unique_ptr<QSocketNotifier> listenNotifier;
  std::vector<std::unique_ptr<Connection>> connections;
  // Notifiers of closed connections, deleted outside their own signal.
  std::vector<std::unique_ptr<QSocketNotifier>> retired;
  std::vector<std::vector<std::string>> pending;
  OpenCallback callback;
  std::unique_ptr<DeliveryWindow> sink;
  uintptr_t nextTimer = kFirstPeerTimer;
  // A descriptor kept spare, given up for a moment when the process runs
  // out of them so that a waiting peer can be taken and hung up on instead
  // of waking the loop forever.
  int spareFd = -1;
  // False once this object is gone: the callback may delete it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  ~Impl() {
    *alive = false;
    for (auto& c : connections) {
      c->notifier.reset();
      close(c->fd);
    }
    listenNotifier.reset();
    if (listenFd >= 0) {
      // Only the file this process bound: a later start may have replaced
      // it. Removed before the socket closes, so that no start can find it
      // stale and replace it in between.
      struct stat st;
      if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == socketInode)
        unlink(path.c_str());
      close(listenFd);
    }
    if (spareFd >= 0) close(spareFd);
    if (sink && sink->busy())
      sink.release()->Orphan();
    else
      sink.reset();
  }

  bool EnsureSink() {
    if (sink && sink->created()) return true;
    WindowClass windowClass;
    windowClass.name = kDeliveryClass;
    RegisterWindowClass(windowClass);  // false when registered already
    sink = std::make_unique<DeliveryWindow>([this] { Deliver(); },
                                            [this](uintptr_t id) { PeerTimedOut(id); });
    return sink->Create(kDeliveryClass, "", ws::kPopup, 0, Rect{}, nullptr, 0);
  }

  void PeerTimedOut(uintptr_t id) {
    for (auto& c : connections)
      if (c->timer == id) {
        Retire(c.get());  // still incomplete: hang up
        return;
      }
    if (sink) sink->KillTimer(id);
  }

  void Retire(Connection* c) {
    if (c->timer && sink) sink->KillTimer(c->timer);
    c->notifier->setEnabled(false);
    retired.push_back(std::move(c->notifier));
    close(c->fd);
    for (auto it = connections.begin(); it != connections.end(); ++it)
      if (it->get() == c) {
        connections.erase(it);
        break;
      }
  }

  void Accept() {
    retired.clear();
    for (;;) {
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR) continue;
        if ((errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
          // Out of descriptors: take the peer with the spare one and hang up.
          close(spareFd);
          const int taken = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
          if (taken >= 0) close(taken);
          spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
          if (taken >= 0) continue;
        }
        return;
      }
      if (!PeerIsUser(fd, uid)) {
        close(fd);
        continue;
      }
      // Full: the oldest peer still talking makes room, so that silent
      // peers cannot shut every later start out.
      if (connections.size() >= SingleInstance::kMaxPeers) Retire(connections.front().get());
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      if (EnsureSink()) {
        c->timer = nextTimer++;
        if (nextTimer == 0) nextTimer = kFirstPeerTimer;
        sink->SetTimer(c->timer, SingleInstance::kPeerDeadlineMs);
      }
      c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      Connection* raw = c.get();
      QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, raw] { Read(raw); });
      connections.push_back(std::move(c));
    }
  }

  void Read(Connection* c) {
    retired.clear();
    uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = read(c->fd, chunk, sizeof(chunk));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // more later
      if (n <= 0) {
        Retire(c);  // the peer left before its message was whole
        return;
      }
      c->bytes.insert(c->bytes.end(), chunk, chunk + n);
      // Decoding again before the next field can be whole tells nothing new.
      if (c->bytes.size() < c->needed) continue;
      std::vector<std::string> paths;
      switch (handover::Decode(c->bytes, &paths, &c->needed)) {
        case handover::Decoded::kNeedMore:
          continue;
        case handover::Decoded::kMalformed:
          Retire(c);
          return;
        case handover::Decoded::kComplete: {
          const uint8_t answer = handover::kAccepted;
          (void)!send(c->fd, &answer, 1, MSG_NOSIGNAL);
          Retire(c);
          pending.push_back(std::move(paths));
          PostDelivery();
          return;
        }
      }
    }
  }

  void PostDelivery() {
    if (EnsureSink()) sink->Post(kDeliverMessage);
  }

  void Deliver() {
    if (!callback) return;
    // Taken out first: the callback may delete this object, or replace or
    // drop itself, so nothing of this object is read after a call but
    // through the liveness flag.
    std::vector<std::vector<std::string>> batches = std::move(pending);
    pending.clear();
    const std::shared_ptr<bool> living = alive;
    for (size_t i = 0; i < batches.size(); ++i) {
      const OpenCallback call = callback;
      call(batches[i]);
      if (!*living) return;
      if (!callback) {
        // Dropped: what is left waits for the next one, ahead of newer paths.
        pending.insert(pending.begin(), std::make_move_iterator(batches.begin() + i + 1),
                       std::make_move_iterator(batches.end()));
        return;
      }
    }
  }
};

SingleInstance::SingleInstance(std::string program) : impl_(std::make_unique<Impl>()) {
  impl_->program = std::move(program);
  impl_->uid = uint32_t(getuid());
}

SingleInstance::~SingleInstance() = default;

int SingleInstance::Claim() {
  Impl& d = *impl_;
  if (d.listenFd >= 0) return instance_result::kFirst;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = SocketFolder(xdg ? xdg : "", tmp ? tmp : "", d.program, d.uid);
  if (folder.empty()) return instance_result::kNoFolder;
  d.path = folder + "/" + d.program + "-" + std::to_string(d.uid);
  sockaddr_un address;
  if (!FillAddress(d.path, &address)) return instance_result::kSocketError;
  // One claim at a time per socket: a socket another start has bound but
  // not yet listens on would look stale to a probe.
  const ClaimLock lock(d.path);
  if (lock.busy()) return instance_result::kBusy;
  if (!lock.held()) return instance_result::kSocketError;

  for (int attempt = 0; attempt < 2; ++attempt) {
    const int probe = NewSocket();
    if (probe < 0) return instance_result::kSocketError;
    const int error = ConnectTo(probe, d.path, kProbeWaitMs);
    close(probe);
    // EAGAIN: someone listens, with a full queue.
    if (error == 0 || error == EAGAIN) return instance_result::kOtherRunning;
    if (error == ECONNREFUSED) {
      // A socket file that no one listens on: a start that ended without
      // cleaning up. Anything else under that name is not ours to remove.
      struct stat st;
      if (lstat(d.path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return instance_result::kSocketError;
      unlink(d.path.c_str());
    } else if (error != ENOENT) {
      return instance_result::kSocketError;
    }
    const int fd = NewSocket();
    if (fd < 0) return instance_result::kSocketError;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd);
      if (errno == EADDRINUSE) continue;  // another start bound it meanwhile: ask again
      return instance_result::kSocketError;
    }
    // The folder keeps others out already; the socket itself is the user's
    // alone as well.
    chmod(d.path.c_str(), 0600);
    struct stat st;
    if (listen(fd, 16) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 ||
        lstat(d.path.c_str(), &st) != 0) {
      close(fd);
      return instance_result::kSocketError;
    }
    d.listenFd = fd;
    d.socketInode = st.st_ino;
    if (d.spareFd < 0) d.spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EnsurePlatform();
    d.listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Impl* impl = &d;
    QObject::connect(d.listenNotifier.get(), &QSocketNotifier::activated,
                     [impl] { impl->Accept(); });
    return instance_result::kFirst;
  }
  return instance_result::kSocketError;
}

int SingleInstance::HandOver(const std::vector<std::string>& paths, int timeoutMs) {
  Impl& d = *impl_;
  std::vector<std::string> absolute;
  absolute.reserve(paths.size());
  for (const std::string& p : paths) {
    if (!p.empty() && p[0] != '/') {
      // Taken in the process's folder; a folder too long for the message
      // makes a path the message refuses below.
      std::error_code ec;
      const std::filesystem::path whole = std::filesystem::absolute(p, ec);
      if (ec) return instance_result::kBadPaths;
      absolute.push_back(whole.string());
    } else {
      absolute.push_back(p);
    }
  }
  const std::vector<uint8_t> message = handover::Encode(absolute);
  if (message.empty()) return instance_result::kBadPaths;
  if (d.path.empty()) return instance_result::kSocketError;  // Claim first

  const int fd = NewSocket();
  if (fd < 0) return instance_result::kSocketError;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (ConnectTo(fd, d.path, timeoutMs) != 0 || !PeerIsUser(fd, d.uid)) {
    close(fd);
    return instance_result::kSocketError;
  }
  size_t sent = 0;
  while (sent < message.size()) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, MillisecondsLeft(end)) <= 0) break;
    const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) break;
    sent += size_t(n);
  }
  int result = instance_result::kRefused;
  if (sent == message.size()) {
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, MillisecondsLeft(end)) <= 0) break;
      uint8_t answer = 0;
      const ssize_t n = read(fd, &answer, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n == 1 && answer == handover::kAccepted) result = instance_result::kHandedOver;
      break;
    }
  }
  close(fd);
  return result;
}

void SingleInstance::SetOpenCallback(OpenCallback callback) {
  impl_->callback = std::move(callback);
  if (impl_->callback && !impl_->pending.empty()) impl_->PostDelivery();
}

const std::string& SingleInstance::socketPath() const {
  return impl_->path;
}

bool SingleInstance::listening() const {
  return impl_->listenFd >= 0;
}

}  // namespace ui
