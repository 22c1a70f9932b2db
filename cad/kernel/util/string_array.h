// CStringArray, the class library's growable array of strings, which the path strings
// fill and sort; it lives with the other arrays in platform/mfc/array.h.
#pragma once

#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"
