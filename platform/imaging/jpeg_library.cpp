/*
 * Binds libjpeg's functions by name into one static table on the first call and hands out the same
 * pointer from then on. Callers must check that pointer for null before they use Jpeg(), which
 * dereferences it unchecked.
 */
#include "platform/imaging/jpeg_library.h"

#include "platform/win/dynlib/system_library.h"

namespace platform::imaging {

const JpegLibrary* LoadJpegLibrary() {
    using platform::win::dynlib::SystemExport;
    static JpegLibrary j;
    // The initializer of a function static runs once, even with threads racing here, so a failed
    // load is remembered and not tried again.
    static const bool loaded = platform::win::dynlib::BindSystemLibrary(
        "libjpeg.so.62",
        SystemExport{&j.std_error, "jpeg_std_error"},
        SystemExport{&j.CreateDecompress, "jpeg_CreateDecompress"},
        SystemExport{&j.CreateCompress, "jpeg_CreateCompress"},
        SystemExport{&j.destroy_decompress, "jpeg_destroy_decompress"},
        SystemExport{&j.destroy_compress, "jpeg_destroy_compress"},
        SystemExport{&j.stdio_src, "jpeg_stdio_src"},
        SystemExport{&j.mem_src, "jpeg_mem_src"},
        SystemExport{&j.stdio_dest, "jpeg_stdio_dest"},
        SystemExport{&j.mem_dest, "jpeg_mem_dest"},
        SystemExport{&j.read_header, "jpeg_read_header"},
        SystemExport{&j.start_decompress, "jpeg_start_decompress"},
        SystemExport{&j.read_scanlines, "jpeg_read_scanlines"},
        SystemExport{&j.finish_decompress, "jpeg_finish_decompress"},
        SystemExport{&j.set_defaults, "jpeg_set_defaults"},
        SystemExport{&j.set_quality, "jpeg_set_quality"},
        SystemExport{&j.start_compress, "jpeg_start_compress"},
        SystemExport{&j.write_scanlines, "jpeg_write_scanlines"},
        SystemExport{&j.finish_compress, "jpeg_finish_compress"});
    // One result covers the whole table: on failure no caller sees it, even if some fields were
    // filled.
    return loaded ? &j : nullptr;
}

}  // namespace platform::imaging
