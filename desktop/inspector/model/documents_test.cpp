/*
 * Exercises the document classes, the relation lists between documents and the choice of factory
 * by folder kind. Most cases are tables of inputs with the expected class or order, compared by
 * type or by pointer identity. The relation tests build on meetings held by the fixture or the
 * test itself, because the lists refer to documents without owning them. The factory tests go from
 * a kind to a factory class, then to a factory object, and from there to the document class it
 * makes.
 */
#include "desktop/inspector/model/documents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "desktop/inspector/model/document_factories.h"
#include "desktop/inspector/model/relations.h"
#include "desktop/inspector/model/test_tree.h"

namespace {

// A document of the class with the information fields named, each holding its own name
// as value.
template <class T>
std::unique_ptr<TPovDocument> WithFields(std::initializer_list<const char*> fields) {
    // The document stays a T until the return, where it is converted to the base pointer the
    // tables hold.
    auto document = std::make_unique<T>();
    for (const char* field : fields) {
        document->GetInfo()->AddField()->SetName(field);
        // With the field's name as its value, the text a getter returns tells which field it read.
        document->GetInfo()->SetFieldValue(field, field);
    }
    return document;
}

TEST(Documents, TitlesKeysAndSummaries) {
    // Each class gets all seven fields, so an empty title or key in a row means the class reads
    // none, not that the field was absent.
    const std::initializer_list<const char*> fields = {
        "施工計画書名称", "資料名",       "設備図書名称",  "完成図書名称",
        "打合せ簿名称",   "シリアル番号", "図面ファイル名"};
    struct Row {
        std::unique_ptr<TPovDocument> document;
        // Held by reference because type_info objects cannot be copied.
        const std::type_info& summary;
        const char* title;
        const char* key;
    };
    Row rows[] = {
        {WithFields<TPlanDocument>(fields), typeid(TPlanSummary), "施工計画書名称", ""},
        {WithFields<TOthrsDocument>(fields), typeid(TOthrsSummaryH1606), "資料名", ""},
        {WithFields<TFacilityDocument>(fields), typeid(TFacilitySummary), "設備図書名称", ""},
        {WithFields<TAgricultureFacilityDocument>(fields), typeid(TFacilitySummary), "完成図書名称",
         ""},
        {WithFields<TRegisterDocument>(fields), typeid(TRegisterSummary), "資料名", ""},
        {WithFields<TMeetDocument>(fields), typeid(TMeetSummary), "打合せ簿名称", "シリアル番号"},
        {WithFields<TPhotograph>(fields), typeid(TPhotoSummary), "", "シリアル番号"},
        {WithFields<TRegisterPrePostPicDocument>(fields), typeid(TRegisterPrePostPicSummary), "",
         ""},
        {WithFields<TDrawing>(fields), typeid(TDrawingSummary), "", "図面ファイル名"},
        {WithFields<TSpecDocument>(fields), typeid(TSpecSummary), "", ""},
        {WithFields<TAnyDocument>(fields), typeid(TAnySummary), "", ""},
        {WithFields<TAnyJPNDocument>(fields), typeid(TAnyJPNSummary), "", ""},
        {WithFields<TFreeDocument>(fields), typeid(TSummaryInfo), "", ""},
    };
    for (const Row& row : rows) {
        const TPovDocument& document = *row.document;
        // The check must stop the test on null, as applying typeid to a dereferenced null pointer
        // throws.
        ASSERT_NE(document.Summary, nullptr) << document.ClassName();
        // The dynamic class is compared, so a summary of the plain base class would not pass for a
        // derived one.
        EXPECT_EQ(typeid(*document.Summary), row.summary) << document.ClassName();
        EXPECT_EQ(document.GetTitle(), row.title) << document.ClassName();
        EXPECT_EQ(document.GetKey(), row.key) << document.ClassName();
        EXPECT_FALSE(document.IsInvalid());
    }
    // The shared base classes make no summary. That is left to the constructors of the concrete
    // documents.
    EXPECT_EQ(TCollectedDocument().Summary, nullptr);
    EXPECT_EQ(TPovDocument().Summary, nullptr);

    // One placeholder for the process, with no summary, title or key.
    TPovDocument* placeholder = GetInvalidDocument();
    // Relation lists recognise a document that was not found by this shared object, so repeated
    // calls must give the same pointer.
    EXPECT_EQ(GetInvalidDocument(), placeholder);
    EXPECT_TRUE(placeholder->IsInvalid());
    EXPECT_EQ(placeholder->Summary, nullptr);
    EXPECT_EQ(placeholder->GetParent(), nullptr);
}

TEST(Documents, CollectedDocumentsOwnTheirFile) {
    TPhotograph photo;
    EXPECT_EQ(photo.GetFile()->Owner, &photo);
    photo.SetFileName("/media/cd/PHOTO/PIC/P0000001.JPG");
    EXPECT_EQ(photo.GetFile()->GetDisplayName(), "P0000001.JPG");

    // The file taken in place of the old one; the old one handed back, not lost.
    TDeliveredFile* old = photo.GetFile();
    auto replacement = std::make_unique<TDeliveredFile>("/media/cd/PHOTO/PIC/P0000002.JPG");
    TDeliveredFile* taken = replacement.get();
    std::unique_ptr<TDeliveredFile> returned = photo.SetFile(std::move(replacement));
    EXPECT_EQ(returned.get(), old);
    EXPECT_EQ(photo.GetFile(), taken);

    // A drawing keeps the file of its drawing file and takes none.
    TDrawing drawing;
    auto offered = std::make_unique<TDeliveredFile>("x.p21");
    TDeliveredFile* offeredFile = offered.get();
    // The very object offered comes back, so the caller still owns it and nothing is lost.
    EXPECT_EQ(drawing.SetFile(std::move(offered)).get(), offeredFile);
    EXPECT_EQ(drawing.GetFile(), drawing.GetDrawingFile()->File.get());
    // The owner is the drawing file and not the drawing, since the file belongs to the child.
    EXPECT_EQ(drawing.GetFile()->Owner, drawing.GetDrawingFile());

    TSpecDocument spec;
    EXPECT_EQ(spec.RasterFiles.GetCount(), 0);
    EXPECT_EQ(spec.AttributeFileName, "");
}

// ---- Relations ----

// Three meetings A, B, C; A names B as its upper meeting, B names A as its lower one.
class MeetingRelations : public ::testing::Test {
protected:
    // Both directions are entered by hand, because adding to one list does not create the entry on
    // the other side.
    void SetUp() override {
        a.RelationShip->SourceRelations->Add(&b);
        b.RelationShip->DestinationRelations->Add(&a);
    }
    TMeetRelationList& Source(TMeetDocument& meeting) {
        return *meeting.RelationShip->SourceRelations;
    }
    TMeetRelationList& Destination(TMeetDocument& meeting) {
        return *meeting.RelationShip->DestinationRelations;
    }

    TMeetDocument a, b, c;
};

TEST_F(MeetingRelations, AddingLinksTheLists) {
    TMeetRelation* upper = Source(a).GetRelation(0);
    EXPECT_EQ(upper->Owner, &Source(a));
    EXPECT_EQ(upper->Document, &b);
    // An entry records the list it sits in under the direction of that list, and the opposite
    // pointer stays null. The entry in b's destination list shows the reverse.
    EXPECT_EQ(upper->SourceList, &Source(a));
    EXPECT_EQ(upper->DestinationList, nullptr);
    EXPECT_EQ(Destination(b).GetRelation(0)->DestinationList, &Destination(b));
    EXPECT_EQ(Source(a).Document, &a);
    EXPECT_EQ(Source(a).IndexOfDocument(&b), 0);
    EXPECT_EQ(Source(a).IndexOfDocument(&c), -1);
    EXPECT_TRUE(a.RelationShip->HasRelations());
    EXPECT_FALSE(c.RelationShip->HasRelations());
    EXPECT_FALSE(Source(c).HasItems());

    // A relation made elsewhere arrives with only its document set. AddRelation takes ownership
    // and fills in the list.
    auto given = std::make_unique<TMeetRelation>();
    given->Document = &c;
    TMeetRelation* added = Destination(a).AddRelation(std::move(given));
    EXPECT_EQ(added->DestinationList, &Destination(a));
    EXPECT_EQ(Destination(a).GetDocument(0), &c);
}

TEST_F(MeetingRelations, DeletingOneSideDeletesTheMirror) {
    Source(a).Add(&c);  // a second upper meeting, without a mirror
    // Index 0 is b, so a's entry for b goes and with it b's entry for a. The entry for c then
    // moves up to index 0.
    Source(a).Delete(0);
    EXPECT_EQ(Source(a).GetCount(), 1);
    EXPECT_EQ(Source(a).GetDocument(0), &c);
    EXPECT_FALSE(Destination(b).HasItems());

    // From the lower meeting's side: both entries go.
    Source(b).Add(&c);
    Source(a).Add(&b);
    Destination(b).Add(&a);
    // Deleting from the destination side must find the matching entry in a's source list, which is
    // now second, after c.
    Destination(b).Delete(Destination(b).IndexOfDocument(&a));
    EXPECT_EQ(Source(a).IndexOfDocument(&b), -1);
    EXPECT_FALSE(Destination(b).HasItems());
    EXPECT_EQ(Source(b).GetCount(), 1);  // b's own upper relation stays

    // An entry without a mirror, or one holding the placeholder, is deleted alone.
    Source(a).Delete(0);
    // The placeholder is no meeting and has no relation lists, so deleting its entry must not look
    // for a mirror. Both directions are tried.
    Destination(c).Add(GetInvalidDocument());
    Destination(c).Delete(0);
    Source(c).Add(GetInvalidDocument());
    Source(c).Delete(0);
    EXPECT_FALSE(c.RelationShip->HasRelations());
    EXPECT_FALSE(a.RelationShip->HasRelations());
}

TEST(Relations, PlaceholdersAndMoving) {
    TMeetDocument meeting;
    TDrawingRelationList& drawings = *meeting.RelationShip->DrawingRelations;
    // An empty list counts as valid, since no entry holds the placeholder.
    EXPECT_TRUE(drawings.AllDocumentsValid());
    TDrawing x, y, z;
    // The placeholder stands first, in the middle and last in turn, so a check that looked at one
    // end only would fail.
    for (int position = 0; position < 3; ++position) {
        drawings.Items.clear();
        for (int i = 0; i < 3; ++i) {
            // The same drawing goes in twice each time, so the list accepts duplicates.
            drawings.AddDocument(i == position ? GetInvalidDocument() : &x);
        }
        EXPECT_FALSE(drawings.AllDocumentsValid()) << position;
    }
    // Setting the document in place replaces the placeholder left at index 2 by the last round,
    // without rebuilding the list.
    drawings.GetRelation(0)->Document = &x;
    drawings.GetRelation(1)->Document = &y;
    drawings.GetRelation(2)->Document = &z;
    EXPECT_TRUE(drawings.AllDocumentsValid());
    EXPECT_EQ(drawings.GetRelation(1)->Owner, &drawings);

    // The target is the index the entry has after the move. From x, y, z, moving 0 to 2 takes out
    // x and puts it behind z, giving y, z, x. Moving 1 to 2 gives x, z, y, whereas inserting
    // before the old index 2 would change nothing.
    struct Row {
        int from, to;
        std::vector<const TPovDocument*> order;
    };
    const Row rows[] = {
        {0, 2, {&y, &z, &x}},
        {2, 0, {&z, &x, &y}},
        {1, 1, {&x, &y, &z}},
        {1, 2, {&x, &z, &y}},
    };
    for (const Row& row : rows) {
        // The order is restored for each row because Move changes the list itself.
        drawings.GetRelation(0)->Document = &x;
        drawings.GetRelation(1)->Document = &y;
        drawings.GetRelation(2)->Document = &z;
        drawings.Move(row.from, row.to);
        std::vector<const TPovDocument*> order;
        for (int i = 0; i < 3; ++i) order.push_back(drawings.GetDocument(i));
        EXPECT_EQ(order, row.order) << row.from << " to " << row.to;
    }
    drawings.Delete(1);
    EXPECT_EQ(drawings.GetCount(), 2);

    TPhotographRelationList& photos = *meeting.RelationShip->PhotographRelations;
    TPhotograph photo;
    photos.AddDocument(&photo);
    photos.AddDocument(GetInvalidDocument());
    EXPECT_EQ(photos.GetRelation(0)->Document, &photo);
    // One placeholder is enough to make the list invalid, even beside a real photo.
    EXPECT_FALSE(photos.AllDocumentsValid());
    EXPECT_EQ(photos.Document, &meeting);
}

// ---- Document factories ----

TEST(DocumentFactories, ClassesByFolderKind) {
    struct Row {
        std::uint8_t kind;
        const TDocumentFactoryClass* factory;
        const TPovDocumentClass* document;
    };
    // Folder kinds 2 and 6 share the drawing factory. Kind 1 has a factory but no document class,
    // while 0, 10 and 20 have no factory at all.
    const Row rows[] = {
        {1, DocumentFactoryClassOf<TIndexCFactory>(), nullptr},
        {2, DocumentFactoryClassOf<TDrawingFactory>(), DocumentClassOf<TDrawing>()},
        {6, DocumentFactoryClassOf<TDrawingFactory>(), DocumentClassOf<TDrawing>()},
        {3, DocumentFactoryClassOf<TSpecFactory>(), DocumentClassOf<TSpecDocument>()},
        {4, DocumentFactoryClassOf<TMeetDocumentFactory>(), DocumentClassOf<TMeetDocument>()},
        {5, DocumentFactoryClassOf<TPlanDocumentFactory>(), DocumentClassOf<TPlanDocument>()},
        {7, DocumentFactoryClassOf<TOthrsFactory>(), DocumentClassOf<TOthrsDocument>()},
        {8, DocumentFactoryClassOf<TFacilityFactory>(), DocumentClassOf<TFacilityDocument>()},
        {9, DocumentFactoryClassOf<TPhotographFactory>(), DocumentClassOf<TPhotograph>()},
        {19, DocumentFactoryClassOf<TRegisterFactory>(), DocumentClassOf<TRegisterDocument>()},
        {10, nullptr, nullptr},
        {20, nullptr, nullptr},
        {0, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        const TDocumentFactoryClass* factoryClass = GetDocumentFactoryClass(row.kind);
        EXPECT_EQ(factoryClass, row.factory) << int(row.kind);
        // Without a factory class there is nothing to create, and the comparison above has already
        // checked the null.
        if (factoryClass == nullptr) continue;
        std::unique_ptr<TCustomDocumentFactory> factory = factoryClass->Create();
        EXPECT_EQ(factory->GetDocumentClass(), row.document) << int(row.kind);
    }
    std::unique_ptr<TPovDocument> drawing = DocumentClassOf<TDrawing>()->Create();
    EXPECT_EQ(drawing->ClassName(), "TDrawing");
    // Creation through the class object must run the full constructor, because a drawing without
    // this child has no information or file.
    EXPECT_EQ(drawing->Children.GetCount(), 1);  // made with its drawing file
}

TEST(DocumentFactories, FacilitiesOfTheEdition) {
    // Here the document class depends on the book as well as on the factory.
    TFacilityFactory factory;
    TPovBook book;
    factory.Book = &book;
    struct Row {
        std::int32_t id;
        std::uint8_t bookType;
        const TPovDocumentClass* document;
    };
    // The kind is the leading digit of the nine-digit number. The first and third rows share the
    // ID and differ in book type, and the first and fourth share the book type and differ in ID,
    // so both values are shown to matter.
    const Row rows[] = {
        {700100001, 1, DocumentClassOf<TAgricultureFacilityDocument>()},  // kind 7, category 1
        {400100001, 2, DocumentClassOf<TAgricultureFacilityDocument>()},  // kind 4, category 1
        {700100001, 3, DocumentClassOf<TFacilityDocument>()},             // category 2
        {100100001, 1, DocumentClassOf<TFacilityDocument>()},             // kind 1
    };
    // One factory and one book serve all rows, so the class must be worked out anew at each call
    // and not remembered.
    for (const Row& row : rows) {
        book.ID = row.id;
        book.BookType = row.bookType;
        EXPECT_EQ(factory.GetDocumentClass(), row.document) << row.id << " " << int(row.bookType);
    }
    book.ID = 700100001;
    book.BookType = 1;
    std::unique_ptr<TPovDocument> document = factory.GetDocumentClass()->Create();
    document->GetInfo()->AddField()->SetName("完成図書名称");
    document->GetInfo()->SetFieldValue("完成図書名称", "機場完成図書");
    // A plain facility document would read another field and return an empty title, so this also
    // confirms the class that was created.
    EXPECT_EQ(document->GetTitle(), "機場完成図書");
    // Without a book the factory falls back to the plain facility document instead of reading
    // through the null pointer.
    factory.Book = nullptr;
    EXPECT_EQ(factory.GetDocumentClass(), DocumentClassOf<TFacilityDocument>());
}

}  // namespace
