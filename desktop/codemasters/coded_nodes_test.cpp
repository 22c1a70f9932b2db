/*
 * Tests the node classes without masters, using a collection and a facade that build their nodes
 * from rows held in memory. The rows go in first, an access or Load then turns them into nodes,
 * and a run counter shows how often building took place. A switch makes the creator throw, to
 * check that a failed build can be repeated.
 */
#include "desktop/codemasters/coded_nodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/codemasters/test_masters.h"

namespace {

using ::testing::ElementsAre;

struct TNodeRow {
    const char* Code;
    const char* Name;
};

// A collection node whose creator adds the given leaves and counts its runs; it fails
// while FailNext is set.
class TTestCollection : public TCodedNodeCollection {
public:
    // The input rows, separate from the base class's private list of the same name, which holds
    // the nodes built from them.
    std::vector<TNodeRow> Children;
    int CreatorRuns = 0;
    bool FailNext = false;

    TCodedNodeCreatorClass GetCreatorClass() const override {
        // GetCreatorClass is const, but the creator has to count its runs in the node. The cast is
        // valid because the nodes in these tests are not const objects.
        auto* self = const_cast<TTestCollection*>(this);
        // Captures a plain pointer, which is enough because EnsureLoaded calls the factory at
        // once, while the node is alive.
        return [self]() -> std::unique_ptr<TCustomCodedNodeCreator> {
            return std::make_unique<Creator>(*self);
        };
    }
    // Without this, GetTarget would return null in Execute.
    void SetupCreator(TCustomCodedNodeCreator& C) override { C.SetTarget(this); }

private:
    class Creator : public TCustomCodedNodeCreator {
    public:
        explicit Creator(TTestCollection& Owner) : Owner(Owner) {}
        void Execute() override {
            // Counted before anything can throw, so failed runs are included.
            ++Owner.CreatorRuns;
            for (const TNodeRow& row : Owner.Children) {
                // Tested before each row is added, so a failing run adds nothing; with no rows it
                // would not fail at all.
                if (Owner.FailNext) throw vcl::Exception("failed");
                auto leaf = std::make_unique<TCodedLeaf>();
                leaf->SetCode(row.Code);
                leaf->SetName(row.Name);
                // Add on the target does not load, so adding from inside the running creator
                // cannot start it again.
                GetTarget()->Add(std::move(leaf));
            }
        }

    private:
        TTestCollection& Owner;
    };
};

// Load adds the nodes directly, without a facade creator. The nodes start with no rows of their
// own.
class TTestFacade : public TCodedNodeCollectionFacade {
public:
    std::vector<TNodeRow> Top;
    void Load() override {
        for (const TNodeRow& row : Top) {
            auto node = std::make_unique<TTestCollection>();
            node->SetCode(row.Code);
            node->SetName(row.Name);
            Add(std::move(node));
        }
    }
};

// Code 01 is at positions 1 and 4, and name A at 2 and 5, so a first match and a last match give
// different answers.
const std::vector<TNodeRow> kDuplicates = {{"00", "X"}, {"01", "B"}, {"02", "A"},
                                           {"03", "C"}, {"01", "D"}, {"05", "A"}};

TEST(CodedNodes, NameSearchesGiveTheLastMatchAndCodeSearchesTheFirst) {
    TTestCollection node;
    node.Children = kDuplicates;
    EXPECT_EQ(node.IndexOfName("A"), 5);
    EXPECT_EQ(node.IndexOfCode("01"), 1);
    EXPECT_EQ(node.IndexOfName("Z"), -1);
    EXPECT_EQ(node.IndexOfCode("99"), -1);
    // Exact bytes: no trimming, case counts.
    EXPECT_EQ(node.IndexOfName("A "), -1);

    TTestFacade facade;
    facade.Top = kDuplicates;
    // Needed before searching: a facade's searches do not load, and would return -1 here.
    facade.Load();
    EXPECT_EQ(facade.IndexOfName("A"), 5);
    EXPECT_EQ(facade.IndexOfCode("01"), 1);
}

TEST(CodedNodes, ChildrenAreBuiltOnceOnFirstAccess) {
    TTestCollection node;
    node.Children = {{"1", "a"}, {"2", "b"}};
    // Creating the node and giving it rows does not run the creator.
    EXPECT_EQ(node.CreatorRuns, 0);
    EXPECT_EQ(node.GetCount(), 2);
    EXPECT_EQ(node.GetCount(), 2);
    EXPECT_EQ(node.IndexOfCode("2"), 1);
    // Two counts and one search share a single run.
    EXPECT_EQ(node.CreatorRuns, 1);
    EXPECT_EQ(ItemOf(node, 1).GetName(), "b");
}

TEST(CodedNodes, AFailedCreatorLeavesTheNodeUnloadedForTheNextAccess) {
    TTestCollection node;
    node.Children = {{"1", "a"}};
    node.FailNext = true;
    EXPECT_THROW(node.GetCount(), vcl::Exception);
    EXPECT_FALSE(node.IsLoaded());
    node.FailNext = false;
    EXPECT_EQ(node.GetCount(), 1);
    // One failed run and one that succeeded.
    EXPECT_EQ(node.CreatorRuns, 2);
}

TEST(CodedNodes, FacadeLoadAppendsAndClearEmpties) {
    TTestFacade facade;
    facade.Top = {{"1", "a"}, {"2", "b"}};
    EXPECT_EQ(facade.GetCount(), 0);
    facade.Load();
    // The second Load keeps the first two nodes and appends two more, giving four.
    facade.Load();
    EXPECT_THAT(CodesOf(facade), ElementsAre("1", "2", "1", "2"));
    // A loaded subtree goes with its top node.
    auto& top = static_cast<TTestCollection&>(ItemOf(facade, 0));
    // Rows can still be set here, as this node's children have not been asked for yet.
    top.Children = {{"x", "y"}};
    EXPECT_EQ(top.GetCount(), 1);
    // Frees the node behind top, so that reference must not be used afterwards.
    facade.Clear();
    EXPECT_EQ(facade.GetCount(), 0);
}

TEST(CodedNodes, LeavesRefuseCollectionOperations) {
    TCodedLeaf leaf;
    // Starts as a non-null pointer so that the null check below proves GetItem wrote to it.
    ICodedNode* out = &leaf;
    try {
        leaf.GetItem(0, out);
        FAIL() << "no exception";
    } catch (const ETCodedLeafException& e) {
        EXPECT_EQ(e.Message, "指定されたメソッドを呼び出すことはできません。");
    }
    EXPECT_EQ(out, nullptr);
    EXPECT_THROW(leaf.GetCount(), ETCodedLeafException);
    EXPECT_THROW(leaf.Add(std::make_unique<TCodedLeaf>()), ETCodedLeafException);
    EXPECT_THROW(leaf.IndexOfName("a"), ETCodedLeafException);
    EXPECT_THROW(leaf.IndexOfCode("a"), ETCodedLeafException);
}

TEST(CodedNodes, AnIndexOutOfRangeIsAListError) {
    TTestCollection node;
    node.Children = {{"1", "a"}};
    ICodedNode* out = nullptr;
    // With one child the valid index is 0, so 1 is just past the end. This call also builds the
    // children.
    EXPECT_THROW(node.GetItem(1, out), vcl::EListError);
    EXPECT_THROW(node.GetItem(-1, out), vcl::EListError);
    TTestFacade facade;
    // An unloaded facade is empty, so even index 0 is out of range.
    EXPECT_THROW(facade.GetItem(0, out), vcl::EListError);
}

}  // namespace
