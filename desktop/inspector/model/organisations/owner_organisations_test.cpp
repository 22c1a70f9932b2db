/*
 * Checks how guideline editions are spread over a tree of owner organisations, which editions a
 * medium allows, and what a facade then offers for a chosen node. The Tree fixture builds the
 * organisations from storage before each of its tests; a test fills a list of editions, lets
 * TBookDataAssignor place them and compares the IDs found at the nodes. The link's media folder
 * and DTD key decide which editions take part, so they have to be set before Assign. The remaining
 * tests work on the link, a single node or the whole facade, with Recorder counting notifications.
 */
#include "desktop/inspector/model/organisations/owner_organisations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/common/files/test_files.h"
#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/edition/pov_books.h"
#include "desktop/inspector/model/organisations/owner_organ_facade.h"
#include "desktop/inspector/model/organisations/owner_organ_storage.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/rtl/exceptions.h"

namespace {

// testdata/make_organisation_fixture.py, assembled below the tests' folder.
const std::string kRoot = VT_ORGANISATIONS_ROOT;
// Must stay below kRoot: globals of one source file are constructed in the order of their
// definition.
const std::string kData = kRoot + "/Vettore";

struct Spec {
    // Nine digits that the tests read as kind, series and code: 104000003 is kind 1, series 040,
    // code 3. Series 000 marks a general edition.
    std::int32_t id;
    std::uint8_t bookType;
    // May be empty: such an edition is placed by its kind if it is general, and nowhere if it
    // belongs to a series.
    std::vector<TOrganCategory> classes;
};

// The three numbers are the IDs of the top organisation, the area and the field, with 0 for a
// level that is not used: (3, 13, 2) is field 2 of area 13, (1, 0, 0) the first top organisation
// itself.
TOrganCategory Class(int c1, int c2, int c3) {
    TOrganCategory category;
    category.Category1 = c1;
    category.Category2 = c2;
    category.Category3 = c3;
    return category;
}

void AddBook(TPovBooks& Books, const Spec& S) {
    TPovBook* book = Books.Add();
    book->ID = S.id;
    book->BookType = S.bookType;
    book->Name = "要領" + std::to_string(S.id);
    // The remainder keeps the version short: 304000002 gives 版2, which the expected refusal
    // message repeats.
    book->History = "版" + std::to_string(S.id % 1000);
    for (const TOrganCategory& c : S.classes) book->AddOrganCategory()->Assign(c);
}

// The fixture's tree, built through the storage.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here is fatal, and gtest then skips the test body, so the tests can index the
        // tree without checking it again.
        ASSERT_TRUE(TOwnerOrganCreator().Build(collection, persistent));
        // A media folder whose DTD the standard-link file lists every fixture ID for.
        link.MediaFolder = media.path() + "/";
        link.DTDKey = "inde_c04.dtd";
    }

    // The lookups are chained without a null check, so pass only IDs the fixture holds: areas 13
    // and 27, fields 1 to 4.
    TOwnerOrganization* Field(std::int32_t Area, std::int32_t Field) {
        return collection.GetItem(2)->FindChildById(Area)->FindChildById(Field);
    }

    // Lists the editions of this node alone, in the node's order; those of its children are not
    // included.
    std::vector<std::int32_t> Ids(const TOwnerOrganization* Node) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < Node->GetBookCount(); ++i) ids.push_back(Node->GetBook(i)->ID);
        return ids;
    }

    // Has to be declared before persistent, which is constructed from it.
    TOwnerOrganDataStorage storage{kData + "/OwnerArea"};
    TOwnerOrganPersistantFacade persistent{storage};
    TOwnerOrganCollection collection;
    // No test of the fixture puts a file here, so neither water-resources information nor a
    // consultation list is found and the DTD key alone decides.
    platform::files::TestFolder media{"media"};
    TBookDataSTDLink link{kData};
    TPovBooks books;
};

using Ids_t = std::vector<std::int32_t>;

TEST_F(Tree, ThreeTopNodesAreasUnderTheThirdFieldsUnderEachArea) {
    ASSERT_EQ(collection.GetCount(), 3);
    EXPECT_EQ(collection.GetItem(0)->Name, "国の機関");
    EXPECT_EQ(collection.GetItem(1)->ID, 2);
    EXPECT_EQ(collection.GetItem(0)->GetChildCount(), 0);
    EXPECT_EQ(collection.GetItem(1)->GetChildCount(), 0);
    const TOwnerOrganization* local = collection.GetItem(2);
    EXPECT_EQ(local->Name, "地方公共団体");
    ASSERT_EQ(local->GetChildCount(), 2);
    EXPECT_EQ(local->GetChild(0)->Name, "東京都");
    EXPECT_EQ(local->GetChild(1)->ID, 27);
    for (int a = 0; a < 2; ++a) {
        const TOwnerOrganization* area = local->GetChild(a);
        ASSERT_EQ(area->GetChildCount(), 4);
        EXPECT_EQ(area->GetChild(0)->Name, "土木");
        EXPECT_EQ(area->GetChild(3)->ID, 4);
        EXPECT_TRUE(area->IsChild(area->GetChild(3)));
        // IsChild answers for direct children only: the field is a grandchild of this node.
        EXPECT_FALSE(local->IsChild(area->GetChild(3)));
    }
    EXPECT_EQ(collection.FindById(3), local);
    // Each area has a field with ID 4, yet nothing is found, because the search covers the top
    // nodes and does not descend.
    EXPECT_EQ(collection.FindById(4), nullptr);
}

TEST_F(Tree, EditionsLandWhereTheirClassesSay) {
    AddBook(books, {104000003, 1, {Class(1, 0, 0)}});
    // Two classes put the one edition at two nodes, here field 2 of area 13 and the second top
    // organisation.
    AddBook(books, {304000002, 1, {Class(3, 13, 2), Class(2, 0, 0)}});
    EXPECT_TRUE(TBookDataAssignor().Assign(collection, books, link));
    EXPECT_EQ(Ids(collection.GetItem(0)), Ids_t{104000003});
    EXPECT_EQ(Ids(collection.GetItem(1)), Ids_t{304000002});
    EXPECT_EQ(Ids(Field(13, 2)), Ids_t{304000002});
    EXPECT_EQ(Ids(Field(27, 2)), Ids_t{});
    // The edition placed in a field does not show up at the organisation above it.
    EXPECT_EQ(Ids(collection.GetItem(2)), Ids_t{});

    // Called on the collection, it empties the fields two levels down as well as the top nodes.
    collection.ClearBooks();
    EXPECT_EQ(Ids(Field(13, 2)), Ids_t{});
    EXPECT_EQ(Ids(collection.GetItem(0)), Ids_t{});
}

// Each place fails at another level: no field 99 in area 13, no area 99, no top organisation 9,
// and an area asked for under the first organisation, which has no children.
TEST_F(Tree, AnEditionWithoutAPlaceIsRefusedAndTheOnesBeforeStay) {
    for (const TOrganCategory& place :
         {Class(3, 13, 99), Class(3, 99, 2), Class(9, 0, 0), Class(1, 13, 0)}) {
        // The tree is shared by all turns of the loop and a refused Assign leaves editions in it,
        // so it is emptied first.
        collection.ClearBooks();
        TPovBooks list;
        AddBook(list, {104000003, 1, {Class(1, 0, 0)}});
        AddBook(list, {304000002, 1, {place}});
        // Caught by hand instead of with EXPECT_THROW, so that the message can be compared too.
        try {
            TBookDataAssignor().Assign(collection, list, link);
            ADD_FAILURE() << "placed at " << place.Category1 << "," << place.Category2 << ","
                          << place.Category3;
        } catch (const EBookAssignError& e) {
            EXPECT_STREQ(e.what(), "要領案 \"要領304000002 版2\" を分類することができません。");
        }
        // Nothing is rolled back: the edition that came before the refused one keeps its place.
        EXPECT_EQ(Ids(collection.GetItem(0)), Ids_t{104000003});
    }
}

TEST_F(Tree, GeneralEditionsGoToTheFieldOfTheirKindInEveryArea) {
    AddBook(books, {100000002, 1, {}});  // kinds 1 and 3: field 0
    AddBook(books, {200000001, 1, {}});  // kinds 2 and 6: field 1
    AddBook(books, {700000001, 1, {}});  // kinds 4 and 7: field 2
    AddBook(books, {500000001, 1, {}});  // kinds 5 and 8: not by this pass
    AddBook(books, {800000001, 1, {}});
    AddBook(books, {104000003, 1, {}});  // a series: only by its classes
    TBookDataAssignor().Assign(collection, books, link);
    // The fields are looked up by ID here, which is one more than the position given above:
    // position 0 has ID 1. Every area receives the same editions.
    for (std::int32_t area : {13, 27}) {
        EXPECT_EQ(Ids(Field(area, 1)), Ids_t{100000002});
        EXPECT_EQ(Ids(Field(area, 2)), Ids_t{200000001});
        EXPECT_EQ(Ids(Field(area, 3)), Ids_t{700000001});
        // Kinds 5 and 8 reach no field and raise no error, unlike kind 9 below.
        EXPECT_EQ(Ids(Field(area, 4)), Ids_t{});
    }
    for (int o = 0; o < 3; ++o) EXPECT_EQ(Ids(collection.GetItem(o)), Ids_t{});

    // A kind without a field of its own is refused.
    TPovBooks other;
    AddBook(other, {900000001, 1, {}});
    EXPECT_THROW(TBookDataAssignor().Assign(collection, other, link), EBookAssignError);
}

TEST_F(Tree, AGeneralEditionFailsOnAShortFieldListAndHasNoPlaceWithoutAreas) {
    AddBook(books, {700000001, 1, {}});
    // Areas with two fields: the third (kinds 4 and 7) is missing.
    TOwnerOrganCollection short_fields;
    for (int i = 1; i <= 3; ++i) short_fields.Add()->ID = i;
    TOwnerOrganization* area = short_fields.GetItem(2)->AddChild();
    area->AddChild()->ID = 1;
    area->AddChild()->ID = 2;
    // The field is taken by position, 2 for kind 7, so a list of two fields raises the list error
    // and not EBookAssignError.
    EXPECT_THROW(TBookDataAssignor().Assign(short_fields, books, link), vcl::EListError);
    // Two top organisations: no local public bodies, so no areas and no place, no error.
    TOwnerOrganCollection two;
    two.Add()->ID = 1;
    two.Add()->ID = 2;
    EXPECT_TRUE(TBookDataAssignor().Assign(two, books, link));
    EXPECT_EQ(two.GetItem(0)->GetBookCount() + two.GetItem(1)->GetBookCount(), 0);
    // An edition with classes needs no areas.
    TPovBooks national;
    AddBook(national, {104000003, 1, {Class(1, 0, 0)}});
    EXPECT_TRUE(TBookDataAssignor().Assign(two, national, link));
    EXPECT_EQ(two.GetItem(0)->GetBookCount(), 1);
}

TEST_F(Tree, WithoutDtdOrMediaFilesNoEditionIsDistributed) {
    link.DTDKey.clear();
    AddBook(books, {104000003, 1, {Class(1, 0, 0)}});
    AddBook(books, {100000002, 1, {}});
    // Leaving out every edition still counts as success.
    EXPECT_TRUE(TBookDataAssignor().Assign(collection, books, link));
    EXPECT_EQ(Ids(collection.GetItem(0)), Ids_t{});
    EXPECT_EQ(Ids(Field(13, 1)), Ids_t{});
    // False stands for an empty list of editions, as opposed to editions that were all left out.
    EXPECT_FALSE(TBookDataAssignor().Assign(collection, TPovBooks(), link));
}

TEST_F(Tree, TheMediaDecideWhichEditionsAreAllowed) {
    struct Row {
        std::vector<const char*> files;
        const char* dtd;
        std::int32_t id;
        std::uint8_t bookType;
        bool allowed;
    };
    // Each row gives the files on the medium, the DTD key, the ID and type of an edition, and the
    // answer. With water-resources information the DTD file fixes the type: INDE_C05 takes 6,
    // INDE_C04 takes 5, INDE_C03 takes 3 and INDE_C02 takes 1. The edition must be of kind 5 as
    // well, so 100000001 fails although its type fits. With a consultation list, INDE_C03 takes
    // types 3 and 4, and code 4 of series 530 fails.
    const Row rows[] = {
        // Water-resources information: kind 5 of the category the DTD names.
        {{"Mizu_K.xml", "INDE_C05.DTD"}, "", 500000001, 6, true},
        {{"Mizu_K.xml", "INDE_C05.DTD"}, "", 500000001, 5, false},
        {{"Mizu_G.xml", "INDE_C04.DTD"}, "", 500000001, 5, true},
        {{"Mizu_G.xml", "INDE_C03.DTD"}, "", 500000001, 3, true},
        {{"Mizu_G.xml", "INDE_C02.DTD"}, "", 500000001, 1, true},
        {{"Mizu_G.xml", "INDE_C02.DTD"}, "", 100000001, 1, false},
        // ... and the listed DTD counts no more.
        {{"Mizu_K.xml", "INDE_C04.DTD"}, "INDE_C04.DTD", 104000003, 1, false},
        // Water-resources information without its DTD falls through to the list.
        {{"Mizu_K.xml"}, "INDE_C04.DTD", 104000003, 1, true},
        // A consultation list: series 530, revisions 2 and 3, category 2.
        {{"KYOGILST.PDF", "INDE_C03.DTD"}, "", 153000002, 3, true},
        {{"CHK1V001.CSV", "INDE_C03.DTD"}, "", 153000003, 4, true},
        {{"CHK1V001.CSV", "INDE_C03.DTD"}, "", 153000004, 4, false},
        {{"KYOGILST.PDF", "INDE_C03.DTD"}, "", 153000002, 1, false},
        // The standard-link file lists the editions of a DTD name, in any letter case.
        {{}, "INDE_C04.DTD", 104000003, 1, true},
        {{}, "Inde_C04.dtd", 500000001, 1, true},
        {{}, "INDE_C04.DTD", 104000004, 1, false},
        {{}, "EMPTY.DTD", 104000003, 1, false},
        {{}, "", 104000003, 1, false},
    };
    for (const Row& row : rows) {
        // A folder for each row keeps the files of one row from deciding the next.
        platform::files::TestFolder folder("allowed");
        for (const char* file : row.files) WriteTestFile(folder.path() + "/" + file);
        TBookDataSTDLink rowLink(kData);
        rowLink.MediaFolder = folder.path() + "/";
        rowLink.DTDKey = row.dtd;
        TPovBook book;
        book.ID = row.id;
        book.BookType = row.bookType;
        EXPECT_EQ(rowLink.IsBookAllowed(book), row.allowed)
            << row.id << " type " << int(row.bookType) << " dtd " << row.dtd;
    }
}

// A CSV name needs one digit before the V and exactly three after it: CHK1V01 has two and
// CHK1V0011 four, so both miss. Letter case does not matter.
TEST(BookDataSTDLink, ConsultationListFiles) {
    struct Row {
        const char* file;
        bool found;
    };
    for (const Row& row :
         {Row{"CHK1V001.CSV", true}, Row{"chk2v123.csv", true}, Row{"KYOGILST.PDF", true},
          Row{"CHK1V01.CSV", false}, Row{"CHK1V0011.CSV", false}, Row{"CHK1X001.CSV", false}}) {
        platform::files::TestFolder folder("consult");
        WriteTestFile(folder.path() + "/" + row.file);
        TBookDataSTDLink link(kData);
        EXPECT_FALSE(link.HasConsultationList());  // no media folder yet
        link.MediaFolder = folder.path() + "/";
        EXPECT_EQ(link.HasConsultationList(), row.found) << row.file;
        // A consultation list is not mistaken for water-resources information.
        EXPECT_FALSE(link.HasWaterResourcesInfo());
    }
}

// Records the notifications of a subject.
class Recorder : public TDestructibleInterfacedObject, public IObserver {
public:
    void Update(vcl::TObject* Sender, std::int32_t Code) override {
        senders.push_back(Sender);
        EXPECT_EQ(Code, 0);
    }
    // One entry for each notification, so the size is the count; the pointers are only compared.
    std::vector<vcl::TObject*> senders;
};

TEST(BookDataSTDLink, SetMediaFolderNotifiesOnlyAChange) {
    TBookDataSTDLink link(kData);
    Recorder recorder;
    link.Attach(&recorder);
    link.SetMediaFolder("/media/a/");
    link.SetMediaFolder("/media/a/");
    // The second call passed the same folder and stayed silent.
    EXPECT_EQ(recorder.senders.size(), 1u);
    EXPECT_EQ(recorder.senders[0], &link);
    link.SetMediaFolder("/media/b/");
    EXPECT_EQ(recorder.senders.size(), 2u);
    link.DTDKey = "X.DTD";
    link.Clear();
    EXPECT_EQ(link.MediaFolder, "");
    EXPECT_EQ(link.DTDKey, "");
    // The recorder is declared after the link and so destroyed before it; without this the link
    // would keep a pointer to a dead observer.
    link.Detach(&recorder);
}

class NewestAnswer : public TDestructibleInterfacedObject, public IGetsNewestBooks {
public:
    bool GetsNewestBooks() override { return newest; }
    bool newest = true;
};

// Only neighbours are compared. A and B form a run and leave B; C stands alone; D has the series
// of A and B but comes after C, so it starts a new run and stays. Six editions become four.
TEST(OwnerOrganization, NewestEditionOfEachRunOfOneSeries) {
    TPovBooks books;
    // A(040, 3), B(040, 5), C(050, 1), D(040, 6), then E and F of one series and code.
    for (std::int32_t id : {104000003, 104000005, 105000001, 104000006, 106000002, 106000002})
        AddBook(books, {id, 1, {}});
    NewestAnswer answer;
    TOwnerOrganCollection collection;
    collection.NewestSource = &answer;
    TOwnerOrganization* node = collection.Add()->AddChild();
    // The source set on the collection reaches a node two levels down.
    EXPECT_EQ(node->NewestSource, &answer);
    for (int i = 0; i < books.GetCount(); ++i) node->AddBook(books.GetBook(i));

    TReferenceList<TPovBook> list;
    node->GetBooks(list);
    ASSERT_EQ(list.GetCount(), 4);
    // Pointers are compared, because E and F have the same ID and only their addresses tell which
    // one was kept.
    EXPECT_EQ(list.GetItem(0), books.GetBook(1));
    EXPECT_EQ(list.GetItem(1), books.GetBook(2));
    EXPECT_EQ(list.GetItem(2), books.GetBook(3));
    EXPECT_EQ(list.GetItem(3), books.GetBook(5));  // the later of equal codes

    // The source is asked again by GetBooks, so a changed answer takes effect without adding the
    // editions anew.
    answer.newest = false;
    list.Clear();
    node->GetBooks(list);
    EXPECT_EQ(list.GetCount(), 6);
}

TEST(OwnerOrganFacade, OffersTheEditionsOfTheChosenNodeAndNotifiesChanges) {
    TOwnerOrganFacade facade(kRoot);
    // The editions are there once the facade is constructed, before any organisation is loaded.
    ASSERT_EQ(facade.AllBooks->GetCount(), 8);
    Recorder recorder;
    facade.Attach(&recorder);
    facade.LoadOrganisations();
    ASSERT_EQ(facade.GetOrganisationCount(), 3);

    platform::files::TestFolder media("facade");
    // Has to follow LoadOrganisations, which empties the media folder, and precede AssignBooks,
    // which depends on it.
    facade.Link->SetMediaFolder(media.path() + "/");
    facade.Link->DTDKey = "INDE_C04.DTD";
    facade.SetNewestOnly(false);
    facade.AssignBooks();
    // Counts all steps since Attach together.
    EXPECT_EQ(recorder.senders.size(), 1u);
    EXPECT_EQ(facade.GetSelectedBookCount(), 0);

    TOwnerOrganization* national = facade.GetOrganisation(0);
    facade.Select(national);
    EXPECT_EQ(recorder.senders.size(), 2u);
    EXPECT_EQ(recorder.senders.back(), &facade);
    facade.Select(national);  // unchanged: no notification
    EXPECT_EQ(recorder.senders.size(), 2u);
    EXPECT_TRUE(facade.IsNationalOrCorporation());
    EXPECT_FALSE(facade.IsLocalBodySelected());
    ASSERT_EQ(facade.GetSelectedBookCount(), 4);
    // Two editions of series 040 come first; with the newest only, they shrink to one and this
    // edition moves to position 1.
    EXPECT_EQ(facade.IndexOfSelectedBookId(105000001), 2);
    // The edition exists, but it is not placed at the chosen node.
    EXPECT_EQ(facade.IndexOfSelectedBookId(304000002), -1);

    facade.SetNewestOnly(true);
    EXPECT_EQ(recorder.senders.size(), 3u);
    ASSERT_EQ(facade.GetSelectedBookCount(), 3);
    EXPECT_EQ(facade.GetSelectedBook(0)->ID, 104000005);
    EXPECT_EQ(facade.GetSelectedBook(1)->ID, 105000001);
    EXPECT_EQ(facade.GetSelectedBook(2)->ID, 104000006);
    facade.SetNewestOnly(true);
    EXPECT_EQ(recorder.senders.size(), 3u);
    // Switched off again so that the counts below cover all editions of a node.
    facade.SetNewestOnly(false);

    TOwnerOrganization* local = facade.GetOrganisation(2);
    facade.Select(local);
    EXPECT_TRUE(facade.IsLocalBodySelected());
    EXPECT_FALSE(facade.IsNationalOrCorporation());
    EXPECT_EQ(facade.GetSelectedBookCount(), 0);
    facade.Select(local->FindChildById(13)->FindChildById(2));
    // True only for the local top organisation itself, not for a field below it.
    EXPECT_FALSE(facade.IsLocalBodySelected());
    ASSERT_EQ(facade.GetSelectedBookCount(), 2);
    // The edition placed by its class comes before the general one.
    EXPECT_EQ(facade.GetSelectedBook(0)->ID, 304000002);
    EXPECT_EQ(facade.GetSelectedBook(1)->ID, 200000001);  // general, kind 2
    facade.Select(nullptr);
    EXPECT_EQ(facade.GetSelectedBookCount(), 0);

    // Building again forgets the choice and the media.
    facade.Select(national);
    facade.LoadOrganisations();
    EXPECT_EQ(facade.Selected, nullptr);
    EXPECT_EQ(facade.Link->MediaFolder, "");
    // Asks the facade for the node again, since national points into the tree of the previous
    // build.
    EXPECT_EQ(facade.GetOrganisation(0)->GetBookCount(), 0);
    facade.Detach(&recorder);
}

}  // namespace
