// The lookup of an embedded photo in an SVG photo board: under the document element,
// groups "g" with the ids "dcp_org_img" (original photo, kind 1), "dcp_annotation"
// (kind 2) and "dcp_chalkboard_img" (blackboard, kind 4); a photo group holds an "image"
// whose "xlink:href" is the JPEG as "data:image/jpeg;base64," + Base64.
#pragma once

#include <string>
#include <string_view>

namespace platform::xml {
class Document;
class Node;
}  // namespace platform::xml

namespace lorrow {

// The result codes of the SVG tools.
enum LorrowCode : int {
    kLorrowOk = 0,
    kBadKind = -1,
    kNoSvgFile = -2,
    kNotXml = -101,
    kCannotSaveCopy = -102,
    kBadJpeg = -202,
    kNoConverter = -301,
    kConverterFailed = -302,
    kNoGroup = -401,
    kNoImageReference = -402,
    kNotJpegReference = -499,
    kOtherFailure = -1000,
};

enum BoardKind : int { kOriginalPhoto = 1, kAnnotation = 2, kBlackboardPhoto = 4 };

inline constexpr std::string_view kJpegReferencePrefix = "data:image/jpeg;base64,";

// The group id of a kind; empty for any other number.
std::string_view BoardGroupId(int kind);

// Loads the board (path: CP932): kLorrowOk, kNoSvgFile or kNotXml.
int LoadBoard(std::string_view path, platform::xml::Document* document);
// The kind (1, 2 or 4) of a direct child of the document element that is a "g" with one
// of the three ids (letter case ignored in both); 0 for any other node.
int GroupKind(const platform::xml::Node& node);
// The group's first child element "image", added empty when it has none, as the
// document object model does for a child asked for by name.
platform::xml::Node* GroupImage(platform::xml::Node& group);

// The whole reference of the kind's photo, prefix included.
int FindBoardImageReference(std::string_view path, int kind, std::string* reference);
// The reference without its prefix.
int ExtractBoardImageBase64(std::string_view path, int kind, std::string* base64);
// The photo's JPEG bytes.
int DecodeBoardImage(std::string_view path, int kind, std::string* jpeg);

}  // namespace lorrow
