#include <gtest/gtest.h>

#include "support/otc_host.h"
