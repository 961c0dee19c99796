// One running program per user: the first start listens on a local socket
// that only the same user can reach, and a later start hands it the files it
// was asked to open and exits.
//
// The socket lives in $XDG_RUNTIME_DIR when that folder belongs to the user
// and no one else may enter it (mode 0700), else in a folder of our own under
// the temporary folder, made with mode 0700 and refused when it exists with
// another owner or a wider mode. Its name is the program's followed by the
// user's id. The listener asks the kernel who the peer is and drops any other
// user.
//
// What the folder rule means in practice: when another user has made
// <temp>/<program>-<uid> first (possible only without a private
// $XDG_RUNTIME_DIR), Claim finds no safe folder and every start runs on its
// own; and a folder made wider than 0700 (say by hand) is refused, never
// repaired, with the same result.
//
// Two starts at once take turns: each holds a lock file in the folder while
// it probes, replaces a stale socket, binds and listens, so that one never
// takes the other's half-made socket for a stale one.
//
// A hand-over carries each path whole: a header, a count, then each path as
// its length and its bytes, so that a blank, a double quote or a line break in
// a path passes unchanged. It is outside input to the listener: a message that
// breaks any rule (lengths, count, stray bytes after it) is dropped whole,
// unanswered. Paths arrive inside the message loop (the socket is watched by
// the loop's host, no thread): the listener posts itself a message and the
// application's callback runs when that message is dispatched.
//
// No Qt type appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui {

// The hand-over message.
namespace handover {
constexpr size_t kMaxPaths = 256;
constexpr size_t kMaxPathBytes = 4096;
// "SVXO", then the count, then per path its length and its bytes; numbers
// are 32 bits, most significant byte first.
constexpr uint8_t kMagic[4] = {'S', 'V', 'X', 'O'};
// The listener's one-byte answer once it has taken the paths.
constexpr uint8_t kAccepted = 'A';

enum class Decoded {
  kComplete,   // the whole message, nothing after it
  kNeedMore,   // a valid beginning
  kMalformed,  // breaks a rule: drop the connection
};
// Checks the message: at most kMaxPaths paths, each 1 to kMaxPathBytes bytes
// starting with '/' and with no NUL byte. Paths are filled only for a
// complete message. On kNeedMore, needed (when given) is the size the bytes
// must reach before decoding again can tell anything new.
Decoded Decode(std::span<const uint8_t> bytes, std::vector<std::string>* paths,
               size_t* needed = nullptr);
// The message for the paths; empty when one of them breaks the rules.
std::vector<uint8_t> Encode(const std::vector<std::string>& paths);
}  // namespace handover

// Results of SingleInstance's calls.
namespace instance_result {
constexpr int kFirst = 1;         // this process listens now
constexpr int kOtherRunning = 2;  // another start listens: hand the paths over
constexpr int kHandedOver = 3;    // the other start took the paths
constexpr int kNoFolder = -1;     // no safe folder for the socket
constexpr int kSocketError = -2;  // the socket could not be made, bound or reached
constexpr int kRefused = -3;      // the other start did not accept the paths
constexpr int kBadPaths = -4;     // too many paths, or one empty, too long or with a NUL byte
constexpr int kBusy = -5;         // another start held the claim for too long
}  // namespace instance_result

// The folder the socket goes into, made when needed: $XDG_RUNTIME_DIR (given
// as xdgRuntimeDir) when it is a folder owned by uid with mode 0700, else
// tempDir/<program>-<uid>, made with mode 0700. Empty when neither is safe.
std::string SocketFolder(const std::string& xdgRuntimeDir, const std::string& tempDir,
                         const std::string& program, uint32_t uid);

class SingleInstance {
 public:
  using OpenCallback = std::function<void(const std::vector<std::string>& paths)>;

  // program: the name the socket is made from (letters, digits, '-', '_',
  // '.'). The folder is chosen from the environment ($XDG_RUNTIME_DIR, then
  // $TMPDIR or /tmp).
  explicit SingleInstance(std::string program);
  // Stops listening and removes the socket file it made.
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Becomes the listener (kFirst) unless another start listens already
  // (kOtherRunning). A socket file that no one listens on is stale: it is
  // replaced. Waits a few seconds at most for a start claiming at the same
  // moment (kBusy when it does not finish).
  int Claim();
  // For a later start after kOtherRunning: sends the paths (relative ones
  // made absolute against the current folder) and waits, at most
  // timeoutMs, for the listener's answer. kHandedOver when it took them.
  int HandOver(const std::vector<std::string>& paths, int timeoutMs = 10000);

  // Where handed paths go, in the message loop; paths that arrive with no
  // callback wait for one. The callback may delete this object.
  void SetOpenCallback(OpenCallback callback);

  const std::string& socketPath() const;
  bool listening() const;

  // A peer that has not sent its whole message this long after connecting
  // is hung up on (platform timer, so the manual clock drives it in tests).
  static constexpr uint32_t kPeerDeadlineMs = 5000;
  // At most this many peers in the middle of a hand-over; a new one beyond
  // that makes room by hanging up on the oldest.
  static constexpr size_t kMaxPeers = 8;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
