// The Properties panel's floating frame.
#pragma once

#include "platform/mini_frame.h"

class CPropertyFrame : public ui::MiniFrameWindow {
 public:
  ~CPropertyFrame() override;
};
