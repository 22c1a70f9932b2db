// Fuzz target of the encoded files (".tin" record files and "QEF0" data files): any bytes
// decode or are refused without reading outside them.
#include <cstddef>
#include <cstdint>

#include "desktop/common/base/encoded_files.h"
#include "desktop/common/settings/ext_string_list.h"
#include "fuzz/fuzz_files.h"
#include "platform/files/files.h"
#include "platform/vcl/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vcl::TMemoryStream source, target;
    source.WriteBuffer(data, static_cast<std::int64_t>(size));
    source.SetPosition(0);
    TDecodedFileInfo info;
    // The times become the unpacked file's times.
    if (DecodeStream(source, &target, info)) {
        platform::files::DateTimeToFileTime(info.CreationTime);
        platform::files::DateTimeToFileTime(info.LastWriteTime);
    }
    FuzzInputFile input(data, size, ".tin");
    TExtStringList lines;
    try {
        lines.LoadFromRecordFile(input.path());
    } catch (const vcl::Exception&) {
    }
    return 0;
}
