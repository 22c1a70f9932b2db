// Fuzz target of the CSV field scanner: any line splits without reading outside it, and
// the fields it gives, written as a line again, read back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "desktop/common/files/csv_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    vcl::TStringList fields, again;
    SplitCsvLine(line, fields);
    SplitCsvLine(JoinCsvLine(fields), again);
    if (again.GetCount() != fields.GetCount()) std::abort();
    for (int i = 0; i < fields.GetCount(); ++i)
        if (again.Get(i) != fields.Get(i)) std::abort();
    std::string text(line);
    while (!text.empty()) TakeCsvField(';', text);
    return 0;
}
