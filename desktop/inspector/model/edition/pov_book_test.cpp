/*
 * Pins down how an edition is read from XML, what its ID and type fields imply, how it is copied
 * and where it looks for data files. The ID and predicate tests set the public fields of a fresh
 * book directly, so no loader default takes part. The loader tests feed small XML texts through
 * LoadBook or read the BookA edition under GetDefaultBooksDir(), whose contents the expected
 * values must match. Most tests loop over a table of cases and print the row with a failure, so a
 * new rule is normally covered by adding a row. Tests that need files on disk create them in a
 * TestFolder of their own.
 */
#include "desktop/inspector/model/edition/pov_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "desktop/inspector/model/program_utils.h"
#include "platform/files/test_folder.h"
#include "platform/vcl/rtl/strings.h"
#include "platform/xml/document.h"

namespace {

// A book element of the given children, read as the book file at `path`.
void LoadBook(TPovBook& book, const std::string& children, const std::string& path = "x.xml") {
    // The nodes belong to this local document and end with it, so a test can only check what the
    // book holds in its own fields after the call.
    platform::xml::Document document;
    // A failed ASSERT returns from this helper only. The calling test goes on with a book that was
    // never read, so its later expectations fail as well; look at this message first.
    ASSERT_TRUE(document.LoadFromText("<BookData>" + children + "</BookData>"));
    // The path is passed along with the element although no file is opened here; "x.xml" does not
    // have to exist.
    book.LoadFromXml(document.DocumentElement(), path);
}

// Enough keys for a load to succeed with no optional key present, so tests append the one key they
// examine. The ID is kind 1, series 000, revision 1, and BookType 1 falls in category 1; the
// defaults that depend on kind and category follow from these.
const std::string kRequired =
    "<ID>100000001</ID><Name>n</Name><History>h</History><BookType>1</BookType>"
    "<ConstDir>c</ConstDir><DrawDir>d</DrawDir>";

// Both values are spliced in as raw text rather than numbers, so that a case can also pass "abc"
// or an empty string. Characters special to XML would need escaping by the caller.
std::string RequiredWith(const std::string& id, const std::string& bookType) {
    return "<ID>" + id + "</ID><Name>n</Name><History>h</History><BookType>" + bookType +
           "</BookType><ConstDir>c</ConstDir><DrawDir>d</DrawDir>";
}

// Kind and revision come from integer division and remainder, series and sub-series from positions
// in the decimal text. The two methods agree only for 9-digit IDs, so the odd lengths are pinned
// here too.
TEST(PovBook, EditionIdParts) {
    struct Case {
        std::int32_t id;
        int kind, series, subSeries, revision;
    };
    // 405701015 splits into 4, 057, 01 and 015, giving 57, 1 and 15 without the leading zeros. For
    // -123456789 the minus sign takes position 1, so positions 2-4 hold "123" and 5-6 hold "45",
    // while division and remainder keep the sign: -1 and -789. Positions past the end of the text
    // count as 0, as for the sub-series of -1.
    const Case cases[] = {
        {405701015, 4, 57, 1, 15},
        {570000015, 5, 700, 0, 15},
        {104000008, 1, 40, 0, 8},
        // The text of -1 holds "1" at position 2.
        {-1, 0, 1, 0, -1},
        {0, 0, 0, 0, 0},
        // Shorter and longer IDs give whatever the positions hold.
        {12345, 0, 234, 5, 345},
        {1234567890, 12, 234, 56, 890},
        {-123456789, -1, 123, 45, -789},
    };
    // The streamed ID names the failing row, since the checks are the same lines for each case.
    for (const Case& c : cases) {
        TPovBook book;
        book.ID = c.id;
        EXPECT_EQ(book.GetIdKind(), c.kind) << c.id;
        EXPECT_EQ(book.GetIdSeries(), c.series) << c.id;
        EXPECT_EQ(book.GetIdSubSeries(), c.subSeries) << c.id;
        EXPECT_EQ(book.GetRevisionCode(), c.revision) << c.id;
    }
}

TEST(PovBook, CategoryAndPropertyKind) {
    // The index is the BookType. Categories do not rise with it: type 8 goes back to category 2,
    // between 7 (category 4) and 9 (category 5). Types 0, 12 and 13 show that a type outside the
    // table gives category 0 and not an error.
    const int categories[] = {0, 1, 1, 2, 2, 3, 4, 4, 2, 5, 6, 7, 0, 0};
    for (int type = 0; type < static_cast<int>(std::size(categories)); ++type) {
        TPovBook book;
        book.BookType = static_cast<std::uint8_t>(type);
        EXPECT_EQ(book.GetBookCategory(), categories[type]) << type;
    }
    // The index is the ID kind. Kinds 0 and 9 share the result 1 with kinds 1 and 5, so 1 is also
    // what an unlisted kind gets.
    const int propertyKinds[] = {1, 1, 3, 2, 5, 1, 4, 6, 7, 1};
    for (int kind = 0; kind <= 9; ++kind) {
        TPovBook book;
        // The largest ID built here is 900000001, which still fits a 32-bit integer. The added 1
        // is only a revision code and leaves the kind digit alone.
        book.ID = kind * 100000000 + 1;
        EXPECT_EQ(book.GetPropertyKind(), propertyKinds[kind]) << kind;
    }
}

// Each case lists the predicates that hold; every other predicate of the table must not.
TEST(PovBook, PredicatesOfEveryRow) {
    // The ID, BookType, CAD type and delivery type are given separately because the fields are set
    // without loading. The CAD type is therefore not derived from the category as a load would do,
    // and a row may combine values freely.
    struct Case {
        std::int32_t id;
        int bookType, cadType, deliveryType;
        std::vector<std::string> holding;
    };
    // An ID starting with 1 satisfies these two predicates whatever its series, so they are part
    // of each kind 1 row.
    const std::vector<std::string> kind1 = {"IsIdKind1", "IsIdKind1Or3"};
    // Takes both lists by value and returns the extended copy, so kind1 itself stays unchanged for
    // the next row. The order of names does not matter, as they end up in a set.
    auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A row must name all the predicates that hold, including the broad ones. For example,
    // 117000004 is kind 1, series 170, revision 4: it lies in Rev3To5 but neither below 3 nor at 6
    // and up, so the row lists the two kind 1 names, IsSeries170 and IsSeries170Rev3To5. Adding a
    // predicate to the table means extending each row where it holds and making sure at least one
    // does.
    const std::vector<Case> cases = {
        // A new book and types outside every table.
        {-1, 0, 0, 0, {}},
        {-1, 12, 9, 0, {}},
        // ID kinds, categories, CAD standard types, "BookType" 8, the delivery type.
        {300000000, 0, 0, 0, {"IsIdKind1Or3", "IsIdKind3Or6Or7"}},
        {600000000, 0, 0, 0, {"IsIdKind2Or6", "IsIdKind3Or6Or7"}},
        {400000000, 1, 0, 0, {"IsIdKind4Or7", "IsIdKind4Or7Category1", "IsCategory1"}},
        {700000000,
         7,
         4,
         0,
         {"IsIdKind3Or6Or7", "IsIdKind4Or7", "IsIdKind4Or7Category4", "IsIdKind4Or7CadType3Or4",
          "IsCategory4", "IsCategory2To7", "IsCategory3To7", "IsCategory4To7",
          "IsCadStandardType2To4", "IsCadStandardType3Or4", "IsCadStandardType4"}},
        {800000000,
         8,
         2,
         1,
         {"IsIdKind8", "IsCategory2", "IsCategory2To7", "IsCadStandardType2To4", "IsBookType8",
          "HasDeliveryType"}},
        {500000000,
         9,
         1,
         0,
         {"IsIdKind5", "IsCategory5", "IsCategory2To7", "IsCategory3To7", "IsCategory4To7",
          "IsCadStandardType1"}},
        {200000000,
         10,
         0,
         0,
         {"IsIdKind2Or6", "IsCategory2To7", "IsCategory3To7", "IsCategory4To7", "IsCategory6Or7"}},
        {200000000,
         11,
         0,
         0,
         {"IsIdKind2Or6", "IsCategory7", "IsCategory2To7", "IsCategory3To7", "IsCategory4To7",
          "IsCategory6Or7"}},
        // Series 010 to 220.
        {101000004, 0, 0, 0,
         with(kind1, {"IsSeries010", "IsSeries010Rev3Up", "IsSeries010Rev4", "IsSeries010Rev4Up"})},
        {101000005, 0, 0, 0,
         with(kind1, {"IsSeries010", "IsSeries010Rev3Up", "IsSeries010Rev4Up", "IsSeries010Rev5"})},
        {101000008, 0, 0, 0,
         with(kind1, {"IsSeries010", "IsSeries010Rev3Up", "IsSeries010Rev4Up", "IsSeries010Rev6Up",
                      "IsSeries010Rev8"})},
        {202000004, 0, 0, 0, {"IsIdKind2Or6", "IsSeries020Rev4"}},
        {202000006, 0, 0, 0, {"IsIdKind2Or6", "IsSeries020Rev6Up"}},
        {303001008,
         0,
         0,
         0,
         {"IsIdKind1Or3", "IsIdKind3Or6Or7", "IsSeries030", "IsSeries030Sub01Rev5Up",
          "IsSeries030Sub01Rev8Up"}},
        {303003002,
         0,
         0,
         0,
         {"IsIdKind1Or3", "IsIdKind3Or6Or7", "IsSeries030", "IsSeries030Sub02Or03"}},
        {104000011, 1, 1, 0,
         with(kind1,
              {"IsCategory1", "IsCadStandardType1", "IsSeries040", "IsSeries040Rev2Up",
               "IsSeries040Rev5Up", "IsSeries040Rev6Up", "IsSeries040Rev7Up", "IsSeries040Rev8Up",
               "IsSeries040Rev9Up", "IsSeries040Rev11Up", "IsSeries040Category1"})},
        {404000008,
         3,
         3,
         0,
         {"IsIdKind4Or7", "IsIdKind4Or7CadType3Or4", "IsCategory2", "IsCategory2To7",
          "IsCadStandardType2To4", "IsCadStandardType3Or4", "IsSeries040", "IsSeries040Rev2Up",
          "IsSeries040Rev5Up", "IsSeries040Rev6Up", "IsSeries040Rev7Up", "IsSeries040Rev8Up",
          "IsSeries040Rev8", "IsSeries040Rev2To8", "IsSeries040Rev5To8", "IsSeries040Rev6To8"}},
        {104000003, 3, 0, 0,
         with(kind1, {"IsCategory2", "IsCategory2To7", "IsSeries040", "IsSeries040Rev2Up",
                      "IsSeries040Rev2To6", "IsSeries040Rev2To8"})},
        {104000002, 0, 0, 0,
         with(kind1, {"IsSeries040", "IsSeries040Rev2Up", "IsSeries040Rev2To6", "IsSeries040Rev2To8"})},
        {105000005, 4, 0, 0,
         with(kind1, {"IsCategory2", "IsCategory2To7", "IsSeries050", "IsSeries050Rev4To5",
                      "IsSeries050Category2RevBelow6"})},
        {505000006, 2, 0, 0, {"IsIdKind5", "IsCategory1", "IsSeries050", "IsSeries050Category1"}},
        {609000013,
         5,
         0,
         0,
         {"IsIdKind2Or6", "IsIdKind3Or6Or7", "IsCategory3", "IsCategory2To7", "IsCategory3To7",
          "IsSeries090Rev4Up", "IsSeries090Rev13Up"}},
        {109000005, 0, 0, 0, with(kind1, {"IsSeries090Rev4Up", "IsSeries090Rev4To5"})},
        {109000006, 0, 0, 0, with(kind1, {"IsSeries090Rev4Up", "IsSeries090Rev6"})},
        {110000002, 0, 0, 0, with(kind1, {"IsSeries100", "IsSeries100Rev2"})},
        {111000004, 0, 0, 0, with(kind1, {"IsSeries110", "IsSeries110Rev2Up", "IsSeries110Rev4"})},
        {112001004, 0, 0, 0, with(kind1, {"IsSeries120", "IsSeries120Sub01Rev4Up"})},
        {112002004, 0, 0, 0, with(kind1, {"IsSeries120"})},
        {113000003, 0, 0, 0, with(kind1, {"IsSeries130Rev3"})},
        {116000004, 0, 0, 0, with(kind1, {"IsSeries160", "IsSeries160Rev4Up"})},
        {117000002, 0, 0, 0, with(kind1, {"IsSeries170", "IsSeries170RevBelow3"})},
        {117000004, 0, 0, 0, with(kind1, {"IsSeries170", "IsSeries170Rev3To5"})},
        {117000008, 0, 0, 0, with(kind1, {"IsSeries170", "IsSeries170Rev6Up", "IsSeries170Rev8"})},
        {118000002, 0, 0, 0, with(kind1, {"IsSeries180", "IsSeries180Rev2"})},
        {118000004, 0, 0, 0, with(kind1, {"IsSeries180", "IsSeries180Rev4"})},
        {119000005, 0, 0, 0, with(kind1, {"IsSeries190", "IsSeries190Rev5"})},
        {120000003, 0, 0, 0,
         with(kind1, {"IsSeries200", "IsSeries200Rev2Up", "IsSeries200Rev3Up"})},
        {121000002, 0, 0, 0, with(kind1, {"IsSeries210", "IsSeries210Rev2"})},
        {121000004, 0, 0, 0, with(kind1, {"IsSeries210", "IsSeries210Rev4"})},
        {121000005, 0, 0, 0, with(kind1, {"IsSeries210", "IsSeries210Rev5"})},
        {121000007, 0, 0, 0, with(kind1, {"IsSeries210", "IsSeries210Rev7Up"})},
        {122000004, 0, 0, 0, with(kind1, {"IsSeries220", "IsSeries220Rev4"})},
        // Series 320 to 900.
        {132000005, 0, 0, 0, with(kind1, {"IsSeries320", "IsSeries320Rev5Up"})},
        {133000002, 0, 0, 0, with(kind1, {"IsSeries330Rev2", "IsSeries330Rev2Or3"})},
        {133000003, 0, 0, 0, with(kind1, {"IsSeries330Rev3", "IsSeries330Rev2Or3"})},
        {140000002, 0, 0, 0, with(kind1, {"IsSeries400", "IsSeries400Rev2"})},
        {142000002, 0, 0, 0, with(kind1, {"IsSeries420", "IsSeries420Rev2"})},
        {142000005, 0, 0, 0, with(kind1, {"IsSeries420", "IsSeries420Rev3To6"})},
        {142000007, 0, 0, 0, with(kind1, {"IsSeries420", "IsSeries420Rev7Up"})},
        {144000007, 0, 0, 0, with(kind1, {"IsSeries440Rev7Up"})},
        {153000002, 0, 0, 0, with(kind1, {"IsSeries530", "IsSeries530Rev2"})},
        {153000003, 0, 0, 0, with(kind1, {"IsSeries530", "IsSeries530Rev3"})},
        {157000006, 0, 0, 0,
         with(kind1, {"IsSeries570", "IsSeries570Rev5UpOtherKind", "IsSeries570Rev6OtherKind"})},
        {157000015, 0, 0, 0,
         with(kind1, {"IsSeries570", "IsSeries570Rev5UpOtherKind", "IsSeries570Rev7UpOtherKind",
                      "IsSeries570Rev15UpOtherKind"})},
        {457000015,
         0,
         0,
         0,
         {"IsIdKind4Or7", "IsSeries570", "IsSeries570Rev7UpKind4Or7",
          "IsSeries570Rev15UpKind4Or7"}},
        // Kind 4 with revision 6: no 570 member with a revision condition holds.
        {457000006, 0, 0, 0, {"IsIdKind4Or7", "IsSeries570"}},
        {160000005, 0, 0, 0, with(kind1, {"IsSeries600", "IsSeries600Rev5"})},
        {162000003, 0, 0, 0, with(kind1, {"IsSeries620", "IsSeries620Rev3"})},
        {763000002,
         0,
         0,
         0,
         {"IsIdKind3Or6Or7", "IsIdKind4Or7", "IsSeries630Kind4Or7", "IsSeries630Kind4Or7Rev2"}},
        {463000003, 0, 0, 0, {"IsIdKind4Or7", "IsSeries630Kind4Or7", "IsSeries630Kind4Or7Rev3"}},
        {163000002, 0, 0, 0, kind1},
        {163100001, 0, 0, 0, with(kind1, {"IsSeries631", "IsSeries631Rev1"})},
        {763100002, 0, 0, 0, {"IsIdKind3Or6Or7", "IsIdKind4Or7", "IsSeries631", "IsSeries631Rev2"}},
        {164000002, 0, 0, 0, with(kind1, {"IsSeries640", "IsSeries640Rev2Up"})},
        {165000002, 0, 0, 0, with(kind1, {"IsSeries650", "IsSeries650Rev2Up"})},
        {166000004, 0, 0, 0, with(kind1, {"IsSeries660", "IsSeries660Rev4Up"})},
        {169000006, 0, 0, 0, with(kind1, {"IsSeries690", "IsSeries690Rev6"})},
        {174000001, 0, 0, 0, with(kind1, {"IsSeries740", "IsSeries740Rev1Up"})},
        {178000000, 0, 0, 0, with(kind1, {"IsSeries780"})},
        {379000002,
         0,
         0,
         0,
         {"IsIdKind1Or3", "IsIdKind3Or6Or7", "IsSeries790", "IsSeries790Rev2Up",
          "IsSeries790Rev2UpKind1Or3Sub00"}},
        {179001002, 0, 0, 0, with(kind1, {"IsSeries790", "IsSeries790Rev2Up"})},
        {579000002, 0, 0, 0, {"IsIdKind5", "IsSeries790", "IsSeries790Rev2Up"}},
        {184000004, 0, 0, 0,
         with(kind1, {"IsSeries840", "IsSeries840Rev2Up", "IsSeries840Rev4Up"})},
        {190002001, 0, 0, 0, with(kind1, {"IsSeries900", "IsSeries900Sub02"})},
        {190003001, 0, 0, 0, with(kind1, {"IsSeries900", "IsSeries900Sub03"})},
    };
    // Gathered over all the rows and compared with the whole table at the end, so it has to live
    // outside the loop.
    std::set<std::string> everHolding;
    for (const Case& c : cases) {
        TPovBook book;
        book.ID = c.id;
        book.BookType = static_cast<std::uint8_t>(c.bookType);
        book.CADStandardType = static_cast<std::uint8_t>(c.cadType);
        book.DeliveryType = static_cast<std::uint8_t>(c.deliveryType);
        // A set, because the loop below looks up each predicate of the table in it by name.
        const std::set<std::string> holding(c.holding.begin(), c.holding.end());
        // Walking the table rather than the row is what catches a predicate that holds where it
        // should not.
        for (const TEditionPredicate& p : GetEditionPredicates()) {
            const bool expected = holding.count(p.Name) > 0;
            // The table stores pointers to members, hence the call through the book object with
            // the .* operator.
            EXPECT_EQ((book.*p.Member)(), expected)
                << p.Name << " for " << c.id << " type " << c.bookType << " cad " << c.cadType;
            // Records what the row expects, not what the book answered. A predicate that wrongly
            // returns false is reported by the check above and not a second time as never holding.
            if (expected) everHolding.insert(p.Name);
        }
        // The loop above only sees names that are in the table, so a misspelt or removed name in a
        // row would never be looked up. This check reports the name itself.
        for (const std::string& name : c.holding) {
            EXPECT_TRUE(std::any_of(GetEditionPredicates().begin(), GetEditionPredicates().end(),
                                    [&](const TEditionPredicate& p) { return name == p.Name; }))
                << "no predicate " << name;
        }
    }
    // Every predicate of the table holds for some case.
    for (const TEditionPredicate& p : GetEditionPredicates()) {
        // Without this, a predicate that always returned false would pass as long as no row
        // mentioned it.
        EXPECT_TRUE(everHolding.count(p.Name)) << p.Name << " never holds";
    }
}

TEST(PovBook, CompositePredicates) {
    struct Case {
        std::int32_t id;
        bool anyJpnFolders;
        bool noSeries;
    };
    // The rows sit on both sides of each limit: series 420 allows free folder names at revisions 3
    // and 6 but not at 7, series 200 at 3 but not at 2, series 631 at 2 but not at 1, and series
    // 900 in sub-series 02 but not 03. For HasNoSeries, 100100003 has series 001, which is enough
    // to make it false.
    const Case cases[] = {
        {142000003, true, false},  {142000006, true, false},  {142000007, false, false},
        {190002000, true, false},  {190003000, false, false}, {120000003, true, false},
        {120000002, false, false}, {163100002, true, false},  {163100001, false, false},
        {100000003, false, true},  {100100003, false, false},
    };
    for (const Case& c : cases) {
        TPovBook book;
        book.ID = c.id;
        EXPECT_EQ(book.AllowsAnyJPNFolders(), c.anyJpnFolders) << c.id;
        EXPECT_EQ(book.HasNoSeries(), c.noSeries) << c.id;
    }
    // The first two IDs differ only in the revision, 8 against 3; the first and third only in the
    // kind digit, 4 against 7.
    TPovBook a, b, c;
    a.ID = 404001008;
    b.ID = 404001003;
    c.ID = 704001008;
    EXPECT_TRUE(a.IsSameSeries(b));
    // The series and sub-series digits are equal here, so the ID kind must be part of the
    // comparison.
    EXPECT_FALSE(a.IsSameSeries(c));
    EXPECT_TRUE(a.HasLaterRevisionThan(b));
    EXPECT_FALSE(b.HasLaterRevisionThan(a));
    // Both revisions are 8: the comparison is strict. It also looks at the revision code alone, so
    // a result for books of different series says nothing about which edition follows the other.
    EXPECT_FALSE(a.HasLaterRevisionThan(c));
}

TEST(PovBook, LoadsTheFixtureEdition) {
    TPovBook book;
    // The file name matters as well as the folder: LoadFromFile chooses the loader by it.
    const std::string path = GetDefaultBooksDir() + "BookA/BookData.xml";
    book.LoadFromFile(path);
    const std::string base = GetDefaultBooksDir();
    EXPECT_EQ(book.ID, 100000003);
    EXPECT_EQ(book.Name, "試験要領(案) 令和2年3月");
    EXPECT_EQ(book.History, "令和2年3月版");
    EXPECT_EQ(book.BookType, 1);
    EXPECT_EQ(book.CADStandardType, 1);  // the default of category 1
    // The folders in the file are relative and come out joined to the base folder. BaseDir is
    // empty in this book, so that is the default editions folder.
    EXPECT_EQ(book.ConstDir, base + "BookA/Const");
    EXPECT_EQ(book.DrawDir, base + "BookA/Draw");
    EXPECT_EQ(book.RefOrganDir, base + "BookA/RefOrgan");
    EXPECT_EQ(book.DefDBDir, base + "Common");
    EXPECT_EQ(book.ConstStr, "工事");
    // For a book read directly, the data file and the book file are the same path.
    EXPECT_EQ(book.BookDataFileName, path);
    EXPECT_EQ(book.BookFileName, path);
    EXPECT_EQ(book.BookDir, base + "BookA");
    EXPECT_FALSE(book.IsClone);

    EXPECT_EQ(book.LatitudeLongitudeRange.RangeName, "本州");
    EXPECT_EQ(book.LatitudeLongitudeRange.ErrorLevel, 2);
    // Seven digits, degrees first: "1300000" is 130 degrees 00 minutes 00 seconds, and "0333000"
    // below is 33 degrees 30 minutes 00 seconds. The leading zero keeps latitudes at the same
    // length.
    EXPECT_EQ(book.LatitudeLongitudeRange.WestLongitude, "1300000");
    EXPECT_EQ(book.LatitudeLongitudeRange.SouthLatitude, "0333000");

    // An ASSERT, since the lookups that follow make sense only if the list was read.
    ASSERT_EQ(book.KshDivisionNeeds.GetCount(), 2);
    const TKshDivisionNeed* work = book.KshDivisionNeeds.FindByName("工事");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetNeed("種別"), 1);
    EXPECT_EQ(work->GetNeed("細別"), 0);
    EXPECT_EQ(book.KshDivisionNeeds.FindByName("業務")->GetNeed("細別"), 1);
    // The trailing space is deliberate: names are matched exactly, without trimming, and a miss
    // gives null.
    EXPECT_EQ(book.KshDivisionNeeds.FindByName("工事 "), nullptr);

    // Only the first run of neighbouring categories is read.
    ASSERT_EQ(book.GetOrganCategoryCount(), 2);
    EXPECT_EQ(book.GetOrganCategory(0)->Category3, 3);
    EXPECT_EQ(book.GetOrganCategory(1)->Category1, 4);
    // A missing child reads as -1, which keeps it distinct from a category numbered 0.
    EXPECT_EQ(book.GetOrganCategory(1)->Category2, -1);

    // The key in the file is the negative, "NeedlessOTHRSNumberCheck", so a set key turns this
    // field off.
    EXPECT_FALSE(book.OthrsNumberCheck);
    EXPECT_TRUE(book.MustInputBoundaryCoordinates);
    EXPECT_FALSE(book.MustInputReferencePoint);
    EXPECT_TRUE(book.CheckReverseMeetDate);
    EXPECT_FALSE(book.CheckAddressInfo);
    EXPECT_EQ(book.DrawingFileFormatInfo.ErrorLevel, 2);
    // P21 is bit 1 and P2Z is bit 4, so this text stands for a FileFormatType of 5.
    EXPECT_EQ(book.DrawingFileFormatInfo.GetFormatNames(), "P21, P2Z");
    // The size check has format bits of its own. Here it covers SFC, which the allowed formats
    // above leave out, and skips P2Z, which they include.
    EXPECT_TRUE(book.DrawingFileSizeCheck.AppliesTo(".SFC"));
    EXPECT_FALSE(book.DrawingFileSizeCheck.AppliesTo(".P2Z"));
    // In kilobytes: a file counts as too large above 2048 * 1024 = 2097152 bytes.
    EXPECT_EQ(book.DrawingFileSizeCheck.LimitSize, 2048);
    EXPECT_EQ(book.LayerInfo.ObjectKeta, 4);
    EXPECT_EQ(book.LayerInfo.ElemKeta, 5);
    EXPECT_EQ(book.LayerInfo.UserKeta, 245);
    EXPECT_EQ(book.LayerCheckType, 1);
    EXPECT_EQ(book.SXFVersionCheckType, 1);
}

// Several of these defaults come from the load and differ from the initial values of the fields:
// ErrorLevel of the coordinate range goes from 1 to 0 and LayerCheckType from 0 to 1. A book that
// was never loaded is therefore not the same as one loaded without optional keys.
TEST(PovBook, DefaultsOfMissingKeys) {
    TPovBook book;
    LoadBook(book, kRequired);
    EXPECT_EQ(book.MaxExtensionLength, 3);
    EXPECT_EQ(book.DefaultCorinsVersion, 6);
    EXPECT_TRUE(book.CheckAddressInfo);
    EXPECT_TRUE(book.OthrsNumberCheck);
    EXPECT_EQ(book.GetOrganCategoryCount(), 0);
    EXPECT_EQ(book.KshDivisionNeeds.GetCount(), 0);
    EXPECT_EQ(book.LatitudeLongitudeRange.RangeName, "日本");
    EXPECT_EQ(book.LatitudeLongitudeRange.ErrorLevel, 0);
    // The default bounds span the whole country: longitude 122 degrees 55 minutes 59 seconds to
    // 153 degrees 59 minutes 12 seconds, latitude 20 degrees 25 minutes 14 seconds to 45 degrees
    // 33 minutes 19 seconds.
    EXPECT_EQ(book.LatitudeLongitudeRange.WestLongitude, "1225559");
    EXPECT_EQ(book.LatitudeLongitudeRange.EastLongitude, "1535912");
    EXPECT_EQ(book.LatitudeLongitudeRange.NorthLatitude, "0453319");
    EXPECT_EQ(book.LatitudeLongitudeRange.SouthLatitude, "0202514");
    EXPECT_EQ(book.DrawingFileFormatInfo.ErrorLevel, 1);
    EXPECT_TRUE(book.DrawingFileFormatInfo.IsEmpty());
    EXPECT_EQ(book.DrawingFileSizeCheck.FileFormatType, 0);
    EXPECT_EQ(book.LayerCheckType, 1);
    EXPECT_EQ(book.SXFVersionCheckType, 1);
    EXPECT_EQ(book.DeliveryType, 0);
    // Without a "RefOrganDir" or "DefDBDir" the base folder stays.
    EXPECT_EQ(book.RefOrganDir, GetDefaultBooksDir());
    EXPECT_EQ(book.DefDBDir, GetDefaultBooksDir());

    TPovBook other;
    // Must be set before the load, because the folders are joined to the base folder while the
    // keys are read.
    other.BaseDir = "/books/";
    // BookType 12 is a number, so the book loads; it merely belongs to no category, and the CAD
    // standard type derived from the category becomes 0.
    LoadBook(other, RequiredWith("100000001", "12"));
    EXPECT_EQ(other.GetBookCategory(), 0);
    EXPECT_EQ(other.CADStandardType, 0);
    EXPECT_EQ(other.ConstDir, "/books/c");
}

// The CAD standard type defaults from the category, and the layer and SXF defaults depend in turn
// on that type and the ID kind. The loader has to settle ID, BookType and CADStandardType before
// it reads the other keys.
TEST(PovBook, KeysThatDependOnEarlierValues) {
    struct Case {
        std::string id;
        std::string bookType;
        std::string extra;
        int cadType, layerCheck, sxfCheck, objectKeta, elemKeta, userKeta;
    };
    // Second row: BookType 5 is category 3, so the CAD type is 3; with kind 4 that gives
    // ObjectKeta 3 and SXF check 2. Changing only the kind to 3 gives 4 and 1, and UserKeta 244
    // instead of 245. In the last row the explicit ObjectKeta 2 stays, while UserKeta "x" is no
    // number and falls back to 244.
    const Case cases[] = {
        // Kind 7, CAD standard type 4 (category 5's default).
        {"704000001", "9", "<LayerInfo><ElemKeta>5</ElemKeta></LayerInfo>", 4, 4, 2, 4, 5, 244},
        {"404000001", "5", "", 3, 1, 2, 3, 4, 245},
        {"404000001", "3", "", 2, 1, 1, 4, 4, 245},
        {"304000001", "5", "", 3, 1, 1, 4, 4, 244},
        {"704000001", "1", "<CADStandardType>3</CADStandardType><LayerCheckType>2</LayerCheckType>",
         3, 2, 2, 4, 4, 244},
        {"704000001", "9",
         "<SXFVersionCheckType>3</SXFVersionCheckType><LayerInfo><ObjectKeta>2</ObjectKeta>"
         "<UserKeta>x</UserKeta></LayerInfo>",
         4, 4, 3, 2, 4, 244},
    };
    for (const Case& c : cases) {
        TPovBook book;
        LoadBook(book, RequiredWith(c.id, c.bookType) + c.extra);
        const std::string at = c.id + " type " + c.bookType + " " + c.extra;
        EXPECT_EQ(book.CADStandardType, c.cadType) << at;
        EXPECT_EQ(book.LayerCheckType, c.layerCheck) << at;
        EXPECT_EQ(book.SXFVersionCheckType, c.sxfCheck) << at;
        EXPECT_EQ(book.LayerInfo.ObjectKeta, c.objectKeta) << at;
        EXPECT_EQ(book.LayerInfo.ElemKeta, c.elemKeta) << at;
        EXPECT_EQ(book.LayerInfo.UserKeta, c.userKeta) << at;
    }
}

TEST(PovBook, BooleanAndNumberKeys) {
    struct Case {
        std::string element;
        bool checkAddressInfo;
    };
    // Only the word "true" in any letter case gives true. The leading space in " TRUE" is not
    // trimmed and makes it false, as does any other text here, yet an empty or blank element
    // counts as missing and yields the default, true.
    const Case booleans[] = {
        {"<CheckAddressInfo>false</CheckAddressInfo>", false},
        {"<CheckAddressInfo>no</CheckAddressInfo>", false},
        {"<CheckAddressInfo>0</CheckAddressInfo>", false},
        {"<CheckAddressInfo> TRUE</CheckAddressInfo>", false},
        {"<CheckAddressInfo>true</CheckAddressInfo>", true},
        {"<CheckAddressInfo>True</CheckAddressInfo>", true},
        {"<CheckAddressInfo></CheckAddressInfo>", true},
        {"<CheckAddressInfo>   </CheckAddressInfo>", true},
    };
    for (const Case& c : booleans) {
        TPovBook book;
        LoadBook(book, kRequired + c.element);
        EXPECT_EQ(book.CheckAddressInfo, c.checkAddressInfo) << c.element;
    }
    // The result follows the lowest bit of the number, inverted: 1, 3 and -1 have it set and
    // switch the check off, 0 and 2 do not. Text that is no number counts as 0, so the check stays
    // on.
    const std::pair<const char*, bool> othrs[] = {{"0", true},  {"1", false},  {"2", true},
                                                  {"3", false}, {"-1", false}, {"x", true}};
    for (const auto& [value, check] : othrs) {
        TPovBook book;
        LoadBook(book,
                 kRequired + "<NeedlessOTHRSNumberCheck>" + value + "</NeedlessOTHRSNumberCheck>");
        EXPECT_EQ(book.OthrsNumberCheck, check) << value;
    }
    TPovBook book;
    LoadBook(book, kRequired +
                       "<MaxExtensionLength>abc</MaxExtensionLength>"
                       "<DefaultCorinsVersion>5</DefaultCorinsVersion>");
    // An optional number that cannot be read falls back to its default without an exception,
    // unlike "ID" and "BookType".
    EXPECT_EQ(book.MaxExtensionLength, 3);
    EXPECT_EQ(book.DefaultCorinsVersion, 5);
}

TEST(PovBook, BookFilesThatDoNotLoad) {
    // An absent key, a non-numeric value and an empty "ID" all have to throw. Optional keys behave
    // differently: there an empty element simply gives the default.
    const std::string cases[] = {
        "<Name>n</Name><History>h</History><BookType>1</BookType><ConstDir>c</ConstDir>"
        "<DrawDir>d</DrawDir>",
        RequiredWith("abc", "1"),
        RequiredWith("100000001", "x"),
        RequiredWith("", "1"),
        "<ID>100000001</ID><Name>n</Name><History>h</History><BookType>1</BookType>"
        "<DrawDir>d</DrawDir>",
        "<ID>100000001</ID><History>h</History><BookType>1</BookType><ConstDir>c</ConstDir>"
        "<DrawDir>d</DrawDir>",
    };
    for (const std::string& children : cases) {
        TPovBook book;
        platform::xml::Document document;
        // The text is well-formed, so the exception expected next can come only from reading the
        // keys and not from parsing.
        ASSERT_TRUE(document.LoadFromText("<BookData>" + children + "</BookData>"));
        EXPECT_THROW(book.LoadFromXml(document.DocumentElement(), "x.xml"), EBookDataError)
            << children;
    }

    platform::files::TestFolder folder("povbook");
    const std::string broken = folder.path() + "/BookData.xml";
    // The root element is never closed, so parsing fails. The file must still be called
    // BookData.xml, or LoadFromFile would ignore it and nothing would be thrown.
    ASSERT_EQ(platform::files::WriteFileAtomic(broken, "<BookData><ID>1</ID>"),
              platform::files::FileError::Ok);
    TPovBook book;
    EXPECT_THROW(book.LoadFromFile(broken), EBookDataError);
    // A file that does not exist is reported with the same exception type as a broken one, here by
    // way of the clone loader.
    EXPECT_THROW(book.LoadFromFile(folder.path() + "/missing/BookClone.xml"), EBookDataError);
    // Any other file name is not a book file.
    book.LoadFromFile(folder.path() + "/Other.xml");
    // Other.xml does not exist either, yet nothing is thrown: the name is judged before the file
    // is opened. The initial -1 also shows that the failed loads above left no ID behind.
    EXPECT_EQ(book.ID, -1);
}

TEST(PovBook, OwnedRecords) {
    platform::xml::Document document;
    ASSERT_TRUE(document.LoadFromText(
        "<r><OrganizationCategories><Category1>7</Category1><Category3>x</Category3>"
        "</OrganizationCategories></r>"));
    TOrganCategory category;
    category.ReadFromXML(document.DocumentElement()->FindChild("OrganizationCategories"));
    EXPECT_EQ(category.Category1, 7);
    // Absent and non-numeric values both become -1, replacing the 0 that a new TOrganCategory
    // starts with.
    EXPECT_EQ(category.Category2, -1);
    EXPECT_EQ(category.Category3, -1);

    struct Format {
        const char* extension;
        std::int32_t bit;
    };
    // The dot and the upper case are both part of the match, so ".p21" and "P21" give no bit.
    const Format formats[] = {{".P21", 1}, {".SFC", 2}, {".P2Z", 4}, {".SFZ", 8},
                              {".p21", 0}, {"P21", 0},  {"", 0}};
    TDrawingFileFormatInfo info;
    // 0x0E is 2 + 4 + 8: everything but P21.
    info.FileFormatType = 0x0E;
    for (const Format& f : formats) {
        EXPECT_EQ(TDrawingFileFormatInfo::FormatBit(f.extension), f.bit) << f.extension;
        // An unknown extension has bit 0, and 0 masked with anything is 0, so it is refused
        // whatever formats are set.
        EXPECT_EQ(info.IsAllowed(f.extension), (f.bit & 0x0E) != 0) << f.extension;
    }
    EXPECT_EQ(info.GetFormatNames(), "SFC, P2Z, SFZ");
    info.FileFormatType = 0;
    EXPECT_EQ(info.GetFormatNames(), "");
}

TEST(PovBook, PhotoDtdNamesAndCredasText) {
    struct Case {
        std::int32_t id;
        int bookType, photoDtdType;
        const char* names;
    };
    // Kinds 4 and 7 get PHOTO02N.DTD in these rows regardless of PhotoDTDType. For kind 1,
    // BookType 1 gives PHOTO02.DTD; otherwise type 2 selects PHOTO05.DTD and type 1 the older
    // pair, while type 0 leaves it to the category: BookType 5 and 11 (categories 3 and 7) get
    // PHOTO05.DTD, BookType 3 (category 2) the pair.
    const Case cases[] = {
        {400000001, 1, 2, "PHOTO02N.DTD"},
        {700000001, 2, 0, "PHOTO02N.DTD"},
        {100000001, 1, 0, "PHOTO02.DTD"},
        {100000001, 3, 2, "PHOTO05.DTD"},
        {100000001, 5, 0, "PHOTO05.DTD"},
        {100000001, 11, 0, "PHOTO05.DTD"},
        {100000001, 5, 1, "PHOTO04.DTD,PHOTO03.DTD"},
        {100000001, 3, 0, "PHOTO04.DTD,PHOTO03.DTD"},
        {100000001, 0, 0, "PHOTO04.DTD,PHOTO03.DTD"},
    };
    // One list serves all the cases and starts with a foreign entry, so a method that appended
    // without clearing would fail from the first row on.
    vcl::TStringList names;
    names.Add("stale");
    for (const Case& c : cases) {
        TPovBook book;
        book.ID = c.id;
        book.BookType = static_cast<std::uint8_t>(c.bookType);
        book.PhotoDTDType = static_cast<std::uint8_t>(c.photoDtdType);
        book.GetPhotoDtdNames(names);
        EXPECT_EQ(names.GetCommaText(), c.names) << c.id << " type " << c.bookType;
    }

    struct Credas {
        std::int32_t id;
        int bookType, folderKind;
        const char* text;
    };
    // Series, revision, category and folder kind all play a part. With series 040 and BookType 3,
    // revision 2 names the CREDAS data for folder 7 and a PDF file for folder 3, while revision 1
    // gives an empty text for folder 7.
    const Credas credas[] = {
        {104000001, 1, 7, "PDFファイル または CREDASデータ"},
        {104000002, 3, 7, "CREDASデータ"},
        {104000002, 3, 3, "PDFファイル"},
        {104000001, 3, 7, ""},
        {105000001, 3, 7, "PDFファイル"},
        {164000001, 1, 7, "PDFファイル"},
        {110000005, 1, 7, ""},
    };
    for (const Credas& c : credas) {
        TPovBook book;
        book.ID = c.id;
        book.BookType = static_cast<std::uint8_t>(c.bookType);
        EXPECT_EQ(book.GetCredasFileText(static_cast<std::uint8_t>(c.folderKind)), c.text)
            << c.id << " " << c.folderKind;
    }
}

TEST(PovBook, AssignCopiesAllButCloneAndBaseFolder) {
    TPovBook source;
    source.LoadFromFile(GetDefaultBooksDir() + "BookA/BookData.xml");
    // Both excluded fields get values that differ from those of a new book; otherwise a copy that
    // wrongly included them would go unnoticed.
    source.IsClone = true;
    source.BaseDir = "/elsewhere/";
    TPovBook copy;
    copy.Assign(source);
    EXPECT_EQ(copy.ID, source.ID);
    EXPECT_EQ(copy.Name, source.Name);
    EXPECT_EQ(copy.ConstDir, source.ConstDir);
    EXPECT_EQ(copy.BookDir, source.BookDir);
    EXPECT_EQ(copy.OthrsNumberCheck, source.OthrsNumberCheck);
    EXPECT_EQ(copy.CheckAddressInfo, source.CheckAddressInfo);
    EXPECT_EQ(copy.LatitudeLongitudeRange.RangeName, "本州");
    EXPECT_EQ(copy.LayerInfo.ElemKeta, 5);
    EXPECT_EQ(copy.DrawingFileSizeCheck.LimitSize, 2048);
    EXPECT_FALSE(copy.IsClone);
    EXPECT_EQ(copy.BaseDir, "");
    // The owned lists are copies of their own.
    ASSERT_EQ(copy.GetOrganCategoryCount(), 2);
    // Different addresses prove that the items were duplicated. Each book owns its items through
    // unique_ptr, so changing or destroying one book leaves the other's lists intact.
    EXPECT_NE(copy.GetOrganCategory(0), source.GetOrganCategory(0));
    EXPECT_EQ(copy.GetOrganCategory(1)->Category1, 4);
    ASSERT_EQ(copy.KshDivisionNeeds.GetCount(), 2);
    EXPECT_NE(copy.KshDivisionNeeds.GetItem(0), source.KshDivisionNeeds.GetItem(0));
    EXPECT_EQ(copy.KshDivisionNeeds.GetItem(1)->Name, "業務");
    // A second assignment replaces the lists rather than appending to them.
    copy.Assign(source);
    EXPECT_EQ(copy.GetOrganCategoryCount(), 2);
    EXPECT_EQ(copy.KshDivisionNeeds.GetCount(), 2);
}

// Only the edition's folder is created. The second expectation shows that the fallback path is
// returned without checking that the file, or even its folder, exists.
TEST(PovBook, DataFilePathPrefersTheBookFolder) {
    platform::files::TestFolder folder("povbook");
    TPovBook book;
    book.BookDir = folder.path() + "/book";
    book.DefDBDir = folder.path() + "/common";
    ASSERT_EQ(platform::files::CreateFolders(book.BookDir), platform::files::FileError::Ok);
    ASSERT_EQ(platform::files::WriteFileAtomic(book.BookDir + "/KSHInfo.xml", "<a/>"),
              platform::files::FileError::Ok);
    EXPECT_EQ(book.GetDataFilePath("KSHInfo.xml"), book.BookDir + "/KSHInfo.xml");
    EXPECT_EQ(book.GetDataFilePath("Common.dat"), book.DefDBDir + "/Common.dat");
}

// The construction side's tables are those beside the edition's "Common.dat", in its
// own folder or else in the default database folder; an edition without one there keeps
// its tables in ConstDir.
TEST(PovBook, ConstructionTablesLieBesideCommonDat) {
    struct Case {
        const char* name;
        const char* commonIn;  // the folder holding "Common.dat", or none
        const char* expected;
    } cases[] = {
        {"in the edition's folder", "book", "book"},
        {"in the default database folder", "common", "common"},
        {"in both", "both", "book"},
        {"laid out before: only in ConstDir", "const", "const"},
        {"nowhere", nullptr, "const"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a Common.dat written for one row cannot decide the
        // next.
        platform::files::TestFolder folder("povbook-const");
        TPovBook book;
        book.BookDir = folder.path() + "/book";
        book.DefDBDir = folder.path() + "/common";
        book.ConstDir = folder.path() + "/const";
        // All three folders exist in each case; the only difference between the cases is where
        // Common.dat lies.
        for (const std::string& dir : {book.BookDir, book.DefDBDir, book.ConstDir})
            ASSERT_EQ(platform::files::CreateFolders(dir), platform::files::FileError::Ok);
        // A std::string must not be built from a null pointer, so "nowhere" becomes an empty
        // string, which matches none of the folder names below.
        const std::string in = c.commonIn ? c.commonIn : "";
        for (const std::string& dir : {std::string("book"), std::string("common"), std::string("const")}) {
            // Writes the file in the named folder, or for "both" in book and common but not const.
            // For "both" and "const" the inner test is false and the folder is skipped; for an
            // empty name all three are.
            if (in != dir && !(in == "both" && dir != "const")) continue;
            ASSERT_EQ(platform::files::WriteFileAtomic(folder.path() + "/" + dir + "/Common.dat", "x"),
                      platform::files::FileError::Ok);
        }
        // When no Common.dat is found in the first two folders the answer is ConstDir, whether or
        // not that one holds the file, as the last two rows show.
        EXPECT_EQ(book.ConstDatabaseDir(), folder.path() + "/" + c.expected);
    }
}

}  // namespace
