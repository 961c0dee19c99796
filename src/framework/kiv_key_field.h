// What the key field does with each message, as a function over a plain
// record so that the rules can be checked without a window: modifiers
// collect while nothing is defined, the first other key completes the
// combination, the next key-down starts over, a plain Tab moves on and a
// plain Escape clears. The leftover key message of the key that moved the
// focus into the field (Tab's key-up) is dropped once.
#pragma once

#include <cstdint>

#include "resources/accelerators.h"

struct KIVKeyFieldState {
  // The combination so far; its command stays 0.
  ui::ACCEL_ENTRY key{};
  // A key other than a modifier went down.
  bool defined = false;
  // Set by a click into the field and by the first other key message that
  // arrives while it is clear (that message is dropped); cleared when the
  // field loses the focus.
  bool ready = false;
};

enum class KIVKeyFieldInput {
  kKeyDown,
  kKeyUp,
  kSysKeyDown,
  kSysKeyUp,
  kMouseDown,
  kKillFocus,
};

struct KIVKeyFieldResult {
  // The message goes no further (false: the dialog's own handling runs).
  bool swallow = true;
  // The field's text is to show the combination again.
  bool showText = false;
};

// One message: the key (virtual-key code) and, for key-downs, whether it is
// an auto-repeat.
KIVKeyFieldResult KIVKeyFieldStep(KIVKeyFieldState* state, KIVKeyFieldInput input, uint32_t key,
                                  bool repeat);
