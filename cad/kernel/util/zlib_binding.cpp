/*
 * Routes zlib calls through one process-wide table of function pointers, which stays null until
 * zLib_canuse fills it. Each forwarder looks only at its own pointer, so any call made before
 * zLib_canuse fails without reaching zlib. The chosen build decides how far the table is filled,
 * and both a change of build and the end of the library empty it again.
 */
#include "cad/kernel/util/zlib_binding.h"

#include <zlib.h>

#include <string>

#include "platform/files/files.h"

namespace {

using CompressFn = int (*)(Bytef*, uLongf*, const Bytef*, uLong);
using Compress2Fn = int (*)(Bytef*, uLongf*, const Bytef*, uLong, int);
using GzOpenFn = gzFile (*)(const char*, const char*);
using GzReadFn = int (*)(gzFile, voidp, unsigned);
using GzWriteFn = int (*)(gzFile, voidpc, unsigned);
using GzCloseFn = int (*)(gzFile);

// Process-wide, as the outside library's handle and addresses were: bound once by the
// first caller, unguarded (the kernel's libraries call from their user-interface thread).
struct Binding {
    // Set even when nothing could be bound, so that a failed attempt is not repeated on each
    // zLib_canuse.
    bool tried = false;
    CompressFn compress = nullptr;
    Compress2Fn compress2 = nullptr;
    CompressFn uncompress = nullptr;
    GzOpenFn gzopen = nullptr;
    GzReadFn gzread = nullptr;
    GzWriteFn gzwrite = nullptr;
    GzCloseFn gzclose = nullptr;
};
Binding binding;
cad::util::ZlibBuild build = cad::util::ZlibBuild::Complete;

void Bind() {
    binding = Binding{};
    binding.tried = true;
    // Leaves tried set and every address null: zLib_canuse then keeps answering 0.
    if (build == cad::util::ZlibBuild::Missing) return;
    // The three are required together; the gzip functions may each be missing.
    binding.compress = ::compress;
    binding.compress2 = ::compress2;
    binding.uncompress = ::uncompress;
    if (build == cad::util::ZlibBuild::WithoutGzip) return;
    binding.gzopen = ::gzopen;
    binding.gzread = ::gzread;
    binding.gzwrite = ::gzwrite;
    binding.gzclose = ::gzclose;
}

// Clears the addresses when the kernel library unloads, as the outside library was freed.
struct QozLibTerm {
    // tried goes back to false as well, so forwarders called after this point answer -1 or null.
    ~QozLibTerm() { binding = Binding{}; }
};
QozLibTerm _qozLib_Term;

}  // namespace

namespace cad::util {

void SetZlibBuildForTesting(ZlibBuild b) {
    build = b;
    binding = Binding{};
}

}  // namespace cad::util

extern "C" int zLib_canuse() {
    if (!binding.tried) Bind();
    return binding.compress != nullptr && binding.uncompress != nullptr ? 1 : 0;
}

extern "C" int zLib_compress(unsigned char* dest, unsigned long* destLen,
                             const unsigned char* source, unsigned long sourceLen) {
    // Returns before *destLen is touched, so the caller's capacity is still there for a later
    // attempt.
    if (binding.compress == nullptr) return -1;
    return binding.compress(dest, destLen, source, sourceLen);
}

extern "C" int zLib_compress2(unsigned char* dest, unsigned long* destLen,
                              const unsigned char* source, unsigned long sourceLen, int level) {
    if (binding.compress2 == nullptr) return -1;
    return binding.compress2(dest, destLen, source, sourceLen, level);
}

extern "C" int zLib_uncompress(unsigned char* dest, unsigned long* destLen,
                               const unsigned char* source, unsigned long sourceLen) {
    if (binding.uncompress == nullptr) return -1;
    return binding.uncompress(dest, destLen, source, sourceLen);
}

extern "C" void* zLib_gzopen(const char* path, const char* mode) {
    if (binding.gzopen == nullptr || path == nullptr) return nullptr;
    // The file system takes UTF-8 names, found without regard to letter case.
    const std::string native = platform::files::NativePath(path);
    // An empty native name counts as a failed open and never reaches zlib.
    if (native.empty()) return nullptr;
    return binding.gzopen(native.c_str(), mode);
}

extern "C" int zLib_gzread(void* file, void* buffer, unsigned length) {
    if (binding.gzread == nullptr) return -1;
    // The handle is the gzFile from zLib_gzopen, passed as void* so that callers need no zlib
    // header. zlib also answers -1 for a read error, so the result alone does not tell that from
    // an unbound function.
    return binding.gzread(static_cast<gzFile>(file), buffer, length);
}

extern "C" int zLib_gzwrite(void* file, const void* buffer, unsigned length) {
    if (binding.gzwrite == nullptr) return -1;
    return binding.gzwrite(static_cast<gzFile>(file), buffer, length);
}

extern "C" int zLib_gzclose(void* file) {
    if (binding.gzclose == nullptr) return -1;
    return binding.gzclose(static_cast<gzFile>(file));
}
