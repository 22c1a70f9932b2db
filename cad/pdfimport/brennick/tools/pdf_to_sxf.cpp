// pdf-to-sxf IN.pdf OUTFOLDER: every page of the PDF file into an SFC file in the folder,
// named after the PDF file (with the page number when it has several pages), through the
// library's exports only. Exit 0, or 1 with the library's message.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cad/pdfimport/brennick/brennick_api.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pdf-to-sxf IN.pdf OUTFOLDER\n");
        return 2;
    }
    // The library takes and gives CP932 paths and texts; the terminal has UTF-8.
    using platform::text::ToUtf8;
    using platform::text::Utf8ToCp932;
    // The settings folder the build lays out beside the programs.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string etc = Utf8ToCp932((program.parent_path() / "Brennick").string() + "/");
    std::filesystem::create_directories(argv[2], error);
    const std::string sxf =
        Utf8ToCp932((std::filesystem::path(argv[2]) / std::filesystem::path(argv[1]).stem()).string() + ".sfc");
    const std::string pdf = Utf8ToCp932(argv[1]);
    BRENNICKHANDLE handle = brennick_create();
    if (handle == nullptr) {
        std::fprintf(stderr, "pdf-to-sxf: no converter\n");
        return 1;
    }
    int result = brennick_init(handle, etc.c_str());
    if (result >= 0) result = brennick_brennick(handle, pdf.c_str(), nullptr, sxf.c_str());
    if (result < 0) {
        const char* message = brennick_geterrormsg(handle);
        std::fprintf(stderr, "pdf-to-sxf: %s\n", ToUtf8(message != nullptr ? message : "").c_str());
        brennick_release(handle);
        return 1;
    }
    for (int i = 0; i < brennick_getoutsxffilecount(handle); ++i) {
        std::printf("%s\n", ToUtf8(brennick_getoutsxffilename(handle, i)).c_str());
        for (int j = 0; j < brennick_getoutjpegfilecount(handle, i); ++j)
            std::printf("  %s\n", ToUtf8(brennick_getoutjpegfilename(handle, i, j)).c_str());
    }
    brennick_release(handle);
    return 0;
}
