#include "desktop/inspector/model/masters/cds_connector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "desktop/inspector/model/edition/pov_book.h"
#include "desktop/inspector/model/masters/layer_extract.h"
#include "platform/files/test_folder.h"

namespace {

// The fixture (testdata/make_cds_fixture.py): CDSLink.tin below "Vettore/" and the
// standards below "CDS2/Draw/".
const std::string kRoot = std::string(VT_TESTDATA_DIR) + "/CDS";

std::unique_ptr<TPovBook> Edition(std::int32_t ID, std::uint8_t LayerCheckType = 1) {
    auto book = std::make_unique<TPovBook>();
    book->ID = ID;
    book->LayerCheckType = LayerCheckType;
    return book;
}

std::vector<std::string> Names(const TCDSLayerEntities& Layers) {
    std::vector<std::string> names;
    for (int i = 0; i < Layers.GetCount(); ++i) names.push_back(Layers.GetLayer(i)->LayerName);
    return names;
}

using Names_t = std::vector<std::string>;

TEST(CDSData, InfoReadsCategoriesWorkTypesAndDrawingKindsInOrder) {
    TCDSInfo info;
    TCDSInfoReader(info).Read(kRoot + "/CDS2/Draw/CBASE/Info.tin");
    EXPECT_EQ(info.ID, "CBASE");
    EXPECT_EQ(info.Name, "標準 CBASE");
    EXPECT_EQ(info.Date, "2024/04/01");
    EXPECT_EQ(info.Delimit, "-");
    EXPECT_EQ(info.STDLink, "");
    EXPECT_EQ(info.GetLinkID(), "CBASE");
    ASSERT_EQ(info.GetCount(), 2);
    EXPECT_EQ(info.GetCategory(0)->Name, "道路");
    ASSERT_EQ(info.GetCategory(1)->GetCount(), 2);
    EXPECT_EQ(info.GetCategory(1)->GetKsh(1)->Number, "011");
    const TCDSKshEntity* road = info.GetCategory(0)->GetKsh(0);
    ASSERT_EQ(road->GetCount(), 3);
    EXPECT_EQ(road->GetDrawing(1)->FileName, "Layer\\001PL2.tin");
    EXPECT_EQ(road->FindDrawing("DT"), road->GetDrawing(2));
    EXPECT_EQ(road->FindDrawing("PL"), road->GetDrawing(0));
    EXPECT_EQ(road->FindDrawing("pl"), nullptr);
    // Found in the second category when the first lacks it.
    EXPECT_EQ(info.FindKsh("010"), info.GetCategory(1)->GetKsh(0));
    EXPECT_EQ(info.FindKsh("099"), nullptr);

    // Reading again replaces the categories; a missing file leaves none.
    TCDSInfoReader(info).Read(kRoot + "/CDS2/Draw/CBASE/NoSuch.tin");
    EXPECT_EQ(info.GetCount(), 0);
    EXPECT_EQ(info.ID, "");
}

TEST(CDSData, LayerFileFieldsAndTheAttrDefault) {
    TCDSLayerEntities layers;
    TCDSLayerReader(layers).Read(kRoot + "/CDS2/Draw/CBASE/001PL.tin");
    ASSERT_EQ(Names(layers), (Names_t{"C-BMK", "C-STR", "C-TTL"}));
    const TCDSLayerEntity* first = layers.GetLayer(0);
    EXPECT_EQ(first->LayerComment, "C-BMKの説明");
    EXPECT_EQ(first->StartIndex, 1);
    EXPECT_EQ(first->UserCount, 10);
    // "Attr" 5 as written; missing with "AddLayer" true 1; both missing 0.
    EXPECT_EQ(first->Attr, 5);
    EXPECT_EQ(layers.GetLayer(1)->Attr, 1);
    EXPECT_EQ(layers.GetLayer(2)->Attr, 0);
    EXPECT_EQ(layers.IndexOfName("C-TTL"), 2);
    EXPECT_EQ(layers.IndexOfName("c-ttl"), -1);

    TCDSLayerReader(layers).Read(kRoot + "/CDS2/Draw/CBASE/Missing.tin");
    EXPECT_EQ(layers.GetCount(), 0);
}

TEST(CDSConnector, ExistsBookNeedsTheLinkAndTheFolder) {
    TCDSConnector connector(1, kRoot);
    EXPECT_EQ(connector.RootFolder, kRoot + "/");
    EXPECT_EQ(connector.GetBookFolder(104000005), "CONST01");
    EXPECT_TRUE(connector.ExistsBook(104000005));
    EXPECT_FALSE(connector.ExistsBook(104000007));  // not listed
    EXPECT_FALSE(connector.ExistsBook(104000009));  // listed, folder missing
    // The other settings folder holds no link file.
    EXPECT_FALSE(TCDSConnector(0, kRoot).ExistsBook(104000005));

    auto missing = Edition(104000009);
    connector.LoadBook(missing.get());
    EXPECT_EQ(connector.Book, nullptr);
    EXPECT_EQ(connector.BaseFolder, kRoot + "/");
    EXPECT_EQ(connector.StandardInfo->ID, "");
    // Without a standard nothing is prescribed.
    EXPECT_EQ(connector.ExtractLayers("001", "PL", 1)->GetCount(), 0);
}

TEST(CDSConnector, LoadBookFollowsTheLinkedStandard) {
    auto book = Edition(104000005);
    TCDSConnector connector(1, kRoot);
    connector.LoadBook(book.get());
    EXPECT_EQ(connector.Book, book.get());
    EXPECT_EQ(connector.StandardInfo->ID, "CONST01");
    EXPECT_EQ(connector.LinkedInfo->ID, "CBASE");
    EXPECT_EQ(connector.AddInfo->ID, "CBASEADD");
    EXPECT_EQ(connector.BaseFolder, kRoot + "/CDS2/Draw/CBASE/");

    // An empty "STDLink" links the standard to itself through its ID.
    auto own = Edition(101000003);
    TCDSConnector self(1, kRoot);
    self.LoadBook(own.get());
    EXPECT_EQ(self.StandardInfo->ID, "C0100003");
    EXPECT_EQ(self.LinkedInfo->ID, "C0100003");
    EXPECT_EQ(self.LinkedInfo->GetCount(), self.StandardInfo->GetCount());
    EXPECT_EQ(self.AddInfo->GetCount(), 0);
}

// One extraction on a fresh connector per row.
struct ExtractCase {
    std::int32_t edition;
    const char* number;
    const char* code;
    int kind;
    Names_t layers;
};

void PrintTo(const ExtractCase& c, std::ostream* os) {
    *os << c.edition << " " << c.number << " " << c.code << " kind " << c.kind;
}

class Extraction : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(Extraction, GivesTheStandardsLayers) {
    const ExtractCase& c = GetParam();
    auto book = Edition(c.edition);
    TCDSConnector connector(1, kRoot);
    connector.LoadBook(book.get());
    ASSERT_EQ(connector.Book, book.get());
    EXPECT_EQ(Names(*connector.ExtractLayers(c.number, c.code, c.kind)), c.layers);
}

INSTANTIATE_TEST_SUITE_P(
    Managers, Extraction,
    ::testing::Values(
        // Construction: both files of the code, the first file's values kept, then the
        // additional file without replacing what is there.
        ExtractCase{104000005, "001", "PL", 1, {"C-BMK", "C-STR", "C-TTL", "D-BGD", "S-ADD"}},
        ExtractCase{104000005, "001", "DT", 1, {"C-DTL", "D-BGD", "S-ADD"}},
        ExtractCase{104000005, "001", "ZZ", 1, {}}, ExtractCase{104000005, "002", "PL", 1, {}},
        ExtractCase{104000005, "010", "PL", 1, {"M-010"}},  // its additional file is missing
        ExtractCase{104000005, "005", "PL", 1, {}},
        // Machinery: "005" is looked up as "010", "011" as itself.
        ExtractCase{104000005, "005", "PL", 2, {"M-010"}},
        ExtractCase{104000005, "011", "PL", 2, {"M-011"}},
        ExtractCase{104000005, "001", "PL", 2, {"C-BMK", "C-STR", "C-TTL", "D-BGD", "S-ADD"}},
        // Series 010: facility numbers on the fixed facility standard, a file met again
        // ending its work type ("302" adds nothing), others as construction.
        ExtractCase{101000003, "301", "EA", 1, {"E-A1", "E-X", "E-B1"}},
        ExtractCase{101000003, "300", "EB", 1, {"E-A1", "E-X", "E-B1"}},
        ExtractCase{101000003, "301", "GP", 1, {}},
        ExtractCase{101000003, "324", "GF", 1, {"G-F1"}},
        ExtractCase{101000003, "324", "EA", 1, {}},
        ExtractCase{101000003, "001", "PL", 1, {"C-010"}},
        ExtractCase{101000003, "325", "PL", 1, {}},
        // Kinds 3/6/7: the edition's own facility standard; "999" stands for all.
        ExtractCase{304000001, "001", "EA", 1, {"K3-EA"}},
        ExtractCase{304000001, "025", "GP", 1, {"K3-GP"}},
        ExtractCase{304000001, "001", "PL", 1, {}},
        ExtractCase{604000001, "002", "EA", 1, {"ALL-1", "ALL-2"}},
        // Series 030, neither kind: numbers 1 to 35, targets from "C0000001606"; the
        // first file of the first category, appended as it is.
        ExtractCase{103001005, "005", "PL", 1, {"KA-1", "KA-2", "KA-1"}},
        ExtractCase{103001005, "005", "ST", 1, {"KA-1", "KA-2", "KA-1"}},
        ExtractCase{103001005, "005", "XX", 1, {}}, ExtractCase{103001005, "006", "PL", 1, {}},
        ExtractCase{103001005, "036", "PL", 1, {}},
        ExtractCase{103001005, "035", "GP", 1, {"KA-G"}},
        // Series 030 of kind 4: numbers 501 to 511, targets from "A0000001704".
        ExtractCase{403000002, "501", "PL", 1, {"KB-1"}},
        ExtractCase{403000002, "500", "PL", 1, {}},
        // Series 030 of kind 3, sub-series 2: facility and geology codes.
        ExtractCase{303002001, "001", "EA", 1, {"KC-1"}},
        ExtractCase{303002001, "001", "PL", 1, {}},
        ExtractCase{303002001, "025", "GF", 1, {"KC-GF"}},
        ExtractCase{303002001, "026", "EA", 1, {}}));

TEST(CDSConnector, BlankWorkTypeNumberRaisesWithAnEmptyResult) {
    auto book = Edition(104000005);
    TCDSConnector connector(1, kRoot);
    connector.LoadBook(book.get());
    connector.ExtractLayers("001", "PL", 1);
    for (const char* number : {"", "   "}) {
        try {
            connector.ExtractLayers(number, "PL", 1);
            ADD_FAILURE() << "no exception for \"" << number << "\"";
        } catch (const ENoInputKshException& e) {
            EXPECT_STREQ(e.what(), "工種数値が入力されていません。");
        }
        EXPECT_EQ(connector.Layers->GetCount(), 0);
    }
}

TEST(CDSConnector, FacilityCacheServesUntilGeologyComesOrGoes) {
    // A copy of the fixture, so that the facility standard can be taken away.
    platform::files::TestFolder scratch("cds");
    std::filesystem::copy(kRoot, scratch.path(), std::filesystem::copy_options::recursive);
    const std::string facility = scratch.path() + "/CDS2/Draw/FCL0000001606";
    const std::string kept = scratch.path() + "/FCL.kept";
    auto book = Edition(101000003);
    TCDSConnector connector(1, scratch.path());
    connector.LoadBook(book.get());

    const Names_t facilitySet{"E-A1", "E-X", "E-B1"};
    EXPECT_EQ(Names(*connector.ExtractLayers("301", "EA", 1)), facilitySet);
    std::filesystem::rename(facility, kept);
    // The second facility drawing reads no file.
    EXPECT_EQ(Names(*connector.ExtractLayers("302", "EC", 1)), facilitySet);
    EXPECT_EQ(connector.LastKshNumber, "302");
    // Geology empties the cache and merges afresh: nothing is there to read now.
    EXPECT_EQ(Names(*connector.ExtractLayers("324", "GP", 1)), Names_t{});
    std::filesystem::rename(kept, facility);
    EXPECT_EQ(Names(*connector.ExtractLayers("324", "GP", 1)), Names_t{"G-P1"});
    // The drawing after a geology one merges afresh too.
    EXPECT_EQ(Names(*connector.ExtractLayers("301", "EB", 1)), facilitySet);
    std::filesystem::rename(facility, kept);
    EXPECT_EQ(Names(*connector.ExtractLayers("303", "ED", 1)), facilitySet);
    // A construction drawing between facility ones leaves the cache alone.
    EXPECT_EQ(Names(*connector.ExtractLayers("001", "PL", 1)), Names_t{"C-010"});
    EXPECT_EQ(Names(*connector.ExtractLayers("301", "EF", 1)), facilitySet);
}

TEST(CDSConnector, FacilityAndGeologyNumbersByEdition) {
    struct Row {
        std::int32_t edition;
        std::uint8_t layerCheckType;
        const char* number;
        bool facility;
        bool geology;
    };
    const Row rows[] = {
        {101000003, 1, "300", true, false},  {101000003, 1, "324", true, true},
        {101000003, 1, "325", false, false}, {101000002, 1, "300", false, false},
        {101000002, 1, "325", true, true},   {101000002, 1, "324", true, false},
        {104000005, 1, "025", false, true},  {104000005, 1, "abc", false, false},
        {104000005, 5, "012", false, true},  {104000005, 5, "025", false, false},
        {104000005, 3, "009", false, true},  {104000005, 4, "010", false, true},
        {101000003, 4, "324", true, false},
    };
    for (const Row& row : rows) {
        auto book = Edition(row.edition, row.layerCheckType);
        TCDSConnector connector(1, kRoot);
        connector.Book = book.get();
        EXPECT_EQ(connector.IsFacilityNumber(row.number), row.facility)
            << row.edition << " " << row.number;
        EXPECT_EQ(connector.IsGeologyWorkType(row.number), row.geology)
            << row.edition << " " << int(row.layerCheckType) << " " << row.number;
    }
}

TEST(KumamotoLayerExtractManager, NumbersAndGeologyByIdKind) {
    struct Row {
        std::int32_t edition;
        const char* number;
        bool valid;
        bool geology;
    };
    const Row rows[] = {
        // neither kind 3/6/7 nor 4/7: 1 to 35, geology 035
        {103001005, "001", true, false},
        {103001005, "035", true, true},
        {103001005, "036", false, false},
        {103001005, "000", false, false},
        // kind 4: 501 to 511, geology 511
        {403000002, "511", true, true},
        {403000002, "035", false, false},
        // kind 3 and 6: 1 to 25, geology 025
        {303002001, "025", true, true},
        {603003001, "026", false, false},
        // kind 7 is both: 1 to 10, geology 010
        {703003001, "010", true, true},
        {703003001, "011", false, false},
    };
    for (const Row& row : rows) {
        auto book = Edition(row.edition);
        TKumamotoLayerExtractManager manager;
        manager.Book = book.get();
        EXPECT_EQ(manager.IsValidKshNumber(row.number), row.valid)
            << row.edition << " " << row.number;
        EXPECT_EQ(manager.IsGeologyWorkType(row.number), row.geology)
            << row.edition << " " << row.number;
    }
}

}  // namespace
