// The units the kernel knows: their factor to millimetres (figures keep millimetres), the
// symbol that figure and parameter files use, and a display name.
//
// Index  factor         symbol  name
//   0    1.0            "mm"    ミリメートル
//   1    10.0           "cm"    センチミリメートル
//   2    1000.0         "m"     メートル
//   3    25.39998628    "in"    インチ
//   4    304.79983536   "ft"    フィート
//   5    0.0            null    null (ends the table)
// The inch is 25.39998628 mm and the foot twelve of those, not 25.4 and 304.8.
//
// Every output pointer may be null; an output that is given is written. Symbols stay valid
// for the process; names are texts of the kernel's string table (ids 5001-5005), interned
// as CQoLocalResource::ToString interns them.
#pragma once

extern "C" {

// The entry at index 0 to 5: 1 for the units 0 to 4, 0 for the end entry 5 (factor 0, null
// symbol and name). Any other index gives 0 and writes nothing.
int qoGetUnit(int index, double* factor, const char** symbol, const char** name);

// The first unit whose factor equals the given one within the relative scale tolerance
// (EQSCALE): 1 with its symbol and name; 0 with both set to null when none does.
int qoGetUnitName(double factor, const char** symbol, const char** name);

// The unit with the symbol, letter case ignored: 1 with its factor and name; -1 with the
// factor 0 and a null name when none has it.
int qoFindUnit(const char* symbol, double* factor, const char** name);

}  // extern "C"
