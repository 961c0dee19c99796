#include <gtest/gtest.h>

#include "registry/font_registry.h"
