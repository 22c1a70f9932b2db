/*
 * Fetches the photo embedded in a board in steps that build on each other: DecodeBoardImage takes
 * its text from ExtractBoardImageBase64, which takes the reference from FindBoardImageReference. A
 * failure code passes up through them unchanged and leaves the caller's string as it was. Nothing
 * is cached, so each of these calls loads and parses the board again.
 */
#include "desktop/photoauth/lorrow/board_image.h"

#include "desktop/common/files/file_tools.h"
#include "platform/digest/base64.h"
#include "platform/text/text.h"
#include "platform/xml/document.h"

namespace lorrow {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return platform::text::ToLowerAscii(a) == platform::text::ToLowerAscii(b);
}

}  // namespace

std::string_view BoardGroupId(int kind) {
    switch (kind) {
        case kOriginalPhoto:
            return "dcp_org_img";
        case kAnnotation:
            return "dcp_annotation";
        case kBlackboardPhoto:
            return "dcp_chalkboard_img";
        default:
            return {};
    }
}

int LoadBoard(std::string_view path, platform::xml::Document* document) {
    if (!FileExistsEx(std::string(path))) return kNoSvgFile;
    platform::xml::LoadOptions options;
    // A photo is a single attribute value that can hold megabytes of Base64.
    options.largeTexts = true;
    return document->LoadFromFile(path, options) && document->DocumentElement() ? kLorrowOk
                                                                                : kNotXml;
}

int GroupKind(const platform::xml::Node& node) {
    if (node.NodeType() != platform::xml::NodeType::Element ||
        !SameIgnoringCase(node.NodeName(), "g"))
        return 0;
    const std::string* id = node.GetAttribute("id");
    if (!id) return 0;
    for (int kind : {kOriginalPhoto, kAnnotation, kBlackboardPhoto})
        if (SameIgnoringCase(*id, BoardGroupId(kind))) return kind;
    return 0;
}

platform::xml::Node* GroupImage(platform::xml::Node& group) {
    for (platform::xml::Node* child : group.ChildNodes())
        if (child->NodeType() == platform::xml::NodeType::Element && child->NodeName() == "image")
            return child;
    return group.AddChild("image");
}

int FindBoardImageReference(std::string_view path, int kind, std::string* reference) {
    // The file comes before the kind: a missing board gives kNoSvgFile even for kind 2.
    if (!FileExistsEx(std::string(path))) return kNoSvgFile;
    if (kind != kOriginalPhoto && kind != kBlackboardPhoto) return kBadKind;
    platform::xml::Document document;
    int result = LoadBoard(path, &document);
    if (result != kLorrowOk) return result;
    for (platform::xml::Node* node : document.DocumentElement()->ChildNodes()) {
        if (GroupKind(*node) != kind) continue;
        // The first group of the kind decides, even if a later one has a photo. An image that
        // GroupImage has to add carries no reference, so a group without one ends as
        // kNoImageReference; the addition stays in memory.
        const std::string* href = GroupImage(*node)->GetAttribute("xlink:href");
        if (!href) return kNoImageReference;
        // substr stops at the end of a shorter reference, which then fails the comparison.
        if (!SameIgnoringCase(std::string_view(*href).substr(0, kJpegReferencePrefix.size()),
                              kJpegReferencePrefix))
            return kNotJpegReference;
        *reference = *href;
        return kLorrowOk;
    }
    return kNoGroup;
}

int ExtractBoardImageBase64(std::string_view path, int kind, std::string* base64) {
    std::string reference;
    int result = FindBoardImageReference(path, kind, &reference);
    // Cut by length, since the prefix may stand in another letter case: 23 characters go, and
    // "DATA:IMAGE/JPEG;BASE64,QUJD" leaves "QUJD".
    if (result == kLorrowOk) *base64 = reference.substr(kJpegReferencePrefix.size());
    return result;
}

int DecodeBoardImage(std::string_view path, int kind, std::string* jpeg) {
    std::string base64;
    int result = ExtractBoardImageBase64(path, kind, &base64);
    if (result == kLorrowOk) *jpeg = platform::digest::DecodeBase64Skipping(base64);
    return result;
}

}  // namespace lorrow
