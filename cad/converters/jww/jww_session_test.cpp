// Whole loads and saves: the real drawings, the generated files, the golden bytes of a
// small drawing, figures through JWW and back, and the jww-info program.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/converters/jww/jww_document.h"
#include "cad/converters/jww/jww_session.h"
#include "cad/converters/jww/jww_testing.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace {

using namespace jww::testing;

const std::vector<std::string>& Samples() {
    static const std::vector<std::string> names{"Test1.jww", "Test2.jww", "Test3.jww", "Test4.jww",
                                                "Test5.jww", "Test6.jww", "Test7.jww"};
    return names;
}

std::string SamplePath(const std::string& name) { return std::string(VT_JWW_SAMPLES_DIR) + "/" + name; }

// Joins the two without adding a separator, so the temporary path has to end in one.
std::string TempPath(const char* name) { return qoGetTempPath().str() + name; }

// What a document says of its drawing: the count of each class, each element's layer
// and group names, and the texts, in order.
struct Summary {
    std::map<std::string, int> counts;
    std::vector<std::string> layers;
    std::vector<std::string> texts;
    // Layers and texts compare as sequences, so the same elements in another order make two
    // summaries unequal as soon as their layers or texts differ.
    bool operator==(const Summary&) const = default;
};

// Walks the element list alone. A block insert counts once as CDataBlock, and the members of its
// definition, which live in m_Blocks, are not counted.
Summary Summarise(const CJwwData& doc) {
    Summary s;
    for (POSITION pos = doc.m_Elements.GetHeadPosition(); pos != nullptr;) {
        const auto* e = static_cast<const CData*>(doc.m_Elements.GetNext(pos));
        ++s.counts[e->GetRuntimeClass()->m_lpszClassName];
        // The masks keep both indices within 0..15, and the layer names lie in one array, 16 to a
        // group: group 1, layer 2 is LayerNames[18].
        const int g = e->m_nGLayer & 0xF;
        s.layers.push_back(std::string(doc.m_head.GroupNames[g]) + "/" +
                           std::string(doc.m_head.LayerNames[g * 16 + (e->m_nLayer & 0xF)]));
        if (e->IsKindOf(VT_RUNTIME_CLASS(CDataMoji))) s.texts.push_back(static_cast<const CDataMoji*>(e)->m_strText.str());
    }
    return s;
}

// The same element: the same geometry either way round; texts by base point, sizes and text.
bool Same(const CQoDtbRecord& a, const CQoDtbRecord& b, double tolerance) {
    if (a.GetEtype() != b.GetEtype()) return false;
    // Everything but text is left to ValueCmp, so the tolerance has no effect on lines, arcs,
    // ellipses or points. It bounds the base point of a text, while height and slope must agree
    // within 1e-9.
    if (a.GetEtype() != kEtypeChar) return a.ValueCmp(b, 1, 1) == 1;
    DPoint p{}, q{};
    ChrInfo x{}, y{};
    a.GetDtChar(&p, &x, nullptr);
    b.GetDtChar(&q, &y, nullptr);
    CString s, t;
    a.GetDtCharString(s);
    b.GetDtCharString(t);
    return std::fabs(p.x - q.x) <= tolerance && std::fabs(p.y - q.y) <= tolerance &&
           std::fabs(x.Height - y.Height) <= 1e-9 && std::fabs(x.Slope - y.Slope) <= 1e-9 && s == t;
}

// A figure as a host makes it, with the system line styles.
struct HostFigure : CQoFig {
    HostFigure() : CQoFig(-1, DefaultFigServices()) { GetLineStyleCtrl()->SetDefault(); }
};

TEST(JwwSession, RealDrawingsReadAsTheyAreStored) {
    // Counts per class as an independent reading of the files gives them.
    const std::map<std::string, std::map<std::string, int>> expected{
        {"Test1.jww", {{"CDataEnko", 4}, {"CDataMoji", 36}, {"CDataSen", 1642}, {"CDataTen", 4}}},
        {"Test2.jww", {{"CDataEnko", 4}, {"CDataMoji", 23}, {"CDataSen", 38}, {"CDataTen", 6}}},
        {"Test3.jww", {{"CDataEnko", 6}, {"CDataMoji", 56}, {"CDataSen", 104}, {"CDataTen", 33}}},
        {"Test4.jww", {{"CDataEnko", 1}, {"CDataMoji", 21}, {"CDataSen", 72}, {"CDataTen", 18}}},
        {"Test5.jww", {{"CDataMoji", 43}, {"CDataSen", 46}}},
        {"Test6.jww", {{"CDataEnko", 67}, {"CDataMoji", 235}, {"CDataSen", 1641}, {"CDataTen", 19}}},
        {"Test7.jww", {{"CDataEnko", 5}, {"CDataMoji", 93}, {"CDataSen", 4083}, {"CDataTen", 26}}},
    };
    for (const std::string& name : Samples()) {
        SCOPED_TRACE(name);
        // Never cancels with its default cancelAfter of -1, so it serves here to show that the
        // load logged nothing.
        RecordingSync sync;
        HostFigure fig;
        CJwwData doc;
        JwwLoadOptions options;
        options.Sync = &sync;
        ASSERT_EQ(JwwLoadFile(SamplePath(name).c_str(), doc, &fig, options, nullptr), 0);
        EXPECT_TRUE(sync.lines.empty());
        EXPECT_EQ(doc.m_head.Version, 600u);
        const Summary s = Summarise(doc);
        EXPECT_EQ(s.counts, expected.at(name));
        // Every element became one record of its kind; no text was empty.
        EXPECT_EQ(RecordsOfKind(fig, kEtypeLine).size(), static_cast<std::size_t>(s.counts.at("CDataSen")));
        EXPECT_EQ(RecordsOfKind(fig, kEtypeChar).size(), s.texts.size());
        // A CDataEnko may end up as an arc or as an ellipse record, so the two kinds are added
        // before they are compared with the element count.
        const std::size_t curves = RecordsOfKind(fig, kEtypeArc).size() + RecordsOfKind(fig, kEtypeEllipse).size();
        // Test5.jww has no CDataEnko, and at() would throw for it; the count() test turns the
        // missing class into 0.
        EXPECT_EQ(curves, static_cast<std::size_t>(s.counts.count("CDataEnko") ? s.counts.at("CDataEnko") : 0));
        // The figure's layers carry the names of the head.
        bool named = false;
        for (int i = 0; i < fig.GetLayerCtrl()->GetCount(); ++i)
            named = named || std::string(fig.GetLayerCtrl()->GetAt(i)->GetName()).find(doc.m_head.LayerNames[0].str()) != std::string::npos;
        EXPECT_TRUE(named);
    }
    // Some names and texts as the files hold them.
    CJwwData doc;
    // Without a figure the load stops after reading, which is enough for checks on the head.
    ASSERT_EQ(JwwLoadFile(SamplePath("Test5.jww").c_str(), doc, nullptr, JwwLoadOptions{}, nullptr), 0);
    EXPECT_EQ(doc.m_head.Memo, CString("特殊な日影図\r\n"));
    EXPECT_EQ(doc.m_head.LayerNames[1], CString("2Fﾍﾞﾗﾝﾀﾞ"));
    EXPECT_EQ(doc.m_head.GroupNames[15], CString("Ｆグループ"));
}

TEST(JwwSession, RealDrawingsSurviveWritingAndReadingBack) {
    const std::string copy = TempPath("jww-roundtrip.jww");
    for (const std::string& name : Samples()) {
        SCOPED_TRACE(name);
        HostFigure fig;
        CJwwData doc;
        ASSERT_EQ(JwwLoadFile(SamplePath(name).c_str(), doc, &fig, JwwLoadOptions{}, nullptr), 0);
        RecordingSync sync;
        JwwSaveOptions options;
        options.Sync = &sync;
        // The sample serves as its own template, so the head that is written starts from the same
        // memo and version that are compared below.
        ASSERT_EQ(JwwSaveFile(copy.c_str(), &fig, SamplePath(name).c_str(), options), 1);
        EXPECT_TRUE(sync.lines.empty());
        CJwwData back;
        ASSERT_EQ(JwwLoadFile(copy.c_str(), back, nullptr, JwwLoadOptions{}, nullptr), 0);
        EXPECT_EQ(back.m_head.Version, 600u);
        EXPECT_EQ(back.m_head.Memo, doc.m_head.Memo);
        const Summary before = Summarise(doc);
        const Summary after = Summarise(back);
        EXPECT_EQ(after.counts, before.counts);
        // Layer and group names are compared element by element, so this also proves that saving
        // kept the order of the elements.
        EXPECT_EQ(after.layers, before.layers);
        EXPECT_EQ(after.texts, before.texts);
        // The screen pens the figure took come back.
        for (int i = 0; i <= 8; ++i) EXPECT_EQ(back.m_head.ScreenPens[i].Color, doc.m_head.ScreenPens[i].Color) << i;
    }
    platform::files::DeleteFile(copy);
}

// What a document holds in blocks: the definitions' names and times and the classes of
// their elements, the inserts of the element list and those inside definitions.
struct Blocks {
    std::vector<std::string> names;
    std::vector<std::uint32_t> times;
    std::map<std::string, int> members;
    int inserts = 0;
    int nested = 0;
    bool operator==(const Blocks&) const = default;
};

// Makes two separate walks, one through the definitions and one through the element list. An
// insert inside a definition is counted both in members, as CDataBlock, and in nested; inserts
// counts those of the element list.
Blocks BlocksOf(const CJwwData& doc) {
    Blocks b;
    for (POSITION pos = doc.m_Blocks.GetHeadPosition(); pos != nullptr;) {
        const auto* list = static_cast<const CDataList*>(doc.m_Blocks.GetNext(pos));
        b.names.push_back(list->m_strName.str());
        b.times.push_back(list->m_time);
        for (POSITION m = list->m_elements.GetHeadPosition(); m != nullptr;) {
            const CObject* member = list->m_elements.GetNext(m);
            ++b.members[member->GetRuntimeClass()->m_lpszClassName];
            if (member->IsKindOf(VT_RUNTIME_CLASS(CDataBlock))) ++b.nested;
        }
    }
    for (POSITION pos = doc.m_Elements.GetHeadPosition(); pos != nullptr;)
        if (doc.m_Elements.GetNext(pos)->IsKindOf(VT_RUNTIME_CLASS(CDataBlock))) ++b.inserts;
    return b;
}

TEST(JwwSession, RealBlockDrawingsReadWithTheirBlocksAndComeBackThroughTheWriters) {
    // In the second file the definition holds 2 lines and the flattened drawing 3, so one line
    // stands outside the block. In the first both circles belong to the block, and the flattened
    // count stays 2.
    const struct {
        const char* file;
        Blocks blocks;
        std::map<std::string, int> flattened;  // the element classes once the blocks are placed
    } cases[] = {
        {"block-2-circles-blocks.jww",
         {{"2-circles-blocks@@SfigorgFlag@@4"}, {0x6A850751u}, {{"CDataEnko", 2}}, 1, 0},
         {{"CDataEnko", 2}, {"CDataMoji", 6}, {"CDataSen", 4}}},
        {"block-out1_in2.jww",
         {{"2lines@@SfigorgFlag@@4"}, {0x6A850EDBu}, {{"CDataSen", 2}}, 1, 0},
         {{"CDataMoji", 6}, {"CDataSen", 3}}},
    };
    const std::string out = TempPath("jww-blocks-back.jww");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        HostFigure fig;
        CJwwData doc;
        ASSERT_EQ(JwwLoadFile(SamplePath(c.file).c_str(), doc, &fig, JwwLoadOptions{}, nullptr), 0);
        EXPECT_EQ(doc.m_head.Version, 700u);
        EXPECT_EQ(BlocksOf(doc), c.blocks);
        // The insert is a node holding the definition's elements.
        EXPECT_EQ(RecordsOfKind(fig, kEtypeNode).size(), 1u);
        // The record loop also reaches the lines inside the node, so the second file gives 3 here
        // and not 1.
        EXPECT_EQ(RecordsOfKind(fig, kEtypeLine).size(),
                  static_cast<std::size_t>(c.flattened.at("CDataSen")));
        EXPECT_EQ(RecordsOfKind(fig, kEtypeArc).size(), c.flattened.count("CDataEnko") ? 2u : 0u);

        // The document's writer gives the definitions back as they were.
        CJwwArchiveLock lock;
        JwwSetArchiveVersion(700);
        const Bytes written = Storing([&](CArchive& ar) {
            doc.SetArchive(&ar);
            doc.WriteHeader();
            doc.WriteLists();
            // Follows the lists as in JwwSaveFile for version 700; ReadDocument is asked for the
            // images below and goes on to read past the lists.
            doc.WriteImageCount();
            // The archive is gone once Storing returns, so the document must not keep the pointer.
            doc.SetArchive(nullptr);
        });
        CJwwData copy;
        ASSERT_EQ(ReadDocument(written, copy, true), 0);
        EXPECT_EQ(BlocksOf(copy), c.blocks);
        EXPECT_EQ(Summarise(copy), Summarise(doc));

        // The figure's writer gives the placed blocks as their elements.
        ASSERT_EQ(JwwSaveFile(out.c_str(), &fig, SamplePath(c.file).c_str(), JwwSaveOptions{}), 1);
        CJwwData back;
        ASSERT_EQ(JwwLoadFile(out.c_str(), back, nullptr, JwwLoadOptions{}, nullptr), 0);
        // Placing the blocks in the figure dissolved them: the save writes their elements
        // directly, and no definition is left to write.
        EXPECT_EQ(back.m_Blocks.GetCount(), 0);
        EXPECT_EQ(Summarise(back).counts, c.flattened);
    }
    platform::files::DeleteFile(out);
}

TEST(JwwSession, GeneratedFilesReadBackWithTheirElementsFlattened) {
    const std::string copy = TempPath("jww-fixture.jww");
    // Takes both ends of the accepted range, and 420, from which the dimension brings more lines.
    for (int v : {220, 300, 420, 700}) {
        SCOPED_TRACE(v);
        const std::string path = Fixture("v" + std::to_string(v) + ".jww");
        HostFigure fig;
        CJwwData doc;
        ASSERT_EQ(JwwLoadFile(path.c_str(), doc, &fig, JwwLoadOptions{}, nullptr), 0);
        // The fixture is its own template, which is why the copy is expected to come back with
        // version v.
        ASSERT_EQ(JwwSaveFile(copy.c_str(), &fig, path.c_str(), JwwSaveOptions{}), 1);
        CJwwData back;
        ASSERT_EQ(JwwLoadFile(copy.c_str(), back, nullptr, JwwLoadOptions{}, nullptr), 0);
        const Summary s = Summarise(back);
        // Blocks, dimensions and pictures are written as their parts; nothing else is lost.
        EXPECT_EQ(s.counts.count("CDataBlock"), 0u);
        EXPECT_EQ(s.counts.count("CDataSunpou"), 0u);
        EXPECT_EQ(back.m_Blocks.GetCount(), 0);
        // The line, the dimension line (and its auxiliary line), the block's line; from 420
        // on the dimension line's arrowheads as well, two lines each.
        EXPECT_EQ(s.counts.at("CDataSen"), v >= 420 ? 8 : 3);
        // The arc and the block's circle; the rgb solid and the circular solid.
        EXPECT_EQ(s.counts.at("CDataEnko"), 2);
        EXPECT_EQ(s.counts.at("CDataSolid"), 2);
        EXPECT_EQ(s.counts.at("CDataTen"), 2);
        EXPECT_EQ(s.texts.size(), 2u);
        EXPECT_EQ(back.m_head.Version, static_cast<std::uint32_t>(v));
    }
    platform::files::DeleteFile(copy);
}

// The small drawing whose bytes the fixture generator writes independently.
TEST(JwwSession, SmallDrawingEqualsTheGoldenFile) {
    // A plain CQoFig, not a HostFigure: the default line styles are not set for this drawing.
    CQoFig fig{-1, DefaultFigServices()};
    SetLayers(fig, {{0, "1-1 : [基本] 外形"}});
    fig.GetLayerCtrl()->SetActive(0);
    CQoFontStyleCtrl* fonts = fig.GetFontStyleCtrl();
    CQoFontStyle style;
    style.SetTwice(1);
    fonts->Add(style, 0);
    // The same style object is added twice, so font 1 keeps the setting made by SetTwice and gains
    // the face name. The text below uses font 1.
    style.SetFaceName("ＭＳ ゴシック");
    fonts->Add(style, 1);
    // A sheet of 400 by 280 centred on the origin.
    ASSERT_TRUE(SetSheet(fig, {{-200, -140}, {200, 140}}));
    fig.GetFigInt()->SetFigInfoString("Name", "小さな図面");
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = StandardDtb(fig);
    ctrl->Write(no, 0, DtLine{{0, 0}, {100, 50}}, LinAttr{2, 0, 0, 0, 0, 0});
    ctrl->Write(no, 0, DtArc{{10, 20}, 5, 0, 360, kDtFull}, LinAttr{0, 0, 0, 0, 0, 0});
    // Running clockwise from 90 to 0 degrees covers the same quarter as 0 to 90 counter-clockwise,
    // so the bytes depend on the direction flag being honoured.
    ctrl->Write(no, 0, DtArc{{0, 0}, 10, 90, 0, kDtClockwise}, LinAttr{1, 0, 0, 0, 0, 0});
    ctrl->Write(no, 0, DPoint{5, 5}, PntAttr{0, 0, 0});
    ChrInfo text{};
    text.Height = 4;
    text.Width = 2;
    text.Space = 0.5;
    text.Attr.Pen = 3;
    text.Attr.FontNo = 1;
    text.Attr.Option = 1;
    ctrl->Write(no, 0, DPoint{30, 40}, text, "縦");
    const std::string out = TempPath("jww-golden.jww");
    JwwSaveOptions options;
    options.WritePenColor = 0;
    ASSERT_EQ(JwwSaveFile(out.c_str(), &fig, (std::string(VT_JWW_DATA_DIR) + "/Jww30Write.jww").c_str(), options), 1);
    // Compares whole files, so a change in the template's head, the order of the elements or the
    // width of one field fails here. The template and the golden file have to change together.
    EXPECT_EQ(ReadFile(out), ReadFile(Fixture("golden_small.jww")));
    platform::files::DeleteFile(out);
}

// Geometry of every kind through JWW and back, on a layer of 1 : 100.
TEST(JwwSession, FiguresKeepTheirGeometryAndTheCallersFigureStaysAsItWas) {
    HostFigure fig;
    // Layer numbers run 16 to a group, so 16 is the first layer of the second group, here at 1 :
    // 100, while layer 0 keeps 1 : 1.
    SetLayers(fig, {{0, "1-1 : 平面"}, {16, "2-1 : [配置] 敷地", 100}});
    CQoLayerCtrl* layers = fig.GetLayerCtrl();
    CQoFigInt* fi = fig.GetFigInt();
    ASSERT_TRUE(SetSheet(fig, {{-150, -100}, {150, 100}}));
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = StandardDtb(fig);
    ctrl->Write(no, 0, DtLine{{-10, 5}, {40, 25}}, LinAttr{1, 0, 2, 0, 0, 0});
    // Coordinates on this layer are real sizes: at 1 : 100, x from -5000 to 3000 is -50 to 30 on
    // paper, inside the sheet of -150 to 150.
    ctrl->Write(no, 16, DtLine{{-5000, 1000}, {3000, 2000}}, LinAttr{});
    ctrl->Write(no, 0, DtArc{{10, 10}, 8, 30, 120, 0}, LinAttr{});
    ctrl->Write(no, 0, DtArc{{10, 10}, 6, 200, 100, kDtClockwise}, LinAttr{});
    ctrl->Write(no, 16, DtEllipse{{2000, -3000}, 900, 300, 25, 10, 300, 0}, LinAttr{});
    ctrl->Write(no, 0, DPoint{7, -8}, PntAttr{});
    ChrInfo text{};
    text.Height = 3;
    text.Width = 1.5;
    text.Slope = 15;
    text.Attr.FontNo = 1;
    ctrl->Write(no, 0, DPoint{-20, -30}, text, "文字");
    // Holds copies of the records, taken before the save, so later changes to the figure cannot
    // alter what is compared.
    const std::vector<CQoDtbRecord> before = Records(fig);
    const std::string out = TempPath("jww-geometry.jww");
    ASSERT_EQ(JwwSaveFile(out.c_str(), &fig, (std::string(VT_JWW_DATA_DIR) + "/JwwWrite.tpl").c_str(), JwwSaveOptions{}), 1);

    // The caller's figure: its records, area, scale and layers as they were.
    const std::vector<CQoDtbRecord> after = Records(fig);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(Same(after[i], before[i], 0.0)) << i;
    FigInfo now{};
    fi->GetFigInfo(&now);
    // The save chooses scale and paper on its working copy; a change showing here would mean that
    // it had reached the caller's figure.
    EXPECT_EQ(now.Area.Max.x, 150.0);
    int a = 0, b = 0;
    layers->GetLayer(16)->GetScale(&a, &b);
    EXPECT_EQ(b, 100);

    HostFigure read;
    CJwwData doc;
    ASSERT_EQ(JwwLoadFile(out.c_str(), doc, &read, JwwLoadOptions{}, nullptr), 0);
    platform::files::DeleteFile(out);
    const std::vector<CQoDtbRecord> back = Records(read);
    // Must be an ASSERT: the loop below indexes back by the positions of before.
    ASSERT_EQ(back.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // Records are paired by position, so the round trip also has to keep their order. The 1e-6
        // leaves room for rounding in the base points of texts.
        EXPECT_TRUE(Same(back[i], before[i], 1e-6));
        // Points and texts have no line attributes to compare.
        if (before[i].GetEtype() != kEtypePoint && before[i].GetEtype() != kEtypeChar) {
            LinAttr x{}, y{};
            before[i].GetLineAttr(&x);
            back[i].GetLineAttr(&y);
            EXPECT_EQ(y.Pen, x.Pen);
            EXPECT_EQ(y.Style, x.Style);
        }
        // Dividing by 16 leaves the group: layer 16 gives 1 and layer 0 gives 0. The layer inside
        // the group is not checked.
        EXPECT_EQ(back[i].GetLayNo() / 16, before[i].GetLayNo() / 16);
    }
}

TEST(JwwSession, SavesFailOnTemplatesThatAreNoDrawings) {
    CQoFig fig{-1, DefaultFigServices()};
    fig.GetDtbCtrl()->Write(StandardDtb(fig), 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});
    const std::string out = TempPath("jww-no-template.jww");
    // Gives the target known contents, so the check after the loop can tell an untouched file from
    // a rewritten or emptied one.
    platform::files::WriteFileAtomic(out, "old");
    // The first template opens but has no readable head, the second does not open at all. Both
    // returns come before any byte is written to the target.
    for (const std::string& t : {Fixture("make_fixtures.py"), Fixture("missing.jww")})
        EXPECT_EQ(JwwSaveFile(out.c_str(), &fig, t.c_str(), JwwSaveOptions{}), 0) << t;
    EXPECT_EQ(ReadFile(out), (Bytes{'o', 'l', 'd'}));
    platform::files::DeleteFile(out);
}

TEST(JwwSession, LoadResults) {
    CQoFig fig{-1, DefaultFigServices()};
    CJwwData a, b, c;
    CString message;
    // This result leaves message alone; a load fills it for kJwwBadVersion and kJwwReadFailed.
    EXPECT_EQ(JwwLoadFile(Fixture("missing.jww").c_str(), a, &fig, JwwLoadOptions{}, &message), -1);
    EXPECT_EQ(JwwLoadFile(Fixture("v701.jww").c_str(), b, &fig, JwwLoadOptions{}, &message), kJwwBadVersion);
    // 701 splits into 701 / 100 = 7 and 701 % 100 = 1, and the second part is padded to two
    // digits.
    EXPECT_EQ(message, CString("バージョン 7.01 の図面です\n読み込めません"));
    EXPECT_EQ(JwwLoadFile(Fixture("symbol_empty.jws").c_str(), c, &fig, JwwLoadOptions{}, &message), kJwwNoElements);
    // The temporary images of a load are gone when it ends.
    CJwwData d;
    HostFigure images;
    ASSERT_EQ(JwwLoadFile(Fixture("v700.jww").c_str(), d, &images, JwwLoadOptions{}, nullptr), 0);
    // The document still gives the name after the load, but the file behind it has been deleted.
    EXPECT_FALSE(platform::files::FileExists(d.ImageFileName(2, "b.png").str()));
    EXPECT_EQ(RecordsOfKind(images, kEtypeNode).size(), 2u + 3u);  // two blocks, three pictures
}

// Throws at the first question asked once the load has put its images into files.
struct ThrowingAfterImages : CQoSyncUI {
    // Borrowed, and dereferenced at the first question, so it has to be set before the load
    // starts.
    const CJwwData* doc = nullptr;
    bool seen = false;
    int IsCancel() override {
        // Stays true once the file has been found. Until then the answer is 0, which lets the
        // reading of the lists finish undisturbed.
        seen = seen || platform::files::FileExists(doc->ImageFileName(2, "b.png").str());
        // Not a CException, and thrown after the load's try block has ended, so no handler there
        // turns it into a result code.
        if (seen) throw std::runtime_error("stopped");
        return 0;
    }
};

TEST(JwwSession, AnExceptionAfterTheListsStillDeletesTheImages) {
    CJwwData doc;
    HostFigure fig;
    ThrowingAfterImages sync;
    sync.doc = &doc;
    JwwLoadOptions options;
    options.Sync = &sync;
    EXPECT_THROW(JwwLoadFile(Fixture("v700.jww").c_str(), doc, &fig, options, nullptr), std::runtime_error);
    // Without this the check below would prove nothing: a load that never wrote the image would
    // also leave no file behind.
    EXPECT_TRUE(sync.seen);
    EXPECT_FALSE(platform::files::FileExists(doc.ImageFileName(2, "b.png").str()));
}

// Runs the program; its output and exit status.
std::pair<std::string, int> RunInfo(const std::string& arguments) {
    // Error output joins the same pipe, so messages and counts arrive in one string. The shell
    // splits the arguments, which lets an option and a path share one parameter.
    const std::string command = std::string(VT_JWW_INFO) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    const int status = pipe != nullptr ? ::pclose(pipe) : -1;
    // A pipe that did not open and a program ended by a signal both give -1, which no normal exit
    // status can equal.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(JwwSession, JwwInfoPrintsVersionCountsAndTotal) {
    const auto [out, status] = RunInfo(Fixture("v420.jww"));
    EXPECT_EQ(status, 0);
    // The total adds up all the lines above it, 2 + 2 + 2 + 1 + 2 + 2 + 1 + 2 = 14, so block
    // definitions (CDataList) and their members count as well as the element list.
    EXPECT_EQ(out,
              "version 420\nCDataBlock 2\nCDataEnko 2\nCDataList 2\nCDataMoji 1\nCDataSen 2\nCDataSolid 2\n"
              "CDataSunpou 1\nCDataTen 2\ntotal 14\n");
    const auto [bad, badStatus] = RunInfo(Fixture("v701.jww"));
    EXPECT_EQ(badStatus, 1);
    // The program prints the message on one line, with a full stop where JwwVersionMessage has a
    // line break, and in UTF-8.
    EXPECT_EQ(bad, "jww-info: " + Fixture("v701.jww") + platform::text::ToUtf8(": バージョン 7.01 の図面です。読み込めません\n"));
    const auto [first, firstStatus] = RunInfo(SamplePath("Test2.jww"));
    const auto [second, secondStatus] = RunInfo("--roundtrip " + SamplePath("Test2.jww"));
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(secondStatus, 0);
    EXPECT_EQ(first, "version 600\nCDataEnko 4\nCDataMoji 23\nCDataSen 38\nCDataTen 6\ntotal 71\n");
    // Writing and reading back must leave the printed summary the same down to the last character,
    // total included.
    EXPECT_EQ(second, first);
}

TEST(JwwSession, AReadThatBreaksOffSaysWhereNotTheVersion) {
    const Bytes lines = ReadFile(SamplePath("block-out1_in2.jww"));
    const Bytes circles = ReadFile(SamplePath("block-2-circles-blocks.jww"));
    // The class name is 8 characters long, so this is the offset just behind it. Cutting 20 bytes
    // further on ends the file inside the data of the first line.
    const std::size_t firstLine = Find(lines, "CDataSen") + 8;
    const struct {
        const char* what;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {"inside the first element", Prefix(lines, firstLine + 20),
         "要素 1 の読み込みに失敗しました（ファイルが途中で終わっています）"},
        // The last 4 bytes are the image count; the 16 before them end the second circle.
        {"inside a definition's second element", Prefix(circles, circles.size() - 20),
         "ブロック定義 1 の要素 2 の読み込みに失敗しました（ファイルが途中で終わっています）"},
    };
    const std::string path = TempPath("jww-broken-off.jww");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary and closes at the end of the statement, so all bytes are in
        // the file before the load opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        HostFigure fig;
        CJwwData doc;
        CString message;
        // The files are version 700, which is accepted, so the failure has to come out as a read
        // error and not as kJwwBadVersion.
        EXPECT_EQ(JwwLoadFile(path.c_str(), doc, &fig, JwwLoadOptions{}, &message), kJwwReadFailed);
        EXPECT_EQ(message, CString(c.text));
        const auto [out, status] = RunInfo(path);
        EXPECT_EQ(status, 1);
        // What was read before the break is printed, then the place on the error output.
        EXPECT_EQ(out.rfind("version 700\n", 0), 0u) << out;
        const std::string fault = "jww-info: " + path + ": " + platform::text::ToUtf8(c.text) + "\n";
        // Guards the subtraction below: with a shorter output the unsigned difference would wrap
        // round and substr would throw.
        ASSERT_GE(out.size(), fault.size());
        EXPECT_EQ(out.substr(out.size() - fault.size()), fault);
        // The total is expected even though the read broke off, since the counts up to the break
        // are still printed.
        EXPECT_NE(out.find("\ntotal "), std::string::npos) << out;
    }
    platform::files::DeleteFile(path);
}

}  // namespace
