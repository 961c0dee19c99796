#include "editors/edit_view_support.h"
