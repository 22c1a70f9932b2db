/*
 * Builds small trees of folders, documents, files and binders in memory and checks how the nodes
 * work together once they are linked. The cases follow what adding a node to a parent does to its
 * kind and information, how positions are counted, when the state callback runs, and how paths,
 * neighbours and file names are resolved. Tests named PovNodes start from the tree of the
 * ModelTreeTest fixture; the others build what they need themselves. The parent owns an added
 * node, so the tests keep plain pointers and read the results through them.
 */
#include "desktop/inspector/model/pov_nodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"
#include "desktop/inspector/model/test_tree.h"
#include "platform/xml/document.h"

namespace {

using PovNodes = ModelTreeTest;

TEST_F(PovNodes, AddedDocumentsTakeKindAndTemplate) {
    TPovFolder* meetings = AddFolder(*tree, "MEET", 4, 4);
    auto* meeting = AddTo<TMeetDocument>(*meetings, "M1");
    EXPECT_EQ(meeting->GetKind(), 4);
    EXPECT_EQ(meeting->Info->Name, "打合せ簿管理ファイル");
    EXPECT_EQ(meeting->Info->FolderKind, 4);
    ASSERT_NE(meeting->Info->FindNode("打合せ簿種類"), nullptr);

    // Without a folder property, or one without a document property, the information
    // stays as it was.
    TPovFolder* plans = AddFolder(*tree, "PLAN", 5, 5);  // BookA has no plans
    ASSERT_EQ(plans->FolderProperty, nullptr);
    // The pass without a property has to come first: the property set in the second pass stays on
    // the folder, and nothing takes it off again.
    for (bool withFolderProperty : {false, true}) {
        if (withFolderProperty) {
            plans->FolderProperty = tree->AddFolderProperty(std::make_unique<TFolderProperty>());
        }
        // The information is filled before the document is added, because adding is the step at
        // which a template would replace it. Filled afterwards, it would hide such a replacement.
        auto kept = std::make_unique<TPlanDocument>();
        kept->Info->SetName("自前");
        kept->Info->AddField()->SetName("施工計画書名称");
        kept->Info->SetFieldValue("施工計画書名称", "計画");
        TPlanDocument* plan = kept.get();
        plans->AddChild(std::move(kept));
        EXPECT_EQ(plan->GetKind(), 5);
        EXPECT_EQ(plan->Info->Name, "自前");
        EXPECT_EQ(plan->GetTitle(), "計画");
    }

    // A file takes the template of the file-level property of its document's folder.
    TPovFolder* others = AddFolder(*tree, "OTHRS", 7, 9);
    TOthrsDocument* document = AddTo<TOthrsDocument>(*others);
    auto* untouched = AddTo<TPovFile>(*document);
    // The kind 7 arrives through the document even though no file-level property is set yet; only
    // the template is missing, so the information stays empty.
    EXPECT_EQ(untouched->GetKind(), 7);
    EXPECT_EQ(untouched->Info->GetCount(), 0);
    // Borrowing the property of kind 4 makes the source easy to recognise: a file below a kind 7
    // folder ends up with the name of the MEET template. It must be set before the next file is
    // added, since the template is applied at that moment.
    others->FolderProperty->FileProperty = tree->DocumentProperties->FindByKind(4);
    auto* file = AddTo<TPovFile>(*document);
    EXPECT_EQ(file->Info->Name, "打合せ簿管理ファイル");
    EXPECT_EQ(file->File->Owner, file);
}

TEST_F(PovNodes, DrawingsAreTheirDrawingFile) {
    TPovFolder* drawings = AddFolder(*tree, "DRAWINGS", 2, 2);
    auto* drawing = AddTo<TDrawing>(*drawings, "D0PL001Z.P21");
    TPovDrawingFile* first = drawing->GetDrawingFile();
    EXPECT_EQ(first->GetName(), "D0PL001Z.P21");
    drawing->SetName("D0PL002Z.P21");
    EXPECT_EQ(first->GetName(), "D0PL002Z.P21");
    // SetName on the drawing renames the drawing file and leaves the drawing's own field empty, so
    // code that reads Name instead of GetName gets no name.
    EXPECT_EQ(drawing->Name, "");

    // The drawing's information is the drawing file's: the template reached it there.
    EXPECT_EQ(drawing->GetInfo(), first->Info.get());
    EXPECT_EQ(first->Info->Name, "図面情報");
    first->Info->SetFieldValue("図面ファイル名", "D0PL002Z.P21");
    // The key is read from this field of the shared information, so setting it on the drawing file
    // is enough.
    EXPECT_EQ(drawing->GetKey(), "D0PL002Z.P21");
    first->File->SetFileName("/media/cd/DRAWINGS/D0PL002Z.P21");
    EXPECT_EQ(drawing->GetFile(), first->File.get());
    drawing->SetFileName("/media/cd/DRAWINGS/D0PL003Z.P21");
    EXPECT_EQ(first->File->FileName, "/media/cd/DRAWINGS/D0PL003Z.P21");

    // A drawing file keeps the kind and information it had.
    EXPECT_EQ(drawing->GetKind(), 2);
    // A plain TPovFile would have taken over kind 2 from its document; the drawing file stays at
    // 0, and the one added below stays at 9.
    EXPECT_EQ(first->GetKind(), 0);
    auto org = std::make_unique<TPovDrawingFile>();
    org->SetKind(9);
    org->Info->SetName("ORG");
    TPovDrawingFile* orgFile = org.get();
    drawing->AddChild(std::move(org));
    EXPECT_EQ(orgFile->GetParent(), drawing);
    EXPECT_EQ(orgFile->GetKind(), 9);
    EXPECT_EQ(orgFile->Info->Name, "ORG");
    // Index 1, because the drawing file that the drawing already had stands before the added one.
    EXPECT_EQ(orgFile->GetIndex(), 1);
}

// Counts the calls of a document's state callback.
struct StateCalls {
    int count = 0;
    void Changed(TPovDocument*) { ++count; }
};

TEST(PovDocument, StateAndCommentsCallBack) {
    TPovDocument document;
    StateCalls calls;
    document.OnStateChanged = vcl::TEvent<TPovDocument*>::Bind<&StateCalls::Changed>(&calls);
    struct Row {
        std::uint8_t state;
        int calls;
    };
    // The counts are running totals. The document starts in state 0, so the first row calls
    // nothing; 2 makes the total 1, the repeated 2 leaves it there, and 1 and 0 bring it to 2 and
    // 3.
    const Row rows[] = {{0, 0}, {2, 1}, {2, 1}, {1, 2}, {0, 3}};
    for (const Row& row : rows) {
        document.SetInspectState(row.state);
        EXPECT_EQ(document.InspectState, row.state);
        EXPECT_EQ(calls.count, row.calls) << int(row.state);
    }
    document.Comments.Add("図面番号の誤り");
    // Comments use the same callback: adding one line is one change and clearing the list is
    // another, so the total goes from 3 to 4 and then to 5.
    EXPECT_EQ(calls.count, 4);
    document.Comments.Clear();
    EXPECT_EQ(calls.count, 5);
}

TEST(PovDocument, IndexesCountTheirOwnClass) {
    TPovFolder folder;
    AddTo<TSubFolder>(folder);
    AddTo<TSubFolder>(folder);
    AddTo<TPovDocument>(folder);
    auto* document = AddTo<TPovDocument>(folder);
    auto* drawing = AddTo<TDrawing>(folder);
    // The two sub-folders in front are not counted: this is the fourth child but the second
    // document, hence 1. The drawing, fifth child, has two documents before it, hence 2.
    EXPECT_EQ(document->GetIndex(), 1);
    EXPECT_EQ(drawing->GetIndex(), 2);
    EXPECT_EQ(folder.Children.GetItem(1)->GetIndex(), 1);  // a folder: its plain position
    EXPECT_EQ(TPovDocument().GetIndex(), 0);

    AddTo<TPovFile>(*document);
    AddTo<TMeetDocument>(*document);
    auto* file = AddTo<TPovFile>(*document);
    // The document between the two files is passed over, so the third child is file number 1.
    EXPECT_EQ(file->GetIndex(), 1);

    // Binders count the binders among their children.
    std::unique_ptr<TFreeDocumentInfoBinder> top =
        TFreeDocumentInfoBinder::CreateForFolder(&folder);
    AddTo<TPovDocument>(*top);
    top->AddChild(TFreeDocumentInfoBinder::CreateForFolder(&folder));
    std::unique_ptr<TFreeDocumentInfoBinder> second =
        TFreeDocumentInfoBinder::CreateForFolder(&folder);
    TCustomBinder* secondBinder = second.get();
    top->AddChild(std::move(second));
    EXPECT_EQ(secondBinder->GetIndex(), 1);
    // The children of top are a document and two binders. GetIndex counts binders alone and gives
    // 1 for the last one, while GetChildBinder takes the plain child position, 2; the two numbers
    // must not be mixed.
    EXPECT_EQ(top->GetChildBinder(2), secondBinder);
}

TEST(PovDocument, ElementLists) {
    platform::xml::Document xml;
    ASSERT_TRUE(
        xml.LoadFromText("<打合せ簿情報><打合せ簿名称/><オリジナルファイル情報/><予備/>"
                         "<オリジナルファイル情報/></打合せ簿情報>"));
    TPovDocument document;
    const TIntegerList& indexes = document.GetFileElementIndexes(xml.DocumentElement());
    ASSERT_EQ(indexes.GetCount(), 2);
    // Positions count every child node, not just the matching ones: the name element is 0, the
    // first file element 1, 予備 2 and the second file element 3.
    EXPECT_EQ(indexes.Get(0), 1);
    EXPECT_EQ(indexes.Get(1), 3);
    // Asking again gives 2 and not 4, because the list is emptied before it is filled.
    EXPECT_EQ(document.GetFileElementIndexes(xml.DocumentElement()).GetCount(), 2);
    EXPECT_EQ(document.GetExcludedElements().GetText(), "オリジナルファイル情報\r\n");
    EXPECT_EQ(document.GetExcludedElements().GetCount(), 1);
    TPhotograph photo;
    photo.ExcludedElements.Add("x");
    // A photograph excludes nothing: the entry added by hand is cleared and no element name takes
    // its place.
    EXPECT_EQ(photo.GetExcludedElements().GetCount(), 0);
}

TEST_F(PovNodes, PathsAndNeighbours) {
    TPovFolder* drawings = AddFolder(*tree, "DRAWINGS", 2, 2);
    TSubFolder* sub = AddTo<TDrawingSubFolder>(*drawings, "ORG001");
    TPovDocument* document = AddTo<TPovDocument>(*sub, "計画図");
    EXPECT_EQ(TCustomPovNode::GetFullPath(*document), "工事\\DRAWINGS\\ORG001\\計画図");
    // The relative path leaves out the root's name, 工事, with which the full path begins.
    EXPECT_EQ(TPovFolder::GetRelativePath(*document), "DRAWINGS\\ORG001\\計画図");
    EXPECT_EQ(TPovFolder::GetRelativePath(*drawings), "DRAWINGS");
    // For the root itself there is nothing left to drop, so its own name comes back instead of an
    // empty text.
    EXPECT_EQ(TPovFolder::GetRelativePath(*tree), "工事");
    EXPECT_EQ(TCustomPovNode::GetFullPath(*tree), "工事");

    TPovDocument* a = AddTo<TPovDocument>(*drawings);
    TPovDocument* b = AddTo<TPovDocument>(*drawings);
    EXPECT_EQ(a->GetNextDocument(), nullptr);  // without a binder
    TDrawingInfoBinder binder(a);
    // Neighbours follow the binder's list and not the tree: document lies in ORG001, yet it stands
    // between a and b, which lie directly in DRAWINGS.
    binder.AddDocument(a);
    binder.AddDocument(document);
    binder.AddDocument(b);
    EXPECT_EQ(a->GetPrevDocument(), nullptr);
    EXPECT_EQ(a->GetNextDocument(), document);
    EXPECT_EQ(document->GetPrevDocument(), a);
    EXPECT_EQ(document->GetNextDocument(), b);
    EXPECT_EQ(b->GetNextDocument(), nullptr);
}

TEST_F(PovNodes, FindDocumentByFileName) {
    TPovFolder* drawings = AddFolder(*tree, "DRAWINGS", 2, 2);
    TDrawingSubFolder* first = drawings->AddDrawingSubFolder();
    first->FolderProperty = drawings->FolderProperty;  // shared, as the readers share it
    EXPECT_FALSE(first->HasDocuments);
    // A nested folder does not count as a document, so the flag stays false until the drawing is
    // added.
    AddTo<TPovFolder>(*first);
    EXPECT_FALSE(first->HasDocuments);
    auto* d1 = AddTo<TDrawing>(*first);
    EXPECT_TRUE(first->HasDocuments);
    d1->GetInfo()->SetFieldValue("図面ファイル名", "D0PL001Z.P21");
    auto* byFile = AddTo<TDrawing>(*drawings);
    // The key in the table is the bare name in upper case, so a match needs the path cut off and
    // the case ignored.
    AddTo<TPovFile>(*byFile)->File->SetFileName("/media/cd/DRAWINGS/ORG/d0pl002z.sfc");
    TDrawingSubFolder* later = drawings->AddDrawingSubFolder();
    later->FolderProperty = drawings->FolderProperty;
    auto* shadow = AddTo<TDrawing>(*later);
    // The same file name as d1 in a later sub-folder: the search has to return the first match.
    shadow->GetInfo()->SetFieldValue("図面ファイル名", "D0PL001Z.P21");

    TPovFolder* meetings = AddFolder(*tree, "MEET", 4, 4);
    // A meeting without a serial number stands in front, so the search has to go past a document
    // that has no key.
    AddTo<TMeetDocument>(*meetings);
    auto* meeting = AddTo<TMeetDocument>(*meetings);
    SetField(*meeting->Info, "シリアル番号", "m-01");
    TPovFolder* specs = AddFolder(*tree, "SPEC", 3, 3);
    auto* spec = AddTo<TMeetDocument>(*specs);
    // The information is the same as that of the meeting that is found, so the null result in the
    // table comes from the folder's kind alone.
    spec->Info->Assign(*meeting->Info);

    struct Row {
        const TPovFolder* folder;
        const char* key;
        const TPovDocument* found;
    };
    const Row rows[] = {
        {drawings, "d0pl001z.p21", d1},      // in a sub-folder, before the later one
        {drawings, "D0PL002Z.SFC", byFile},  // by a file's name
        {drawings, "D0PL009Z.P21", nullptr}, {drawings, "", nullptr},
        {meetings, "M-01", meeting},         {specs, "m-01", nullptr},  // kind 3 is never searched
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TPovFolder::FindDocumentByFileName(*row.folder, row.key), row.found) << row.key;
    }
    // Kind 6 is searched in the same way as kind 2: with nothing but the kind changed, the same
    // drawing is found.
    drawings->SetKind(6);
    EXPECT_EQ(TPovFolder::FindDocumentByFileName(*drawings, "D0PL001Z.P21"), d1);

    EXPECT_EQ(tree->IndexOfKind(4), 1);
    EXPECT_EQ(tree->FindFolderByKind(3), specs);
    EXPECT_EQ(tree->FindFolderByKind(9), nullptr);
    EXPECT_EQ(tree->IndexOfKind(9), -1);
}

TEST(ConstructionFolder, CreatedEmpty) {
    TConstructionFolder folder;
    EXPECT_EQ(folder.MediaInfo->MediaNumber, 0);
    EXPECT_EQ(folder.MediaInfo->MediaCount, 0);
    EXPECT_EQ(folder.Book->ID, -1);
    EXPECT_EQ(folder.ConstructionInfo->GetCount(), 0);
    EXPECT_EQ(folder.DocumentProperties->GetCount(), 0);
    EXPECT_EQ(folder.IconStructure, nullptr);
    // A new folder counts as present until SetPresent says otherwise, whereas XMLRead starts out
    // false.
    EXPECT_TRUE(folder.Present);
    EXPECT_FALSE(folder.XMLRead);
    folder.SetPresent(false);
    EXPECT_FALSE(folder.Present);
}

}  // namespace
