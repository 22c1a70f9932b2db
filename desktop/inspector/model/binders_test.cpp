/*
 * Tests how binders gather documents of the model tree: which documents they accept, what name
 * they show, in what order they list them and what happens when either side is freed. The fixture
 * supplies a tree with a meeting folder. A test adds documents, makes a binder from keys or from a
 * sample document, sets its kind and, where it matters, its folder, and then checks the answers.
 * Documents and binders point at each other without owning each other, so the last test frees them
 * in several orders.
 */
#include "desktop/inspector/model/binders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/test_tree.h"

namespace {

// Reads the serials in list order, so a comparison checks the order of the documents as well as
// which ones are there.
std::vector<std::string> SerialsOf(const TCustomBinder& binder) {
    std::vector<std::string> serials;
    for (const TPovDocument* document : binder.Documents.Items) {
        serials.push_back(document->GetInfo()->GetFieldValue("シリアル番号"));
    }
    return serials;
}

class Binders : public ModelTreeTest {
protected:
    // The base set-up runs first, since the meeting folder is added to the tree that the base
    // class holds.
    void SetUp() override {
        ModelTreeTest::SetUp();
        meetings = AddFolder(*tree, "MEET", 4, 4);
    }
    // The meeting belongs to the tree, and the returned pointer only refers to it. Without a kind
    // the field is set to an empty text, the case for which the info binders show a substitute
    // name.
    TMeetDocument* AddMeeting(const std::string& serial, const std::string& kind = {}) {
        auto* meeting = AddTo<TMeetDocument>(*meetings, serial);
        SetField(*meeting->Info, "シリアル番号", serial);
        SetField(*meeting->Info, "打合せ簿種類", kind);
        return meeting;
    }

    // Refers to a folder inside the tree, so it must not be used once a test has freed the tree.
    TPovFolder* meetings = nullptr;
};

TEST_F(Binders, XmlBindersTakeTheOrderOfTheirKeys) {
    TDocumentXMLBinder binder;
    binder.SetKind(4);
    binder.AddKey("B");
    binder.AddKey("A");
    binder.AddKey("b");  // listed already: keeps its first number
    EXPECT_EQ(binder.Keys.GetCount(), 2);
    // Keys are numbered from 0 as they are added and are looked up without regard to letter case:
    // "B" is 0 and "a" finds "A" at 1.
    EXPECT_EQ(binder.Keys.OrderOf("B"), 0);
    EXPECT_EQ(binder.Keys.OrderOf("a"), 1);
    EXPECT_EQ(binder.Keys.OrderOf("C"), -1);

    TMeetDocument* a = AddMeeting("A");
    TMeetDocument* b = AddMeeting("b");
    TMeetDocument* c = AddMeeting("C");
    EXPECT_TRUE(binder.Accepts(a));
    EXPECT_TRUE(binder.Accepts(b));
    EXPECT_FALSE(binder.Accepts(c));
    // Key "B" has no document yet, so the list holds "A" alone although its order number is
    // already 1.
    binder.AddDocument(a);
    EXPECT_EQ(a->BinderOrder, 1);
    EXPECT_EQ(SerialsOf(binder), (std::vector<std::string>{"A"}));
    EXPECT_EQ(a->GetBinder(), &binder);
    // Now both keys have their document and the list is sorted by order number: "b" with 0 moves
    // ahead of "A" with 1, although it was added later.
    binder.AddDocument(b);
    EXPECT_EQ(b->BinderOrder, 0);
    EXPECT_EQ(SerialsOf(binder), (std::vector<std::string>{"b", "A"}));

    // Until every key has its document the order of addition stands.
    TDocumentXMLBinder partial;
    partial.SetKind(4);
    // The numbers are C 0, B 1 and A 2. By key "b" would come before "A", but nothing is added for
    // "C", so the list keeps "A" first.
    for (const char* key : {"C", "B", "A"}) partial.AddKey(key);
    partial.AddDocument(a);
    partial.AddDocument(b);
    EXPECT_EQ(SerialsOf(partial), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(a->GetBinder(), &partial);
}

TEST_F(Binders, XmlBinderKeys) {
    TPovFolder* drawings = AddFolder(*tree, "DRAWINGS", 2, 2);
    auto* drawing = AddTo<TDrawing>(*drawings);
    drawing->SetFileName("/media/cd/DRAWINGS/d0pl001z.p21");
    // The index names a different file than the path does, 009Z against 001z, so the key shows
    // which of the two was read.
    SetField(*drawing->GetInfo(), "図面ファイル名", "D0PL009Z.P21");
    TSubFolder* org = AddTo<TSubFolder>(*AddFolder(*tree, "OTHRS", 7, 9), "ORG001");
    org->SetKind(7);
    auto* other = AddTo<TOthrsDocument>(*org);
    // The serial is set on the child file rather than on the document itself, so the key "7" has
    // to come from there.
    SetField(*AddTo<TPovFile>(*other)->Info, "シリアル番号", "7");
    auto* spec = AddTo<TSpecDocument>(*org);
    spec->SetFileName("/media/cd/OTHRS/ORG001/Spec.pdf");
    TMeetDocument* meeting = AddMeeting("12");

    TDrawingXMLBinder drawingBinder;
    EXPECT_EQ(drawingBinder.GetKey(drawing), "D0PL009Z.P21");
    // With the flag cleared the key comes from the file name instead, in upper case:
    // "d0pl001z.p21" gives "D0PL001Z.P21". The specification's key below keeps its letters as they
    // are.
    drawing->GetInfo()->FromIndex = false;
    EXPECT_EQ(drawingBinder.GetKey(drawing), "D0PL001Z.P21");
    EXPECT_EQ(TSpecXMLBinder().GetKey(spec), "Spec.pdf");
    EXPECT_EQ(TAnyDocumentXMLBinder().GetKey(meeting), "");
    EXPECT_EQ(TOthrs_H1308XMLBinder().GetKey(meeting), "12");
    EXPECT_EQ(TRegisterXMLBinder().GetKey(other), "7");
    EXPECT_EQ(TOthrs_H1606XMLBinder().GetKey(spec), "");  // its first child is no file
    EXPECT_EQ(TOthrs_H1606XMLBinder().GetKey(meeting), "");

    // The folder binders take only documents of their kind directly in their folder.
    TOthrs_H1606XMLBinder bySerial;
    TAnyDocumentXMLBinder byFileName;
    // Pairs a binder with a key and the document that the key should match, so that both kinds of
    // key run through the same three checks.
    struct Row {
        TCustomXMLBinder* binder;
        const char* key;
        const TPovDocument* document;
    };
    for (const Row& row : {Row{&bySerial, "7", other}, Row{&byFileName, "SPEC.PDF", spec}}) {
        row.binder->SetKind(7);
        row.binder->AddKey(row.key);
        // Kind and key fit already, so this refusal is due to the folder alone, which is not set
        // yet.
        EXPECT_FALSE(row.binder->Accepts(row.document)) << row.key;
        row.binder->Folder = org;
        EXPECT_TRUE(row.binder->Accepts(row.document)) << row.key;
        // Folder and key stay as they were, so changing the kind is enough to have the document
        // refused.
        row.binder->SetKind(2);
        EXPECT_FALSE(row.binder->Accepts(row.document)) << row.key;
    }
}

TEST_F(Binders, InfoBindersByField) {
    TMeetDocument* unnamed = AddMeeting("1");
    TMeetDocument* alsoUnnamed = AddMeeting("2");
    TMeetDocument* consultation = AddMeeting("3", "協議");
    // The binder takes its field value from the sample document. An empty value stays empty in
    // Name, while GetName shows the field's name with a note that it is not filled in.
    TMeetInfoBinder binder(unnamed);
    binder.SetKind(4);
    EXPECT_EQ(binder.Name, "");
    EXPECT_EQ(binder.GetName(), "打合せ簿種類 未記入");
    // Both meetings have an empty kind, and equal empty values count as a match.
    EXPECT_TRUE(binder.Accepts(alsoUnnamed));
    EXPECT_FALSE(binder.Accepts(consultation));
    TMeetInfoBinder named(consultation);
    named.SetKind(4);
    EXPECT_EQ(named.GetName(), "協議");
    EXPECT_TRUE(named.Accepts(consultation));
    EXPECT_FALSE(named.Accepts(unnamed));

    TOthrsDocument other;
    EXPECT_EQ(TOthrsInfoBinder_H1308(&other).GetName(), "その他資料種類 未記入");
    SetField(*other.Info, "その他資料種類", "写真");
    // A new binder is made after the field was set, so its name shows the new value.
    EXPECT_EQ(TOthrsInfoBinder_H1308(&other).GetName(), "写真");

    // Named after the caption of the folder's document property; none without one.
    TFolderBinder folderBinder(unnamed);
    EXPECT_EQ(folderBinder.GetName(), "打合せ簿");
    TPovFolder* plans = AddFolder(*tree, "PLAN", 5, 5);
    TPovFolder* inner = AddTo<TPovFolder>(*meetings, "中");
    EXPECT_EQ(TFolderBinder(AddTo<TPlanDocument>(*plans)).GetName(), "");
    EXPECT_EQ(TFolderBinder(AddTo<TPlanDocument>(*inner)).GetName(), "");
    // A meeting serves as the sample here: the name comes from its folder, and documents are
    // accepted only after the binder's own folder is set.
    TDrawingInfoBinder drawingBinder(unnamed);
    drawingBinder.SetKind(4);
    EXPECT_EQ(drawingBinder.GetName(), "打合せ簿");
    EXPECT_FALSE(drawingBinder.Accepts(unnamed));
    drawingBinder.Folder = meetings;
    EXPECT_TRUE(drawingBinder.Accepts(alsoUnnamed));
}

TEST_F(Binders, InfoBindersByFolder) {
    TPovFolder* others = AddFolder(*tree, "OTHRS", 7, 9);
    // Makes a new sub-folder at each call, even for a repeated name, and returns the document
    // placed in it.
    auto addSub = [&](const char* name, const char* title) {
        auto* sub = AddTo<TSubFolder>(*others, name);
        sub->SetKind(7);
        sub->SubFolderName = name;
        sub->SubFolderTitle = title;
        return AddTo<TOthrsDocument>(*sub);
    };
    TOthrsDocument* first = addSub("ORG001", "設計図書");
    TOthrsDocument* sameName = addSub("ORG001", "");
    TOthrsDocument* untitled = addSub("ORG002", "");
    TOthrsInfoBinder_H1606 bySub(first);
    bySub.SetKind(7);
    EXPECT_EQ(bySub.GetName(), "設計図書");
    EXPECT_EQ(bySub.SubFolderName, "ORG001");
    // The two sub-folders are different objects with different titles, so the match rests on their
    // common name "ORG001".
    EXPECT_TRUE(bySub.Accepts(sameName));
    EXPECT_FALSE(bySub.Accepts(untitled));
    TRegisterInfoBinder untitledBinder(untitled);
    // The missing title gives the substitute name, even though the sub-folder does have the name
    // "ORG002".
    EXPECT_EQ(untitledBinder.GetName(), "オリジナルファイルフォルダ名 未記入");
    // Outside a sub-folder: no name, and only documents outside sub-folders join.
    TOthrsDocument* loose = AddTo<TOthrsDocument>(*others);
    TSubFolderInfoBinder looseBinder(loose);
    looseBinder.SetKind(7);
    EXPECT_EQ(looseBinder.SubFolderName, "");
    EXPECT_TRUE(looseBinder.Accepts(AddTo<TOthrsDocument>(*others)));
    EXPECT_FALSE(looseBinder.Accepts(first));

    TPovFolder* freeFolder = AddTo<TFreeFolder>(*others, "資料A");
    // The twin has the same name and kind as the first folder, so only the folder itself can tell
    // their documents apart.
    TPovFolder* twin = AddTo<TFreeFolder>(*others, "資料A");
    freeFolder->SetKind(10);
    twin->SetKind(10);
    auto* free1 = AddTo<TFreeDocument>(*freeFolder);
    auto* free2 = AddTo<TFreeDocument>(*freeFolder);
    TFreeDocumentInfoBinder freeBinder(free1);
    freeBinder.SetKind(10);
    freeBinder.Folder = freeFolder;
    EXPECT_EQ(freeBinder.GetName(), "資料A");
    EXPECT_TRUE(freeBinder.Accepts(free2));
    EXPECT_FALSE(freeBinder.Accepts(AddTo<TFreeDocument>(*twin)));
    // Renaming the folder after the binder was made turns away a document that was accepted
    // before, so the folder's present name counts as well.
    freeFolder->SetName("資料B");
    EXPECT_FALSE(freeBinder.Accepts(free2));
    // Made from a folder without a sample document: it has the folder's name and lists nothing
    // until documents are added.
    std::unique_ptr<TFreeDocumentInfoBinder> forFolder =
        TFreeDocumentInfoBinder::CreateForFolder(twin);
    EXPECT_EQ(forFolder->GetName(), "資料A");
    EXPECT_EQ(forFolder->GetDocumentCount(), 0);
}

TEST_F(Binders, RegisterPicturesEachGetABinder) {
    TPovFolder* pictures = AddFolder(*tree, "REGISTER", 42, 42);
    // The kind is set on the picture as well as on its folder. The pictures differ only in their
    // names, which decide between the two binder names.
    auto addPicture = [&](TPovFolder* folder, const char* name) {
        auto* picture = AddTo<TRegisterPrePostPicDocument>(*folder, name);
        picture->SetKind(42);
        return picture;
    };
    auto* pre = addPicture(pictures, "PRE-PIC.JPG");
    auto* post = addPicture(pictures, "POST-PIC.JPG");
    TRegisterPrePostPicDocumentInfoBinder preBinder(pre);
    preBinder.SetKind(42);
    preBinder.Folder = pictures;
    EXPECT_EQ(preBinder.GetName(), "着手前写真");
    EXPECT_TRUE(preBinder.IsPrePicture);
    TRegisterPrePostPicDocumentInfoBinder postBinder(post);
    postBinder.SetKind(42);
    postBinder.Folder = pictures;
    EXPECT_EQ(postBinder.GetName(), "完成写真");
    EXPECT_FALSE(postBinder.IsPrePicture);
    // The folder "REGISTER" bears neither name: no picture joins an existing binder.
    EXPECT_FALSE(preBinder.Accepts(pre));
    EXPECT_FALSE(postBinder.Accepts(post));

    // In a folder that bears the binder's name the pre-picture is taken, nothing else.
    TPovFolder* named = AddTo<TPovFolder>(*tree, "着手前写真");
    named->SetKind(42);
    auto* inNamed = addPicture(named, "PRE-PIC.JPG");
    TRegisterPrePostPicDocumentInfoBinder namedBinder(inNamed);
    namedBinder.SetKind(42);
    namedBinder.Folder = named;
    EXPECT_TRUE(namedBinder.Accepts(inNamed));
    // Folder and kind are the same as for the accepted picture, so the refusal comes from its
    // being the post-picture.
    EXPECT_FALSE(namedBinder.Accepts(addPicture(named, "POST-PIC.JPG")));
}

TEST_F(Binders, PathsAndFlaggedCounts) {
    TBinderList binders;
    binders.Add(TFreeDocumentInfoBinder::CreateForFolder(AddTo<TPovFolder>(*tree, "A")));
    TCustomBinder* a = binders.GetItem(0);
    TCustomBinder* b = AddTo<TDocumentXMLBinder>(*a, "B");
    TCustomBinder* c = nullptr;
    {
        auto binder = std::make_unique<TMeetInfoBinder>(AddMeeting("1"));
        // The pointer is taken before the move, because the unique_ptr is empty once the parent
        // owns the binder.
        c = binder.get();
        b->AddChild(std::move(binder));
    }
    // The parent path joins the names of the ancestors from the top down and leaves out the binder
    // itself. The full path below ends with the binder's own name, here the substitute for an
    // empty kind.
    EXPECT_EQ(c->GetParentPath(), "A - B");
    EXPECT_EQ(b->GetParentPath(), "A");
    EXPECT_EQ(a->GetParentPath(), "");
    EXPECT_EQ(TCustomPovNode::GetFullPath(*c), "A\\B\\打合せ簿種類 未記入");

    // An ancestor without a name still takes its place in the path.
    struct Row {
        const char* top;
        const char* parent;
        const char* path;
    };
    // The separator stands between the two ancestors even when a name is empty: "A" and "" give "A
    // - ", and two empty names give " - ".
    const Row rows[] = {{"A", "", "A - "}, {"", "B", " - B"}, {"", "", " - "}};
    for (const Row& row : rows) {
        auto top = TFreeDocumentInfoBinder::CreateForFolder(AddTo<TPovFolder>(*tree, row.top));
        TCustomBinder* parent = AddTo<TDocumentXMLBinder>(*top, row.parent);
        TCustomBinder* leaf = AddTo<TDocumentXMLBinder>(*parent);
        EXPECT_EQ(leaf->GetParentPath(), row.path) << row.top << "|" << row.parent;
    }

    // The flagged state comes twice, so two meetings have the same serial. Both are listed and
    // counted, which gives 2 flagged out of 4.
    for (std::uint8_t state : {kStateNotInspected, kStateInspected, kStateFlagged, kStateFlagged}) {
        TMeetDocument* meeting = AddMeeting(std::to_string(state));
        meeting->SetInspectState(state);
        c->AddDocument(meeting);
    }
    EXPECT_EQ(c->CountFlaggedDocuments(), 2);
    EXPECT_EQ(c->GetDocumentCount(), 4);
    // The count covers the binder's own documents and not those of its child, which has two
    // flagged ones.
    EXPECT_EQ(b->CountFlaggedDocuments(), 0);
}

TEST_F(Binders, DocumentsAndBindersMayGoInEitherOrder) {
    // Held by pointer so that the test can choose when the binders are freed relative to the tree.
    auto binders = std::make_unique<TBinderList>();
    auto make = [&] {
        auto binder = std::make_unique<TDocumentXMLBinder>();
        binder->SetKind(4);
        TCustomBinder* made = binder.get();
        binders->Add(std::move(binder));
        return made;
    };
    TCustomBinder* first = make();
    TCustomBinder* second = make();
    TMeetDocument* kept = AddMeeting("1");
    TMeetDocument* twice = AddMeeting("2");
    first->AddDocument(kept);
    first->AddDocument(twice);
    second->AddDocument(twice);  // listed in two binders; the last one is its binder
    EXPECT_EQ(twice->GetBinder(), second);
    // The next document is looked up in the document's own binder, where "2" follows "1".
    EXPECT_EQ(kept->GetNextDocument(), twice);

    // A binder freed first: its documents forget it.
    binders->Items.erase(binders->Items.begin());
    EXPECT_EQ(kept->GetBinder(), nullptr);
    EXPECT_EQ(kept->GetNextDocument(), nullptr);
    // The second document was listed in the freed binder too, but it keeps the other one, which
    // was the last to take it.
    EXPECT_EQ(twice->GetBinder(), second);

    // A document freed first leaves every binder that lists it.
    auto loose = std::make_unique<TMeetDocument>();
    loose->SetKind(4);
    TCustomBinder* third = make();
    second->AddDocument(loose.get());
    third->AddDocument(loose.get());
    third->AddDocument(kept);
    loose.reset();
    EXPECT_EQ(second->Documents.Items, (std::vector<TPovDocument*>{twice}));
    EXPECT_EQ(third->Documents.Items, (std::vector<TPovDocument*>{kept}));

    // The tree freed before the binders, in the order the opened deliverable frees them.
    tree.reset();
    // The remaining entries were owned by the tree, and freeing them took them out of both lists.
    EXPECT_EQ(second->GetDocumentCount(), 0);
    EXPECT_EQ(third->GetDocumentCount(), 0);
    // The binders go last, when their lists are already empty and no document is left to be told.
    binders.reset();
}

}  // namespace
