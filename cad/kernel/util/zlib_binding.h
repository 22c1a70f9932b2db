// The kernel's compression functions for every library of the CAD side, forwarding to
// zlib under zLib_ names. zlib is linked here; the binding keeps the run-time contract of
// an outside zlib build that may be missing:
// - zLib_canuse binds on its first call in the process and answers nonzero when both the
//   compressor and the decompressor are bound; later calls only report;
// - the forwarders bind nothing themselves: before zLib_canuse, and when nothing could be
//   bound, they answer -1 (zLib_gzopen null); zlib's own results pass through unchanged.
// Callers store data uncompressed, or refuse to read compressed data, when zLib_canuse
// is 0.
#pragma once

extern "C" {

int zLib_canuse();
// Lengths are the capacity of dest on entry and the length produced on return; 0 (Z_OK)
// on success, zlib's error code on failure.
int zLib_compress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                  unsigned long sourceLen);
int zLib_compress2(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                   unsigned long sourceLen, int level);
int zLib_uncompress(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                    unsigned long sourceLen);
// A gzip file: path is CP932 text; mode as zlib's ("rb", "wb9", "rb6f", ...). The result is
// zlib's file handle, or null.
void* zLib_gzopen(const char* path, const char* mode);
int zLib_gzread(void* file, void* buffer, unsigned length);
int zLib_gzwrite(void* file, const void* buffer, unsigned length);
int zLib_gzclose(void* file);

}  // extern "C"

namespace cad::util {

// Which zlib build the next binding finds, so that tests reach the paths of a missing or
// incomplete build. Resets the binding: the next zLib_canuse binds again.
enum class ZlibBuild {
    Complete,
    Missing,      // no library, or one without compress, compress2 or uncompress
    WithoutGzip,  // the three bound; the gzip functions absent
};
void SetZlibBuildForTesting(ZlibBuild build);

}  // namespace cad::util
