#include "desktop/photoauth/cressel/svg_board_check.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "platform/digest/base64.h"
#include "platform/digest/digest.h"
#include "platform/files/files.h"
#include "platform/win/registry/registry.h"
#include "platform/xml/document.h"

namespace cressel {
namespace {

enum class Group { None, Original, Blackboard };
enum class Expectation { None, IdValue, ImageReference };

// The board's elements met in document order, each start with its attributes in order
// and each end, as a reader of events meets them.
struct BoardReader {
    SvgPhotoBoard found;
    Group group = Group::None;
    Expectation expectation = Expectation::None;
    int xmpState = 1;  // 1 start, 2 x:xmpmeta, 3 rdf:RDF, 4 rdf:Description, 0 done
    bool capture = false;
    bool stopped = false;

    // Once both photos and the metadata are done the rest of the board is not needed.
    void ApplyStopRule() {
        if (found.original && found.blackboard && xmpState == 0) stopped = true;
    }

    void Start(platform::xml::Node& element);
    void End(const platform::xml::Node& element);
    void Text(std::string_view text);
    // Walks the element and what lies below it; the depth is bounded by the loading.
    void Walk(platform::xml::Node& element);
    // Walks the children of the document element not walked yet; true once the stop rule
    // holds, so that the rest of the board is not read.
    bool WalkOn(platform::xml::Node& root);

    bool startedRoot = false;
    std::size_t walkedChildren = 0;  // of the document element
};

// The Base64 text after the first comma of a data reference, decoded where it stands: the
// photo is as large as the board, and its text is held once. Nothing when there is no text
// or it breaks the Base64 rules; the value is then kept.
std::optional<std::string> DecodeReference(std::string& value) {
    std::size_t comma = value.find(',');
    if (comma == std::string::npos || comma + 1 == value.size() ||
        !platform::digest::DecodeBase64StrictInPlace(value, comma + 1))
        return std::nullopt;
    return std::move(value);
}

void BoardReader::Start(platform::xml::Node& element) {
    const std::string& name = element.NodeName();
    bool isGroup = name == "g";
    bool isImage = name == "image";
    // An expectation belongs to the attributes of one element.
    expectation = Expectation::None;
    for (platform::xml::Node* a : element.Attributes()) {
        const std::string& key = a->NodeName();
        const std::string& value = *a->NodeValue();
        if (isGroup)
            expectation = key == "id" ? Expectation::IdValue : Expectation::None;
        else if (isImage)
            expectation = key == "xlink:href" ? Expectation::ImageReference : Expectation::None;
        if (expectation == Expectation::IdValue) {
            group = value == "dcp_org_img"          ? Group::Original
                    : value == "dcp_chalkboard_img" ? Group::Blackboard
                                                    : Group::None;
        } else if (expectation == Expectation::ImageReference) {
            if (group == Group::None) break;
            auto& image = group == Group::Original ? found.original : found.blackboard;
            if (!image) image = DecodeReference(a->MutableValue());
            group = Group::None;
            expectation = Expectation::None;
            ApplyStopRule();
            if (stopped) return;
        }
    }
    if (xmpState == 1 && name == "x:xmpmeta")
        xmpState = 2;
    else if (xmpState == 2 && name == "rdf:RDF")
        xmpState = 3;
    else if (xmpState == 3 && name == "rdf:Description")
        xmpState = 4;
    else if (xmpState == 4 && name == "dcpm:hashCode")
        capture = true;
}

void BoardReader::End(const platform::xml::Node& element) {
    const std::string& name = element.NodeName();
    if (name == "g") group = Group::None;
    if (xmpState == 0) return;
    if (name == "rdf:Description")
        xmpState = 3;
    else if (name == "rdf:RDF")
        xmpState = 2;
    else if (name == "x:xmpmeta")
        xmpState = 0;
}

// Only the first piece of a text counts, untrimmed, as a reader of events is handed it:
// a line end is a piece of its own, so a hash code after a line break is not taken.
void BoardReader::Text(std::string_view text) {
    if (!capture || xmpState == 0) return;
    if (found.hashCode) {
        capture = false;
        return;
    }
    if (text.empty()) return;
    const std::size_t lineEnd = text.find('\n');
    found.hashCode = std::string(text.substr(0, lineEnd == 0 ? 1 : lineEnd));
    xmpState = 0;
    capture = false;
    ApplyStopRule();
}

namespace {

void WalkChild(BoardReader& reader, platform::xml::Node& child) {
    switch (child.NodeType()) {
        case platform::xml::NodeType::Element:
            reader.Walk(child);
            break;
        case platform::xml::NodeType::Text:
        case platform::xml::NodeType::CData:
            reader.Text(*child.NodeValue());
            break;
        default:
            break;
    }
}

}  // namespace

void BoardReader::Walk(platform::xml::Node& element) {
    Start(element);
    for (platform::xml::Node* child : element.ChildNodes()) {
        if (stopped) return;
        WalkChild(*this, *child);
    }
    if (!stopped) End(element);
}

bool BoardReader::WalkOn(platform::xml::Node& root) {
    if (!startedRoot) {
        startedRoot = true;
        Start(root);
    }
    const auto children = root.ChildNodes();
    for (; walkedChildren < children.size() && !stopped; ++walkedChildren)
        WalkChild(*this, *children[walkedChildren]);
    // What was gone through is not needed again: the rest of a board without both photos
    // is read to its end, and held whole it took many times the board. The photos were
    // taken out of their values already.
    if (!stopped) {
        root.RemoveChildren();
        walkedChildren = 0;
    }
    return stopped;
}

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
        std::string native = platform::files::NativePath(path);
        std::FILE* file = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
        if (!file) return kBoardNotOpened;
        struct stat st {};
        const std::size_t size = ::fstat(fileno(file), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
        // The board goes to the parser in pieces as it is read, never held whole: its
        // photos are most of it.
        bool readFailed = false;
        const auto read = [&](char* buffer, int length) {
            const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
            if (got < static_cast<std::size_t>(length) && std::ferror(file)) {
                readFailed = true;
                return -1;
            }
            return static_cast<int>(got);
        };
        // Photos are embedded as Base64, past libxml2's default bound on a value.
        platform::xml::LoadOptions options;
        options.preserveWhiteSpace = true;
        options.largeTexts = true;
        // The board is gone through as it is read: once both photos and the hash code are
        // held, the rest is not read.
        BoardReader reader;
        options.readSoFar = [&reader](platform::xml::Node& root) { return reader.WalkOn(root); };
        platform::xml::Document document;
        const bool loaded = document.LoadFromReader(read, size, options);
        const bool closed = std::fclose(file) == 0;
        if (readFailed) return kBoardReadError;
        if (!closed) return kBoardCloseError;
        if (!loaded) return kBoardNotWellFormed;
        if (!reader.WalkOn(*document.DocumentElement()))
            reader.End(*document.DocumentElement());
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
