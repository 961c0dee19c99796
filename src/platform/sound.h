// The system's event sounds and beeps. Nothing is played yet: the service
// records each request, so that tests can see what was asked.
#pragma once

#include <string>
#include <vector>

namespace ui {

// Plays the named event sound ("MenuCommand", "MenuPopup") without a default
// sound and without waiting for a busy device. Any thread.
void PlayEventSound(const std::string& alias);
// Stops any event sound still playing. Any thread.
void PurgeEventSounds();

namespace testing {
// The requests since the last clear, in order: the alias; "purge" for a
// purge; "beep" for MessageBeep. Safe to call from any thread.
std::vector<std::string> EventSoundRequests();
void ClearEventSoundRequests();
}  // namespace testing

}  // namespace ui
