// The drawing scale value: the ratio first : second (a reduction 1 : 100 is {1, 100}, an
// enlargement 5 : 1 is {5, 1}); a scale with either member 0 is a zero scale.
#pragma once

#include <cstdint>

struct Scale {
    std::int32_t first = 0;
    std::int32_t second = 0;
};
static_assert(sizeof(Scale) == 8);
