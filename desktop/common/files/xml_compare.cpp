/*
 * Decides whether two XML documents agree by walking both trees in step from their document
 * elements, and tells whether a file loads at all. Each pair of nodes is compared on its own
 * first, and only an equal pair has its children compared. The first difference found ends the
 * walk with false.
 */
#include "desktop/common/files/xml_compare.h"

#include "platform/xml/document.h"

namespace {

using platform::xml::Node;
using platform::xml::NodeType;

const std::string kMediaNumber = "メディア番号";

bool SameNode(const Node& a, const Node& b) {
    if (a.NodeType() != b.NodeType() || a.NodeName() != b.NodeName()) return false;
    switch (a.NodeType()) {
        case NodeType::Text:
        case NodeType::CData: {
            // A text's name is "#text": the media number is known by its element.
            const Node* parent = a.ParentNode();
            // Parents are matched by name before their children are reached, so looking at a's
            // parent alone is enough.
            const bool mediaNumber = parent && parent->NodeName() == kMediaNumber;
            if (!mediaNumber && a.NodeValue() != b.NodeValue()) return false;
            break;
        }
        case NodeType::Attribute:
        case NodeType::ProcessingInstruction:
        case NodeType::Comment:
            if (a.NodeName() != kMediaNumber && a.NodeValue() != b.NodeValue()) return false;
            break;
        default:
            break;
    }
    // SameTree relies on this: it indexes both child lists with the size of the first.
    return a.ChildNodes().size() == b.ChildNodes().size();
}

bool SameTree(const Node& a, const Node& b) {
    if (!SameNode(a, b)) return false;
    const auto childrenA = a.ChildNodes();
    const auto childrenB = b.ChildNodes();
    for (size_t i = 0; i < childrenA.size(); ++i)
        if (!SameTree(*childrenA[i], *childrenB[i])) return false;
    return true;
}

}  // namespace

bool CompareXMLFiles(const std::string& FileA, const std::string& FileB) {
    platform::xml::Document a, b;
    if (!a.LoadFromFile(FileA) || !b.LoadFromFile(FileB)) return false;
    const Node* rootA = a.DocumentElement();
    const Node* rootB = b.DocumentElement();
    return rootA && rootB && SameTree(*rootA, *rootB);
}

bool IsXMLLoadError(const std::string& FileName) {
    platform::xml::Document document;
    return !document.LoadFromFile(FileName);
}
