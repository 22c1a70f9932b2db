#include "desktop/photoauth/cressel/svg_board_check.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "platform/digest/base64.h"
#include "platform/digest/digest.h"
#include "platform/files/files.h"
#include "platform/win/registry/registry.h"

namespace cressel {
namespace {

constexpr std::size_t kChunkSize = 1048576;

enum class Group { None, Original, Blackboard };
enum class Expectation { None, IdValue, ImageReference };

struct BoardReader {
    XML_Parser parser = nullptr;
    SvgPhotoBoard found;
    Group group = Group::None;
    Expectation expectation = Expectation::None;
    int xmpState = 1;  // 1 start, 2 x:xmpmeta, 3 rdf:RDF, 4 rdf:Description, 0 done
    bool capture = false;
    bool stopped = false;

    // Once both photos and the metadata are done the rest of the file is not needed.
    void ApplyStopRule() {
        if (found.original && found.blackboard && xmpState == 0 && !stopped) {
            stopped = true;
            XML_StopParser(parser, XML_TRUE);
        }
    }
};

// The Base64 text after the first comma of a data reference; nothing when there is no
// text or it breaks the Base64 rules.
std::optional<std::string> DecodeReference(std::string_view value) {
    std::size_t comma = value.find(',');
    if (comma == std::string_view::npos || comma + 1 == value.size()) return std::nullopt;
    return platform::digest::DecodeBase64Strict(value.substr(comma + 1));
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* r = static_cast<BoardReader*>(data);
    if (r->stopped) return;
    bool isGroup = std::strcmp(name, "g") == 0;
    bool isImage = std::strcmp(name, "image") == 0;
    // An expectation belongs to the attributes of one element.
    r->expectation = Expectation::None;
    for (const XML_Char** a = attributes; a[0]; a += 2) {
        if (isGroup)
            r->expectation =
                std::strcmp(a[0], "id") == 0 ? Expectation::IdValue : Expectation::None;
        else if (isImage)
            r->expectation = std::strcmp(a[0], "xlink:href") == 0 ? Expectation::ImageReference
                                                                  : Expectation::None;
        if (r->expectation == Expectation::IdValue) {
            r->group = std::strcmp(a[1], "dcp_org_img") == 0          ? Group::Original
                       : std::strcmp(a[1], "dcp_chalkboard_img") == 0 ? Group::Blackboard
                                                                      : Group::None;
        } else if (r->expectation == Expectation::ImageReference) {
            if (r->group == Group::None) break;
            auto& image = r->group == Group::Original ? r->found.original : r->found.blackboard;
            if (!image) image = DecodeReference(a[1]);
            r->group = Group::None;
            r->expectation = Expectation::None;
            r->ApplyStopRule();
        }
    }
    if (r->xmpState == 1 && std::strcmp(name, "x:xmpmeta") == 0)
        r->xmpState = 2;
    else if (r->xmpState == 2 && std::strcmp(name, "rdf:RDF") == 0)
        r->xmpState = 3;
    else if (r->xmpState == 3 && std::strcmp(name, "rdf:Description") == 0)
        r->xmpState = 4;
    else if (r->xmpState == 4 && std::strcmp(name, "dcpm:hashCode") == 0)
        r->capture = true;
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* r = static_cast<BoardReader*>(data);
    if (r->stopped) return;
    if (std::strcmp(name, "g") == 0) r->group = Group::None;
    if (r->xmpState == 0) return;
    if (std::strcmp(name, "rdf:Description") == 0)
        r->xmpState = 3;
    else if (std::strcmp(name, "rdf:RDF") == 0)
        r->xmpState = 2;
    else if (std::strcmp(name, "x:xmpmeta") == 0)
        r->xmpState = 0;
}

// Only the first piece of text that the parser delivers counts, untrimmed: a hash code
// after a line break is not taken.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* r = static_cast<BoardReader*>(data);
    if (r->stopped || !r->capture || r->xmpState == 0) return;
    if (r->found.hashCode) {
        r->capture = false;
        return;
    }
    if (length <= 0) return;
    r->found.hashCode = std::string(text, static_cast<std::size_t>(length));
    r->xmpState = 0;
    r->capture = false;
    r->ApplyStopRule();
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

int MapOriginal(int code) {
    switch (code) {
        case kBrokenJpeg:
        case kNoMetadata:
        case kMetadataUnusable:
        case kValuesMissing:
            return -351;
        case kImageDiffers:
            return -352;
        case kDateDiffers:
        case kNotExif:
        case kNoDateTimeOriginal:
            return -353;
        case kBothDiffer:
            return -354;
        default:
            return code;
    }
}

int MapBlackboard(int code) {
    int mapped = MapOriginal(code);
    return mapped <= -351 && mapped >= -354 ? mapped - 10 : mapped;
}

bool IsHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

}  // namespace

int ReadSvgPhotoBoard(std::string_view path, SvgPhotoBoard* board) {
    try {
        std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
        if (!parser) return kBoardOutOfMemory;
        BoardReader reader;
        reader.parser = parser.get();
        XML_SetUserData(parser.get(), &reader);
        XML_SetElementHandler(parser.get(), OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser.get(), OnText);

        std::string native = platform::files::NativePath(path);
        std::FILE* file = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
        if (!file) return kBoardNotOpened;
        std::vector<char> chunk(kChunkSize);
        int status = kBoardRead;
        for (;;) {
            std::size_t got = std::fread(chunk.data(), 1, kChunkSize, file);
            if (got < kChunkSize && std::ferror(file)) {
                status = kBoardReadError;
                break;
            }
            bool last = got < kChunkSize;
            XML_Status parsed = XML_Parse(parser.get(), chunk.data(), static_cast<int>(got), last);
            if (parsed == XML_STATUS_ERROR) {
                status = kBoardNotWellFormed;
                break;
            }
            if (parsed == XML_STATUS_SUSPENDED || last) break;
        }
        if (std::fclose(file) != 0 && status == kBoardRead) status = kBoardCloseError;
        if (status != kBoardRead) return status;
        if (!reader.found.original) return kBoardNoOriginal;
        board->original = std::move(reader.found.original);
        board->blackboard = std::move(reader.found.blackboard);
        if (board->blackboard) board->hashCode = std::move(reader.found.hashCode);
        return kBoardRead;
    } catch (const std::bad_alloc&) {
        return kBoardOutOfMemory;
    }
}

std::string GuardText() {
    std::optional<std::string> text;
    try {
        text = platform::win::registry::ReadString(platform::win::registry::Hive::CurrentUser,
                                                   "Software\\Corlatt\\PhotoCheck", "SvgGuard");
    } catch (const platform::win::registry::RegistryError&) {
        return {};
    }
    if (!text || text->size() != 64 || !IsHex(*text)) return {};
    for (char& c : *text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return *text;
}

std::string GuardDigest(std::string_view guardText) {
    return platform::digest::Sha256Hex(guardText);
}

int ComputeBoardDigest(std::string_view original, std::string_view blackboard,
                       std::string_view guardText, std::string* boardDigest) {
    std::string digests[4];
    int result = VerifyJpegTamperValues(AsPhoto(original), &digests[0], &digests[1]);
    if (result != kTamperOk) return MapOriginal(result);
    result = VerifyJpegTamperValues(AsPhoto(blackboard), &digests[2], &digests[3]);
    if (result != kTamperOk) return MapBlackboard(result);
    // Without the guard no board can be judged.
    if (guardText.empty()) return kOutOfMemory;
    std::string text = digests[0] + digests[1] + digests[2] + digests[3] + GuardDigest(guardText);
    *boardDigest = platform::digest::Sha256Hex(text);
    return boardDigest->empty() ? kOutOfMemory : kTamperOk;
}

int MapJpegResult(int code) {
    switch (code) {
        case kTamperOk:
            return 1;
        case kBothDiffer:
            return 0;
        case kImageDiffers:
            return -1;
        case kDateDiffers:
            return -2;
        case kNoBufferOrTooShort:
        case -201:
        case -203:
        case kEmptyBuffer:
        case -206:
        case kBrokenJpeg:
        case kNoMetadata:
        case kMetadataUnusable:
        case kValuesMissing:
        case kNoDateTimeOriginal:
            return code;
        default:
            return -900;
    }
}

int CheckSvgBoard(std::string_view path) {
    try {
        SvgPhotoBoard board;
        int status = ReadSvgPhotoBoard(path, &board);
        if (status == kBoardNoOriginal) return -21;
        if (status != kBoardRead) return -900;
        if (!board.blackboard)
            return MapJpegResult(VerifyJpegTamperValues(AsPhoto(*board.original)));
        if (!board.hashCode) return 0;
        std::string digest;
        int result = ComputeBoardDigest(*board.original, *board.blackboard, GuardText(), &digest);
        switch (result) {
            case kTamperOk:
                break;
            case -351:
                return -22;
            case -352:
                return -23;
            case -353:
                return -24;
            case -354:
                return -25;
            case -361:
                return -42;
            case -362:
                return -43;
            case -363:
                return -44;
            case -364:
                return -45;
            case kNoBufferOrTooShort:
                return -101;
            default:
                return -900;
        }
        return *board.hashCode == digest ? 1 : 0;
    } catch (...) {
        return -900;
    }
}

}  // namespace cressel
