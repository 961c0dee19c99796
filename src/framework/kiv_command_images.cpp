/*
 * Maps command ids to image indexes in one map per kind; setting an image checks the other map
 * first, so whichever kind arrives first blocks the other until it is removed.
 */
#include "framework/kiv_command_images.h"

KIVCommandImages& KIVCommandImages::Instance() {
  static KIVCommandImages registry;
  return registry;
}

void KIVCommandImages::SetCmdImage(uint32_t command, int image, bool user) {
  if (command == 0 || command == 0xFFFFFFFFu) return;
  if (user) {
    if (defaultImages_.contains(command)) return;
    if (!userImages_) userImages_ = std::make_unique<Map>();
    (*userImages_)[command] = image;
  } else {
    // With user image 3 set for command 100, a default of 7 is dropped here, not kept for after
    // ClearUserCmdImage.
    if (userImages_ && userImages_->contains(command)) return;
    defaultImages_[command] = image;
  }
}

int KIVCommandImages::GetCmdImage(uint32_t command, bool user) const {
  if (command == 0 || command == 0xFFFFFFFFu) return -1;
  const Map* map = user ? userImages_.get() : &defaultImages_;
  if (map == nullptr) return -1;
  const auto found = map->find(command);
  return found == map->end() ? -1 : found->second;
}

void KIVCommandImages::ClearUserCmdImage(uint32_t command) {
  if (!userImages_) return;
  userImages_->erase(command);
  if (userImages_->empty()) userImages_.reset();
}

void KIVCommandImages::ResetAll() {
  // Swapping with an empty temporary also frees the buckets, which clear() may keep.
  Map().swap(defaultImages_);
  userImages_.reset();
}

void KIVCommandImages::CleanUp() { ResetAll(); }

int GetCmdImageOf(uint32_t command, bool user) {
  return KIVCommandImages::Instance().GetCmdImage(command, user);
}
