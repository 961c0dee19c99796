#include "appkit/codepage_list.h"
