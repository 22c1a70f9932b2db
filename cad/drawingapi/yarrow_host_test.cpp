// A host that loads libYarrow.so by name: the start-up at the first call, the slots,
// loading, saving and converting, the options and colours, and the layer and figure
// names, over SXF drawings read by the SXF plug-in of "ZuCvCad/Convert/".
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/entity/zucv_fig_converter.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/converters/sxfexchange/sxf_fixtures_testing.h"
#include "cad/drawingapi/yarrow_testing.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/sxf/sxf_read_summary.h"
#include "platform/ui/message_sink.h"
#include "platform/win/process/own_process_testing.h"

namespace {

namespace fs = std::filesystem;
namespace dynlib = platform::win::dynlib;
using yarrow::testing::LoadYarrow;
using yarrow::testing::Wide;
using yarrow::testing::WriteSxf;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int CountConverters(const char* className) {
    int count = 0;
    for (CQoConverter* c : qoGetFigManager().RefConverters())
        count += c != nullptr && std::strcmp(c->GetClassStringA(), className) == 0 ? 1 : 0;
    return count;
}

// The start-up of a process: what it checks holds only for the first call of the
// process, so it runs in a process of its own (below).
void StartUpOfAProcess() {
    platform::ui::ScriptedMessages messages;
    dynlib::ModuleHandle module = LoadYarrow();
    ASSERT_NE(module, nullptr) << dynlib::LastLoadError();
    // Loading ran nothing: no converter yet, no message.
    EXPECT_EQ(CountConverters("CQoP21Conv"), 0);
    EXPECT_TRUE(messages.Shown().empty());

    auto freeFigNo = YARROW_FN(module, GCDLL_GetFreeFigNo);
    ASSERT_NE(freeFigNo, nullptr);
    EXPECT_EQ(freeFigNo(), 0);
    EXPECT_EQ(CountConverters("CQoP21Conv"), 1);
    EXPECT_EQ(CountConverters("CQoSfcConv"), 1);
    // The converter front loaded from the same folder: its SXF figure converter stays,
    // its own-CAD one gives way to the library's.
    EXPECT_NE(GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvSXF"), nullptr);
    EXPECT_EQ(GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvZuCad"), nullptr);
    EXPECT_NE(GetZuCvFigConvManager()->GetFigConverter("CZuCvFigConvZuCadGraphicCad"), nullptr);
    // No entity-processor library here: its load error once.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, " Bramwick.dll の LoadError");

    // Freed by its caller and loaded again: still mapped, nothing started twice.
    ASSERT_TRUE(dynlib::FreeLibrary(module));
    EXPECT_TRUE(dynlib::IsLibraryLoaded("Yarrow.dll"));
    module = LoadYarrow();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(YARROW_FN(module, GCDLL_GetFreeFigNo)(), 0);
    EXPECT_EQ(CountConverters("CQoP21Conv"), 1);
    EXPECT_EQ(messages.Shown().size(), 1u);
    dynlib::FreeLibrary(module);
}

TEST(YarrowHost, StartUpRunsOnceAtTheFirstCall) { platform::win::process::testing::InOwnProcess(StartUpOfAProcess); }

TEST(YarrowHost, ExportsResetTheFloatingPointUnitButTheLayerScan) {
    dynlib::ModuleHandle module = LoadYarrow();
    ASSERT_NE(module, nullptr);
    std::fesetround(FE_UPWARD);
    YARROW_FN(module, GCDLL_IsFrameDraw)();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // The layer scan leaves the unit as the caller set it (a drawing's load may still
    // reset it: the converter front's load checks do, so no drawing is named here).
    std::fesetround(FE_UPWARD);
    EXPECT_EQ(YARROW_FN(module, GCDLL_LoadLayerName)(nullptr, [](const char*, intptr_t) { return 0; }, 0), -3);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
}

class YarrowSlots : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadYarrow();
        ASSERT_NE(module_, nullptr) << dynlib::LastLoadError();
        p21_ = folder_.path() + "/D1.P21";
        sfc_ = folder_.path() + "/D2.SFC";
        ASSERT_TRUE(WriteSxf(p21_, 2, layers_));
        ASSERT_TRUE(WriteSxf(sfc_, 1, layers_));
        options_ = {YARROW_FN(module_, GCDLL_GetLoadMode)(), CQoViewCtrl::IsDispBkReverse(),
                    YARROW_FN(module_, GCDLL_IsFrameDraw)(), YARROW_FN(module_, GCDLL_GetMonoTone)(0),
                    YARROW_FN(module_, GCDLL_GetLayerDrawMode)(0)};
    }
    // The library's slots and options live as long as the process: a test leaves them as
    // it found them, so that no other test sees its drawings or settings, whatever the order.
    void TearDown() override {
        if (module_ == nullptr) return;
        for (int slot : loaded_) YARROW_FN(module_, GCDLL_Close)(slot);
        YARROW_FN(module_, GCDLL_SetLoadMode)(options_.loadMode);
        // The library's own reverse mode has no getter; it starts at 0 and only a test sets it.
        YARROW_FN(module_, GCDLL_SetBkReverseMode)(0);
        CQoViewCtrl::SetDispBkReverse(options_.bkReverse);
        YARROW_FN(module_, GCDLL_SetFrameDraw)(options_.frameDraw);
        YARROW_FN(module_, GCDLL_SetMonoTone)(0, options_.monoTone);
        YARROW_FN(module_, GCDLL_SetLayerDrawMode)(0, options_.layerDrawMode);
    }
    int Load(int slot, const std::string& path) {
        loaded_.push_back(slot);
        return YARROW_FN(module_, GCDLL_Load)(slot, Wide(path).c_str());
    }

    platform::ui::ScriptedMessages messages_;
    platform::files::TestFolder folder_{"yarrow-host"};
    dynlib::ModuleHandle module_ = nullptr;
    const std::vector<std::string> layers_{"S-BMK", "表題", "S-STR-文字"};
    std::string p21_, sfc_;
    std::vector<int> loaded_;
    struct {
        int loadMode, bkReverse, frameDraw, monoTone, layerDrawMode;
    } options_{};
};

TEST_F(YarrowSlots, FreeNumbersLoadCloseAndRefusedSlots) {
    auto freeFigNo = YARROW_FN(module_, GCDLL_GetFreeFigNo);
    auto close = YARROW_FN(module_, GCDLL_Close);
    const std::string missing = folder_.path() + "/none.p21";
    EXPECT_EQ(freeFigNo(), 0);
    // A failed load leaves an empty figure in the slot, which Close removes.
    EXPECT_EQ(Load(0, missing), 0);
    EXPECT_EQ(freeFigNo(), 1);
    EXPECT_EQ(close(0), 1);
    EXPECT_EQ(close(0), 0);

    ASSERT_EQ(Load(0, p21_), 1);
    ASSERT_EQ(Load(1, sfc_), 1);
    EXPECT_EQ(freeFigNo(), 2);
    ASSERT_EQ(Load(5, p21_), 1);
    EXPECT_EQ(freeFigNo(), 2);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetLayerCount)(5), 3);
    // Loading an occupied slot replaces its contents.
    ASSERT_EQ(Load(5, sfc_), 1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetLayerCount)(5), 3);

    // Figure numbers end at 65535; a larger slot could not be found again.
    EXPECT_EQ(Load(65536, p21_), 0);
    EXPECT_EQ(Load(-1, p21_), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetLayerCount)(65536), 0);
    for (int slot : {0, 1, 5}) EXPECT_EQ(close(slot), 1);
}

// The count of what a load left out is that of the load's own read, and the same as a
// whole read of the file through the engine gives: fixtures of every form, one with a
// text that does not read, one cut in its data section, one that is only a header.
TEST_F(YarrowSlots, ReadFaultsAreWhatTheLoadsReadPassedOver) {
    auto readFaults = YARROW_FN(module_, GCDLL_GetReadFaults);
    ASSERT_NE(readFaults, nullptr);
    std::vector<std::string> files;
    // The engine's fixtures and the drawing pairs that another CAD wrote.
    for (const char* folder : {VT_SXF_FIXTURES, VT_DRAWING_PAIRS})
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".p21" || extension == ".sfc") files.push_back(entry.path().string());
        }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 14u);
    const std::string library = ReadAll(std::string(VT_SXF_FIXTURES) + "/library_form.p21");
    const std::size_t mark = library.find("'$$SXF_baseline left'");
    ASSERT_NE(mark, std::string::npos);
    std::string faulty = library;
    faulty.replace(mark, 21, "'baseline left'");
    const std::size_t data = library.find("DATA;");
    ASSERT_NE(data, std::string::npos);
    const std::string cut = library.substr(0, data + (library.size() - data) / 2);
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"/faulty.p21", faulty},
                                      {"/cut.p21", cut},
                                      {"/header.p21", "ISO-10303-21;\nHEADER;\n"}}) {
        std::ofstream(folder_.path() + name, std::ios::binary) << bytes;
        files.push_back(folder_.path() + name);
    }
    std::set<int> seen;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const platform::sxf::SxfReadSummary summary = platform::sxf::SummarizeSxfFile(file);
        const int expected = summary.opened ? static_cast<int>(summary.faults) : -1;
        Load(7, file);
        EXPECT_EQ(readFaults(7), expected);
        seen.insert(expected);
    }
    // Whole drawings, drawings with faults and files that do not open are all among them.
    EXPECT_TRUE(seen.count(0) && seen.count(-1) && *seen.rbegin() > 0);
    // A slot that holds no load tells nothing.
    YARROW_FN(module_, GCDLL_Close)(7);
    EXPECT_EQ(readFaults(7), -2);
    EXPECT_EQ(readFaults(-1), -2);
    EXPECT_EQ(readFaults(65536), -2);
}

TEST_F(YarrowSlots, SaveRefusesExistingFilesAndMissingFoldersAndConvertWritesTheOwnFormat) {
    auto save = YARROW_FN(module_, GCDLL_Save);
    auto convert = YARROW_FN(module_, GCDLL_Convert);
    ASSERT_EQ(Load(3, p21_), 1);  // slot 0 is empty meanwhile
    const std::string before = ReadAll(sfc_);
    EXPECT_EQ(save(3, Wide(sfc_).c_str()), 0);
    EXPECT_EQ(ReadAll(sfc_), before);
    EXPECT_EQ(save(3, Wide(folder_.path() + "/no/such/x.QVX").c_str()), 0);
    EXPECT_EQ(save(4, Wide(folder_.path() + "/empty.QVX").c_str()), 0);
    EXPECT_FALSE(fs::exists(folder_.path() + "/empty.QVX"));

    const std::string qvx = folder_.path() + "/saved.QVX";
    ASSERT_EQ(save(3, Wide(qvx).c_str()), 1);
    EXPECT_EQ(CQoFig::IsKindFig(qvx.c_str(), nullptr), 1);

    // No converter takes ".xyz": the own format under that name.
    const std::string other = folder_.path() + "/converted.xyz";
    EXPECT_EQ(convert(Wide(sfc_).c_str(), Wide(other).c_str()), 1);
    EXPECT_EQ(CQoFig::IsKindFig(other.c_str(), nullptr), 1);
    EXPECT_EQ(convert(Wide(folder_.path() + "/none.sfc").c_str(), Wide(other + "2").c_str()), 0);
    EXPECT_FALSE(fs::exists(other + "2"));

    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetLoadMode)(1), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetLoadMode)(), 1);
}

// Every dimension kind converted from SXF to SXF: the lines, arcs, polylines and texts it is
// written as keep the layer, colour, line type and line width of its feature (texts the
// layer and colour). Each dimension has a layer of its own, so a piece's layer names it.
TEST_F(YarrowSlots, ConvertKeepsTheAttributesOfEveryDimensionKind) {
    using namespace cad::sxfexchange::testing;
    const std::string source = folder_.path() + "/dims.sfc", converted = folder_.path() + "/converted.sfc";
    std::vector<FeatureWords> written;
    ASSERT_TRUE(WriteFixture(source, 1, [&](platform::sxf::SxfLibrary& l) { written = WriteDimensionWords(l); }));
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Convert)(Wide(source).c_str(), Wide(converted).c_str()), 1);
    std::vector<int> lines(written.size() + 1, 0), texts(written.size() + 1, 0);
    for (const FeatureWords& piece : FeatureWordsIn(converted, 1)) {
        ASSERT_GE(piece.layer, 1) << piece;
        ASSERT_LE(piece.layer, static_cast<int>(written.size())) << piece;
        const FeatureWords& of = written[static_cast<std::size_t>(piece.layer - 1)];
        EXPECT_EQ(piece.colour, of.colour) << piece << " of " << of;
        if (piece.name == "TEXT") {
            ++texts[static_cast<std::size_t>(piece.layer)];
            continue;
        }
        EXPECT_EQ(piece.lineType, of.lineType) << piece << " of " << of;
        EXPECT_EQ(piece.width, of.width) << piece << " of " << of;
        ++lines[static_cast<std::size_t>(piece.layer)];
    }
    for (const FeatureWords& w : written) {
        EXPECT_GT(lines[static_cast<std::size_t>(w.layer)], 0) << w;
        EXPECT_EQ(texts[static_cast<std::size_t>(w.layer)], 1) << w;
    }
}

}  // namespace

namespace {

std::vector<std::string> ScanLayers(dynlib::ModuleHandle module, const std::string& path, int stopAt, int& result) {
    struct Scan {
        std::vector<std::string> names;
        int stopAt;
    } scan{{}, stopAt};
    result = YARROW_FN(module, GCDLL_LoadLayerName)(
        path.c_str(),
        [](const char* name, intptr_t value) -> int32_t {
            auto* s = reinterpret_cast<Scan*>(value);
            s->names.emplace_back(name);
            return static_cast<int>(s->names.size()) == s->stopAt ? 1 : 0;
        },
        reinterpret_cast<intptr_t>(&scan));
    return scan.names;
}

TEST_F(YarrowSlots, LayerNamesOfASlotInBothProtocolsAndOfAFile) {
    auto getName = YARROW_FN(module_, GCDLL_GetLayerName);
    for (const std::string& path : {p21_, sfc_}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(Load(2, path), 1);
        std::vector<std::string> names;
        for (int i = 0; i < YARROW_FN(module_, GCDLL_GetLayerCount)(2); ++i) {
            // Length first, then a buffer of exactly that length: 1 and no terminator.
            int32_t size = -1;
            ASSERT_EQ(getName(2, i, nullptr, &size), 1);
            std::string name(static_cast<std::size_t>(size), '\x7f');
            ASSERT_EQ(getName(2, i, name.data(), &size), 1);
            names.push_back(name);
        }
        EXPECT_EQ(names, layers_);
        int result = -9;
        EXPECT_EQ(ScanLayers(module_, path, 0, result), layers_);
        EXPECT_EQ(result, 0);
        // A positive answer at the second layer stops there and is the result.
        EXPECT_EQ(ScanLayers(module_, path, 2, result).size(), 2u);
        EXPECT_EQ(result, 1);
    }
    int result = 0;
    EXPECT_TRUE(ScanLayers(module_, folder_.path() + "/none.p21", 0, result).empty());
    EXPECT_EQ(result, -3);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_LoadLayerName)(p21_.c_str(), nullptr, 0), -1);
}

// A host in C loads the library by name and lists the same layers of a P21 and an SFC
// drawing through a slot and through the callback.
TEST_F(YarrowSlots, ACHostListsTheLayersInBothProtocols) {
    const std::string out = folder_.path() + "/layers.txt";
    const std::string library = std::string(VT_YARROW_FOLDER) + "libYarrow.so";
    std::vector<std::string> args = {VT_YARROW_C_HOST, library, out, p21_, sfc_};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string names;
    for (const std::string& layer : layers_) names += layer + "\n";
    const std::string once = names + "--\n" + names + "result 0\n";
    EXPECT_EQ(ReadAll(out), once + once);
}

TEST_F(YarrowSlots, LayerNameCopiesStopAtACharacterBoundary) {
    auto getName = YARROW_FN(module_, GCDLL_GetLayerName);
    ASSERT_EQ(Load(0, p21_), 1);
    const std::string name = "表題";  // two double-byte characters, 4 bytes
    struct Case {
        int32_t size;
        int result;
        std::string bytes;  // the buffer's first `size` bytes
        int32_t sizeAfter;
    };
    for (const Case& c : {Case{4, 1, name, 4}, Case{3, 1, std::string("\x95\x5c\0", 3), 3},
                          Case{1, 1, std::string(1, '\0'), 1},
                          Case{6, 0, name + std::string(2, '\0'), 4}}) {
        SCOPED_TRACE(c.size);
        std::string buffer(8, '\x7f');
        int32_t size = c.size;
        EXPECT_EQ(getName(0, 1, buffer.data(), &size), c.result);
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(c.size)), c.bytes);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], '\x7f');  // nothing past the size
        EXPECT_EQ(size, c.sizeAfter);
    }
    char whole[16];
    EXPECT_EQ(getName(0, 1, whole, nullptr), 1);
    EXPECT_STREQ(whole, name.c_str());
    EXPECT_EQ(getName(0, 1, nullptr, nullptr), 0);
    EXPECT_EQ(getName(0, 3, whole, nullptr), 0);
    EXPECT_EQ(getName(7, 0, whole, nullptr), 0);
}

// The own format is saved through its figure converter, which stamps the current
// version on a drawing read from an older one.
TEST_F(YarrowSlots, OwnFormatSavedThroughItsFigureConverter) {
    const std::string old = folder_.path() + "/old.QVX";
    {
        CZuCvFig fig;
        fig.InitZuCvFig();
        fig.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->SetFileVersion(300500);
        ASSERT_NE(fig.Save(old.c_str(), 1, nullptr), 0);
    }
    auto versionOf = [](const std::string& path) {
        CZuCvFig fig;
        if (fig.Load(path.c_str(), 0, 0) == 0) return -1;
        return fig.GetZuCvExtraDataCtrl()->GetZuCvHeaderDataEx()->GetFileVersion();
    };
    ASSERT_EQ(versionOf(old), 300500);
    ASSERT_EQ(Load(2, old), 1);
    const std::string saved = folder_.path() + "/again.QVX";
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Save)(2, Wide(saved).c_str()), 1);
    EXPECT_EQ(versionOf(saved), kZuCvFileVersion);
    const std::string converted = folder_.path() + "/converted.QVX";
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Convert)(Wide(old).c_str(), Wide(converted).c_str()), 1);
    EXPECT_EQ(versionOf(converted), kZuCvFileVersion);
}

TEST_F(YarrowSlots, FigureNamesOfOwnDrawings) {
    char buffer[300] = "unchanged";
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetFigName)(Wide(p21_).c_str(), buffer), 0);
    EXPECT_STREQ(buffer, "unchanged");
    ASSERT_EQ(Load(0, p21_), 1);
    const std::string qvx = folder_.path() + "/名前.QVX";
    ASSERT_EQ(YARROW_FN(module_, GCDLL_Save)(0, Wide(qvx).c_str()), 1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetFigName)(Wide(p21_).c_str(), "x"), 0);

    // A name of 300 bytes keeps 256 as the summary name.
    const std::string longName = std::string(299, 'N') + "Z";
    ASSERT_EQ(YARROW_FN(module_, GCDLL_SetFigName)(Wide(qvx).c_str(), longName.c_str()), 1);
    ASSERT_EQ(YARROW_FN(module_, GCDLL_GetFigName)(Wide(qvx).c_str(), buffer), 1);
    EXPECT_EQ(std::string(buffer), longName.substr(0, 256));
    // Nothing is left beside the drawing.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_.path())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3);

    ASSERT_EQ(YARROW_FN(module_, GCDLL_SetFigName)(Wide(qvx).c_str(), "平面図"), 1);
    ASSERT_EQ(Load(4, qvx), 1);
    auto fromSlot = YARROW_FN(module_, GCDLL_GetFigNameFromFigNo);
    EXPECT_EQ(fromSlot(4, nullptr), 6);
    char name[7];
    EXPECT_EQ(fromSlot(4, name), 6);
    EXPECT_STREQ(name, "平面図");
    EXPECT_EQ(fromSlot(9, name), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetOutLineFromFigNo)(9, nullptr), 0);
}

TEST_F(YarrowSlots, ColoursAndPens) {
    ASSERT_EQ(Load(0, p21_), 1);
    auto setBk = YARROW_FN(module_, GCDLL_SetBkColor);
    auto getBk = YARROW_FN(module_, GCDLL_GetBkColor);
    auto setPen = YARROW_FN(module_, GCDLL_SetPenColor);
    uint32_t colour = 0;
    const int before = getBk(0, &colour);
    ASSERT_GE(before, 0);
    // A colour that is already there is found, not added.
    EXPECT_EQ(setBk(0, colour), before);
    // A new colour takes a number no element uses.
    const int placed = setBk(0, 0x123456);
    ASSERT_GE(placed, 16);
    EXPECT_EQ(getBk(0, &colour), placed);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(setBk(0, 0x123456), placed);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SwapColor)(0, 0x123456, 0x123456), 1);
    EXPECT_EQ(getBk(0, &colour), placed);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(setBk(8, 0), -1);
    EXPECT_EQ(getBk(8, nullptr), -1);

    // Pens only in load mode 1, and only 0 to 15.
    YARROW_FN(module_, GCDLL_SetLoadMode)(0);
    EXPECT_EQ(setPen(0, 3, 0xFF0000, 2), 0);
    YARROW_FN(module_, GCDLL_SetLoadMode)(1);
    EXPECT_EQ(setPen(0, 3, 0xFF0000, 2), 1);
    EXPECT_EQ(setPen(0, 16, 0xFF0000, 2), 0);
    EXPECT_EQ(setPen(0, -1, 0xFF0000, 2), 0);
    EXPECT_EQ(setPen(8, 3, 0xFF0000, 2), 0);
}

TEST_F(YarrowSlots, OptionsAndTheirPendingChanges) {
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetBkReverseMode)(2), 1);
    EXPECT_EQ(CQoViewCtrl::IsDispBkReverse(), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetBkReverseMode)(1), 1);
    EXPECT_EQ(CQoViewCtrl::IsDispBkReverse(), 1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetFrameDraw)(3), 1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_IsFrameDraw)(), 3);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetMonoTone)(7, 1), 1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetMonoTone)(0), 1);
    for (auto fn : {YARROW_FN(module_, GCDLL_SetDXFPen), YARROW_FN(module_, GCDLL_SetLineStyleScale)})
        EXPECT_EQ(fn(1, 2, 3), -1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_UsePenColor)(0, 0), -1);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_Initialize)(0), -1);
    // Layer draw mode 1 reaches the next load: every layer gets condition 2.
    YARROW_FN(module_, GCDLL_SetLayerDrawMode)(0, 1);
    ASSERT_EQ(Load(0, p21_), 1);
    CQoFig* fig = qoGetFigManager().GetFig(0);
    // Made through the converter kernel's creation hook, as every figure of the process.
    ASSERT_NE(dynamic_cast<CZuCvFig*>(fig), nullptr);
    for (int i = 0; i < fig->GetLayerCtrl()->GetCount(); ++i) EXPECT_EQ(fig->GetLayerCtrl()->GetAt(i)->GetCondition(), 2);
}

}  // namespace

namespace {

class YarrowZip : public YarrowSlots {
protected:
    int Compress(const std::string& from, const std::string& to) {
        return YARROW_FN(module_, GCDLL_DoCompress)(Wide(from).c_str(), Wide(to).c_str());
    }
    int Decompress(const std::string& from, const std::string& to) {
        return YARROW_FN(module_, GCDLL_DoDecompress)(Wide(from).c_str(), Wide(to).c_str());
    }
};

TEST_F(YarrowZip, PacksAndUnpacksWithJapaneseNamesAndRefusesBadPaths) {
    const std::string root = folder_.path();
    // A drawing under a Japanese name, packed, then packed again over the archive.
    const std::string drawing = root + "/平面図.P21";
    fs::copy_file(p21_, platform::text::ToUtf8(drawing));
    const std::string archive = root + "/D1.P2Z";
    ASSERT_EQ(Compress(drawing, archive), 1);
    ASSERT_EQ(Compress(sfc_, archive), 1);
    fs::create_directories(root + "/out");
    ASSERT_EQ(Decompress(archive, root + "/out"), 1);
    EXPECT_EQ(ReadAll(root + "/out/D2.SFC"), ReadAll(sfc_));
    EXPECT_FALSE(fs::exists(root + "/out/" + platform::text::ToUtf8("平面図.P21")));

    ASSERT_EQ(Compress(drawing, archive), 1);
    ASSERT_EQ(Decompress(archive, root + "/out"), 1);
    EXPECT_EQ(ReadAll(platform::text::ToUtf8(root + "/out/平面図.P21")), ReadAll(p21_));

    // Refused before anything is written.
    EXPECT_EQ(Compress(root + "/none.p21", root + "/x.zip"), 0);
    EXPECT_EQ(Compress(p21_, root + "/no/such/x.zip"), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_DoCompressFolder)(Wide(p21_).c_str(), Wide(root + "/x.zip").c_str()), 0);
    EXPECT_FALSE(fs::exists(root + "/x.zip"));
    EXPECT_EQ(Decompress(archive, root + "/missing"), 0);
    EXPECT_FALSE(fs::exists(root + "/missing"));
    EXPECT_EQ(Decompress(root + "/none.zip", root + "/out"), 0);

    ASSERT_EQ(YARROW_FN(module_, GCDLL_DoCompressFolder)(Wide(root + "/out").c_str(), Wide(root + "/all.zip").c_str()), 1);
    fs::create_directories(root + "/again");
    ASSERT_EQ(Decompress(root + "/all.zip", root + "/again"), 1);
    EXPECT_EQ(ReadAll(root + "/again/D2.SFC"), ReadAll(sfc_));
}

TEST_F(YarrowZip, InfoZipArchivesAndMembersThatLeaveTheFolder) {
    const std::string root = folder_.path();
    fs::create_directories(root + "/src/sub");
    fs::copy_file(p21_, root + "/src/sub/A.P21");
    ASSERT_EQ(std::system(("cd '" + root + "/src' && zip -qr ../info.zip sub").c_str()), 0);
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('" + root +
                           "/escape.zip', 'w'); z.writestr('ok.txt', 'x'); z.writestr('../evil.txt', 'x'); z.close()\"")
                              .c_str()),
              0);
    fs::create_directories(root + "/out");
    ASSERT_EQ(Decompress(root + "/info.zip", root + "/out"), 1);
    EXPECT_EQ(ReadAll(root + "/out/sub/A.P21"), ReadAll(p21_));
    fs::create_directories(root + "/out2");
    // The member that climbs out is passed over; the others are unpacked.
    EXPECT_EQ(Decompress(root + "/escape.zip", root + "/out2"), 1);
    EXPECT_EQ(ReadAll(root + "/out2/ok.txt"), "x");
    EXPECT_FALSE(fs::exists(root + "/evil.txt"));
}

}  // namespace

namespace {

class YarrowRk0 : public YarrowSlots {
protected:
    std::vector<std::string> Arguments() {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string log_ = folder_.path() + "/argv.log";
    platform::files::ScopedEnv logEnv_{"YARROW_STANDIN_LOG", log_.c_str()};
};

TEST_F(YarrowRk0, CopiesTheSetRunsTheConverterAndHandsBackTheDrawing) {
    const std::string root = folder_.path();
    fs::create_directories(root + "/src");
    fs::create_directories(root + "/it's \"here\"");
    for (const char* ext : {".Rk0", ".Rk2"}) std::ofstream(root + "/src/MAP" + ext) << ext;
    const std::string targetFolder = root + "/it's \"here\"/";
    char target[260] = {};
    std::snprintf(target, sizeof target, "%sany.name", targetFolder.c_str());
    auto convert = YARROW_FN(module_, GCDLL_ConvertRk0);
    ASSERT_EQ(convert((root + "/src/MAP.Rk0").c_str(), target), 1);
    EXPECT_EQ(std::string(target), targetFolder + "MAP.RKZ");
    EXPECT_EQ(ReadAll(targetFolder + "MAP.Rk2"), ".Rk2");
    EXPECT_FALSE(fs::exists(targetFolder + "MAP.Rk1"));
    // The quotes of the folder reach the program inside its one argument.
    EXPECT_EQ(Arguments(), std::vector<std::string>{targetFolder + "MAP.RK0"});

    // No drawing left by the program: no success, the buffer as it was.
    const platform::files::ScopedEnv noOutput("YARROW_STANDIN_NO_OUTPUT", "1");
    std::snprintf(target, sizeof target, "%s/src/x", root.c_str());
    const std::string before = target;
    fs::remove(root + "/src/MAP.RKZ");
    EXPECT_EQ(convert((root + "/src/MAP.Rk0").c_str(), target), 0);
    EXPECT_EQ(std::string(target), before);
    EXPECT_EQ(convert((root + "/src/NONE.Rk0").c_str(), target), 0);
}

TEST_F(YarrowRk0, AnRkzPathThatDoesNotFitTheBufferIsRefused) {
    // A target folder whose RKZ path needs more than 259 bytes.
    std::string deep = folder_.path();
    // Grown short of the mark so that the last name always has a length of its own,
    // whatever length the temporary folder's name has.
    while (deep.size() < 232) deep += "/abcdefghij";
    deep += "/" + std::string(254 - deep.size() - 1, 'k');  // 254 bytes: the folder fits, "/MAP.RKZ" not
    fs::create_directories(deep);
    std::ofstream(deep + "/MAP.Rk0") << "x";
    ASSERT_TRUE(fs::exists(deep + "/MAP.Rk0"));
    std::vector<char> target(300, '\x7f');
    std::snprintf(target.data(), 260, "%s/", deep.c_str());
    target[259] = '\0';
    EXPECT_EQ(YARROW_FN(module_, GCDLL_ConvertRk0)((deep + "/MAP.Rk0").c_str(), target.data()), 0);
    EXPECT_EQ(target[260], '\x7f');
}

TEST_F(YarrowRk0, SameDataByTheFifthNote) {
    ASSERT_EQ(Load(0, p21_), 1);
    const std::string root = folder_.path();
    auto save = YARROW_FN(module_, GCDLL_Save);
    ASSERT_EQ(save(0, Wide(root + "/a.rkz").c_str()), 1);
    ASSERT_EQ(save(0, Wide(root + "/b.RKZ").c_str()), 1);
    auto same = YARROW_FN(module_, GCDLL_IsSameConvertRk0Data);
    // Empty marks are never the same data.
    EXPECT_EQ(same(Wide(root + "/a.rkz").c_str(), Wide(root + "/b.RKZ").c_str()), 0);
    qoGetFigManager().GetFig(0)->GetFigInt()->SetFigInfoString("Note[5]", "RK0-0001");
    ASSERT_EQ(save(0, Wide(root + "/c.RKZ").c_str()), 1);
    ASSERT_EQ(save(0, Wide(root + "/d.rkz").c_str()), 1);
    EXPECT_EQ(same(Wide(root + "/c.RKZ").c_str(), Wide(root + "/d.rkz").c_str()), 1);
    EXPECT_EQ(same(Wide(root + "/c.RKZ").c_str(), Wide(root + "/a.rkz").c_str()), 0);
    fs::copy_file(root + "/c.RKZ", root + "/c.QVX");
    EXPECT_EQ(same(Wide(root + "/c.RKZ").c_str(), Wide(root + "/c.QVX").c_str()), 0);
    EXPECT_EQ(same(Wide(root + "/c.RKZ").c_str(), Wide(root + "/none.RKZ").c_str()), 0);
}

}  // namespace

namespace {

TEST_F(YarrowRk0, VersionTablesAndTheVersionOfAFile) {
    int32_t mask = 0;
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetACadSupportVersions)(1, &mask), 6);
    EXPECT_EQ(mask, 63);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetACadSupportVersions)(0, &mask), 5);
    EXPECT_EQ(mask, 31);
    char names[64];
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetACadSupportVerNames)(0, nullptr), 37);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetACadSupportVerNames)(0, names), 37);
    EXPECT_STREQ(names, "GX-3\r\nR12J / GX-5\r\nR13J\r\nR14\r\n2000\r\n");
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetSupportACadConverterVerNames)(names), 43);
    // No DXF/DWG converter is installed here.
    GCDLL_ACadProperty property{};
    property.kind = 1;
    EXPECT_EQ(YARROW_FN(module_, GCDLL_GetACadProperty)(&property), 0);
    EXPECT_EQ(YARROW_FN(module_, GCDLL_SetACadProperty)(&property), 0);

    const std::string root = folder_.path();
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import ezdxf\nfor v in ('R12', 'R2000', 'R2004'):\n"
                           "    d = ezdxf.new(v); d.modelspace().add_line((0, 0), (1, 1)); d.saveas('" +
                           root + "/' + v + '.dxf')\"")
                              .c_str()),
              0);
    std::ofstream(root + "/future.dxf") << "  0\r\nSECTION\r\n  9\r\n$ACADVER\r\n  1\r\nAC1099\r\n  0\r\nEOF\r\n";
    std::ofstream(root + "/none.dxf") << "  0\r\nSECTION\r\n  0\r\nEOF\r\n";
    std::ofstream(root + "/a.dwg") << "AC1015" << std::string(20, '\0');
    std::ofstream(root + "/b.dwg") << "AC402x";
    auto check = YARROW_FN(module_, GCDLL_DoACadVerCheck);
    for (const auto& [name, version] : std::vector<std::pair<std::string, int>>{
             {"R12.dxf", 1}, {"R2000.dxf", 4}, {"R2004.dxf", 5}, {"future.dxf", -2}, {"none.dxf", -1},
             {"a.dwg", 4}, {"b.dwg", 5}, {"missing.dxf", -1}})
        EXPECT_EQ(check((root + "/" + name).c_str()), version) << name;
}

TEST_F(YarrowRk0, AcadConversionPassesArgumentsWholeAndNeedsAWrittenDestination) {
    const std::string root = folder_.path();
    const std::string source = root + "/a \"quoted\" name.dxf";
    std::ofstream(source) << "x";
    const std::string destination = root + "/out put.dwg";
    auto convert = YARROW_FN(module_, GCDLL_DoACadConvert);
    ASSERT_EQ(convert(source.c_str(), destination.c_str(), 4, 1), 1);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{source, destination, "ACAD2000", "DWG"}));
    // A destination that was there and that the program did not rewrite is no success.
    {
        const platform::files::ScopedEnv noOutput("YARROW_STANDIN_NO_OUTPUT", "1");
        EXPECT_EQ(convert(source.c_str(), destination.c_str(), 4, 1), 0);
    }
    // Nor is a failing program, even when it wrote.
    {
        const platform::files::ScopedEnv failing("YARROW_STANDIN_EXIT", "3");
        EXPECT_EQ(convert(source.c_str(), (root + "/other.dxf").c_str(), 1, 0), 0);
    }
    // Out-of-range indices start nothing.
    fs::remove(log_);
    EXPECT_EQ(convert(source.c_str(), destination.c_str(), 6, 1), 0);
    EXPECT_EQ(convert(source.c_str(), destination.c_str(), 0, 3), 0);
    EXPECT_FALSE(fs::exists(log_));
}

}  // namespace
