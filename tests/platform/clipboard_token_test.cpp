#include "platform/clipboard_token.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <set>

namespace {

// The token a forked child draws, or 0 when the child failed.
uint64_t TokenOfAChild() {
  int ends[2];
  if (::pipe(ends) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    const uint64_t token = ui::ClipboardSourceToken();
    const bool sent = ::write(ends[1], &token, sizeof token) == ssize_t(sizeof token);
    ::_exit(sent ? 0 : 1);
  }
  ::close(ends[1]);
  uint64_t token = 0;
  if (child < 0 || ::read(ends[0], &token, sizeof token) != ssize_t(sizeof token)) token = 0;
  ::close(ends[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  return token;
}

// Clipboard data name their source by the token: it stays put for the run
// and differs between processes, forked children included, which inherit
// their parent's memory.
TEST(ClipboardSourceToken, FixedForTheRunAndOwnToEachProcess) {
  const uint64_t ours = ui::ClipboardSourceToken();
  EXPECT_NE(ours, 0u);
  EXPECT_EQ(ui::ClipboardSourceToken(), ours);
  std::set<uint64_t> tokens = {ours};
  for (int child = 0; child < 3; ++child) {
    const uint64_t theirs = TokenOfAChild();
    EXPECT_NE(theirs, 0u);
    EXPECT_TRUE(tokens.insert(theirs).second) << "child " << child << " repeats a token";
  }
  EXPECT_EQ(ui::ClipboardSourceToken(), ours);
}

}  // namespace
