// The hand-over from a second start: the message form, the socket's folder,
// and a real second process (serivox_second_start) handing paths to this one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/child_process_testing.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "platform/window_testing.h"

namespace {

namespace fs = std::filesystem;
namespace ir = ui::instance_result;
using ui::handover::Decoded;

std::span<const uint8_t> Bytes(const std::vector<uint8_t>& v) {
  return {v.data(), v.size()};
}

std::vector<uint8_t> Raw(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

// "SVXO", the count, then lengths and bytes, as a hostile peer may put them.
std::vector<uint8_t> Message(uint32_t count,
                             const std::vector<std::pair<uint32_t, std::string>>& items) {
  std::vector<uint8_t> out = Raw("SVXO");
  auto put = [&out](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(uint8_t(v >> shift));
  };
  put(count);
  for (const auto& [length, bytes] : items) {
    put(length);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

TEST(HandOverMessage, PathsPassWholeAndEveryPrefixWaitsForMore) {
  const std::vector<std::string> paths = {"/home/me/My \"best\" font.vfb", "/a",
                                          "/line\nbreak and\ttab", "/caf\xc3\xa9/\xe2\x82\xac.otf",
                                          "/" + std::string(ui::handover::kMaxPathBytes - 1, 'x')};
  const std::vector<uint8_t> message = ui::handover::Encode(paths);
  ASSERT_FALSE(message.empty());
  std::vector<std::string> decoded;
  ASSERT_EQ(ui::handover::Decode(Bytes(message), &decoded), Decoded::kComplete);
  EXPECT_EQ(decoded, paths);
  for (size_t n = 0; n < message.size(); ++n) {
    std::vector<std::string> none = {"untouched"};
    ASSERT_EQ(ui::handover::Decode({message.data(), n}, &none), Decoded::kNeedMore) << n;
    ASSERT_EQ(none, std::vector<std::string>{"untouched"});
  }
  // What a partial message still needs is more than it has, and no more
  // than the whole: a reader may wait for that many bytes before decoding
  // again.
  for (size_t n = 0; n < message.size(); ++n) {
    size_t needed = 0;
    ASSERT_EQ(ui::handover::Decode({message.data(), n}, nullptr, &needed), Decoded::kNeedMore);
    ASSERT_GT(needed, n);
    ASSERT_LE(needed, message.size());
  }
  // No paths at all is a message too (a start without files).
  EXPECT_EQ(ui::handover::Decode(Bytes(ui::handover::Encode({})), nullptr), Decoded::kComplete);
}

TEST(HandOverMessage, BrokenMessagesAreDroppedWhole) {
  std::vector<uint8_t> trailing = Message(1, {{2, "/a"}});
  trailing.push_back('!');
  const std::string withNul("/a\0b", 4);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"another program's greeting", Raw("GET / HTTP/1.0\r\n\r\n")},
      {"wrong magic in its last byte", Raw("SVXP")},
      {"too many paths", Message(uint32_t(ui::handover::kMaxPaths) + 1, {})},
      {"count near 2^32", Message(0xFFFFFFFF, {})},
      {"empty path", Message(1, {{0, ""}})},
      {"path too long", Message(1, {{uint32_t(ui::handover::kMaxPathBytes) + 1, "/x"}})},
      {"NUL in a path, before its end arrives", Message(1, {{10, withNul}})},
      {"bytes after the message", trailing},
      {"relative path", Message(1, {{6, "a.vfb"}})},
      {"relative path, only its first byte here", Message(1, {{6, "a"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> paths = {"untouched"};
    EXPECT_EQ(ui::handover::Decode(Bytes(c.bytes), &paths), Decoded::kMalformed);
    EXPECT_EQ(paths, std::vector<std::string>{"untouched"});
  }
  // The writer refuses what the reader would.
  EXPECT_TRUE(ui::handover::Encode({""}).empty());
  EXPECT_TRUE(ui::handover::Encode({"relative/name.vfb"}).empty());
  EXPECT_TRUE(ui::handover::Encode({withNul}).empty());
  EXPECT_TRUE(ui::handover::Encode({std::string(ui::handover::kMaxPathBytes + 1, 'x')}).empty());
  EXPECT_TRUE(
      ui::handover::Encode(std::vector<std::string>(ui::handover::kMaxPaths + 1, "/a")).empty());
}

class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("instance-folders-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "tmp");
    mkdir((root_ / "runtime").c_str(), 0700);
    chmod((root_ / "runtime").c_str(), 0700);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(Folders, OnlyAFolderNoOneElseCanEnter) {
  const uint32_t uid = uint32_t(getuid());
  const std::string runtime = (root_ / "runtime").string();
  const std::string tmp = (root_ / "tmp").string();
  const std::string own = tmp + "/prog-" + std::to_string(uid);

  EXPECT_EQ(ui::SocketFolder(runtime, tmp, "prog", uid), runtime);
  EXPECT_FALSE(fs::exists(own));

  // A runtime folder others may enter, or none: our own folder, made 0700
  // whatever the umask.
  chmod(runtime.c_str(), 0755);
  const mode_t mask = umask(0);
  EXPECT_EQ(ui::SocketFolder(runtime, tmp, "prog", uid), own);
  umask(mask);
  struct stat st;
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(ui::SocketFolder("", tmp, "prog", uid), own);  // exists now: taken as it is
  EXPECT_EQ(ui::SocketFolder("relative/runtime", tmp, "prog", uid), own);

  // Our folder opened to others is refused, not repaired.
  chmod(own.c_str(), 0755);
  EXPECT_EQ(ui::SocketFolder("", tmp, "prog", uid), "");
  chmod(own.c_str(), 0700);

  // A folder under the name of another user's (made here by us, so owned by
  // the wrong user from that user's side).
  const std::string other = tmp + "/prog-" + std::to_string(uid + 1);
  mkdir(other.c_str(), 0700);
  EXPECT_EQ(ui::SocketFolder("", tmp, "prog", uid + 1), "");

  // A link in place of the folder, even to a private one.
  fs::create_directory_symlink(runtime, tmp + "/linked-" + std::to_string(uid));
  chmod(runtime.c_str(), 0700);
  EXPECT_EQ(ui::SocketFolder("", tmp, "linked", uid), "");

  for (const char* bad : {"", ".", "..", "a/b", "a b"})
    EXPECT_EQ(ui::SocketFolder(runtime, tmp, bad, uid), "") << bad;
}

// Each test gets a runtime folder of its own, so that tests running at once
// never meet on one socket; the second process inherits it.
class SecondStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsurePlatform();
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = old != nullptr;
    if (old) oldRuntime_ = old;
    runtime_ = fs::path(::testing::TempDir()) / ("instance-" + std::to_string(getpid()));
    fs::remove_all(runtime_);
    mkdir(runtime_.c_str(), 0700);
    chmod(runtime_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    ui::testing::ResetPlatform();
    if (hadRuntime_)
      setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(runtime_);
  }

  // Runs the second start with the paths; its exit code.
  static int RunSecondStart(const std::vector<std::string>& paths) {
    std::vector<std::string> argv = {SERIVOX_SECOND_START, kProgram};
    argv.insert(argv.end(), paths.begin(), paths.end());
    ui::testing::ChildProcess child;
    child.Start(argv);
    return child.Wait().exitCode;
  }

  // A peer of our own that writes bytes and waits for the listener's answer
  // or its hanging up; true when it was answered with acceptance.
  static bool RawPeer(const std::string& socketPath, const std::vector<uint8_t>& bytes,
                      bool hangUpEarly = false) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    if (hangUpEarly) {
      close(fd);
      return false;
    }
    ui::testing::PumpEventsUntil([fd] {
      pollfd p{fd, POLLIN, 0};
      return poll(&p, 1, 0) > 0;
    });
    uint8_t answer = 0;
    const bool accepted = read(fd, &answer, 1) == 1 && answer == ui::handover::kAccepted;
    close(fd);
    return accepted;
  }

  // Connects and stays silent; the descriptor, to be closed by the caller.
  static int SilentPeer(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
  }
  // True when the listener has hung up on the peer (or answered it).
  static bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  static constexpr const char* kProgram = "serivox-test";
  fs::path runtime_;
  std::string oldRuntime_;
  bool hadRuntime_ = false;
};

TEST_F(SecondStart, HandsPathsWithBlanksAndQuotesToTheFirst) {
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  EXPECT_EQ(first.socketPath(),
            runtime_.string() + "/" + kProgram + "-" + std::to_string(getuid()));
  std::vector<std::vector<std::string>> received;
  first.SetOpenCallback([&](const std::vector<std::string>& paths) { received.push_back(paths); });

  const std::string quoted = runtime_.string() + "/My \"best\" font.vfb";
  EXPECT_EQ(RunSecondStart({quoted, "relative name.pfb"}), 0);
  EXPECT_TRUE(received.empty());  // nothing runs outside the message loop
  ui::testing::RunUntilIdle();
  ASSERT_EQ(received.size(), 1u);
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(received[0], (std::vector<std::string>{quoted, cwd + "/relative name.pfb"}));

  // Another start, with no files.
  EXPECT_EQ(RunSecondStart({}), 0);
  ui::testing::RunUntilIdle();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(received[1].empty());
}

TEST_F(SecondStart, StrangersAndBrokenMessagesAreDropped) {
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  int calls = 0;
  first.SetOpenCallback([&](const std::vector<std::string>&) { ++calls; });

  EXPECT_FALSE(RawPeer(first.socketPath(), Raw("GET / HTTP/1.0\r\n\r\n")));
  EXPECT_FALSE(RawPeer(first.socketPath(), Message(100000, {})));
  EXPECT_FALSE(RawPeer(first.socketPath(), Message(1, {{1000000, "/big"}})));
  // Half a message, then the peer leaves.
  RawPeer(first.socketPath(), Message(2, {{2, "/a"}}), true);
  EXPECT_TRUE(RawPeer(first.socketPath(), Message(1, {{2, "/b"}})));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(calls, 1);

  // The listener still serves a real second start.
  EXPECT_EQ(RunSecondStart({"/after/garbage"}), 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(calls, 2);
}

// The folder keeps other users out; were it opened, the listener still asks
// the kernel who the peer is and turns away anyone but its own user.
TEST_F(SecondStart, AnotherUserIsTurnedAway) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  std::vector<std::vector<std::string>> received;
  first.SetOpenCallback([&](const std::vector<std::string>& paths) { received.push_back(paths); });
  auto sendAs = [&](uid_t uid, const std::string& path) {
    ui::testing::ChildProcess child;
    child.Start({SERIVOX_SECOND_START, "--as-user", std::to_string(uid), first.socketPath(), path});
    return child.Wait().exitCode;
  };
  const uid_t nobody = 65534;
  EXPECT_EQ(sendAs(nobody, "/shut/out.vfb"), 1);  // cannot even reach the socket

  chmod(runtime_.c_str(), 0711);
  chmod(first.socketPath().c_str(), 0777);
  EXPECT_EQ(sendAs(nobody, "/from/nobody.vfb"), 3);
  EXPECT_EQ(sendAs(getuid(), "/from/owner.vfb"), 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/from/owner.vfb"}}));
}

TEST_F(SecondStart, StaleSocketIsReplacedAndOtherFilesAreNot) {
  const std::string path = runtime_.string() + "/" + kProgram + "-" + std::to_string(getuid());
  {
    // A start that died: its socket file is left, with no one listening.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
  }
  ASSERT_TRUE(fs::is_socket(path));
  {
    ui::SingleInstance first(kProgram);
    ASSERT_EQ(first.Claim(), ir::kFirst);
    std::vector<std::string> received;
    first.SetOpenCallback([&](const std::vector<std::string>& paths) { received = paths; });
    EXPECT_EQ(RunSecondStart({"/stale/replaced.vfb"}), 0);
    ui::testing::RunUntilIdle();
    EXPECT_EQ(received, std::vector<std::string>{"/stale/replaced.vfb"});
  }
  // Gone with its listener: the next start is the first again.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(RunSecondStart({"/x"}), 2);

  // A file that is not a socket is not ours to remove.
  { std::ofstream(path) << "keep"; }
  ui::SingleInstance blocked(kProgram);
  EXPECT_EQ(blocked.Claim(), ir::kSocketError);
  EXPECT_FALSE(blocked.listening());
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(SecondStart, PathsWaitForTheCallbackAndBadPathsAreNotSent) {
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  EXPECT_EQ(RunSecondStart({"/early/one.vfb"}), 0);
  ui::testing::RunUntilIdle();
  std::vector<std::string> received;
  first.SetOpenCallback([&](const std::vector<std::string>& paths) { received = paths; });
  ui::testing::RunUntilIdle();
  EXPECT_EQ(received, std::vector<std::string>{"/early/one.vfb"});

  // A second start with a path the message cannot carry fails before it
  // sends anything.
  EXPECT_EQ(RunSecondStart({std::string(ui::handover::kMaxPathBytes + 1, 'x')}), 1);
  ui::SingleInstance second(kProgram);
  EXPECT_EQ(second.Claim(), ir::kOtherRunning);
  EXPECT_EQ(second.HandOver({""}), ir::kBadPaths);
}

}  // namespace

namespace {

TEST_F(SecondStart, SilentPeersNeitherStayNorShutOthersOut) {
  ui::testing::UseManualClock();
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  int calls = 0;
  first.SetOpenCallback([&](const std::vector<std::string>&) { ++calls; });

  // As many silent peers as the listener serves at once, then a real one:
  // it still gets through (the oldest silent peer makes room).
  std::vector<int> silent;
  for (size_t i = 0; i < ui::SingleInstance::kMaxPeers; ++i)
    silent.push_back(SilentPeer(first.socketPath()));
  EXPECT_TRUE(RawPeer(first.socketPath(), Message(1, {{2, "/b"}})));
  ui::testing::RunUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(HungUp(silent.front()));

  // The others are hung up on once their time is up, not before.
  ui::testing::AdvanceClock(ui::SingleInstance::kPeerDeadlineMs - 100);
  ui::testing::RunUntilIdle();
  EXPECT_FALSE(HungUp(silent.back()));
  ui::testing::AdvanceClock(200);
  ui::testing::RunUntilIdle();
  for (size_t i = 0; i < silent.size(); ++i)
    EXPECT_TRUE(HungUp(silent[i])) << i;
  for (int fd : silent)
    close(fd);

  EXPECT_EQ(RunSecondStart({"/after/silence"}), 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(calls, 2);
}

// A process out of descriptors cannot take a waiting peer: the listener
// hangs up on it (through a descriptor kept spare) instead of being woken
// for it again and again, and serves the next start once descriptors are
// free.
TEST_F(SecondStart, OutOfDescriptorsThePeerIsHungUpOn) {
  ui::SingleInstance first(kProgram);
  ASSERT_EQ(first.Claim(), ir::kFirst);
  int calls = 0;
  first.SetOpenCallback([&](const std::vector<std::string>&) { ++calls; });
  const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(peer, 0);
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  struct rlimit few = old;
  few.rlim_cur = rlim_t(peer) + 8;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> taken;
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    taken.push_back(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, first.socketPath().data(), first.socketPath().size());
  EXPECT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ui::testing::RunUntilIdle();
  const bool hungUp = HungUp(peer);
  for (int fd : taken)
    close(fd);
  setrlimit(RLIMIT_NOFILE, &old);
  close(peer);
  EXPECT_TRUE(hungUp);
  EXPECT_EQ(RunSecondStart({"/after/shortage"}), 0);
  ui::testing::RunUntilIdle();
  EXPECT_EQ(calls, 1);
}

// The application may end the listener from inside its own callback (say it
// quits when told to open something): nothing of it is touched afterwards,
// and what else was waiting goes with it.
TEST_F(SecondStart, CallbackMayDeleteTheListener) {
  auto first = std::make_unique<ui::SingleInstance>(kProgram);
  ASSERT_EQ(first->Claim(), ir::kFirst);
  const std::string socket = first->socketPath();
  EXPECT_EQ(RunSecondStart({"/one"}), 0);
  EXPECT_EQ(RunSecondStart({"/two"}), 0);
  ui::testing::RunUntilIdle();
  std::vector<std::vector<std::string>> received;
  first->SetOpenCallback([&](const std::vector<std::string>& paths) {
    received.push_back(paths);
    first.reset();
  });
  ui::testing::RunUntilIdle();
  EXPECT_EQ(received, (std::vector<std::vector<std::string>>{{"/one"}}));
  EXPECT_FALSE(fs::exists(socket));
  EXPECT_EQ(RunSecondStart({"/x"}), 2);  // no one listens any more
}

// Two starts at once: this test plays a start caught between binding its
// socket and listening on it, holding the claim lock as a real start does.
// A second start must wait its turn rather than take the half-made socket
// for a stale one, replace it, and become a second listener.
TEST_F(SecondStart, ASecondClaimWaitsForOneInProgress) {
  const std::string path = runtime_.string() + "/" + kProgram + "-" + std::to_string(getuid());
  const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  struct stat bound;
  ASSERT_EQ(lstat(path.c_str(), &bound), 0);

  // The folder is watched so that the test knows, without waiting on the
  // clock, when the child has got to its claim: it opens the lock file (and
  // then waits on it), or it removes our socket as stale (the fault).
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, runtime_.c_str(), IN_OPEN | IN_DELETE), 0);
  const std::string socketName = fs::path(path).filename().string();
  bool lockOpened = false, socketRemoved = false;

  ui::testing::ChildProcess child;
  child.Start({SERIVOX_SECOND_START, kProgram, "/raced.vfb"});
  while (!lockOpened && !socketRemoved) {
    pollfd w{watch, POLLIN, 0};
    ASSERT_EQ(poll(&w, 1, 20000), 1) << "the second start never claimed";
    alignas(inotify_event) char events[4096];
    const ssize_t n = read(watch, events, sizeof(events));
    ASSERT_GT(n, 0);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      const std::string name = e->len ? std::string(e->name) : std::string();
      if ((e->mask & IN_OPEN) && name == socketName + ".lock") lockOpened = true;
      if ((e->mask & IN_DELETE) && name == socketName) socketRemoved = true;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  close(watch);
  EXPECT_FALSE(socketRemoved) << "the half-made socket was taken for a stale one";
  if (socketRemoved) {
    child.Wait();
    close(fd);
    return;
  }
  // The child waits for the lock; finish our claim.
  ASSERT_EQ(listen(fd, 4), 0);
  flock(lock, LOCK_UN);
  close(lock);

  // The child finds us listening (its probe connects and leaves at once)
  // and hands its path to us.
  std::vector<std::string> paths;
  int peer = -1;
  while (paths.empty()) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1) << "the second start never came";
    peer = accept(fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    std::vector<uint8_t> bytes;
    for (;;) {
      uint8_t chunk[256];
      const ssize_t n = read(peer, chunk, sizeof(chunk));
      if (n <= 0) break;  // the probe
      bytes.insert(bytes.end(), chunk, chunk + n);
      const Decoded d = ui::handover::Decode(Bytes(bytes), &paths);
      ASSERT_NE(d, Decoded::kMalformed);
      if (d == Decoded::kComplete) break;
    }
    if (paths.empty()) close(peer);
  }
  EXPECT_EQ(paths, std::vector<std::string>{"/raced.vfb"});
  const uint8_t answer = ui::handover::kAccepted;
  EXPECT_EQ(send(peer, &answer, 1, MSG_NOSIGNAL), 1);
  close(peer);
  EXPECT_EQ(child.Wait().exitCode, 0);
  struct stat now;
  ASSERT_EQ(lstat(path.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, bound.st_ino);  // our socket, not replaced
  close(fd);
  unlink(path.c_str());
}

}  // namespace
