// The import converters of the kernel's own figure files: which names they take, the
// version gates with their messages, the gray-display bits, and a QVX round trip. The
// drawings are written by the kernel's figure writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/converters/front/figure_file_conv.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/test_folder.h"

namespace {

// Records what a converter reports while it loads or saves. The shown count rises on ShowProgress
// and falls on HideProgress, so 0 afterwards means that each display that was opened was also
// closed, on refusals too. IsCancel answers 0, so no run is cut short.
struct LogSync : CQoSyncUI {
    std::vector<std::string> logs;
    int shown = 0;
    int IsCancel() override { return 0; }
    int ShowProgress(const char* /*title*/, int /*range*/) override {
        ++shown;
        return 1;
    }
    int HideProgress() override {
        --shown;
        return 1;
    }
    void OutputLog(int kind, const char* text) override {
        // Checked on each message, so a converter that logs with another kind fails here even
        // where the test itself only looks at the text.
        EXPECT_EQ(kind, 1);
        logs.emplace_back(text);
    }
};

// Hands back the instance held by the figure manager, not a new one, so tests that ask for the
// same class share one converter object. The cast also checks that the name belongs to the
// expected class.
template <class T>
T& Registered(const char* className) {
    auto* c = dynamic_cast<T*>(front_testing::KernelConverter(className));
    EXPECT_NE(c, nullptr) << className;
    return *c;
}

// A new drawing with the header version (none when negative), the gray bits and, when
// given, an own-CAD file version block, written by the kernel.
bool WriteDrawing(const std::string& path, int version, std::uint32_t grayBits, int zuCadVersion = -1,
                  const char* name = nullptr) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvExtraDataCtrl* blocks = fig.GetZuCvExtraDataCtrl();
    // The block is removed rather than given a negative number, so that the file really has no
    // header. The QVX and RKZ gates accept such a drawing, as the -1 rows of VersionGates show.
    if (version < 0) blocks->DeleteZuCvHeaderData();
    else blocks->GetZuCvHeaderDataEx()->SetFileVersion(version);
    // The own-CAD version sits in a second block with the header's layout but another name, so the
    // two versions can be set independently. The GHT gate depends on this one.
    if (zuCadVersion >= 0) blocks->GetZuCvDataEx(kZuCadFileVersionName, sizeof(ZuCvHeaderData))->SetFileVersion(zuCadVersion);
    ::DrawInfo info{};
    fig.GetFigInt()->GetDrawInfo(&info);
    // Only the two gray bits are replaced; the rest of the mask goes back as it was read. With
    // grayBits 0x20, a mask of 0x13 becomes 0x23.
    info.DrawMask = (info.DrawMask & ~0x30u) | grayBits;
    fig.GetFigInt()->SetDrawInfo(&info);
    if (name != nullptr) fig.GetFigInt()->SetFigInfoString("Name", name);
    return fig.Save(path.c_str(), 1, nullptr) != 0;
}

std::uint32_t GrayBits(CQoFig& fig) {
    ::DrawInfo info{};
    fig.GetFigInt()->GetDrawInfo(&info);
    return info.DrawMask & 0x30u;
}

TEST(FigureFileConv, NamesTakenForLoadAndSave) {
    platform::files::TestFolder folder("figfile-names");
    const std::string figure = folder.path() + "/a.qvm";
    // Under .qvm the content decides: this real figure is taken, and the text file below with the
    // same extension is not. Both must be on disk before the table runs.
    ASSERT_TRUE(WriteDrawing(figure, kZuCvFileVersion, 0));
    const std::string text = folder.path() + "/b.qvm";
    FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("not a drawing", f);
    std::fclose(f);
    const std::string ghtFigure = folder.path() + "/c.GHT";
    ASSERT_TRUE(WriteDrawing(ghtFigure, kZuCvFileVersion, 0, 300));
    const std::string ghtText = folder.path() + "/d.ght";
    std::filesystem::copy_file(text, ghtText);

    auto& qvx = Registered<CZuCvQVXConverter>("CZuCvQVXConverter");
    auto& rkz = Registered<CZuCvRKZConverter>("CZuCvRKZConverter");
    auto& ght = Registered<CZuCvGHTConverter>("CZuCvGHTConverter");
    // The names starting with x are not created by this test, so for them the extension settles
    // the answer, in either letter case. A second of 1 turns loading off for all three converters
    // but leaves QVX saving on. Saving is narrower than loading: .Xvq and .qvm can be read by the
    // QVX converter but not written.
    const struct {
        CQoConverter* conv;
        std::string path;
        int second;
        int load;
        int save;
    } cases[] = {
        {&qvx, "x.qvx", 0, 1, 1}, {&qvx, "x.QVX", 0, 1, 1},   {&qvx, "x.Xvq", 0, 1, 0},
        {&qvx, figure, 0, 1, 0},  {&qvx, text, 0, 0, 0},      {&qvx, "x.dwg", 0, 0, 0},
        {&qvx, "x.qvx", 1, 0, 1}, {&rkz, "x.rkz", 0, 1, 0},   {&rkz, "x.RKZ", 1, 0, 0},
        {&rkz, "x.qvx", 0, 0, 0}, {&ght, ghtFigure, 0, 1, 0}, {&ght, ghtText, 0, 0, 0},
        {&ght, ghtFigure, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.conv->IsLoadEnable(c.path.c_str(), c.second), c.load) << c.path << " " << c.second;
        EXPECT_EQ(c.conv->IsSaveEnable(c.path.c_str(), c.second), c.save) << c.path << " " << c.second;
    }
    // A null path is a question without a file: QVX answers that it can load and save, and the
    // other two still answer that they cannot save.
    EXPECT_EQ(qvx.IsLoadEnable(nullptr, 0), 1);
    EXPECT_EQ(qvx.IsSaveEnable(nullptr, 0), 1);
    EXPECT_EQ(rkz.IsSaveEnable(nullptr, 0), 0);
    EXPECT_EQ(ght.IsSaveEnable(nullptr, 0), 0);
    // Both DoSave overrides return 0 without using their arguments, so an empty figure is enough
    // here.
    CZuCvFig fig;
    EXPECT_EQ(rkz.DoSave("x.RKZ", &fig, nullptr, nullptr), 0);
    EXPECT_EQ(ght.DoSave("x.GHT", &fig, nullptr, nullptr), 0);
    EXPECT_STREQ(qvx.GetFileExtString(), ".QVX");
    EXPECT_STREQ(rkz.GetFileTypeString(), "RKZ Files");
    EXPECT_STREQ(ght.GetFileTypeString(), "GHT Files");
}

// Each gate is tried on both sides of its limit: QVX takes 350999 and refuses 351000, RKZ takes
// 100999 and refuses 101000.
TEST(FigureFileConv, VersionGates) {
    platform::files::TestFolder folder("figfile-versions");
    auto& qvx = Registered<CZuCvQVXConverter>("CZuCvQVXConverter");
    auto& rkz = Registered<CZuCvRKZConverter>("CZuCvRKZConverter");
    const struct {
        CQoConverter* conv;
        const char* ext;
        int version;
        int taken;
        const char* message;  // a part of the logged text
    } cases[] = {
        {&qvx, ".QVX", 350999, 1, nullptr},
        {&qvx, ".QVX", 351000, 0, "[Quennet Ver:351000]"},
        {&qvx, ".QVX", -1, 1, nullptr},
        {&rkz, ".RKZ", 100999, 1, nullptr},
        {&rkz, ".RKZ", 101000, 0, "Ver:101000]"},
        {&rkz, ".RKZ", -1, 1, nullptr},
    };
    for (const auto& c : cases) {
        // The extension keeps the two -1 files apart (v-1.QVX and v-1.RKZ), and v101000.RKZ stays
        // in the folder for the message check after the loop.
        const std::string path = folder.path() + "/v" + std::to_string(c.version) + c.ext;
        ASSERT_TRUE(WriteDrawing(path, c.version, 0)) << path;
        // Each case gets a fresh log and figure, since the checks below count the messages of a
        // single load.
        LogSync sync;
        CZuCvFig fig;
        EXPECT_EQ(c.conv->DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), c.taken) << path;
        EXPECT_EQ(sync.shown, 0);
        if (c.message == nullptr) {
            EXPECT_TRUE(sync.logs.empty()) << path;
        } else {
            // This has to stop the test on failure, because the next line reads the first message.
            ASSERT_EQ(sync.logs.size(), 1u) << path;
            EXPECT_NE(sync.logs[0].find(c.message), std::string::npos) << sync.logs[0];
        }
        // Silent without a progress object.
        CZuCvFig again;
        EXPECT_EQ(c.conv->DoLoad(path.c_str(), &again, nullptr, CQoConverter::LoadNormal), c.taken);
    }
    // The RKZ refusal names the product twice.
    LogSync sync;
    CZuCvFig fig;
    // The loop has already checked the result of this load, so only its text matters here.
    rkz.DoLoad((folder.path() + "/v101000.RKZ").c_str(), &fig, &sync, CQoConverter::LoadNormal);
    ASSERT_EQ(sync.logs.size(), 1u);
    // Taken from the string table, so the check follows the wording the program uses. One pair of
    // brackets must hold the product alone, the other the product and the version.
    const std::string product = ZuCvString(16331);
    const std::string& log = sync.logs[0];
    EXPECT_NE(log.find("[" + product + "]"), std::string::npos) << log;
    EXPECT_NE(log.find("[" + product + " Ver:101000]"), std::string::npos) << log;
    // A file the kernel cannot read fails without a message of ours.
    LogSync none;
    CZuCvFig broken;
    EXPECT_EQ(qvx.DoLoad((folder.path() + "/missing.QVX").c_str(), &broken, &none, CQoConverter::LoadNormal), 0);
    EXPECT_TRUE(none.logs.empty());
}

// A missing block is refused here, unlike a missing header in the QVX and RKZ gates, and with a
// different text from a version that is too new. The header version is the same in each row, so
// the own-CAD block alone makes the difference.
TEST(FigureFileConv, GhtNeedsItsVersionBlockAndLosesItsName) {
    platform::files::TestFolder folder("figfile-ght");
    auto& ght = Registered<CZuCvGHTConverter>("CZuCvGHTConverter");
    const struct {
        int block;
        int taken;
        const char* message;
    } cases[] = {
        {300, 1, nullptr},
        {301, 0, "[GHT ver:301]"},
        {-1, 0, "Ver2.0"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.path() + "/g" + std::to_string(c.block) + ".GHT";
        ASSERT_TRUE(WriteDrawing(path, kZuCvFileVersion, 0, c.block, "図面名"));
        LogSync sync;
        CZuCvFig fig;
        EXPECT_EQ(ght.DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadNormal), c.taken) << c.block;
        // The name was stored in the file, so an empty string shows that it does not survive the
        // load. The rows for 301 and for no block require this of refused drawings as well.
        EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "") << c.block;
        if (c.message == nullptr) {
            EXPECT_TRUE(sync.logs.empty());
        } else {
            ASSERT_EQ(sync.logs.size(), 1u);
            EXPECT_NE(sync.logs[0].find(c.message), std::string::npos) << sync.logs[0];
        }
    }
}

TEST(FigureFileConv, GrayBitsFollowTheProcessSetting) {
    platform::files::TestFolder folder("figfile-gray");
    auto& qvx = Registered<CZuCvQVXConverter>("CZuCvQVXConverter");
    auto& rkz = Registered<CZuCvRKZConverter>("CZuCvRKZConverter");
    CZuSysDataManager* sys = GetZuSysDataManager();
    // The gray setting is shared by the whole process, so the value found here is put back at the
    // end for the tests that run later.
    const int kept = sys->IsSchLevelGray();
    // The stored bits only tell whether there is something to settle; the process setting picks
    // the result. Stored 0x10 with gray 1 loads as 0x20, stored 0x20 with gray 0 loads as 0x10,
    // and 0x00 stays 0x00 under either setting.
    const struct {
        std::uint32_t stored;
        int gray;
        std::uint32_t loaded;
    } cases[] = {{0x30, 1, 0x20}, {0x30, 0, 0x10}, {0x10, 1, 0x20}, {0x20, 0, 0x10}, {0x00, 1, 0x00}, {0x00, 0, 0x00}};
    for (CQoConverter* conv : {static_cast<CQoConverter*>(&qvx), static_cast<CQoConverter*>(&rkz)}) {
        for (const auto& c : cases) {
            // The stored bits appear in decimal, so 0x30 gives g48.QVX, and rows with equal bits
            // write the same file again.
            const std::string path = folder.path() + "/g" + std::to_string(c.stored) + conv->GetFileExtString();
            // Version 100000 lies below both limits, 351000 and 101000, so one number passes
            // either gate.
            ASSERT_TRUE(WriteDrawing(path, 100000, c.stored));
            sys->SetSchLevelGray(c.gray);
            CZuCvFig fig;
            ASSERT_EQ(conv->DoLoad(path.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 1);
            EXPECT_EQ(GrayBits(fig), c.loaded) << conv->GetFileExtString() << " " << c.stored << " " << c.gray;
        }
    }
    // A refused newer drawing has its bits settled as well.
    const std::string newer = folder.path() + "/newer.QVX";
    ASSERT_TRUE(WriteDrawing(newer, 351000, 0x30));
    sys->SetSchLevelGray(1);
    CZuCvFig fig;
    // The refusal returns 0 but leaves the loaded content in the figure, so the bits are still
    // checked there: 0x30 becomes 0x20.
    EXPECT_EQ(qvx.DoLoad(newer.c_str(), &fig, nullptr, CQoConverter::LoadNormal), 0);
    EXPECT_EQ(GrayBits(fig), 0x20u);
    sys->SetSchLevelGray(kept);
}

// A figure of the CAD kernel's own services keeps the converter kernel's blocks as plain
// blocks: the version gates read them there as well.
TEST(FigureFileConv, AKernelFigureIsGatedByItsBlocksAsWell) {
    platform::files::TestFolder folder("figfile-plain");
    // A null message does not mean silence in this table: the GHT row without a version block is
    // refused and must log one message, whose text is not compared.
    const struct {
        const char* className;
        const char* ext;
        int version;
        int zuCadVersion;
        int taken;
        const char* message;  // a part of the logged text
    } cases[] = {
        {"CZuCvQVXConverter", ".QVX", 350999, -1, 1, nullptr},
        {"CZuCvQVXConverter", ".QVX", 351000, -1, 0, "[Quennet Ver:351000]"},
        {"CZuCvRKZConverter", ".RKZ", 101000, -1, 0, "Ver:101000]"},
        {"CZuCvGHTConverter", ".GHT", 350130, 300, 1, nullptr},
        {"CZuCvGHTConverter", ".GHT", 350130, 301, 0, "[GHT ver:301]"},
        {"CZuCvGHTConverter", ".GHT", 350130, -1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + std::to_string(c.version) + " " + std::to_string(c.zuCadVersion));
        const std::string path = folder.path() + "/plain" + c.ext;
        ASSERT_TRUE(WriteDrawing(path, c.version, 0x30, c.zuCadVersion));
        CQoConverter* conv = front_testing::KernelConverter(c.className);
        ASSERT_NE(conv, nullptr);
        CQoFig plain(-1, DefaultFigServices());
        // Guards the point of the test: with a converter-kernel figure here, the rows would only
        // repeat the tests above.
        ASSERT_FALSE(IsZuCvFigure(&plain));
        LogSync sync;
        EXPECT_EQ(conv->DoLoad(path.c_str(), &plain, &sync, CQoConverter::LoadNormal), c.taken);
        EXPECT_EQ(sync.shown, 0);
        if (c.taken == 1) {
            EXPECT_TRUE(sync.logs.empty());
        } else {
            ASSERT_EQ(sync.logs.size(), 1u);
            if (c.message != nullptr) {
                EXPECT_NE(sync.logs[0].find(c.message), std::string::npos) << sync.logs[0];
            }
        }
    }
}

TEST(FigureFileConv, QvxSaveAndLoadKeepTheDrawing) {
    platform::files::TestFolder folder("figfile-qvx");
    auto& qvx = Registered<CZuCvQVXConverter>("CZuCvQVXConverter");
    CZuCvFig fig;
    fig.InitZuCvFig();
    fig.GetFigInt()->SetFigInfoString("Name", "往復");
    // The four values differ, so swapped axes or corners would show in the two coordinates
    // compared below.
    DRect area{{10, 20}, {430, 317}};
    fig.GetFigInt()->SetArea(&area, 0);
    const std::string path = folder.path() + "/round.QVX";
    LogSync sync;
    ASSERT_EQ(qvx.DoSave(path.c_str(), &fig, &sync, nullptr), 1);
    EXPECT_EQ(sync.shown, 0);
    CZuCvFig back;
    ASSERT_EQ(qvx.DoLoad(path.c_str(), &back, &sync, CQoConverter::LoadNormal), 1);
    EXPECT_STREQ(back.GetFigInt()->GetFigInfoString("Name"), "往復");
    DRect got{};
    back.GetFigInt()->GetArea(&got);
    EXPECT_DOUBLE_EQ(got.Min.x, 10);
    EXPECT_DOUBLE_EQ(got.Max.y, 317);
    // The current version must itself pass the QVX gate, or the program could not read back its
    // own drawings.
    EXPECT_EQ(back.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->GetFileVersion(), kZuCvFileVersion);
}

}  // namespace
