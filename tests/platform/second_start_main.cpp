// A second start of a program, as the tests run it beside themselves:
//   serivox_second_start <program> [path ...]
// It claims the program's socket; when another start listens there it hands
// the paths over. Exit code 0 when they were taken, 2 when this process found
// no one listening (it would have been the first start), 1 on any failure.
//
//   serivox_second_start --as-user <uid> <socket> [path ...]
// A peer of another user: takes that user's id (the tests run as root for
// this), connects to the socket directly and sends the paths in the
// hand-over form. Exit code 0 when they were taken, 3 when the listener hung
// up without taking them, 1 when it could not even connect.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/single_instance.h"

namespace {

int SendAsUser(uid_t uid, const std::string& socketPath, const std::vector<std::string>& paths) {
  if (setgid(uid) != 0 || setuid(uid) != 0) return 1;
  const std::vector<uint8_t> message = ui::handover::Encode(paths);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || socketPath.size() >= sizeof(address.sun_path)) return 1;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return 1;
  // Once connected, a listener that turns the peer away may hang up before
  // or while the message goes out: that is a refusal too.
  if (send(fd, message.data(), message.size(), MSG_NOSIGNAL) != ssize_t(message.size())) return 3;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 10000) <= 0) return 1;
  uint8_t answer = 0;
  return read(fd, &answer, 1) == 1 && answer == ui::handover::kAccepted ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--as-user") == 0)
    return SendAsUser(uid_t(std::strtoul(argv[2], nullptr, 10)), argv[3],
                      std::vector<std::string>(argv + 4, argv + argc));
  if (argc < 2) return 1;
  ui::SingleInstance instance(argv[1]);
  const int claimed = instance.Claim();
  if (claimed == ui::instance_result::kFirst) return 2;
  if (claimed != ui::instance_result::kOtherRunning) {
    std::fprintf(stderr, "claim failed: %d\n", claimed);
    return 1;
  }
  const std::vector<std::string> paths(argv + 2, argv + argc);
  const int handed = instance.HandOver(paths);
  if (handed != ui::instance_result::kHandedOver) {
    std::fprintf(stderr, "hand-over failed: %d\n", handed);
    return 1;
  }
  return 0;
}
