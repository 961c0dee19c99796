// The menu sounds' thread, stepped by the test: every look at the request
// word ends in a poll that waits until the test lets it pass, and a sound
// may be held until the test lets it end, so each case sees the thread at a
// known point and never waits on the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/kiv_commands_usage.h"
#include "framework/kiv_framework.h"
#include "platform/sound.h"

namespace {

using Events = std::vector<std::string>;

class SoundStepper {
 public:
  // ---- called on the sound thread ----
  void Play(const std::string& alias) {
    std::unique_lock<std::mutex> lock(mutex_);
    events_.push_back(alias);
    soundThreads_.insert(std::this_thread::get_id());
    const int sound = ++soundsReached_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return !holdSounds_ || soundsReleased_ >= sound; });
  }
  void Purge() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back("purge");
    changed_.notify_all();
  }
  void Poll() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int poll = ++pollsReached_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return runFree_ || pollsReleased_ >= poll; });
  }

  // ---- called by the test ----
  // Each waits until the thread got there; false only when it never does
  // (a broken build: the guard keeps such a case from hanging the run).
  bool WaitForPoll(int n) {
    return WaitUntil([&] { return pollsReached_ >= n; });
  }
  bool WaitForSound(int n) {
    return WaitUntil([&] { return soundsReached_ >= n; });
  }
  bool WaitForPurge() {
    return WaitUntil([&] { return !events_.empty() && events_.back() == "purge"; });
  }
  // Lets the thread past its oldest waiting poll.
  void ReleasePoll() {
    Change([&] { ++pollsReleased_; });
  }
  void HoldSounds() {
    Change([&] { holdSounds_ = true; });
  }
  void ReleaseSound() {
    Change([&] { ++soundsReleased_; });
  }
  // Nothing waits any more: for the end of a case.
  void RunFree() {
    Change([&] {
      runFree_ = true;
      holdSounds_ = false;
    });
  }
  Events Played() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::set<std::thread::id> SoundThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return soundThreads_;
  }

 private:
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), condition);
  }
  template <typename Step>
  void Change(Step step) {
    std::lock_guard<std::mutex> lock(mutex_);
    step();
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  Events events_;
  std::set<std::thread::id> soundThreads_;
  int pollsReached_ = 0;
  int pollsReleased_ = 0;
  int soundsReached_ = 0;
  int soundsReleased_ = 0;
  bool holdSounds_ = false;
  bool runFree_ = false;
};

class MenuSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(menu_sound_testing::ThreadRunning());
    ASSERT_EQ(menu_sound_testing::RequestWord(), -2);
    menu_sound_testing::SetPlayer([this](const std::string& alias) { stepper_.Play(alias); });
    menu_sound_testing::SetPurge([this] { stepper_.Purge(); });
    menu_sound_testing::SetPoll([this] { stepper_.Poll(); });
    ui::testing::ClearEventSoundRequests();
  }
  void TearDown() override {
    stepper_.RunFree();
    StopMenuSounds();
    menu_sound_testing::SetPlayer(nullptr);
    menu_sound_testing::SetPurge(nullptr);
    menu_sound_testing::SetPoll(nullptr);
    ui::testing::ClearEventSoundRequests();
  }

  SoundStepper stepper_;
};

TEST_F(MenuSoundTest, FirstRequestStartsTheThreadAndLaterOnesOnlyHandOver) {
  PlayMenuSound(2);
  EXPECT_TRUE(menu_sound_testing::ThreadRunning());
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  EXPECT_EQ(stepper_.Played(), Events({"MenuPopup"}));
  EXPECT_EQ(menu_sound_testing::RequestWord(), 0) << "idle after the sound";

  PlayMenuSound(1);
  EXPECT_EQ(menu_sound_testing::RequestWord(), 1);
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForPoll(2));
  PlayMenuSound(2);
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForPoll(3));
  EXPECT_EQ(stepper_.Played(), Events({"MenuPopup", "MenuCommand", "MenuPopup"}));
  const std::set<std::thread::id> threads = stepper_.SoundThreads();
  ASSERT_EQ(threads.size(), 1u) << "every sound on the one thread";
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(MenuSoundTest, StopWithoutAThreadStartsNone) {
  PlayMenuSound(-1);
  EXPECT_FALSE(menu_sound_testing::ThreadRunning());
  EXPECT_EQ(menu_sound_testing::RequestWord(), -2);
  StopMenuSounds();
  EXPECT_FALSE(menu_sound_testing::ThreadRunning());
  EXPECT_EQ(menu_sound_testing::RequestWord(), -2);
  EXPECT_TRUE(stepper_.Played().empty());
}

TEST_F(MenuSoundTest, OfTwoRequestsBetweenLooksOnlyTheLaterPlays) {
  PlayMenuSound(1);
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  PlayMenuSound(1);
  PlayMenuSound(2);
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForPoll(2));
  EXPECT_EQ(stepper_.Played(), Events({"MenuCommand", "MenuPopup"}));
}

TEST_F(MenuSoundTest, RequestArrivingDuringASoundIsKept) {
  stepper_.HoldSounds();
  PlayMenuSound(1);
  ASSERT_TRUE(stepper_.WaitForSound(1));
  PlayMenuSound(2);
  stepper_.ReleaseSound();
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  EXPECT_EQ(menu_sound_testing::RequestWord(), 2) << "not cleared by the sound before it";
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForSound(2));
  EXPECT_EQ(stepper_.Played(), Events({"MenuCommand", "MenuPopup"}));
}

TEST_F(MenuSoundTest, StopArrivingDuringASoundEndsTheThreadAfterIt) {
  stepper_.HoldSounds();
  PlayMenuSound(2);
  ASSERT_TRUE(stepper_.WaitForSound(1));
  PlayMenuSound(-1);
  stepper_.ReleaseSound();
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  EXPECT_EQ(menu_sound_testing::RequestWord(), -1) << "the stop survives the sound's end";
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForPurge());
  EXPECT_EQ(stepper_.Played(), Events({"MenuPopup", "purge"}));
  // The thread ended on its own; its handle waits to be joined.
  EXPECT_TRUE(menu_sound_testing::ThreadRunning());
  StopMenuSounds();
  EXPECT_FALSE(menu_sound_testing::ThreadRunning());
  EXPECT_EQ(menu_sound_testing::RequestWord(), -2);
}

TEST_F(MenuSoundTest, RequestAfterAStopEndedTheThreadStartsANewOne) {
  PlayMenuSound(1);
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  PlayMenuSound(-1);
  stepper_.ReleasePoll();
  ASSERT_TRUE(stepper_.WaitForPurge());
  // A second stop while the ended thread is not yet joined does nothing.
  PlayMenuSound(-1);
  EXPECT_EQ(menu_sound_testing::RequestWord(), -1);

  // The ended thread is joined and a new one plays the request.
  PlayMenuSound(2);
  EXPECT_TRUE(menu_sound_testing::ThreadRunning());
  ASSERT_TRUE(stepper_.WaitForSound(2)) << "the request after the stop was lost";
  ASSERT_TRUE(stepper_.WaitForPoll(2));
  EXPECT_EQ(menu_sound_testing::RequestWord(), 0);
  stepper_.RunFree();
  StopMenuSounds();
  EXPECT_EQ(stepper_.Played(), Events({"MenuCommand", "purge", "MenuPopup", "purge"}));
}

TEST_F(MenuSoundTest, StopJoinsTheThreadAndALaterRequestStartsAnother) {
  PlayMenuSound(1);
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  stepper_.RunFree();
  StopMenuSounds();
  EXPECT_FALSE(menu_sound_testing::ThreadRunning());
  EXPECT_EQ(menu_sound_testing::RequestWord(), -2);
  EXPECT_EQ(stepper_.Played(), Events({"MenuCommand", "purge"}));

  PlayMenuSound(2);
  EXPECT_TRUE(menu_sound_testing::ThreadRunning());
  ASSERT_TRUE(stepper_.WaitForSound(2));
  // The framework's clean-up at exit stops and joins it too.
  KIVCleanUp();
  EXPECT_FALSE(menu_sound_testing::ThreadRunning());
  EXPECT_EQ(menu_sound_testing::RequestWord(), -2);
  EXPECT_EQ(stepper_.Played(), Events({"MenuCommand", "purge", "MenuPopup", "purge"}));
}

TEST_F(MenuSoundTest, DefaultPlayerAndPurgeGoToThePlatformSoundService) {
  menu_sound_testing::SetPlayer(nullptr);
  menu_sound_testing::SetPurge(nullptr);
  PlayMenuSound(2);
  ASSERT_TRUE(stepper_.WaitForPoll(1));
  EXPECT_EQ(ui::testing::EventSoundRequests(), Events({"MenuPopup"}));
  stepper_.RunFree();
  StopMenuSounds();
  EXPECT_EQ(ui::testing::EventSoundRequests(), Events({"MenuPopup", "purge"}));
  EXPECT_TRUE(stepper_.Played().empty());
}

// At exit without the framework's clean-up, the last guard stops the sound
// thread; until then the thread may still hand a sound to the platform's
// sound service, whose own state must outlive the guard. The gate below is
// made after the menu sounds and before the sound service's state, so at
// exit it is destroyed after that state and before the guard: there it lets
// the thread's sound through and waits until the service took it.
class ExitGate {
 public:
  ~ExitGate() {
    std::unique_lock<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return played_; });
    const Events requests = ui::testing::EventSoundRequests();
    if (requests != Events({"before exit", "MenuCommand"})) std::_Exit(3);
  }
  void Play(const std::string& alias) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return open_; });
    ui::PlayEventSound(alias);
    played_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  bool played_ = false;
};

ExitGate& Gate() {
  static ExitGate gate;
  return gate;
}

[[noreturn]] void ExitWithASoundOnItsWay() {
  // Things made first are destroyed last at exit.
  menu_sound_testing::SetPlayer([](const std::string& alias) { Gate().Play(alias); });
  Gate();
  ui::testing::ClearEventSoundRequests();
  ui::PlayEventSound("before exit");
  PlayMenuSound(1);
  std::exit(0);
}

TEST(MenuSoundExitTest, SoundOnItsWayAtExitStillReachesTheSoundService) {
  // A fresh process, so that the order in which things are first made is the
  // one above, whatever other cases ran before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithASoundOnItsWay(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
