/*
 * Exercises the address-code, address and boundary rules one by one against the master tables in a
 * test program folder, and then through a full checker run. The fixture builds information trees
 * in memory with codes, addresses and boundary texts, and each test constructs its own
 * TAddressChecker, since that object holds the table it read. A second folder without masters
 * shows how the rules behave on empty tables. The last test ties the rules to their finding codes
 * and to the book that enables them.
 */
#include "desktop/inspector/checks/address_checks.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"

namespace {

const std::string kProgram = std::string(VT_TESTDATA_DIR) + "/Program/";
const std::string kNoMasters = std::string(VT_TESTDATA_DIR) + "/NoPrograms/";

class AddressChecksTest : public AttributeCacheTest {
protected:
    // A 住所情報 with the codes and one address.
    TCategory* AddAddress(TCategory& Parent, std::initializer_list<const char*> Codes,
                          const char* Address) {
        TCategory* group = AddGroup(Parent, "住所情報");
        for (const char* code : Codes) AddValue(*group, "住所コード", code);
        AddValue(*group, "住所", Address);
        return group;
    }
    // The four bounds are entered as text of three degree digits, two minute digits and two second
    // digits, so a latitude needs a leading zero: "0354130" is 35°41'30".
    void SetBoundary(TPovInfo& Info, const char* West, const char* East, const char* North,
                     const char* South) {
        AddValue(Info, "西側境界座標経度", West);
        AddValue(Info, "東側境界座標経度", East);
        AddValue(Info, "北側境界座標緯度", North);
        AddValue(Info, "南側境界座標緯度", South);
    }
};

TEST_F(AddressChecksTest, CodesInTheLocalGovernmentTable) {
    EXPECT_TRUE(CheckAddressCode(kProgram, 6, "13101"));
    EXPECT_TRUE(CheckAddressCode(kProgram, 6, "13102"));
    // The version argument picks the table file: the same code 13102 that passes for version 6
    // fails here.
    EXPECT_FALSE(CheckAddressCode(kProgram, 202103, "13102")) << "the 2020 table lacks it";
    EXPECT_FALSE(CheckAddressCode(kProgram, 6, "13103"));
    EXPECT_TRUE(CheckAddressCode(kProgram, 6, "50123"));
    EXPECT_TRUE(CheckAddressCode(kProgram, 6, "99999"));
    EXPECT_TRUE(CheckAddressCode(kNoMasters, 6, "50999"));
    EXPECT_FALSE(CheckAddressCode(kNoMasters, 6, "13101")) << "a missing table is empty";
    EXPECT_FALSE(CheckAddressCode(kProgram, 6, "都道府")) << "the heading row is skipped";
}

TEST_F(AddressChecksTest, AddressesNameAMunicipalityOfTheirCodes) {
    TAddressChecker checker(kProgram);
    auto info = MakeInfo(1);
    const TPovField* first = nullptr;
    EXPECT_TRUE(
        CheckAddresses(checker, *AddAddress(*info, {"13101"}, "東京都千代田区丸の内"), first));
    // The address names the municipality of 13101, but only 13102 is entered, so it fails and
    // First must point at the address field.
    EXPECT_FALSE(
        CheckAddresses(checker, *AddAddress(*info, {"13102"}, "東京都千代田区丸の内"), first));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "住所");
    // An address that names no municipality still passes when 99999 is among its codes.
    EXPECT_TRUE(CheckAddresses(checker, *AddAddress(*info, {"13101", "99999"}, "どこか"), first));
    EXPECT_TRUE(CheckAddresses(checker, *AddAddress(*info, {"13103"}, "東京都港区"), first))
        << "a row without bounds still names its municipality";
    TAddressChecker none(kNoMasters);
    EXPECT_TRUE(CheckAddresses(none, *AddAddress(*info, {"13102"}, "どこか"), first))
        << "without the boundary table no address fails";
}

TEST_F(AddressChecksTest, BoundaryReachesEveryMunicipality) {
    TAddressChecker checker(kProgram);
    struct Case {
        const char* West;
        const char* East;
        bool Expected;
    };
    // All cases share the same latitudes, so only the longitudes decide. A box starting at
    // 139°47'00" still reaches the municipality and one starting at 139°48'00" does not, which
    // puts its eastern edge between the two. The west text "99999999" passes whatever the east
    // bound is compared with.
    for (const Case& c : {Case{"1394550", "1394650", true}, Case{"1394800", "1394900", false},
                          Case{"1394700", "1394750", true}, Case{"99999999", "1394900", true}}) {
        auto info = MakeInfo(1);
        TCategory* names = AddGroup(*info, "工事件名等");
        AddAddress(*names, {"13101"}, "東京都千代田区");
        SetBoundary(*info, c.West, c.East, "0354130", "0354030");
        const TPovField* west = dynamic_cast<const TPovField*>(info->FindNode("西側境界座標経度"));
        EXPECT_EQ(CheckBoundaryArea(checker, *west, *info), c.Expected) << c.West;
    }
    auto info = MakeInfo(1);
    AddAddress(*info, {"13101", "13102"}, "東京都");
    SetBoundary(*info, "1394500", "1394550", "0354130", "0354030");
    const TPovField* west = dynamic_cast<const TPovField*>(info->FindNode("西側境界座標経度"));
    EXPECT_FALSE(CheckBoundaryArea(checker, *west, *info)) << "must reach both municipalities";
    // The box lies at 150°E and 20°N, far from the other cases, so the address passes only because
    // its table row has no bounds to compare.
    auto unbounded = MakeInfo(1);
    AddAddress(*unbounded, {"13103"}, "東京都港区");
    SetBoundary(*unbounded, "1500000", "1500100", "0200100", "0200000");
    const auto* far = dynamic_cast<const TPovField*>(unbounded->FindNode("西側境界座標経度"));
    EXPECT_TRUE(CheckBoundaryArea(checker, *far, *unbounded)) << "a row without bounds is no row";
    // 45 minutes are 0.75 and 30 seconds about 0.00833 degrees, so the result is about 139.75833.
    EXPECT_NEAR(DmsTextToDegrees("1394530"), 139 + 45 / 60.0 + 30 / 3600.0, 1e-12);
}

TEST_F(AddressChecksTest, TheCheckerReportsAddressFindingsForItsEditions) {
    auto book = MakeBook(100000001, 6, 3);
    TCheckedDeliverable deliverable;
    deliverable.ProgramFolder = kProgram;
    auto info = MakeInfo(1);
    TCategory* names = AddGroup(*info, "工事件名等");
    // Both rules are broken on purpose: the code belongs to another municipality than the address,
    // and the box below starts at 139°55'.
    AddAddress(*names, {"13102"}, "東京都千代田区");
    SetBoundary(*info, "1395500", "1395600", "0354130", "0354030");
    CheckerRun run(*book, deliverable);
    const auto findings = run.Check(*info);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].Code, 121);
    EXPECT_EQ(findings[0].Field, "住所");
    EXPECT_EQ(findings[0].InputText, "");
    EXPECT_EQ(findings[1], (TRecordedFinding{"西側境界座標経度", 122, "境界座標情報", ""}));
    // The very same information gives no findings under this book, so the address rules depend on
    // the book and not only on the data.
    auto other = MakeBook(300000001, 6, 3);
    CheckerRun notKind1(*other, deliverable);
    EXPECT_TRUE(notKind1.Check(*info).empty());
}

}  // namespace
