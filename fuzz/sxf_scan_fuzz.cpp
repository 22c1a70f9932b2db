// Fuzz target of the SXF scanners of a deliverable's drawings: the first byte chooses the
// form (P21 or SFC), the bytes up to the first zero byte are the drawing and the rest its
// attribute file. The raster files, the attribute file and the renaming of the raster
// references are read and written without a crash, an exception but the scanners' own
// or undefined behaviour.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "desktop/inspector/model/reading/sxf_parser.h"
#include "platform/vcl/rtl/strings.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::filesystem::path f = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
                                  ("sxf-scan-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 262144) return 0;
    const bool p21 = data[0] % 2 == 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = rest.find('\0');
    const std::string_view drawingBytes = rest.substr(0, split);
    const std::string_view attributeBytes =
        split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
    // The attribute line of the seeds names "D.SAF"; the drawing's own name with ".SAF"
    // is the same file.
    const std::string drawing = (Folder() / (p21 ? "D.P21" : "D.SFC")).string();
    Write(drawing, drawingBytes);
    Write(Folder() / "D.SAF", attributeBytes);

    const auto parser = CreateSxfParser(drawing);
    if (!parser) std::abort();
    try {
        parser->GetAttributeStyle(drawing);
        vcl::TStringList files;
        files.SetCommaText(parser->GetRasterFiles(drawing));
        parser->GetAttributeFile(drawing);
        vcl::TStringList from, to;
        for (int i = 0; i < files.GetCount() && i < 4; ++i) {
            from.Add(files.Get(i));
            to.Add("NEW" + std::to_string(i) + ".TIF");
        }
        from.Add("IMG01.TIF");
        to.Add("表ソ.TIF");
        parser->RenameRasterFiles(drawing, from, to);
    } catch (const EOpenFileException&) {
    }
    return 0;
}
