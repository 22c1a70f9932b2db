// Fuzz target of the number-text evaluator and the figure text codec: any text
// evaluates or is refused, and figure text decodes within its buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/util/fig_string.h"
#include "cad/kernel/util/num_string.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CQoNumString number(text.c_str());
    number.GetDouble();
    int values[8];
    number.GetNum(values, 8, ",");
    double reals[8];
    number.GetNum(reals, 8, ", ");
    std::vector<char16_t> wide(size + 8);
    qoGetFigStringW(wide.data(), text.data(), static_cast<int>(wide.size()), static_cast<int>(size), 932, 0);
    qoGetFigStringW(wide.data(), text.data(), 4, static_cast<int>(size), 0, 0);
    const std::u16string decoded = qoToWideString(text.c_str(), 932, 0);
    std::vector<char> back(decoded.size() * 8 + 16);
    qoSetFigStringW(back.data(), decoded.c_str(), static_cast<int>(back.size()), -1, 932, 0);
    return 0;
}
