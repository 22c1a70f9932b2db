// Fuzz target of the line-wise tag reader on Shift_JIS files: any file is read tag by tag
// to its end or its first mismatch.
#include <cstddef>
#include <cstdint>

#include "desktop/common/files/tag_reader.h"
#include "platform/vcl/rtl/exceptions.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile input(data, size, ".xml");
    TTagReader reader;
    try {
        reader.LoadFromFile(input.path());
    } catch (const vcl::Exception&) {
        return 0;
    }
    for (int steps = 0; steps < 100000 && !reader.Mismatch; ++steps) {
        reader.NextTag();
        if (reader.IsTagOrEnd("")) break;
        reader.ReadValue(reader.Tag);
        reader.GetText();
    }
    return 0;
}
