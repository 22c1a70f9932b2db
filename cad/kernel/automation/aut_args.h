// Optional point arguments of the automation members.
#pragma once

#include "cad/kernel/calc/records.h"
#include "platform/com/variant.h"

// An omitted argument (empty or missing) gives `fallback`, a point object its point
// (bound or not); false for anything else.
bool AutQoPointArg(const platform::com::VARIANT& given, DPoint fallback, DPoint* out);
