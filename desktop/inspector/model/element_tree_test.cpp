/*
 * Builds small element trees in memory and checks name search, sibling navigation, text matching,
 * equality, copying and insertion on them. Two helpers append a named child and return a typed
 * pointer to it while the tree keeps ownership, so their calls nest to build a path downwards. The
 * search and copy tests share one sample tree and rely on the order of its children. The Japanese
 * literals are expected to reach the code as CP932 bytes.
 */
#include "desktop/inspector/model/element_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/vcl/rtl/exceptions.h"

namespace {

// The element starts with a null parent because Add makes the node its parent. The cast holds
// because Add returns the very element it was given. The pointer is valid only as long as the node
// keeps the child.
TTextElement* AddText(TElementNode& node, const std::string& name, const std::string& text = {}) {
    auto* element = static_cast<TTextElement*>(node.Add(std::make_unique<TTextElement>(nullptr)));
    element->SetName(name);
    element->SetText(text);
    return element;
}

TElementNode* AddNode(TElementNode& node, const std::string& name) {
    auto* child = static_cast<TElementNode*>(node.Add(std::make_unique<TElementNode>(nullptr)));
    child->SetName(name);
    return child;
}

// root
//   A
//     X "deep"
//   X "later"
//   B
//     C
//       Y "表示"
std::unique_ptr<TElementNode> SampleTree() {
    auto root = std::make_unique<TElementNode>(nullptr);
    root->SetName("root");
    // The order of these three statements fixes the indices the tests use: A is child 0, X is
    // child 1 and B is child 2.
    AddText(*AddNode(*root, "A"), "X", "deep");
    AddText(*root, "X", "later");
    AddText(*AddNode(*AddNode(*root, "B"), "C"), "Y", "表示");
    return root;
}

TEST(ElementTree, SearchesByName) {
    auto root = SampleTree();
    // Depth first: the X under A comes before the later sibling X.
    auto* x = dynamic_cast<TTextElement*>(root->FindNode("X"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetText(), "deep");
    EXPECT_EQ(dynamic_cast<TTextElement*>(root->FindNode("Y"))->GetText(), "表示");
    EXPECT_EQ(root->FindNode("root"), nullptr);  // the node itself is not compared
    EXPECT_EQ(root->FindNode("x"), nullptr);
    // Only direct children are looked at here: the root's own X is found at 1, although FindNode
    // returned the one under A. Y lies two levels further down, so it gives -1.
    EXPECT_EQ(root->IndexOfName("X"), 1);
    EXPECT_EQ(root->IndexOfName("Y"), -1);
    // The tree holds two elements named X, but just one is a child of the root.
    EXPECT_EQ(root->CountName("X"), 1);

    auto* a = static_cast<TElementNode*>(root->GetNode(0));
    auto* b = static_cast<TElementNode*>(root->GetNode(2));
    EXPECT_EQ(a->GetParent(), root.get());
    EXPECT_EQ(a->IndexInParent(), 0);
    EXPECT_EQ(a->NextSibling(), root->GetNode(1));
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_EQ(root->NextSibling(), nullptr);
    EXPECT_EQ(root->IndexInParent(), -1);

    // A part of the text is enough: "表" is the first character of the text of Y, three levels
    // below the root.
    EXPECT_TRUE(root->HasTextElement("表", false));
    EXPECT_TRUE(root->HasTextElement("LATER", true));
    EXPECT_FALSE(root->HasTextElement("LATER", false));
    EXPECT_FALSE(root->HasTextElement("", false));
}

TEST(ElementTree, ContainsStartsOnCharacters) {
    TTextElement text(nullptr);
    struct Case {
        const char* text;
        const char* value;
        bool ignoreCase;
        bool contains;
    };
    const Case cases[] = {
        {"abcDEF", "cd", true, true},
        {"abcDEF", "cd", false, false},
        {"abcDEF", "cD", false, true},
        // "表" is 95 5C: its trail byte is no backslash.
        {"表", "\\", false, false},
        {"a\\b", "\\", false, true},
        // "ａ" (82 81) has no single-byte "a" inside it.
        {"ａｂ", "\x81", false, false},
        {"ｘabc", "ABC", true, true},
        {"abc", "", false, false},
        {"", "a", false, false},
    };
    for (const Case& c : cases) {
        text.SetText(c.text);
        EXPECT_EQ(text.Contains(c.value, c.ignoreCase), c.contains) << c.text << " / " << c.value;
    }
}

TEST(ElementTree, EqualityAssignAndClone) {
    auto root = SampleTree();
    auto copy = std::make_unique<TElementNode>(nullptr);
    copy->Assign(*root);
    // Equality is asked from both sides because each call runs the override of the element on its
    // left.
    EXPECT_TRUE(copy->IsEqual(*root));
    EXPECT_TRUE(root->IsEqual(*copy));
    EXPECT_EQ(copy->GetNode(0)->GetParent(), copy.get());
    EXPECT_EQ(dynamic_cast<TTextElement*>(copy->FindNode("Y"))->GetText(), "表示");

    // Assign replaces the children that were there.
    AddText(*copy, "extra");
    // The copy has four children before this call, and three after it.
    copy->Assign(*root);
    EXPECT_EQ(copy->GetCount(), 3);

    // A clone copies the structure, not the texts.
    std::unique_ptr<TCustomElement> clone = root->Clone();
    auto* cloned = static_cast<TElementNode*>(clone.get());
    EXPECT_EQ(cloned->GetCount(), 3);
    EXPECT_EQ(cloned->GetNode(1)->GetParent(), cloned);
    EXPECT_EQ(dynamic_cast<TTextElement*>(cloned->FindNode("Y"))->GetText(), "");
    // The names agree at every level, so the empty texts of the clone are what makes the two
    // differ.
    EXPECT_FALSE(cloned->IsEqual(*root));

    // Names compare case-sensitively.
    copy->Assign(*root);
    copy->GetNode(1)->SetName("x");
    EXPECT_FALSE(copy->IsEqual(*root));

    // Children equal by name but of different classes.
    TElementNode withText(nullptr), withNode(nullptr);
    AddText(withText, "Z");
    AddNode(withNode, "Z");
    // The base comparison looks at names alone, so these trees differ only if the classes of the
    // children count too.
    EXPECT_FALSE(withText.IsEqual(withNode));
    EXPECT_FALSE(withNode.IsEqual(withText));

    TElementNode fewer(nullptr);
    fewer.Assign(*root);
    // Removes B with its whole subtree, which leaves two of the three children.
    fewer.Delete(2);
    EXPECT_FALSE(fewer.IsEqual(*root));
    fewer.Clear();
    EXPECT_FALSE(fewer.HasChildren());
}

TEST(ElementTree, InsertSetsTheParent) {
    TElementNode node(nullptr);
    AddText(node, "b");
    TCustomElement* a = node.Insert(0, std::make_unique<TTextElement>(nullptr));
    a->SetName("a");
    EXPECT_EQ(a->GetParent(), &node);
    EXPECT_EQ(node.IndexOf(a), 0);
    EXPECT_EQ(node.IndexOfName("b"), 1);
    // The node has two children, so 5 lies beyond the end for an insertion, and 2 is one past the
    // last index that can be read.
    EXPECT_THROW(node.Insert(5, std::make_unique<TTextElement>(nullptr)), vcl::EListError);
    EXPECT_THROW(node.GetNode(2), vcl::EListError);
}

}  // namespace
