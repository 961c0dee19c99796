#include "editors/byte_list.h"
