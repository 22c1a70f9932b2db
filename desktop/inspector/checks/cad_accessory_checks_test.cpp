/*
 * Checks the finding codes for the three accessory fields under each SXF version, with zipped and
 * unzipped drawings and different books. Build creates a drawing information and keeps pointers to
 * its fields; Run enters one value and goes through version check, rule-set choice and checker
 * creation before collecting the codes. Values stay in the fields between runs, so an earlier step
 * can influence a later one. The last test uses the full checker instead of Run.
 */
#include "desktop/inspector/checks/cad_accessory_checks.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"

namespace {

class CadAccessoryTest : public AttributeCacheTest {
protected:
    // A drawing information of the SXF version; its version field offers the three
    // versions when Fixed.
    void Build(const std::string& Version, const std::string& Drawing = "D0PL001Z.P21",
               bool Fixed = true) {
        TElementAttribute* version = ResetAttribute(2, "SXFのバージョン");
        if (Fixed) {
            version->CheckMode = 0x2;
            for (const char* v : {"2.0", "3.0", "3.1"}) version->FixedItems.Add(v);
        }
        // Replacing the information destroys the old tree, so the three field pointers must be
        // taken anew below.
        info = MakeInfo(2);
        AddValue(*info, "図面ファイル名", Drawing);
        AddValue(*info, "SXFのバージョン", Version);
        saf = AddValue(*info, "SAFファイル名", "");
        count = AddValue(*info, "ラスタファイル数", "");
        raster = AddValue(*info, "ラスタファイル名", "");
    }
    std::vector<int> Run(const TPovBook& Book, TPovField* Field, const std::string& Value,
                         TAttachedFileState State = {}) {
        Field->SetText(Value);
        std::string version;
        std::unique_ptr<TCustomCADAccessoryDataChecker> checker;
        // An invalid version leaves the checker null, the case that must yield code 70.
        if (IsSxfVersionValid(info.get(), version))
            checker = MakeCadChecker(
                Book, GetCadCheckerClass(Book, version, IsZippedDrawing(info.get())), version);
        return CheckCadAccessoryField(checker.get(), *Field, State);
    }

    std::unique_ptr<TPovInfo> info;
    TPovField* saf = nullptr;
    TPovField* count = nullptr;
    TPovField* raster = nullptr;
};

using Codes = std::vector<int>;

TEST_F(CadAccessoryTest, Version2) {
    auto book = MakeBook(100000001, 2, 3);
    Build("2.0");
    EXPECT_EQ(Run(*book, saf, "0"), Codes{});
    EXPECT_EQ(Run(*book, saf, "D0PL001Z.SAF"), Codes{76});
    // Empty is not the same as "0" in version 2, where the field must state that there is no SAF
    // file.
    EXPECT_EQ(Run(*book, saf, ""), Codes{76});
    EXPECT_EQ(Run(*book, count, "2"), Codes{71});
    EXPECT_EQ(Run(*book, raster, "D0PL001Z.JPG"), Codes{80}) << "only TIF beside version 2";
}

TEST_F(CadAccessoryTest, Version3Names) {
    auto book = MakeBook(100000001, 2, 3);
    Build("3.0");
    EXPECT_EQ(Run(*book, raster, "D0PL0011.TIF"), Codes{});
    EXPECT_EQ(Run(*book, raster, "D0PL0010.TIF"), Codes{79});
    // The drawing's own base name is accepted by this rule set, so only the extension is reported.
    // With SXFVersionCheckType 2 below, the same text gives 79 too.
    EXPECT_EQ(Run(*book, raster, "D0PL001Z.BMP"), Codes{80});
    EXPECT_EQ(Run(*book, raster, "d0pl0011.tif"), (Codes{79, 80}));
    EXPECT_EQ(Run(*book, saf, "D0PL001Z.SAF"), Codes{});
    EXPECT_EQ(Run(*book, saf, "D0PL001Y.SAF"), Codes{77});
    EXPECT_EQ(Run(*book, saf, "D0PL001Z.saf"), Codes{77});
    book->SXFVersionCheckType = 2;
    EXPECT_EQ(Run(*book, raster, "D0PL001Z.BMP"), (Codes{79, 80}));
    auto wide = MakeBook(184000002, 2, 3);
    wide->SXFVersionCheckType = 2;
    EXPECT_EQ(Run(*wide, raster, "D0PL001A.JPG"), Codes{});
    EXPECT_EQ(Run(*wide, raster, "D0PL0011.JPG"), Codes{79});
    // 35 is within this book's limit, but the previous run left just one raster name in the
    // information, hence 75. The next count, 36, stops at the limit and is not compared with the
    // names.
    EXPECT_EQ(Run(*wide, count, "35"), Codes{75});
    EXPECT_EQ(Run(*wide, count, "36"), Codes{93});
}

TEST_F(CadAccessoryTest, ZippedCountsAndExistence) {
    auto book = MakeBook(100000001, 2, 3);
    book->UseSXFZip = true;
    book->SXFVersionCheckType = 2;
    Build("3.0", "D0PL001Z.P2Z");
    EXPECT_EQ(Run(*book, count, "1"), Codes{92});
    EXPECT_EQ(Run(*book, saf, "D0PL001Z.SAF"), Codes{91});
    // The drawing is now unzipped, so the book's zip setting no longer matters and SAF names and
    // rasters are allowed again.
    Build("3.0");
    // Together with the text set below there are two filled raster names in the group, so a count
    // of 3 fails and 2 passes.
    AddValue(*info, "ラスタファイル名", "D0PL0012.TIF");
    raster->SetText("D0PL0011.TIF");
    EXPECT_EQ(Run(*book, count, "3"), Codes{75});
    EXPECT_EQ(Run(*book, count, "2"), Codes{});
    // Reports SAF files (mode 0) as absent and rasters (mode 1) as present, which shows that each
    // check passes its own mode.
    auto missing = [](std::uint8_t, int Mode, const std::string&, const TPovInfo*) -> std::uint8_t {
        return Mode == 1 ? 1 : 0;
    };
    EXPECT_EQ(Run(*book, saf, "D0PL001Z.SAF", missing), Codes{78});
    EXPECT_EQ(Run(*book, saf, "0", missing), Codes{});
    EXPECT_EQ(Run(*book, raster, "D0PL0011.TIF", missing), Codes{});
}

TEST_F(CadAccessoryTest, VersionsThatSelectNoChecker) {
    auto book = MakeBook(100000001, 2, 3);
    Build("");
    EXPECT_EQ(Run(*book, saf, "0"), Codes{70});
    EXPECT_EQ(Run(*book, count, "1"), Codes{70});
    EXPECT_EQ(Run(*book, raster, "X.TIF"), Codes{70});
    // Without fixed items "4.0" passes the version check and fails only at the choice of rule set;
    // the code is 70 either way.
    Build("4.0", "D0PL001Z.P21", false);
    EXPECT_EQ(Run(*book, raster, "X.TIF"), Codes{70}) << "a valid text that names no version";
    info = MakeInfo(2);
    // Only raster is set again, so saf and count still point into the destroyed information and
    // must not be used after this.
    raster = AddValue(*info, "ラスタファイル名", "X.TIF");
    EXPECT_EQ(Run(*book, raster, "X.TIF"), Codes{70}) << "an information without a version";
}

TEST_F(CadAccessoryTest, DuplicateAccessoryNamesNeedAValidVersion) {
    auto book = MakeBook(100000001, 2, 3);
    Build("3.0");
    ResetAttribute(2, "SAFファイル名")->CheckMode = 0x8;
    ResetAttribute(2, "ラスタファイル名")->CheckMode = 0x8;
    saf->SetText("D0PL001Z.SAF");
    raster->SetText("D0PL0011.TIF");
    CheckerRun run(*book);
    EXPECT_EQ(run.Codes(*info), std::vector<int>{});
    // The same run meets the same names a second time and now reports both, so it remembers names
    // from one information to the next.
    EXPECT_EQ(run.Codes(*info), (std::vector<int>{74, 73}));
}

}  // namespace
