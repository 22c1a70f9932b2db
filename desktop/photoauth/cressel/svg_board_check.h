// The hash check of an SVG photo board: the board is read as an XML document, its two
// embedded JPEG photos (original and blackboard) must pass their own tamper check, and
// the hash code of its XMP metadata must equal the SHA-256 digest of the photos' four
// digests and the guard digest. No state outlives a call; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cressel {

// ReadSvgPhotoBoard's statuses.
enum BoardStatus : int {
    kBoardRead = 0,
    kBoardNotOpened = 2,
    kBoardReadError = 3,
    kBoardCloseError = 4,
    kBoardNotWellFormed = 5,
    kBoardNoOriginal = 6,
    kBoardOutOfMemory = 7,
};

struct SvgPhotoBoard {
    std::optional<std::string> original;    // decoded JPEG bytes
    std::optional<std::string> blackboard;  // decoded JPEG bytes
    std::optional<std::string> hashCode;    // only when both photos were found
};

// path: CP932. The board's elements are gone through in document order as it is read,
// and reading stops as soon as both photos and the hash code are held: only what was read
// by then must be well-formed XML.
int ReadSvgPhotoBoard(std::string_view path, SvgPhotoBoard* board);

// kTamperOk with the board digest, or the photo's failure mapped to -351..-354 (original)
// or -361..-364 (blackboard); kOutOfMemory (-900) when both photos pass but no guard is set.
int ComputeBoardDigest(std::string_view original, std::string_view blackboard,
                       std::string_view guardText, std::string* boardDigest);

// The guard text: the setting "SvgGuard" of "Software\Corlatt\PhotoCheck", 64 hexadecimal
// characters taken in lower case; empty when unset or not of that form.
std::string GuardText();
// SHA-256 of the guard text.
std::string GuardDigest(std::string_view guardText);

// The result of JACIC_SVG_CheckHashValue for a board file (path: CP932).
int CheckSvgBoard(std::string_view path);

// The exported result of a JPEG check for an internal code (CresselValue's mapping).
int MapJpegResult(int internalCode);

}  // namespace cressel
