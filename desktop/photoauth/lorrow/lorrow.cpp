/*
 * Puts the board lookup and the conversion behind a C interface, with each body run inside
 * Guarded. The functions for a single photo first reset the out values they have, then refuse
 * kinds other than 1 and 4, and then fetch the photo from the board file. GetSizeExportJpeg and
 * CompareSVGFile work on the reference text alone; the other three decode it to JPEG bytes.
 */
#include "desktop/photoauth/lorrow/lorrow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "desktop/photoauth/lorrow/board_image.h"
#include "desktop/photoauth/lorrow/svg_to_picture.h"
#include "platform/digest/base64.h"
#include "platform/digest/digest.h"
#include "platform/files/files.h"
#include "platform/imaging/codecs.h"

// The library is built with hidden symbols; only these six leave it.
#define LORROW_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string PathOf(const char* path) {
    // A std::string must not be built from a null pointer, so a null path becomes an empty one.
    return path ? std::string(path) : std::string();
}

bool IsPhotoKind(std::int32_t kind) {
    // Kind 2 names a group but no photo. The callers test this before they touch the file, so a
    // bad kind wins over a missing board, the reverse of FindBoardImageReference.
    return kind == lorrow::kOriginalPhoto || kind == lorrow::kBlackboardPhoto;
}

// Runs the body; an exception ends it with the code for any other failure.
template <class F>
std::int32_t Guarded(F&& body) noexcept {
    // Path strings are built inside the body, so a failed allocation there ends as kOtherFailure
    // too instead of leaving through the C interface.
    try {
        return body();
    } catch (...) {
        return lorrow::kOtherFailure;
    }
}

}  // namespace

LORROW_EXPORT std::int32_t ConvSVGToPicture(const char* ConverterFolder, const char* SvgFile,
                                            const char* OutputFile, std::int32_t Mask,
                                            std::int32_t KeepAsIs) {
    return Guarded([&]() -> int {
        // The folder goes on as the raw pointer, null included. KeepAsIs counts by its low byte: 1
        // and 0x101 are true, 0x100 is false.
        return lorrow::ConvertSvgToPicture(ConverterFolder, PathOf(SvgFile), PathOf(OutputFile),
                                           Mask, (KeepAsIs & 0xFF) != 0);
    });
}

LORROW_EXPORT std::int32_t SaveExtractionJpeg(const char* SvgFile, const char* OutputFile,
                                              std::int32_t Kind) {
    return Guarded([&]() -> int {
        if (!IsPhotoKind(Kind)) return lorrow::kBadKind;
        std::string jpeg;
        int result = lorrow::DecodeBoardImage(PathOf(SvgFile), Kind, &jpeg);
        if (result != lorrow::kLorrowOk) return result;
        // The bytes are not tested for being a JPEG; kBadJpeg here means that the file could not
        // be written.
        if (platform::files::WriteFileAtomic(PathOf(OutputFile), jpeg) !=
            platform::files::FileError::Ok)
            return lorrow::kBadJpeg;
        return lorrow::kLorrowOk;
    });
}

LORROW_EXPORT std::int32_t GetSizeExportJpeg(const char* SvgFile, std::int32_t Kind,
                                             std::int32_t* Size) {
    return Guarded([&]() -> int {
        if (Size) *Size = 0;
        if (!IsPhotoKind(Kind)) return lorrow::kBadKind;
        std::string base64;
        int result = lorrow::ExtractBoardImageBase64(PathOf(SvgFile), Kind, &base64);
        if (result != lorrow::kLorrowOk) return result;
        // Only the alphabet's characters carry bits: line breaks inside the text (a light
        // copy has one every 76 characters) and the padding count nothing.
        std::size_t characters = platform::digest::CountBase64Characters(base64);
        // Four characters make three bytes, and the division drops the bits left over: "QQ=="
        // counts 2 characters, and 2 * 3 / 4 gives 1 byte.
        if (Size) *Size = static_cast<std::int32_t>(characters * 3 / 4);
        return lorrow::kLorrowOk;
    });
}

LORROW_EXPORT std::int32_t CompareSVGFile(const char* FirstSvgFile, const char* SecondSvgFile,
                                          std::int32_t Kind, std::int32_t* Same) {
    return Guarded([&]() -> int {
        if (Same) *Same = 0;
        if (!IsPhotoKind(Kind)) return lorrow::kBadKind;
        std::string first, second;
        int result = lorrow::FindBoardImageReference(PathOf(FirstSvgFile), Kind, &first);
        if (result != lorrow::kLorrowOk) return result;
        result = lorrow::FindBoardImageReference(PathOf(SecondSvgFile), Kind, &second);
        if (result != lorrow::kLorrowOk) return result;
        // Text against text, nothing decoded: the same photo with another letter case in its
        // prefix gives 0.
        if (Same) *Same = first == second ? 1 : 0;
        return lorrow::kLorrowOk;
    });
}

LORROW_EXPORT std::int32_t GetJpegFileHash(const char* SvgFile, std::int32_t Kind, char* Digest,
                                           std::int32_t Capacity, std::int32_t* Size) {
    return Guarded([&]() -> int {
        // Written whatever Capacity says, so a Digest that is not null needs room for at least one
        // byte.
        if (Digest) Digest[0] = 0;
        if (Size) *Size = 0;
        if (!IsPhotoKind(Kind)) return lorrow::kBadKind;
        std::string jpeg;
        int result = lorrow::DecodeBoardImage(PathOf(SvgFile), Kind, &jpeg);
        if (result != lorrow::kLorrowOk) return result;
        std::string digest = platform::digest::Md5Hex(jpeg);
        if (Digest && Capacity > 0) {
            // A negative Capacity would turn into a huge std::size_t here, hence the test above.
            // The count must fit the length byte, hence 255. With 32 digits and Capacity 4, the
            // byte is 4 and four digits follow, with no terminating zero.
            std::size_t count =
                std::min<std::size_t>({digest.size(), static_cast<std::size_t>(Capacity), 255});
            Digest[0] = static_cast<char>(count);
            std::memcpy(Digest + 1, digest.data(), count);
        }
        if (Size) *Size = static_cast<std::int32_t>(jpeg.size());
        return lorrow::kLorrowOk;
    });
}

LORROW_EXPORT std::int32_t GetJpegImageSize(const char* SvgFile, std::int32_t Kind,
                                            std::int32_t* Width, std::int32_t* Height) {
    return Guarded([&]() -> int {
        if (Width) *Width = 0;
        if (Height) *Height = 0;
        if (!IsPhotoKind(Kind)) return lorrow::kBadKind;
        std::string jpeg;
        int result = lorrow::DecodeBoardImage(PathOf(SvgFile), Kind, &jpeg);
        if (result != lorrow::kLorrowOk) return result;
        platform::imaging::RasterImage picture;
        if (platform::imaging::DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                                jpeg.size(),
                                                &picture) != platform::imaging::kCodecOk)
            return lorrow::kBadJpeg;
        if (Width) *Width = picture.header.biWidth;
        if (Height) *Height = picture.header.biHeight;
        return lorrow::kLorrowOk;
    });
}
