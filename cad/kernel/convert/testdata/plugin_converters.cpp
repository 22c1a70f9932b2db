// A converter plug-in for the kernel's tests, made as every plug-in is: two converters
// that register while the library loads ("sxf", which claims a path by its extension,
// and "JWW", which claims a file by its first bytes) and one that refuses to start.
#include <cstdio>
#include <cstring>
#include <string>

#include "cad/kernel/figure/qo_converter.h"
#include "platform/win/resources/modules.h"

extern "C" const char* vt_conv_test_jww_mark();

// What the loader handed to AddResourceChain, and how often.
extern "C" __attribute__((visibility("default"))) platform::win::resources::ModuleHandle
    vt_conv_test_chain_module;
// Exported with C linkage so that the test can look the variables up by their plain names with
// GetProcAddress.
extern "C" __attribute__((visibility("default"))) int vt_conv_test_chain_calls;
platform::win::resources::ModuleHandle vt_conv_test_chain_module = nullptr;
int vt_conv_test_chain_calls = 0;

// The exported name is what the loader looks for, so neither the name nor the C linkage can change
// alone.
extern "C" __attribute__((visibility("default"))) void AddResourceChain(
    platform::win::resources::ModuleHandle language) {
    vt_conv_test_chain_module = language;
    // The count shows a repeated call, which the stored handle alone would hide.
    ++vt_conv_test_chain_calls;
}

namespace {

// Compares the end of the path, ignoring letter case. For "x.SFC" and ".sfc" the lengths are 5 and
// 4, so the comparison starts at offset 1. The length check keeps that offset from going below the
// start of the path.
bool HasExtension(const char* path, const char* ext) {
    if (path == nullptr) return false;
    const std::size_t n = std::strlen(path), m = std::strlen(ext);
    return n >= m && strcasecmp(path + n - m, ext) == 0;
}

// Reads at most 16 bytes, so a longer mark could not match. The count read is checked too, so a
// file shorter than the mark is refused; "JwwData.1234" has 12 bytes and passes for the 8-byte
// mark.
bool StartsWith(const char* path, const char* mark) {
    if (path == nullptr) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char head[16] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n >= std::strlen(mark) && std::memcmp(head, mark, std::strlen(mark)) == 0;
}

// Readable files of some size read; an empty one fails.
int ReadFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    const int c = std::fgetc(f);
    std::fclose(f);
    // The first byte alone decides, so an empty file can be claimed by its name and still fail to
    // load.
    return c == EOF ? 0 : 1;
}

// Does not look at contents. The dynamic class declaration supplies the class name by which the
// test asks the manager for it.
class CQoTestSxfConv : public CQoConverter {
    VT_DECLARE_DYNAMIC(CQoTestSxfConv)

public:
    const char* GetFileTypeString() override { return "sxf"; }
    const char* GetFileExtString() override { return ".sfc"; }
    int IsLoadEnable(const char* path, int pass) const override {
        // A null path asks about the ability to load, not about a file, and gets its yes at pass
        // 0.
        if (path == nullptr) return pass == 0 ? 1 : 0;
        return pass == 0 && HasExtension(path, ".sfc") ? 1 : 0;
    }
    int DoLoad(const char* path, CQoFig*, CQoSyncUI*, LoadMode) override { return ReadFile(path); }
};
VT_IMPLEMENT_DYNAMIC(CQoTestSxfConv, CQoConverter)

class CQoTestJwwConv : public CQoConverter {
    VT_DECLARE_DYNAMIC(CQoTestJwwConv)

public:
    const char* GetFileTypeString() override { return "JWW"; }
    const char* GetFileExtString() override { return ".jww"; }
    int IsLoadEnable(const char* path, int pass) const override {
        if (path == nullptr) return pass == 0 ? 1 : 0;
        if (pass == 0) return HasExtension(path, ".jww") ? 1 : 0;
        // Reached at the later pass, after the names were tried. This is how "plan.dat" finds its
        // converter. The mark comes from the support library.
        return StartsWith(path, vt_conv_test_jww_mark()) ? 1 : 0;
    }
    int IsSaveEnable(const char* path, int pass) const override {
        // The || binds tighter than the ?:, so a null path gives 1 at any pass, unlike in
        // IsLoadEnable.
        return path == nullptr || (pass == 0 && HasExtension(path, ".jww")) ? 1 : 0;
    }
    int DoLoad(const char* path, CQoFig*, CQoSyncUI*, LoadMode) override { return ReadFile(path); }
};
VT_IMPLEMENT_DYNAMIC(CQoTestJwwConv, CQoConverter)

class CQoTestBrokenConv : public CQoConverter {
    VT_DECLARE_DYNAMIC(CQoTestBrokenConv)

public:
    // The 0 makes the manager drop this converter after it has registered, so LoadConverter finds
    // three converters but the list gains two.
    int Initialize() override { return 0; }
    const char* GetFileTypeString() override { return "Broken"; }
    const char* GetFileExtString() override { return ".brk"; }
};
VT_IMPLEMENT_DYNAMIC(CQoTestBrokenConv, CQoConverter)

CQoTestSxfConv g_sxf;
// Constructing these globals registers the converters while the library loads; nothing refers to
// them by name.
CQoTestJwwConv g_jww;
CQoTestBrokenConv g_broken;

}  // namespace
