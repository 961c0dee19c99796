/*
 * Defines the frame's destructor out of line; teardown is the base class's alone.
 */
#include "app/property_panel.h"

CPropertyFrame::~CPropertyFrame() = default;
