// Fuzz target of the photo hash check: the tamper check of a JPEG held in memory and the
// reading of an SVG photo board (with the checks of its embedded photos). Any bytes are
// read without a crash, a leak or undefined behaviour; a photo that verifies hands out
// two digests of 64 characters.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "desktop/photoauth/cressel/svg_board_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string image, date;
    if (cressel::VerifyJpegTamperValues({data, size}, &image, &date) == cressel::kTamperOk &&
        (image.size() != 64 || date.size() != 64))
        std::abort();
    // Boards are read from files.
    if (size > 0 && data[0] == '<') {
        static const std::string path = [] {
            const char* tmp = std::getenv("TMPDIR");
            return std::string(tmp && *tmp ? tmp : "/tmp") + "/photo_tamper_fuzz_" +
                   std::to_string(getpid()) + ".svg";
        }();
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, size, f);
            std::fclose(f);
            int result = cressel::CheckSvgBoard(path);
            if (result > 1 || result < -900) std::abort();
            // The board digest with a guard of the run's own (the setting is empty here).
            cressel::SvgPhotoBoard board;
            std::string digest;
            if (cressel::ReadSvgPhotoBoard(path, &board) == cressel::kBoardRead &&
                board.blackboard &&
                cressel::ComputeBoardDigest(*board.original, *board.blackboard,
                                            std::string(64, '0'), &digest) == cressel::kTamperOk &&
                digest.size() != 64)
                std::abort();
            std::remove(path.c_str());
        }
    }
    return 0;
}
