// Fuzz target of the site point files: any bytes are read as "XYH???.dat" and written
// back; counts beyond the end of the file must not be trusted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cad/convkernel/road/zucv_field.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".dat");
    CZuCvField field;
    field.LoadFromFile(input.path().c_str());
    // At most one point per line of the file.
    if (static_cast<std::size_t>(field.GetItemCount()) > size + 1) std::abort();
    for (int i = 0; i < field.GetItemCount(); ++i) {
        field.GetFieldItem(i)->GetRealX();
        field.GetFieldItem(i)->GetZuCvMarkIndex();
    }
    const std::string copy = input.path() + ".copy";
    field.SaveToFile(copy.c_str());
    std::remove(copy.c_str());
    return 0;
}
