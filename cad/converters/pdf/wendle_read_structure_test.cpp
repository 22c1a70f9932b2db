// The document structure the reader takes before the pages: optional-content layers, the
// information object, and the writer's own output read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "platform/files/test_folder.h"
#include "platform/mfc/wnd.h"
#include "platform/ui/message_sink.h"

namespace {

using namespace wendle::testing;

struct Reading {
    platform::files::TestFolder folder{"wendle-structure"};
    platform::files::ScopedEnv config{"XDG_CONFIG_HOME", (folder.path() + "/config").c_str()};
    CQoFig fig{-1, DefaultFigServices()};
    RecordingSync sync;
    std::string Path(const char* name) const { return folder.path() + "/" + name; }
    int Load(const std::string& pdf) {
        const std::string path = Path("in.pdf");
        std::ofstream(path, std::ios::binary) << pdf;
        CQoWendle w;
        return w.DoLoad(path.c_str(), &fig, &sync, CQoConverter::LoadPreview);
    }
    // Layer name -> condition.
    std::map<std::string, int> Layers() {
        std::map<std::string, int> out;
        CQoLayerCtrl* layers = fig.GetLayerCtrl();
        for (int i = 0; i < layers->GetCount(); ++i) out[layers->GetAt(i)->GetName()] = layers->GetAt(i)->GetCondition();
        return out;
    }
    // The name of each line's layer, in record order.
    std::vector<std::string> LineLayers() {
        std::vector<std::string> out;
        CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
        const int dtb = ctrl->FindName(kStandardDtbName);
        for (long no = 1; no <= ctrl->GetRecordCount(dtb); ++no) {
            CQoDtbRecord rec;
            if (ctrl->Read(dtb, static_cast<std::uint32_t>(no), &rec) < 0) continue;
            if (rec.GetEtype() != kEtypeLine && rec.GetEtype() != kEtypePolyLine) continue;
            CQoLayer* layer = fig.GetLayerCtrl()->GetLayer(static_cast<int>(rec.GetLayNo()));
            out.push_back(layer != nullptr ? layer->GetName() : "?");
        }
        return out;
    }
};

// A page drawing one line in each of two groups, with the catalog's properties as given.
std::string LayeredPdf(const std::string& catalogExtra, const std::string& extraObjects = "") {
    PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R " + catalogExtra + ">>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 100 50]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Resources <</Properties <</oc1 5 0 R /oc2 6 0 R>> >> /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "/OC /oc1 BDC\n0 0 m 10 0 l S\nEMC\n/OC /oc2 BDC\n0 0 m 20 0 l S\nEMC\n0 0 m 30 0 l S\n"));
    b.Add("5 0 obj\n<</Type /OCG /Name (Walls)>>\nendobj\n");
    b.Add("6 0 obj\n<</Type /OCG /Name <FEFF004E006F007400650073>>>\nendobj\n");
    if (!extraObjects.empty()) b.Add(extraObjects);
    return b.Finish(1);
}

TEST(WendleReadStructure, OptionalContentGroupsBecomeLayers) {
    struct Case {
        const char* name;
        std::string pdf;
        std::map<std::string, int> layers;
        std::vector<std::string> lines;
    } cases[] = {
        // The groups come behind the new figure's standard layer, which no template removed.
        {"inline, one group off", LayeredPdf("/OCProperties <</OCGs [5 0 R 6 0 R] /D <</Order [5 0 R 6 0 R] /OFF [6 0 R]>> >>"),
         // A marker holds until the next one: "EMC" does not end it.
         {{"標準", 2}, {"Walls", 2}, {"Notes", 0}}, {"Walls", "Notes", "Notes"}},
        // The properties in an object of their own.
        {"indirect properties", LayeredPdf("/OCProperties 7 0 R", "7 0 obj\n<</OCGs [6 0 R 5 0 R] /D <</BaseState /ON>> >>\nendobj\n"),
         {{"標準", 2}, {"Notes", 2}, {"Walls", 2}}, {"Walls", "Notes", "Notes"}},
        // Without optional content the elements go to the figure's first layer, its standard
        // one, and the markers lead nowhere.
        {"no optional content", LayeredPdf(""), {{"標準", 2}}, {"標準", "標準", "標準"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r;
        ASSERT_EQ(r.Load(c.pdf), 1);
        EXPECT_EQ(r.Layers(), c.layers);
        EXPECT_EQ(r.LineLayers(), c.lines);
    }
}

TEST(WendleReadStructure, InformationGoesToTheLogAndTheFigure) {
    Reading r;
    const std::string pdf = LayeredPdf("", "7 0 obj\n<</Title (Plan A) /Author (Ito) /Creator (Draw) /Producer (Haru) /ModDate (D:20240102)>>\nendobj\n");
    std::string withInfo = pdf;
    withInfo.replace(withInfo.find("/Root"), 0, "/Info 7 0 R ");
    ASSERT_EQ(r.Load(withInfo), 1);
    EXPECT_NE(std::find(r.sync.lines.begin(), r.sync.lines.end(),
                        "1:Header: [PDF-1.5]   Creator: [Draw]  Producer: [Haru]  Author: [Ito]  ModDate: [D:20240102]"),
              r.sync.lines.end());
    EXPECT_NE(std::find(r.sync.lines.begin(), r.sync.lines.end(), "1:Title: [Plan A]"), r.sync.lines.end());
    CQoFigInt* info = r.fig.GetFigInt();
    EXPECT_STREQ(info->GetFigInfoString("Name"), "Plan A");
    EXPECT_STREQ(info->GetFigInfoString("Designer"), "Ito");
    EXPECT_STREQ(info->GetFigInfoString("Note[1]"), "Draw");
    EXPECT_STREQ(info->GetFigInfoString("Note[2]"), "Haru");
}

TEST(WendleReadStructure, TheWritersOwnOutputReadsBackWithItsLayers) {
    Reading r;
    Figure f;
    f.Line({10, 10}, {190, 10}, 1, Figure::Attr(1));
    f.Line({10, 20}, {190, 20}, 2, Figure::Attr(2));
    f.Line({10, 30}, {190, 30}, 1, Figure::Attr(3));
    CQoWendle writer;
    const std::string out = r.Path("written.pdf");
    ASSERT_EQ(writer.DoSave(out.c_str(), &f.fig, nullptr, nullptr), 1);
    CQoWendle reader;
    ASSERT_EQ(reader.DoLoad(out.c_str(), &r.fig, &r.sync, CQoConverter::LoadPreview), 1);
    EXPECT_EQ(r.Layers(), (std::map<std::string, int>{{"標準", 2}, {"Plan", 2}, {"Hidden", 0}}));
    EXPECT_EQ(r.LineLayers(), (std::vector<std::string>{"Plan", "Hidden", "Plan"}));
    // 200 x 100 mm at 1 : 1 comes back as the figure's area.
    DRect area{};
    r.fig.GetFigInt()->GetArea(&area);
    EXPECT_NEAR(area.Max.x - area.Min.x, 200, 0.01);
    EXPECT_NEAR(area.Max.y - area.Min.y, 100, 0.01);
}

TEST(WendleReadStructure, TheTemplateFigureComesFirst) {
    struct Case {
        const char* name;
        const char* setting;  // the Template option, in the test's folder
        bool applied;
    } cases[] = {
        {"full path", "Read_Test.ght", true},
        {"missing file", "none.ght", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r;
        // A template figure: the read takes its settings and names it.
        CQoFig t{-1, DefaultFigServices()};
        ASSERT_EQ(t.Save(r.Path("Read_Test.ght").c_str(), 0, nullptr), 1);
        const std::string path = r.Path("in.pdf");
        std::ofstream(path, std::ios::binary) << LayeredPdf("");
        CQoWendle w;
        w.Initialized = 1;
        w.Template = r.Path(c.setting).c_str();
        ASSERT_EQ(w.DoLoad(path.c_str(), &r.fig, &r.sync, CQoConverter::LoadPreview), 1);
        const char* name = r.fig.GetFigInt()->GetTemplateName();
        EXPECT_EQ(name != nullptr && std::string(name) == "Read_Test.ght", c.applied);
        // The page's three lines are read either way: on a layer "0" where the template took
        // the figure's layers away, else on the new figure's standard layer.
        const std::string layer = c.applied ? "0" : "標準";
        EXPECT_EQ(r.Layers(), (std::map<std::string, int>{{layer, 2}}));
        EXPECT_EQ(r.LineLayers(), std::vector<std::string>(3, layer));
    }
}

// A turned page: the area is the elements' extent with 5 % on each side.
TEST(WendleReadStructure, ATurnedPagesAreaIsTheElementsExtent) {
    Reading r;
    PdfBuilder b;
    b.text += "%" + std::string(600, 'x') + "\n";
    b.Add("1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\n");
    b.Add("2 0 obj\n<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 300]>>\nendobj\n");
    b.Add("3 0 obj\n<</Type /Page /Parent 2 0 R /Rotate 90 /Contents 4 0 R>>\nendobj\n");
    b.Add(b.Stream(4, "", "0 0 m 72 0 l 72 36 l S"));
    ASSERT_EQ(r.Load(b.Finish(1)), 1);
    // Turned clockwise: x 0 to 12.7 mm, y -25.4 to 0 mm.
    DRect area{};
    r.fig.GetFigInt()->GetArea(&area);
    EXPECT_NEAR(area.Min.x, -0.635, 1e-3);
    EXPECT_NEAR(area.Max.x, 12.7 + 0.635, 1e-3);
    EXPECT_NEAR(area.Min.y, -25.4 - 1.27, 1e-3);
    EXPECT_NEAR(area.Max.y, 1.27, 1e-3);
}

// Message boxes only for an ordinary load with a window: the format notice of a
// PostScript file, the warning of a file that is not one.
TEST(WendleReadStructure, BoxesForAnOrdinaryLoadWithAWindow) {
    struct WindowSync : RecordingSync {
        CWnd* GetParentWindow() override { return window; }
        CWnd* window = nullptr;
    };
    struct Case {
        const char* name;
        std::string bytes;
        CQoConverter::LoadMode mode;
        bool window;
        const char* box;  // a part of the box's text, null for none
    } cases[] = {
        {"PostScript", "%!PS-Adobe-3.0\n%" + std::string(600, 'x') + "\n%%EndSetup\n0 0 mo\n100 0 li\nS\n",
         CQoConverter::LoadNormal, true, "読み込みに制限事項があります"},
        {"PostScript, preview", "%!PS-Adobe-3.0\n%" + std::string(600, 'x') + "\n%%EndSetup\n0 0 mo\n100 0 li\nS\n",
         CQoConverter::LoadPreview, true, nullptr},
        {"not a drawing", std::string(600, 'x'), CQoConverter::LoadNormal, true, "扱えない図面ファイルです"},
        {"not a drawing, no window", std::string(600, 'x'), CQoConverter::LoadNormal, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r;
        std::vector<std::string> shown;
        const auto old = platform::ui::SetMessageHandler([&](const platform::ui::Message& m) {
            shown.push_back(m.text);
            return platform::ui::DefaultAnswer(m.buttons);
        });
        CWnd window;
        WindowSync sync;
        sync.window = c.window ? &window : nullptr;
        const std::string path = r.Path("in.ps");
        std::ofstream(path, std::ios::binary) << c.bytes;
        CQoWendle w;
        w.Initialized = 1;
        w.DoLoad(path.c_str(), &r.fig, &sync, c.mode);
        platform::ui::SetMessageHandler(old);
        if (c.box == nullptr) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(Contains(shown[0], c.box)) << shown[0];
        }
    }
}

}  // namespace
