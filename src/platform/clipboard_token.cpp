#include "platform/clipboard_token.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace ui {

namespace {

// 64 bits from the kernel's random source, waiting for it at start-up if it
// must; /dev/urandom when the call is missing. 0 when neither answers.
uint64_t DrawTokenBits() {
  uint64_t bits = 0;
  for (;;) {
    const ssize_t got = ::getrandom(&bits, sizeof bits, 0);
    if (got == ssize_t(sizeof bits)) return bits;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const ssize_t got = ::read(fd, &bits, sizeof bits);
    ::close(fd);
    if (got == ssize_t(sizeof bits)) return bits;
  }
  return 0;
}

// The clock and the process id, well mixed: only when the system gives no
// random bits, so that the token still differs between processes.
uint64_t FallbackTokenBits() {
  uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (uint64_t(::getpid()) << 32);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

}  // namespace

uint64_t ClipboardSourceToken() {
  static std::mutex lock;
  static pid_t owner = 0;
  static uint64_t token = 0;
  std::lock_guard<std::mutex> hold(lock);
  if (token != 0 && owner == ::getpid()) return token;
  uint64_t drawn = 0;
  for (int attempt = 0; attempt < 4 && drawn == 0; ++attempt)
    drawn = DrawTokenBits();
  if (drawn == 0) drawn = FallbackTokenBits();
  token = drawn != 0 ? drawn : 1;
  owner = ::getpid();
  return token;
}

}  // namespace ui
