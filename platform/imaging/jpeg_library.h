// libjpeg, loaded with the first JPEG image read or written: a process that handles none
// (a PDF converter on pages without photos) does not map it. Its callers take the headers
// only and call through these addresses.
#pragma once

#include <cstdio>

#include <jpeglib.h>

namespace platform::imaging {

struct JpegLibrary {
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) CreateDecompress = nullptr;
    decltype(&jpeg_CreateCompress) CreateCompress = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
    decltype(&jpeg_destroy_compress) destroy_compress = nullptr;
    decltype(&jpeg_stdio_src) stdio_src = nullptr;
    decltype(&jpeg_mem_src) mem_src = nullptr;
    decltype(&jpeg_stdio_dest) stdio_dest = nullptr;
    decltype(&jpeg_mem_dest) mem_dest = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
    decltype(&jpeg_set_defaults) set_defaults = nullptr;
    decltype(&jpeg_set_quality) set_quality = nullptr;
    decltype(&jpeg_start_compress) start_compress = nullptr;
    decltype(&jpeg_write_scanlines) write_scanlines = nullptr;
    decltype(&jpeg_finish_compress) finish_compress = nullptr;

    // What the library's jpeg_create_decompress and jpeg_create_compress macros say.
    void create_decompress(j_decompress_ptr info) const {
        CreateDecompress(info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    }
    void create_compress(j_compress_ptr info) const {
        CreateCompress(info, JPEG_LIB_VERSION, sizeof(jpeg_compress_struct));
    }
};

// Loaded once. Null when the library or one of its calls cannot be had: the caller
// answers as for a file it cannot read or write.
const JpegLibrary* LoadJpegLibrary();
// The library, once LoadJpegLibrary has given it.
inline const JpegLibrary& Jpeg() { return *LoadJpegLibrary(); }

}  // namespace platform::imaging
