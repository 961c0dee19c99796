/*
 * Tests three forms of one byte stream, in memory, over a file handle and over a handle with a 64
 * KB buffer, through the Write, Read, Seek, Tell and Length calls they share. A transfer returns
 * the bytes moved, so trouble shows as a short count, and failure holds an error code. Seek
 * returns the new position, and an offset from the end counts backward. RunAgainstModel drives a
 * stream beside a plain vector that serves as the truth, while the other tests pin single edges.
 * Buffered bytes may reach the file only at Close or destruction, so the tests mind when a stream
 * ends before they compare files.
 */
#include "formats/tt_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Makes repeatable test bytes: the same size and seed give the same data, so a test can call it
// again instead of keeping a copy. The 32-bit state wraps, and bits 16 to 23 become the byte; seed
// 1 first gives the state 0x41C67EA6 and so the byte 0xC6.
Bytes Pattern(size_t n, uint32_t seed = 1) {
  Bytes b(n);
  uint32_t x = seed;
  for (auto& c : b) {
    x = x * 1103515245u + 12345u;
    c = static_cast<uint8_t>(x >> 16);
  }
  return b;
}

// A file that cannot be opened reads as empty, so comparing two results does not by itself prove
// that either file exists.
Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the old contents. The stream is closed on return, so a later open sees all the bytes.
void PutFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// ---------------------------------------------------------------------------
// Memory stream

TEST(TtfFileRamTest, GrowsBy4096OrByTheWriteWhenLarger) {
  TTF_FILE_RAM s(10);
  const Bytes a = Pattern(20, 1), b = Pattern(5000, 2);
  EXPECT_EQ(s.Write(a.data(), 20), 20);
  // Needing 20 bytes with room for 10 adds the 4096 step. The next write ends at 5020, past 4106,
  // and its own 5000 bytes exceed the step, so the capacity grows by 5000 to 9106.
  EXPECT_EQ(s.Capacity(), 10 + 4096);
  EXPECT_EQ(s.Write(b.data(), 5000), 5000);
  EXPECT_EQ(s.Capacity(), 10 + 4096 + 5000);
  EXPECT_EQ(s.Length(), 5020);
  EXPECT_EQ(s.Tell(), 5020);

  // A write that exactly fills the buffer does not grow it.
  TTF_FILE_RAM exact(100);
  EXPECT_EQ(exact.Write(Pattern(100).data(), 100), 100);
  EXPECT_EQ(exact.Capacity(), 100);

  // Reading back across both writes shows that growing keeps the bytes already stored.
  Bytes back(5020);
  EXPECT_EQ(s.Seek(0, kTtfSeekSet), 0);
  EXPECT_EQ(s.Read(back.data(), 5020), 5020);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), back.begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), back.begin() + 20));
}

TEST(TtfFileRamTest, ReadsStopAtTheLengthNotTheCapacity) {
  TTF_FILE_RAM s(100);
  const Bytes data = Pattern(10);
  s.Write(data.data(), 10);
  s.Seek(0, kTtfSeekSet);
  // The filler value marks untouched bytes, so a copy beyond the tenth byte would be visible.
  Bytes back(50, 0xEE);
  EXPECT_EQ(s.Read(back.data(), 50), 10);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
  EXPECT_EQ(back[10], 0xEE);  // nothing copied from the unwritten capacity
  EXPECT_EQ(s.Read(back.data(), 1), 0);
  EXPECT_EQ(s.Length(), 10);
}

TEST(TtfFileRamTest, AnOwnerFillingTheBufferSetsTheLengthFirst) {
  TTF_FILE_RAM s(64);
  const Bytes data = Pattern(64);
  // Writing through Buffer bypasses the stream, which cannot know how many bytes are valid until
  // SetLength tells it.
  std::memcpy(s.Buffer(), data.data(), 64);
  Bytes back(64);
  EXPECT_EQ(s.Read(back.data(), 64), 0);  // length still 0
  s.SetLength(64);
  EXPECT_EQ(s.Seek(0, kTtfSeekSet), 0);
  EXPECT_EQ(s.Read(back.data(), 64), 64);
  EXPECT_EQ(back, data);

  s.SetLength(1000);  // never past the capacity
  EXPECT_EQ(s.Length(), 64);
  s.SetLength(8);  // the position follows a shorter length
  EXPECT_EQ(s.Tell(), 8);
}

TEST(TtfFileRamTest, SeeksAreClampedToTheLength) {
  struct Case {
    const char* name;
    int32_t start, offset, origin, expected;
  };
  // From the end the target is the length minus the offset, so 10 gives 90 and -10 would give 110,
  // cut to 100. The two extreme offsets would overflow 32-bit arithmetic (40 + INT32_MAX, 100 -
  // INT32_MIN), so the sum has to be formed in a wider type or checked before clamping.
  const Case cases[] = {
      {"to the end", 0, 100, kTtfSeekSet, 100},
      {"past the end", 0, 101, kTtfSeekSet, 100},
      {"before the start", 50, -5, kTtfSeekSet, 0},
      {"end", 0, 0, kTtfSeekEnd, 100},
      {"back from the end", 0, 10, kTtfSeekEnd, 90},
      {"beyond the end from the end", 0, -10, kTtfSeekEnd, 100},
      {"before the start from the end", 0, 101, kTtfSeekEnd, 0},
      {"forward", 40, 5, kTtfSeekCur, 45},
      {"backward past the start", 40, -41, kTtfSeekCur, 0},
      {"large offset", 40, INT32_MAX, kTtfSeekCur, 100},
      {"large negative offset", 40, INT32_MIN, kTtfSeekEnd, 100},
      {"unknown origin keeps the position", 40, 5, 3, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTF_FILE_RAM s(200);  // capacity above the length: seeks still stop at the length
    s.Write(Pattern(100).data(), 100);
    s.Seek(c.start, kTtfSeekSet);
    EXPECT_EQ(s.Seek(c.offset, c.origin), c.expected);
    EXPECT_EQ(s.Tell(), c.expected);
  }
}

TEST(TtfFileRamTest, AFailedBufferLeavesAnInertStream) {
  // A negative capacity makes the construction fail. The calls after it must still be harmless and
  // return 0, because the constructor reports only through failure.
  TTF_FILE_RAM s(-1);
  EXPECT_LT(s.failure, 0);
  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_EQ(s.Write(b, 4), 0);
  EXPECT_EQ(s.Read(b, 4), 0);
  EXPECT_EQ(s.Seek(2, kTtfSeekSet), 0);
  EXPECT_EQ(s.Tell(), 0);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Buffer(), nullptr);

  TTF_FILE_RAM empty(0);  // capacity 0 is a usable, growing stream
  EXPECT_EQ(empty.failure, 0);
  EXPECT_EQ(empty.Write(b, 4), 4);
  EXPECT_EQ(empty.Capacity(), 4096);
}

// ---------------------------------------------------------------------------
// The same random mix of transfers and seeks, checked against a plain vector.
// Transfers of every size class cross the buffered stream's 64 KB window.

void RunAgainstModel(TTF_FILE& s, uint32_t seed) {
  // The standard fixes this generator's output for a given seed, so streams run with the same seed
  // see the same operations and a failing step can be repeated.
  std::mt19937 rng(seed);
  Bytes model;
  int32_t pos = 0;
  // The sizes straddle 512 and 65536 by one on each side. Even 400 writes of 150000 bytes stay at
  // 60,000,000, so pos + n cannot overflow int32_t.
  const int32_t sizes[] = {1, 2, 3, 4, 511, 512, 513, 4096, 65535, 65536, 65537, 70000, 150000};
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const int32_t n = sizes[rng() % std::size(sizes)];
    switch (rng() % 3) {
      case 0: {
        const Bytes data = Pattern(static_cast<size_t>(n), rng());
        ASSERT_EQ(s.Write(data.data(), n), n);
        // The model grows only when a write passes its end; overwriting in the middle keeps the
        // length. Since pos is never beyond the end, no gap has to be filled.
        if (model.size() < static_cast<size_t>(pos + n)) model.resize(static_cast<size_t>(pos + n));
        std::copy(data.begin(), data.end(), model.begin() + pos);
        pos += n;
        break;
      }
      case 1: {
        Bytes back(static_cast<size_t>(n));
        // A read near the end gives what is left, and exactly at the end 0.
        const int32_t expected = std::min<int32_t>(n, static_cast<int32_t>(model.size()) - pos);
        ASSERT_EQ(s.Read(back.data(), n), expected);
        ASSERT_TRUE(std::equal(back.begin(), back.begin() + expected, model.begin() + pos));
        pos += expected;
        break;
      }
      default: {
        const int32_t length = static_cast<int32_t>(model.size());
        // The target runs from 0 to the length inclusive and never beyond. Past the end the forms
        // differ, as the file-handle stream may stand there while the others clamp, so one model
        // could not serve them all.
        const int32_t target = length == 0 ? 0 : static_cast<int32_t>(rng() % (length + 1));
        switch (rng() % 3) {
          case 0:
            ASSERT_EQ(s.Seek(target, kTtfSeekSet), target);
            break;
          case 1:
            ASSERT_EQ(s.Seek(target - pos, kTtfSeekCur), target);
            break;
          default:
            // Offsets from the end count backward: with length 100 and target 90 the offset passed
            // is 10.
            ASSERT_EQ(s.Seek(length - target, kTtfSeekEnd), target);
        }
        pos = target;
      }
    }
    // Checked after each step, so an error in the position or length is caught at the operation
    // that caused it.
    ASSERT_EQ(s.Tell(), pos);
    ASSERT_EQ(s.Length(), static_cast<int32_t>(model.size()));
  }
}

using TtfStreamsModelTest = fixtures::ScratchFolderTest;

TEST_F(TtfStreamsModelTest, EveryFormMatchesAPlainBuffer) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    {
      // A capacity of 16 is soon outgrown, so this run also exercises growth.
      TTF_FILE_RAM ram(16);
      RunAgainstModel(ram, seed);
    }
    const auto pc_path = dir_ / ("pc" + std::to_string(seed));
    {
      TTF_FILE_PC pc(pc_path.c_str(), kTtfOpenReadWriteCreate);
      ASSERT_EQ(pc.failure, 0);
      RunAgainstModel(pc, seed);
    }
    const auto buffered_path = dir_ / ("buffered" + std::to_string(seed));
    {
      TTF_FILE_BUFFERED buffered(buffered_path.c_str(), kTtfOpenReadWriteCreate);
      ASSERT_EQ(buffered.failure, 0);
      RunAgainstModel(buffered, seed);
      // Closing explicitly exposes the result of writing out the last buffer, which a destructor
      // could not return.
      EXPECT_EQ(buffered.Close(), 0);
    }
    // All three forms saw the same operations, so the files hold the same bytes.
    EXPECT_EQ(FileBytes(pc_path), FileBytes(buffered_path));
  }
}

// ---------------------------------------------------------------------------
// File-handle stream

using TtfFilePcTest = fixtures::ScratchFolderTest;

TEST_F(TtfFilePcTest, OpensCreatesAndTruncates) {
  const auto path = dir_ / "font.ttf";
  PutFile(path, Pattern(300));
  {
    TTF_FILE_PC s(path.c_str(), kTtfOpenRead);
    ASSERT_EQ(s.failure, 0);
    EXPECT_EQ(s.Length(), 300);
    uint8_t b[3] = {};
    EXPECT_EQ(s.Write(b, 3), 0);  // read-only: nothing written, and it says so
    EXPECT_EQ(FileBytes(path), Pattern(300));
  }
  {
    // The mask can only be read by setting it, so it is changed and put back at once; it belongs
    // to the whole process.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    TTF_FILE_PC s(path.c_str(), kTtfOpenReadWriteCreate);
    ASSERT_EQ(s.failure, 0);
    EXPECT_EQ(s.Length(), 0);  // truncated
    const auto created = dir_ / "new.ttf";
    TTF_FILE_PC c(created.c_str(), kTtfOpenReadWriteCreate);
    ASSERT_EQ(c.failure, 0);
    struct stat st;
    ASSERT_EQ(::stat(created.c_str(), &st), 0);
    // The file is created with 0666 less the mask, so a mask of 022 gives 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
  {
    // The parent folder does not exist, so creating or reading the file is impossible. The
    // temporary path lives until the end of this statement, long enough for the constructor.
    TTF_FILE_PC missing((dir_ / "none" / "x.ttf").c_str(), kTtfOpenRead);
    EXPECT_EQ(missing.failure, kTtfFileNotOpen);
    EXPECT_LT(missing.handle(), 0);
    uint8_t b[3] = {};
    EXPECT_EQ(missing.Read(b, 3), 0);
    EXPECT_EQ(missing.Write(b, 3), 0);
    EXPECT_EQ(missing.Seek(1, kTtfSeekSet), 0);
    EXPECT_EQ(missing.Length(), 0);
  }
}

TEST_F(TtfFilePcTest, SeeksFromTheEndCountBackAndNeverGoBelowZero) {
  const auto path = dir_ / "f";
  PutFile(path, Pattern(1000));
  TTF_FILE_PC s(path.c_str(), kTtfOpenRead);
  EXPECT_EQ(s.Seek(10, kTtfSeekEnd), 990);
  EXPECT_EQ(s.Seek(-5, kTtfSeekSet), 0);
  EXPECT_EQ(s.Seek(-5, kTtfSeekCur), 0);
  // The buffered stream differs here: its own seek test expects the same call on 1000 bytes to
  // give 1000.
  EXPECT_EQ(s.Seek(2000, kTtfSeekSet), 2000);  // a file handle may stand past the end
  uint8_t b[4];
  EXPECT_EQ(s.Read(b, 4), 0);
  // The position is still 2000 after the empty read, so the true sum would exceed INT32_MAX.
  EXPECT_EQ(s.Seek(INT32_MAX, kTtfSeekCur), INT32_MAX);  // clamped, not wrapped
}

TEST_F(TtfFilePcTest, CloseLeavesEveryOperationAtZero) {
  const auto path = dir_ / "f";
  TTF_FILE_PC s(path.c_str(), kTtfOpenReadWriteCreate);
  uint8_t b[4] = {1, 2, 3, 4};
  EXPECT_EQ(s.Write(b, 4), 4);
  EXPECT_EQ(s.Close(), 0);
  // A closed stream keeps failure at 0, so that field cannot tell closed from open. Closing again
  // is harmless and returns 0 as well.
  EXPECT_EQ(s.failure, 0);
  EXPECT_EQ(s.Write(b, 4), 0);
  EXPECT_EQ(s.Tell(), 0);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Close(), 0);
  EXPECT_EQ(FileBytes(path), Bytes({1, 2, 3, 4}));
}

TEST(TtfFileShortWriteTest, AFullDeviceIsReportedAsAShortWrite) {
  // On Linux this device refuses writes as if the disk were full, which gives a write error
  // without filling one.
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const Bytes data = Pattern(100000);
  {
    TTF_FILE_PC s("/dev/full", O_WRONLY);
    ASSERT_EQ(s.failure, 0);
    // The system call's -1 must come out as 0 bytes, not as a negative count.
    EXPECT_EQ(s.Write(data.data(), 10), 0);
  }
  {
    // Small writes sit in the buffer; the failure shows at Close and after.
    TTF_FILE_BUFFERED s("/dev/full", O_RDWR);
    ASSERT_EQ(s.failure, 0);
    // The 10 bytes are reported as written although they have only reached the buffer, so a caller
    // has to check Close to learn whether they were stored.
    EXPECT_EQ(s.Write(data.data(), 10), 10);
    EXPECT_EQ(s.Close(), -1);
    EXPECT_EQ(s.failure, kTtfBufferedFailed);
  }
  {
    // The write that needs the full buffer written first gets nothing in.
    TTF_FILE_BUFFERED s("/dev/full", O_RDWR);
    // Exactly 65536 bytes still fit, so this succeeds, and one more byte forces the first write to
    // the device.
    EXPECT_EQ(s.Write(data.data(), 65536), 65536);
    EXPECT_EQ(s.Write(data.data(), 1), 0);
    EXPECT_EQ(s.failure, kTtfBufferedFailed);
    EXPECT_EQ(s.Write(data.data(), 1), 0);  // and nothing after it
  }
  {
    TTF_FILE_BUFFERED s("/dev/full", O_RDWR);
    EXPECT_EQ(s.Write(data.data(), 70000), 0);  // straight to the device
    EXPECT_EQ(s.failure, kTtfBufferedFailed);
  }
  {
    // A seek that writes the buffer out carries the failure to the next write.
    TTF_FILE_BUFFERED s("/dev/full", O_RDWR);
    EXPECT_EQ(s.Write(data.data(), 100), 100);
    s.Seek(0, kTtfSeekSet);
    EXPECT_EQ(s.Write(data.data(), 1), 0);
  }
}

TEST(TtfFileShortWriteTest, APipeThatTakesPartOfAWriteGetsCountedExactly) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string write_end = "/proc/self/fd/" + std::to_string(fds[1]);
  // Opening through /proc gives the stream its own open description of the pipe, so the
  // non-blocking flag applies to it and not to fds[1].
  TTF_FILE_PC s(write_end.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_EQ(s.failure, 0);
  // 4 MiB is far more than a pipe holds by default, and nobody reads during the write, so it has
  // to stop partway.
  const Bytes data = Pattern(4 << 20);
  const int32_t written = s.Write(data.data(), static_cast<int32_t>(data.size()));
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int32_t>(data.size()));
  // Exactly the counted bytes arrived.
  s.Close();
  ::close(fds[1]);
  Bytes got;
  uint8_t chunk[65536];
  ssize_t r;
  // A read returns 0 only when no write end is open, so both the stream and fds[1] are closed
  // first. Bytes already in the pipe stay readable after that.
  while ((r = ::read(fds[0], chunk, sizeof chunk)) > 0)
    got.insert(got.end(), chunk, chunk + r);
  ::close(fds[0]);
  // Ends the test on a mismatch, because the comparison below walks data by the size of got.
  ASSERT_EQ(got.size(), static_cast<size_t>(written));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
}

TEST(TtfFileShortWriteTest, SignalsDuringABlockedWriteDoNotCutIt) {
  // A handler installed without restarting makes a blocked write() return
  // early: with part of the bytes, or with EINTR when none went through yet.
  struct sigaction action = {}, previous = {};
  // The empty handler matters: the default action of SIGUSR1 would end the process. The flags stay
  // zero, so SA_RESTART is not set.
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string write_end = "/proc/self/fd/" + std::to_string(fds[1]);
  Bytes got;
  {
    TTF_FILE_PC s(write_end.c_str(), O_WRONLY);
    ASSERT_EQ(s.failure, 0);
    const Bytes data = Pattern(1 << 20);
    const pthread_t writer = ::pthread_self();
    // The reader waits through six signals, 20 ms apart, before it takes a byte. 1 MiB overfills a
    // default pipe meanwhile, so the writer is blocked when signals arrive and must carry on with
    // the remaining bytes each time.
    std::thread reader([&] {
      for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::pthread_kill(writer, SIGUSR1);
      }
      uint8_t chunk[65536];
      ssize_t r;
      while ((r = ::read(fds[0], chunk, sizeof chunk)) > 0)
        got.insert(got.end(), chunk, chunk + r);
    });
    EXPECT_EQ(s.Write(data.data(), static_cast<int32_t>(data.size())),
              static_cast<int32_t>(data.size()));
    // Both write ends must be closed before the join, or the reader's last read would wait forever
    // and the join with it.
    s.Close();
    ::close(fds[1]);
    // Joining first makes got complete and lets this thread read it without a data race.
    reader.join();
    EXPECT_EQ(got, data);
  }
  ::close(fds[0]);
  ::sigaction(SIGUSR1, &previous, nullptr);
}

// ---------------------------------------------------------------------------
// Positions stay 32-bit

using TtfFileLimitsTest = fixtures::ScratchFolderTest;

TEST_F(TtfFileLimitsTest, FilesOf2GiBAreRefusedAndWritesStopBelowTheLimit) {
  const auto big = dir_ / "big";
  const auto edge = dir_ / "edge";
  // The two sizes are neighbours: 2147483648 does not fit a 32-bit position, while 2147483647 is
  // the largest that does.
  for (const auto& [path, size] : {std::pair{big, int64_t{1} << 31}, {edge, int64_t{INT32_MAX}}}) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Extending by truncation stores no data blocks on file systems with sparse files; where the
    // size is refused, the test is skipped.
    if (::ftruncate(fd, size) != 0) {
      ::close(fd);
      GTEST_SKIP() << "no sparse file of that size here";
    }
    ::close(fd);
  }
  EXPECT_EQ(TTF_FILE_PC(big.c_str(), kTtfOpenRead).failure, kTtfFileNotOpen);
  EXPECT_EQ(TTF_FILE_BUFFERED(big.c_str(), O_RDWR).failure, kTtfBufferedFailed);

  const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  {
    TTF_FILE_PC s(edge.c_str(), O_RDWR);
    ASSERT_EQ(s.failure, 0);
    EXPECT_EQ(s.Length(), INT32_MAX);
    EXPECT_EQ(s.Seek(4, kTtfSeekEnd), INT32_MAX - 4);
    // Only four positions remain below the limit, so 4 of the 10 bytes go in. At the limit itself
    // the next write returns 0.
    EXPECT_EQ(s.Write(data, 10), 4);
    EXPECT_EQ(s.Tell(), INT32_MAX);
    EXPECT_EQ(s.Write(data, 10), 0);
  }
  {
    TTF_FILE_BUFFERED s(edge.c_str(), O_RDWR);
    ASSERT_EQ(s.failure, 0);
    EXPECT_EQ(s.Seek(4, kTtfSeekEnd), INT32_MAX - 4);
    EXPECT_EQ(s.Write(data, 10), 4);
    EXPECT_EQ(s.Write(data, 10), 0);
    EXPECT_EQ(s.Length(), INT32_MAX);
    // Stopping at the limit is a short count, not an error, so closing still succeeds.
    EXPECT_EQ(s.Close(), 0);
  }
  // The writes replaced the last four bytes and did not lengthen the file.
  EXPECT_EQ(std::filesystem::file_size(edge), uint64_t{INT32_MAX});
}

// ---------------------------------------------------------------------------
// Buffered stream

using TtfFileBufferedTest = fixtures::ScratchFolderTest;

TEST_F(TtfFileBufferedTest, SeeksAreClampedToTheLength) {
  const auto path = dir_ / "f";
  PutFile(path, Pattern(1000));
  TTF_FILE_BUFFERED s(path.c_str(), kTtfOpenRead);
  ASSERT_EQ(s.failure, 0);
  EXPECT_EQ(s.Length(), 1000);
  EXPECT_EQ(s.Seek(2000, kTtfSeekSet), 1000);
  EXPECT_EQ(s.Seek(10, kTtfSeekEnd), 990);
  EXPECT_EQ(s.Seek(-10, kTtfSeekEnd), 1000);
  EXPECT_EQ(s.Seek(-5, kTtfSeekSet), 0);
  // The position was already 0 after the seek before it, and an unknown origin leaves it there.
  EXPECT_EQ(s.Seek(5, 9), 0);  // unknown origin
  uint8_t b[8];
  EXPECT_EQ(s.Seek(995, kTtfSeekSet), 995);
  // From 995 only five of the 1000 bytes remain.
  EXPECT_EQ(s.Read(b, 8), 5);
  EXPECT_EQ(s.Write(b, 1), 0);  // read-only refuses instead of losing the byte later
}

TEST_F(TtfFileBufferedTest, ASmallFileIsReadFromTheBufferFilledAtOpen) {
  const auto path = dir_ / "f";
  const Bytes original = Pattern(100, 7);
  PutFile(path, original);
  TTF_FILE_BUFFERED s(path.c_str(), kTtfOpenRead);
  // This happens after the open and before the first read, so returning the original bytes proves
  // that the constructor had already loaded them.
  PutFile(path, Pattern(100, 8));  // the file changes behind the stream's back
  Bytes back(100);
  EXPECT_EQ(s.Read(back.data(), 100), 100);
  EXPECT_EQ(back, original);
}

TEST_F(TtfFileBufferedTest, LargeWritesGoStraightToTheFileSmallOnesFillTheBuffer) {
  const Bytes data = Pattern(70000);
  const auto once = dir_ / "once";
  {
    TTF_FILE_BUFFERED s(once.c_str(), kTtfOpenReadWriteCreate);
    EXPECT_EQ(s.Write(data.data(), 70000), 70000);
    // Checked before Close: 70000 bytes exceed the 65536-byte buffer and must already be in the
    // file.
    EXPECT_EQ(std::filesystem::file_size(once), 70000u);
    EXPECT_EQ(s.Close(), 0);
  }
  EXPECT_EQ(FileBytes(once), data);

  const auto single = dir_ / "single";
  {
    TTF_FILE_BUFFERED s(single.c_str(), kTtfOpenReadWriteCreate);
    for (int i = 0; i < 65536; ++i)
      ASSERT_EQ(s.Write(&data[i], 1), 1);
    EXPECT_EQ(std::filesystem::file_size(single), 0u);  // all still in the buffer
    // The first of these writes finds the buffer full and sends it out; the 4464 bytes of this
    // loop then fit without another flush.
    for (int i = 65536; i < 70000; ++i)
      ASSERT_EQ(s.Write(&data[i], 1), 1);
    EXPECT_EQ(std::filesystem::file_size(single), 65536u);  // one flush when it filled
    // The length counts bytes still in the buffer, so it is ahead of the size on disk until Close.
    EXPECT_EQ(s.Length(), 70000);
    EXPECT_EQ(s.Close(), 0);
  }
  EXPECT_EQ(FileBytes(single), data);
}

TEST_F(TtfFileBufferedTest, TheDestructorWritesWhatIsLeftInTheBuffer) {
  const auto path = dir_ / "f";
  const Bytes data = Pattern(1234);
  {
    // No Close is called, so leaving the block is the only thing that can store these 1234 bytes.
    TTF_FILE_BUFFERED s(path.c_str(), kTtfOpenReadWriteCreate);
    EXPECT_EQ(s.Write(data.data(), 1234), 1234);
  }
  EXPECT_EQ(FileBytes(path), data);
}

TEST_F(TtfFileBufferedTest, WriteOnlyWritesPastTheBufferAndReadsNothing) {
  const auto path = dir_ / "f";
  PutFile(path, Pattern(10));
  const Bytes data = Pattern(200000, 3);
  {
    // Without O_TRUNC the 10 old bytes stay, and the new data goes after them.
    TTF_FILE_BUFFERED s(path.c_str(), O_WRONLY);
    EXPECT_EQ(s.Length(), 10);  // taken from the file, so the end is where it is
    EXPECT_EQ(s.Seek(0, kTtfSeekEnd), 10);
    for (size_t i = 0; i < data.size(); i += 1000)
      ASSERT_EQ(s.Write(&data[i], 1000), 1000);
    // Back into the middle, across a window boundary.
    EXPECT_EQ(s.Seek(65530, kTtfSeekSet), 65530);
    // Twelve bytes from 65530 end at 65542 and so cross 65536. A write-only handle cannot load the
    // bytes around them, so the flush must put out only what was written, or neighbouring data
    // would be damaged.
    const uint8_t mark[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(s.Write(mark, 12), 12);
    uint8_t b[4];
    EXPECT_EQ(s.Read(b, 4), 0);
    EXPECT_EQ(s.Close(), 0);
  }
  Bytes expected = Pattern(10);
  expected.insert(expected.end(), data.begin(), data.end());
  // The old 10 bytes shift data within the file, so the mark is placed by file position, not by
  // index into data. Comparing the whole file also catches damage beside the mark.
  std::fill(expected.begin() + 65530, expected.begin() + 65542, 9);
  EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(TtfFileBufferedTest, AFailedOpenLeavesAnInertStream) {
  TTF_FILE_BUFFERED s((dir_ / "none" / "f").c_str(), kTtfOpenReadWriteCreate);
  EXPECT_EQ(s.failure, kTtfBufferedFailed);
  EXPECT_LT(s.handle(), 0);
  uint8_t b[4] = {};
  EXPECT_EQ(s.Write(b, 4), 0);
  EXPECT_EQ(s.Read(b, 4), 0);
  EXPECT_EQ(s.Seek(1, kTtfSeekSet), 0);
  EXPECT_EQ(s.Tell(), 0);
  EXPECT_EQ(s.Length(), 0);
  // With nothing open and nothing buffered, Close has nothing to fail at and returns 0; the error
  // stays visible in failure.
  EXPECT_EQ(s.Close(), 0);
}

}  // namespace
