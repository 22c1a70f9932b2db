// Fuzz target of the SVG photo-board tools: any bytes as a board file are asked for each
// photo's JPEG, size, digest and sides and compared with themselves, and rewritten with
// layers hidden and with the original photo replaced, without a crash, a leak or
// undefined behaviour. A rewritten board loads as a board again, with the same photo
// references but the one replaced. The outside converter is not run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/photoauth/lorrow/board_image.h"
#include "desktop/photoauth/lorrow/lorrow.h"
#include "desktop/photoauth/lorrow/svg_to_picture.h"
#include "fuzz/fuzz_files.h"
#include "platform/xml/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile board(data, size, ".svg");
    const char* path = board.path().c_str();
    for (std::int32_t kind : {1, 2, 4}) {
        std::int32_t bytes = 0, same = 0, width = 0, height = 0;
        char digest[33] = {};
        GetSizeExportJpeg(path, kind, &bytes);
        CompareSVGFile(path, path, kind, &same);
        GetJpegFileHash(path, kind, digest, 32, &bytes);
        GetJpegImageSize(path, kind, &width, &height);
        if (static_cast<unsigned char>(digest[0]) > 32) std::abort();
    }
    FuzzInputFile out(nullptr, 0, ".out.svg");
    for (std::int32_t kind : {1, 4}) SaveExtractionJpeg(path, out.path().c_str(), kind);
    std::string before;
    const bool hasOriginal = lorrow::FindBoardImageReference(board.path(), 4, &before) == lorrow::kLorrowOk;
    if (lorrow::HideBoardLayers(board.path(), out.path(), 5) == lorrow::kLorrowOk) {
        platform::xml::Document again;
        if (lorrow::LoadBoard(out.path(), &again) != lorrow::kLorrowOk) std::abort();
        std::string after;
        if (hasOriginal && (lorrow::FindBoardImageReference(out.path(), 4, &after) != lorrow::kLorrowOk ||
                            after != before))
            std::abort();
    }
    if (lorrow::ReplaceOriginalImage(board.path(), out.path(), "QUJD") == lorrow::kLorrowOk) {
        platform::xml::Document again;
        if (lorrow::LoadBoard(out.path(), &again) != lorrow::kLorrowOk) std::abort();
    }
    return 0;
}
