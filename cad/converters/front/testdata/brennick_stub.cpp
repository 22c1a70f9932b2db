// A library with the PDF-to-SXF library's exports, whose answers the tests set: the page
// count, the version number, the answers of the max-over flag and of the conversion, and
// the SXF files that a conversion reports (the test's own files; nothing is converted).
#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/brennick/brennick_api.h"

namespace {

struct Stub {
    int version = 1;
    int maxOver = 0;
    int pages = 1;
    int convert = 0;
    std::vector<std::string> outputs;
    std::vector<std::string> reported;
};

Stub g_stub;
int g_handle = 0;

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT BRENNICKHANDLE brennick_create(void) { return &g_handle; }
STUB_EXPORT int brennick_init(BRENNICKHANDLE, const char*) { return 0; }
STUB_EXPORT void brennick_release(BRENNICKHANDLE) {}
STUB_EXPORT int brennick_getpagecount(BRENNICKHANDLE, const char*, const char*) { return g_stub.pages; }
STUB_EXPORT int brennick_addtargetpage(BRENNICKHANDLE, int) { return 0; }
STUB_EXPORT int brennick_brennick(BRENNICKHANDLE, const char*, const char*, const char*) {
    if (g_stub.convert >= 0) g_stub.reported = g_stub.outputs;
    return g_stub.convert;
}
STUB_EXPORT int brennick_getoutsxffilecount(BRENNICKHANDLE) { return static_cast<int>(g_stub.reported.size()); }
STUB_EXPORT const char* brennick_getoutsxffilename(BRENNICKHANDLE, int i) {
    return i >= 0 && i < static_cast<int>(g_stub.reported.size()) ? g_stub.reported[i].c_str() : nullptr;
}
STUB_EXPORT void brennick_clearall(BRENNICKHANDLE) { g_stub.reported.clear(); }
STUB_EXPORT void brennick_cleartargetpage(BRENNICKHANDLE) {}
STUB_EXPORT const char* brennick_geterrormsg(BRENNICKHANDLE) { return "[1]:stub error"; }
STUB_EXPORT int brennick_setiserrmaxover(BRENNICKHANDLE, int) { return g_stub.maxOver; }
STUB_EXPORT const char* brennick_getversion(BRENNICKHANDLE, int* version) {
    *version = g_stub.version;
    return "Brennick stub";
}

// For the tests: the answers, and the SXF files as one text, a name a line.
STUB_EXPORT void BrennickStubSet(int version, int maxOver, int pages, int convert, const char* outputs) {
    g_stub.version = version;
    g_stub.maxOver = maxOver;
    g_stub.pages = pages;
    g_stub.convert = convert;
    g_stub.outputs.clear();
    std::string text = outputs != nullptr ? outputs : "";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        g_stub.outputs.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
