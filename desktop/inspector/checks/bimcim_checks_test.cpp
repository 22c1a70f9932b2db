/*
 * Builds small binder trees in memory and compares the item names and codes that the folder checks
 * report. Binder adds one folder with its documents to the tree, and Check runs the manager on one
 * folder and collects its findings in report order. The binder test lets its tree grow between
 * expectations, so its steps depend on each other and cannot be reordered.
 */
#include "desktop/inspector/checks/bimcim_checks.h"

#include <gtest/gtest.h>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"

namespace {

class BimCimTest : public ::testing::Test {
protected:
    // ICON > BIMCIM > (the sub-binders), owned by the test.
    TFreeDocumentInfoBinder* Binder(TCustomEntityNode* Parent, const std::string& Name,
                                    std::initializer_list<const char*> Documents = {}) {
        // The temporary folder only lends its name to the binder created from it.
        TPovFolder named;
        named.SetName(Name);
        auto binder = TFreeDocumentInfoBinder::CreateForFolder(&named);
        binder->SetKind(22);
        for (const char* name : Documents) {
            auto document = std::make_unique<TCollectedDocument>();
            document->SetName(name);
            // The binder receives a plain pointer, so the fixture keeps the document itself alive
            // in its own list.
            binder->Documents.Add(document.get());
            documents.push_back(std::move(document));
        }
        // The pointer is taken before the move, because binder is empty afterwards.
        TFreeDocumentInfoBinder* added = binder.get();
        if (Parent)
            Parent->AddChild(std::move(binder));
        else
            icon = std::move(binder);
        return added;
    }
    std::vector<std::pair<std::string, int>> Check(TCustomBinder& B) {
        std::vector<std::pair<std::string, int>> found;
        TBIMCIMDataCheckManager manager([&](TCustomEntity*, const std::string& Item, int Code) {
            found.emplace_back(Item, Code);
        });
        manager.Check(B);
        return found;
    }
    // Declared before icon, so the binders are destroyed first and never outlive the documents
    // they point to.
    std::vector<std::unique_ptr<TPovDocument>> documents;
    std::unique_ptr<TFreeDocumentInfoBinder> icon;
};

using Found = std::vector<std::pair<std::string, int>>;

TEST_F(BimCimTest, DocumentFolderAndResultFolders) {
    Binder(nullptr, "ICON");
    TFreeDocumentInfoBinder* bimcim = Binder(icon.get(), "BIMCIM", {"MODEL.IFC"});
    // BIMCIM has a document of its own but no sub-folders: DOCUMENT is missing (95) and so is a
    // result folder (100).
    EXPECT_EQ(Check(*bimcim), (Found{{"BIMCIM\\DOCUMENT", 95}, {"BIMCIM", 100}}));
    TFreeDocumentInfoBinder* document =
        Binder(bimcim, "document", {"CHECK.PDF", "PRICON.XLSX", "BIMCIMREP_01.PDF"});
    EXPECT_EQ(Check(*bimcim), (Found{})) << "document counts as DOCUMENT, and as a result folder";
    EXPECT_EQ(Check(*document), (Found{{"BIMCIM\\DOCUMENT", 114}}));
    // BIMCIMPLA00_02.PDF is not the wanted 00_01, so all four bits are set and all four codes
    // follow in table order.
    TFreeDocumentInfoBinder* other = Binder(bimcim, "DOCUMENT", {"BIMCIMPLA00_02.PDF"});
    EXPECT_EQ(Check(*other), (Found{{"BIMCIM\\DOCUMENT", 96},
                                    {"BIMCIM\\DOCUMENT", 97},
                                    {"BIMCIM\\DOCUMENT", 114},
                                    {"BIMCIM\\DOCUMENT", 115}}));
}

TEST_F(BimCimTest, RegisterPictures) {
    TPovFolder folder;
    auto pre = std::make_unique<TRegisterPrePostPicDocument>();
    // The picture names are compared with case, so this lower-case name does not count and 108 is
    // expected, while the upper-case one below passes.
    pre->SetName("pre-pic.jpg");
    folder.AddChild(std::move(pre));
    auto post = std::make_unique<TRegisterPrePostPicDocument>();
    post->SetName("POST-PIC.JPG");
    folder.AddChild(std::move(post));
    std::vector<int> codes;
    TRegisterPrePostPicDataCheckManager manager(
        [&](TCustomEntity*, const std::string&, int Code) { codes.push_back(Code); });
    EXPECT_FALSE(manager.Check(folder));
    EXPECT_EQ(codes, std::vector<int>{108});
}

}  // namespace
