/*
 * Tests the process-wide figure manager: its figure table, the search for converters, loading and
 * saving, and the split of a multi-space drawing. Fake converters play the part of real ones; they
 * record what they are asked to load or save and answer with results the tests set. The fixture
 * empties the table and the file-kind registry around each test, because the manager outlives them
 * all. Tests that rely on the registry create their fakes first and then call InitConvItemCtrl,
 * which fills it from the converter list. Convert events are seen through an entity process that
 * writes to a static log.
 */
#include "cad/kernel/figure/qo_fig_manager.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/fig_thumbnail.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/system_helpers.h"
#include "cad/kernel/util/units.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/share_lock.h"
#include "platform/mfc/disk_file.h"
#include "platform/mfc/exceptions.h"

// Notes the convert events of a save through a converter; asks for the per-record pass
// when told to.
class CTestConvertEventProc : public CQoSubEntityProc {
    VT_DECLARE_DYNCREATE(CTestConvertEventProc)

public:
    // The answer decides whether the manager goes on to the per-record event. The last argument is
    // the event text that was given to DoSave.
    int OnPreFigConvert(CQoFig*, CQoConverter* c, const char* path) override {
        log.push_back(std::string("pre ") + c->GetFileTypeString() + " " + (path ? path : ""));
        return wantRecords ? 1 : 0;
    }
    void OnFigConvert(CQoDtbRecord*, CQoConverter*, const char*) override { log.push_back("record"); }
    void OnFigConverted(CQoFig*, CQoConverter*, const char*) override { log.push_back("done"); }
    // Static because the kernel creates the object itself from its class name, so a test has no
    // instance to ask. Each use must clear the log first, as it lasts across saves.
    static inline std::vector<std::string> log;
    static inline bool wantRecords = false;
};
// The runtime class and the registry object after it let a record name this process by the string
// "CTestConvertEventProc".
VT_IMPLEMENT_DYNCREATE(CTestConvertEventProc, CQoSubEntityProc)
static CQoEntityProcRuntime g_convertEvents(VT_RUNTIME_CLASS(CTestConvertEventProc));

namespace {

namespace fs = std::filesystem;
using cad::convert::testing::FakeConverter;
using cad::convert::testing::LogSyncUI;

// Every test starts and ends with an empty table and a registry of its own converters.
class FigManagerTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process. Figures left by an earlier test would shift the
    // indices and numbers expected here, and old registry entries would change which converter is
    // found.
    FigManagerTest() : m(&qoGetFigManager()) {
        m->Remove(-1);
        m->GetConvItemCtrl()->Clear();
    }
    ~FigManagerTest() override {
        m->Remove(-1);
        m->GetConvItemCtrl()->Clear();
    }
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is handed back.
    static std::string TempFile(const char* name, const std::string& bytes) {
        const fs::path path = fs::path(::testing::TempDir()) / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    CQoFigManager* m;
};

// Index and number are different things here: the first three entries stand at 0, 1, 2 and carry
// the numbers 0, 5, 1.
TEST_F(FigManagerTest, TableNumbersAndActiveFigure) {
    EXPECT_EQ(m->Add(static_cast<CQoFig*>(nullptr), -1), 0);
    EXPECT_EQ(m->GetAt(0)->GetNo(), 0);
    EXPECT_EQ(m->Add(static_cast<CQoFig*>(nullptr), 5), 1);
    // A number that is taken is refused, and the table does not grow: the next figure gets index
    // 2.
    EXPECT_EQ(m->Add(static_cast<CQoFig*>(nullptr), 5), -1);
    EXPECT_EQ(m->Add(static_cast<CQoFig*>(nullptr), -1), 2);
    EXPECT_EQ(m->GetAt(2)->GetNo(), 1);  // the lowest free number
    EXPECT_EQ(m->GetIndex(5), 1);
    EXPECT_EQ(m->GetIndex(7), -1);
    EXPECT_EQ(m->GetFig(7), nullptr);
    // The operator throws for an index outside the table where GetAt answers null.
    EXPECT_THROW((*m)[3], CInvalidArgException);
    EXPECT_EQ(m->GetAt(-1), nullptr);

    CQoFig* five = m->GetFig(5);
    five->GetFigInt()->RefFigCtrl();
    ASSERT_EQ(m->SetActive(5), 1);
    EXPECT_EQ(m->GetActive(), five);
    EXPECT_EQ(qoGetFigActive(), five);
    EXPECT_DOUBLE_EQ(qoCalErrDistGet(), five->GetFigInt()->GetErrorDist());
    // An unknown number is refused and leaves the active figure as it was.
    EXPECT_EQ(m->SetActive(9), 0);
    EXPECT_EQ(m->GetActive(), five);

    // A figure put in place of another takes its number; the old one is not deleted.
    auto* replacement = new CQoFig(-1, DefaultFigServices());
    EXPECT_EQ(m->SetAt(1, replacement), 1);
    EXPECT_EQ(replacement->GetNo(), 5);
    EXPECT_EQ(m->GetFig(5), replacement);
    EXPECT_EQ(m->SetAt(1, replacement), 0);  // already in the table
    // Once replaced, the figure no longer belongs to the table, so the test has to delete it.
    delete five;

    // Number 5 was made active before the exchange, and its replacement took over that place.
    // Removing it must leave no active figure.
    EXPECT_EQ(m->Remove(1), 1);  // the active figure
    EXPECT_EQ(m->GetActive(), nullptr);
    // The argument is an index, not a number: two entries are left, so 5 is past the end.
    EXPECT_EQ(m->Remove(5), 0);
    EXPECT_EQ(m->GetCount(), 2);

    // A copy entered under a number; found again by its path in any letter case.
    CQoFig source(-1, DefaultFigServices());
    // The source is a local object and stays the test's own; the table gets a separate copy, as
    // the comparison of addresses shows.
    source.SetPathName("/data/Plan.qfg");
    const int copied = m->Add(source, 8);
    ASSERT_EQ(copied, 2);
    EXPECT_NE(m->GetAt(copied), &source);
    EXPECT_EQ(m->GetFig("/data/PLAN.qfg"), m->GetAt(copied));
    EXPECT_EQ(m->GetFig("/data/other.qfg"), nullptr);
    EXPECT_EQ(m->Add(source, 8), -1);
    EXPECT_EQ(m->Remove(m->GetAt(copied)), 1);

    // Removing all unlinks every father first.
    CQoFig* father = m->GetAt(0);
    // Father and child are both in the table, so the link must be gone before either is deleted,
    // or one would refer to a figure that no longer exists.
    m->GetAt(1)->SetFigFather(father, 1, 3, 1);
    EXPECT_EQ(father->GetChildCount(), 1);
    EXPECT_EQ(m->Remove(-1), 1);
    EXPECT_EQ(m->GetCount(), 0);
    // The cast picks the overload for paths. A null path finds nothing, whereas a null window or
    // document gives the active figure.
    EXPECT_EQ(m->GetFig(static_cast<const char*>(nullptr)), nullptr);
}

// Looks a figure up by the window of one of its views, and checks what the lookups answer for null
// and for host documents.
TEST_F(FigManagerTest, FigureOfAWindow) {
    m->Add(static_cast<CQoFig*>(nullptr), 1);
    m->Add(static_cast<CQoFig*>(nullptr), 2);
    CQoFig* second = m->GetFig(2);
    int windows[2] = {};
    // The addresses of two local integers serve as distinct, non-null window handles; no real
    // window is needed.
    const auto window = [&windows](int i) { return reinterpret_cast<HWND>(&windows[i]); };
    CQoViewCtrl* views = second->GetViewCtrl();
    ASSERT_NE(views, nullptr);
    const int index = views->Add(static_cast<CQoView*>(nullptr), -1);
    ASSERT_GE(index, 0);
    // SetWindow goes by the view's number, so the index from Add is turned into a number first.
    views->SetWindow(views->GetAt(index)->GetNo(), window(0));
    EXPECT_EQ(m->GetFig(window(0)), second);
    EXPECT_EQ(m->GetFig(window(1)), nullptr);
    // Figure 1 is made active, and not the one with the window, so a null window must give a
    // different figure from the search above.
    m->SetActive(1);
    EXPECT_EQ(m->GetFig(static_cast<HWND>(nullptr)), m->GetFig(1));
    EXPECT_EQ(m->GetFig(static_cast<CDocument*>(nullptr)), m->GetFig(1));
    EXPECT_EQ(m->GetOpenDocument("a.qfg"), nullptr);
    EXPECT_EQ(m->CloseChildAll(second), 0);
}

// Shows the order of the search: registry before list, and within each, claims by name before
// claims by contents.
TEST_F(FigManagerTest, FindConverterByRegistryThenByPass) {
    FakeConverter first("First", ".dat");
    FakeConverter named("Named", ".dat");
    FakeConverter byContents("Contents", ".bin");
    byContents.SetContentMark("MAGIC");
    // Must follow the making of the fakes, since it fills the registry from the converters that
    // exist at that moment.
    m->InitConvItemCtrl();
    // The registry's order decides among converters that claim by name, even against the
    // list's order, and a claim by name anywhere beats one by contents.
    CStringArray order;
    // "First" was made before "Named" and so leads the list. Putting "Named" in front in the
    // registry shows which of the two orders counts.
    order.Add("Named");
    m->GetConvItemCtrl()->SetDispOrderConvName(order);
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, "a.dat"), &named);
    // No file of these names is written: the mark in the path is enough for the fake to claim by
    // contents. Here the claim by extension wins; the next path has an unknown extension, so the
    // contents decide.
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, "MAGIC.dat"), &named);
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, "MAGIC.xyz"), &byContents);
    // A converter the registry does not name is still found through the list.
    m->GetConvItemCtrl()->RemoveAt(m->GetConvItemCtrl()->FindConvItemIndex("Named"));
    m->GetConvItemCtrl()->RemoveAt(m->GetConvItemCtrl()->FindConvItemIndex("First"));
    // Both are out of the registry but still in the list, where "First" stands ahead of "Named".
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, "a.dat"), &first);
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, ""), nullptr);

    CObArray all;
    // This form collects claims by contents, so the two converters that know just the extension
    // are not counted.
    EXPECT_EQ(m->FindConverter(CQoFigManager::ConvLoad, "MAGIC.dat", all), 1);
    EXPECT_EQ(all.GetAt(0), &byContents);

    // By name only, never by contents, and the product's own extension before any.
    CQoConverter* out = &first;
    EXPECT_EQ(m->IsFigFile("MAGIC.xyz", CQoFigManager::ConvLoad, &out), 0);
    EXPECT_EQ(m->IsFigFile("b.DAT", CQoFigManager::ConvSave, &out), 1);
    EXPECT_EQ(out, &first);
    tagProductInfo product{};
    product.head = 0x54514F51;
    qoSetProductFigureExt(product, ".qfg");
    ASSERT_EQ(qoSetProductInfo(&product), 1);
    // The folder does not exist, which shows that the name alone is looked at, in any letter case.
    // The pointer still held "First" from the call before, so the null below proves that it is
    // reset.
    EXPECT_EQ(m->IsFigFile("/no/such/folder/c.QFG", CQoFigManager::ConvLoad, &out), 1);
    EXPECT_EQ(out, nullptr);

    CString filter;
    CObArray items;
    ASSERT_EQ(m->GetBrowserFilterString(filter, CQoFigManager::ConvLoad, &items, 0), 1);
    // Each kind adds a label and a pattern, both closed by a bar. All three are listed, though two
    // were taken out of the registry above.
    EXPECT_EQ(filter, CString("Contents (*.bin)|*.bin|First (*.dat)|*.dat|Named (*.dat)|*.dat|"));
    EXPECT_EQ(items.GetSize(), 3);
}

// One load succeeds by extension, one fails in a converter found by contents, and one finds no
// reader at all.
TEST_F(FigManagerTest, DoLoadThroughTheClaimingConverter) {
    FakeConverter jww("JWW", ".jww");
    FakeConverter sxf("SXF", ".sfc");
    sxf.SetContentMark("ISO-10303-21");
    m->InitConvItemCtrl();
    LogSyncUI sync;
    CQoFig fig(-1, DefaultFigServices());

    const std::string jwwPath = TempFile("a.jww", "JwwData.");
    EXPECT_EQ(m->DoLoad(jwwPath.c_str(), &fig, &sxf, &sync), 1);  // the given one is ignored
    ASSERT_EQ(jww.loaded.size(), 1u);
    EXPECT_EQ(jww.loadMode, CQoConverter::LoadNormal);
    EXPECT_STREQ(fig.GetPathName(), jwwPath.c_str());
    EXPECT_EQ(fig.GetConverter(), &jww);
    // The file's own times stand for a converter that gives none.
    EXPECT_NE(fig.GetFigInt()->RefFigInfo()->AccessLog[1].Time.wYear, 0);
    EXPECT_TRUE(sync.lines.empty());

    // No fake claims ".p21" by name, so the search reaches the pass by contents. The fake is then
    // told to fail.
    const std::string p21 = TempFile("ISO-10303-21.p21", "ISO-10303-21;");
    sxf.loadResult = 0;
    EXPECT_EQ(m->DoLoad(p21.c_str(), &fig, nullptr, &sync), 0);
    // The converter was asked once, so the failure is its own answer and not a search that found
    // nothing.
    ASSERT_EQ(sxf.loaded.size(), 1u);
    ASSERT_EQ(sync.lines.size(), 1u);
    EXPECT_EQ(sync.kinds[0], 0);
    EXPECT_EQ(sync.lines[0], "図面読み込み 異常終了");
    EXPECT_STREQ(fig.GetPathName(), jwwPath.c_str());  // the failed load changed nothing

    // No converter claims it and its head is no figure file's.
    const std::string other = TempFile("c.txt", "text");
    EXPECT_EQ(m->DoLoad(other.c_str(), &fig, nullptr, &sync), 0);
    EXPECT_EQ(sync.lines.size(), 2u);
    // A null path is turned away before any reading, so the number of log lines stays at 2.
    EXPECT_EQ(m->DoLoad(nullptr, &fig, nullptr, &sync), 0);
    EXPECT_EQ(sync.lines.size(), 2u);
}

// The kernel's own figure file when no converter is given or claims the path, and the
// stream form that reads an open file.
TEST_F(FigManagerTest, OwnFigureFileAndStreamForm) {
    CQoFig fig(-1, DefaultFigServices());
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const DtLine line{{1, 2}, {3, 4}};
    dtbs->Write(dtbs->FindName("STANDARD DTB"), 0, line, LinAttr{});
    const std::string path = (fs::path(::testing::TempDir()) / "own.qfg").string();
    LogSyncUI sync;
    // A picture made earlier is replaced by pictures of the drawing in the default sizes.
    CQoFigThumbnail stale(&fig);
    const SIZE one{8, 8};
    // One picture of 8 x 8 is planted. If the save kept it, the file would not hold exactly the
    // six default sizes expected below.
    ASSERT_EQ(stale.MakeThumbNailBlock(1, &one), 1);
    ASSERT_EQ(m->DoSave(path.c_str(), &fig, nullptr, &sync, nullptr), 1);
    EXPECT_EQ(fig.GetConverter(), nullptr);
    CQoFigThumbnail stored;
    ASSERT_EQ(stored.OpenForFileRead(path.c_str()), 1);
    _tFigThumbnailRec* entries = nullptr;
    ASSERT_EQ(stored.GetThumbNailBlock(&entries), 6);
    EXPECT_EQ(entries[0].width, 48);  // the area of 420 x 297
    // The height follows the area's proportions: 48 x 297 / 420 is 33.9, cut to 33.
    EXPECT_EQ(entries[0].height, 33);
    EXPECT_EQ(entries[5].width, 512);

    CQoFig loaded(-1, DefaultFigServices());
    ASSERT_EQ(m->DoLoad(path.c_str(), &loaded, nullptr, &sync), 1);
    EXPECT_STREQ(loaded.GetPathName(), path.c_str());
    EXPECT_EQ(loaded.GetConverter(), nullptr);
    const int standard = loaded.GetDtbCtrl()->FindName("STANDARD DTB");
    // Compares the number of records in the standard store, not their contents.
    EXPECT_EQ(loaded.GetDtbCtrl()->GetRecordCount(standard), dtbs->GetRecordCount(dtbs->FindName("STANDARD DTB")));

    CDiskFile file;
    ASSERT_TRUE(file.Open(path, platform::files::kAccessRead, platform::files::kShareRead, false));
    CQoFig streamed(-1, DefaultFigServices());
    // The displayed name is no real file: the drawing comes from the open file, and the name just
    // becomes the figure's path.
    ASSERT_EQ(m->DoLoad(file, "shown.qfg", &streamed, nullptr, &sync), 1);
    EXPECT_STREQ(streamed.GetPathName(), "shown.qfg");
    // The stream form leaves the figure read-only.
    EXPECT_EQ(streamed.IsReadOnly(), 1);
    EXPECT_TRUE(sync.lines.empty());
}

// What the converter was given to write.
double g_savedUnit = 0;
DRect g_savedArea{};
DtLine g_savedLine{};
// Set by the test before the save, unlike the values around it, which the hook fills in. It tells
// the hook which record to read back.
std::uint32_t g_lineRec = 0;
int g_readResult = 0;

// Runs inside the fake's save, so it captures the figure as the converter sees it, after the
// change of unit and before DoSave returns.
void KeepWhatIsSaved(CQoFig* fig) {
    g_savedUnit = fig->GetFigInt()->RefFigInfo()->Unit;
    fig->GetFigInt()->GetArea(&g_savedArea);
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    CQoDtbRecord rec;
    // This form of Read answers 0 when the record was read.
    g_readResult = dtbs->Read(dtbs->FindName("STANDARD DTB"), g_lineRec, &rec);
    rec.GetDtLine(&g_savedLine);
}

TEST_F(FigManagerTest, DoSaveBringsTheFigureToUnitOneForAConverterOfUnitOne) {
    FakeConverter sxf("SXF", ".sfc");
    // Makes the fake refuse units other than 1, which is what sets off the conversion in DoSave.
    sxf.acceptsAnyUnit = false;
    sxf.onSave = KeepWhatIsSaved;
    CQoFig fig(-1, DefaultFigServices());
    CQoFigInt* settings = fig.GetFigInt();
    // Written straight into the settings, so the unit changes without the elements being zoomed:
    // the line below is stored with its plain coordinates.
    settings->RefFigInfo()->Unit = 10.0;
    const DRect area{{0, 0}, {42, 29.7}};
    settings->SetArea(&area, 0);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    const int standard = dtbs->FindName("STANDARD DTB");
    const DtLine line{{1, 2}, {3, 4}};
    const long written = dtbs->Write(standard, 0, line, LinAttr{});
    // Record numbers start above 0, so 0 or less means that nothing was written.
    ASSERT_GT(written, 0);
    g_lineRec = static_cast<std::uint32_t>(written);

    LogSyncUI sync;
    ASSERT_EQ(m->DoSave("out.sfc", &fig, &sxf, &sync, "option"), 1);
    EXPECT_EQ(sxf.savedFig, &fig);
    EXPECT_EQ(sxf.saveOption, "option");
    EXPECT_EQ(fig.GetConverter(), &sxf);
    // The converter writes unit 1: area and elements multiplied by the unit.
    EXPECT_DOUBLE_EQ(g_savedUnit, 1.0);
    EXPECT_DOUBLE_EQ(g_savedArea.Max.x, 420.0);
    EXPECT_EQ(g_readResult, 0);
    EXPECT_DOUBLE_EQ(g_savedLine.Start.x, 10.0);
    EXPECT_DOUBLE_EQ(g_savedLine.End.y, 40.0);
    // The figure stays as it was saved.
    EXPECT_DOUBLE_EQ(settings->RefFigInfo()->Unit, 1.0);
    DRect after;
    settings->GetArea(&after);
    EXPECT_DOUBLE_EQ(after.Max.x, 420.0);
    CQoDtbRecord live;
    ASSERT_EQ(dtbs->Read(standard, g_lineRec, &live), 0);
    DtLine kept{};
    live.GetDtLine(&kept);
    EXPECT_DOUBLE_EQ(kept.End.y, 40.0);

    // With every unit accepted there is no conversion to come between, and the failure is that of
    // the converter alone.
    sxf.acceptsAnyUnit = true;
    sxf.saveResult = 0;
    EXPECT_EQ(m->DoSave("out.sfc", &fig, &sxf, &sync, nullptr), 0);
    // The converter did get the figure, so the log line below comes from its answer of 0.
    EXPECT_EQ(sxf.savedFig, &fig);
    ASSERT_EQ(sync.lines.size(), 1u);
    EXPECT_EQ(sync.lines[0], "図面書き出し 異常終了");
    EXPECT_EQ(m->DoSave("out.sfc", nullptr, &sxf, &sync, nullptr), 0);
}

TEST_F(FigManagerTest, DoSaveRaisesTheConvertEvents) {
    FakeConverter jww("JWW", ".jww");
    CQoFig fig(-1, DefaultFigServices());
    CQoDtbRecord rec;
    rec.GetDtbRecordPtr()->Rec.Etype = kEtypeLine;
    // The drawing's one record names the test's process, which is how the convert events reach it.
    ASSERT_NE(rec.SetSubEntityProc("CTestConvertEventProc", nullptr, 0), 0);
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    ASSERT_GT(dtbs->Write(dtbs->FindName("STANDARD DTB"), &rec), 0);

    using Log = std::vector<std::string>;
    CTestConvertEventProc::log.clear();
    ASSERT_EQ(m->DoSave("a.jww", &fig, &jww, nullptr, "event"), 1);
    // The process declined the per-record pass by answering 0, so no "record" entry stands between
    // the two. No sync is given, which DoSave allows.
    EXPECT_EQ(CTestConvertEventProc::log, (Log{"pre JWW event", "done"}));
    CTestConvertEventProc::log.clear();
    // Now the first event is answered with 1. The drawing holds one record, so one "record" entry
    // is expected.
    CTestConvertEventProc::wantRecords = true;
    ASSERT_EQ(m->DoSave("a.jww", &fig, &jww, nullptr, "event"), 1);
    CTestConvertEventProc::wantRecords = false;
    EXPECT_EQ(CTestConvertEventProc::log, (Log{"pre JWW event", "record", "done"}));
}

// A figure read from a DWG/DXF file with a paper space and the model space.
TEST_F(FigManagerTest, DivideFigPerDtbPutsTheModelLast) {
    FakeConverter dxf("DXF", ".dxf");
    // The split accepts a figure by its converter's class name, so the fake has to carry one of
    // the known names.
    dxf.SetClassName("CQoDxfConv");
    CQoFig fig(-1, DefaultFigServices());
    CObArray figures;
    // The figure has neither the mark nor a converter yet, so it does not count as a multi-space
    // drawing.
    EXPECT_EQ(m->DivideFigPerDtb(&fig, figures), 0);  // no "[Multi DTB Figure]"
    EXPECT_EQ(m->DivideFigPerDtb(nullptr, figures), -1);

    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    // The model is created ahead of the layout on purpose to need the move: left in store order it
    // would come out first.
    const int model = dtbs->Create("adPS::*MODEL_SPACE");
    const int layout = dtbs->Create("adPS::Layout1");
    ASSERT_GE(model, 0);
    ASSERT_GE(layout, 0);
    const DtLine line{{0, 0}, {100, 50}};
    // Two lines for the model and one for the layout, so the record count tells later whose
    // drawing a figure got.
    dtbs->Write(model, 0, line, LinAttr{});
    dtbs->Write(model, 0, line, LinAttr{});
    dtbs->Write(layout, 0, line, LinAttr{});
    // The paper space's record from the converter: inches, its sheet, one layer hidden.
    unsigned char record[80] = {};
    const std::uint32_t inches = 1, hidden = 1;
    const double sheet[4] = {10, 20, 100, 50};
    const std::int32_t layerNo = 3;
    std::memcpy(record + 4, &inches, 4);
    std::memcpy(record + 8, sheet, sizeof sheet);
    std::memcpy(record + 72, &hidden, 4);
    std::memcpy(record + 76, &layerNo, 4);
    dtbs->GetPtr(layout)->SetAttr("CQoACadConv", record, sizeof record);
    CQoLayer layer;
    layer.SetName("寸法");
    ASSERT_GE(fig.GetLayerCtrl()->Add(layer, layerNo), 0);
    // The layer starts out switched on, so a condition of 0 after the split can come only from the
    // list in the record.
    ASSERT_NE(fig.GetLayerCtrl()->GetLayer(layerNo)->GetCondition(), 0);
    // Asking for the block is enough to create it, and the split looks at nothing but its
    // presence.
    fig.GetExtraDataCtrl()->GetDataEx("[Multi DTB Figure]");
    fig.SetConverter(&dxf);
    fig.SetPathName("/data/plan.dxf");

    ASSERT_EQ(m->DivideFigPerDtb(&fig, figures), 2);
    auto* first = static_cast<CQoFig*>(figures.GetAt(0));
    auto* last = static_cast<CQoFig*>(figures.GetAt(1));
    EXPECT_STREQ(first->GetFigInt()->RefFigInfo()->FigrName, "Layout1");
    EXPECT_STREQ(last->GetFigInt()->RefFigInfo()->FigrName, "モデル");
    EXPECT_EQ(last->GetDtbCtrl()->GetRecordCount(last->GetDtbCtrl()->FindName("STANDARD DTB")), 2);
    EXPECT_EQ(first->GetConverter(), &dxf);
    DRect sheetArea;
    first->GetFigInt()->GetArea(&sheetArea);
    EXPECT_DOUBLE_EQ(sheetArea.Min.x, 10.0);
    // Bottom 20 plus height 50.
    EXPECT_DOUBLE_EQ(sheetArea.Max.y, 70.0);
    double inch = 0;
    ASSERT_EQ(qoFindUnit("in", &inch, nullptr), 1);
    EXPECT_DOUBLE_EQ(first->GetFigInt()->RefFigInfo()->Unit, inch);  // the kernel's inch
    // The layer is off in the layout, whose record lists it, and still on in the model, which has
    // no record.
    EXPECT_EQ(first->GetLayerCtrl()->GetLayer(layerNo)->GetCondition(), 0);
    EXPECT_NE(last->GetLayerCtrl()->GetLayer(layerNo)->GetCondition(), 0);
    // No attribute of the space: the area is the drawing's extent widened by 5 %.
    DRect area;
    last->GetFigInt()->GetArea(&area);
    // The lines span 100 by 50. Five percent of each side moves the left edge to 0 - 5 and the top
    // edge to 50 + 2.5.
    EXPECT_DOUBLE_EQ(area.Min.x, -5.0);
    EXPECT_DOUBLE_EQ(area.Max.y, 52.5);
    const CQoExtraData* origin = last->GetExtraDataCtrl()->GetData("Quask::DivFigOrgPath");
    ASSERT_NE(origin, nullptr);
    EXPECT_TRUE(origin->IsNoSave());
    // The spaces left the figure, which is marked as split.
    EXPECT_EQ(dtbs->FindName("adPS::*MODEL_SPACE"), -1);
    EXPECT_EQ(dtbs->FindName("adPS::Layout1"), -1);
    EXPECT_NE(fig.GetExtraDataCtrl()->GetData("Quask::DivFig"), nullptr);
    EXPECT_EQ(m->GetCount(), 0);  // none entered into the table
    // The array holds plain pointers and the manager's table has no part in them, so the test must
    // delete both figures.
    delete first;
    delete last;
}

}  // namespace
