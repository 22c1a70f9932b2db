/*
 * Tests the layer check at two levels. The LayerCheckerTest cases feed single names to a checker
 * and compare the layer state, with hand-built standard entries in place of a real drawing
 * standard. The LayerCheckManagerTest cases build drawings with saved layer files on disk, run the
 * manager over them and compare the flattened sequence of reports, so both the states and their
 * order are checked.
 */
#include "desktop/inspector/checks/layer_check.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/deliverable_fixture.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/masters/cds_data.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/masters/master_fields.h"

namespace {

// The case tables fill this by position, so the order of the fields must stay: {"STRn", 1, 2, 0}
// is a numbered entry whose values start at 2, with no attribute bits.
struct Entry {
    const char* Pattern;
    int UserCount;
    int StartIndex;
    int Attr;
};

// The caller owns the list and must keep it alive while a checker reads it through a pointer.
std::unique_ptr<TCDSLayerEntities> Standard(std::initializer_list<Entry> Entries) {
    auto layers = std::make_unique<TCDSLayerEntities>();
    for (const Entry& e : Entries) {
        TCDSLayerEntity* layer = layers->AddLayer();
        layer->LayerName = e.Pattern;
        layer->UserCount = e.UserCount;
        layer->StartIndex = e.StartIndex;
        layer->Attr = e.Attr;
    }
    return layers;
}

// The state of the layer in the results; -1 when it is accepted.
int StateOf(TLayerChecker& Checker, const std::string& Layer, const TCDSLayerEntities& Layers,
            bool Partial, bool Order, const std::vector<std::string>* NewLayers = nullptr) {
    Checker.CheckLayers({Layer}, &Layers, Partial, Order, NewLayers);
    // This has to be a copy: Results returns a reference to the checker's own list, which the next
    // call clears. The clearing lets one checker serve several expectations, since CheckLayers
    // appends.
    const TLayerResults results = Checker.Results();
    Checker.CheckFile("", nullptr, false, false, nullptr);  // empties the results
    return results.empty() ? -1 : results[0].second;
}

TEST(LayerCheckerTest, LayersAgainstStandardEntries) {
    struct Case {
        const char* Layer;
        Entry Standard;
        bool Partial;
        int Expected;
    };
    // The rows come in groups. The first four cover partial matching, where the pattern needs a
    // hyphen of its own and the name a character after the added one. The STRn rows cover both
    // ends of the sequence, the missing 0, a start index of 2 and attribute bit 2. The rows with
    // Attr 1 and 3 show that bit 2 outranks bit 1, and the last two cover the prefix letters.
    const Case cases[] = {
        {"C-BGD-TXT-A", {"BGD-TXT", 0, 0, 0}, true, -1},
        {"C-BGD-TXT-A", {"BGD-TXT", 0, 0, 0}, false, 0},
        {"C-STR-A", {"STR", 0, 0, 0}, true, 0},
        {"C-BGD-TXT-", {"BGD-TXT", 0, 0, 0}, true, 0},
        {"C-STR1", {"STRn", 1, 1, 0}, false, 2},
        {"C-STRZ", {"STRn", 1, 1, 0}, false, 2},
        {"C-STR0", {"STRn", 1, 1, 0}, false, 0},
        {"C-STR1", {"STRn", 1, 2, 0}, false, 0},
        {"C-STR2", {"STRn", 1, 1, 2}, false, 3},
        {"C-STR", {"STR", 0, 0, 1}, false, 1},
        {"C-STR", {"STR", 0, 0, 3}, false, 3},
        {"X-ABC", {"ABC", 0, 0, 0}, false, 0},
        {"D-ABC", {"ABC", 0, 0, 0}, false, -1},
    };
    for (const Case& c : cases) {
        TTextLayerChecker checker;
        // The temporary list lives until the end of the full expression, which is long enough for
        // the call to StateOf.
        EXPECT_EQ(StateOf(checker, c.Layer, *Standard({c.Standard}), c.Partial, false), c.Expected)
            << c.Layer << " " << c.Standard.Pattern;
    }
    TTextLayerChecker_TokyoSuido tokyo;
    // The numbered state 4 counts as accepted, but attribute bit 2 is evaluated first and still
    // yields 3.
    EXPECT_EQ(StateOf(tokyo, "C-STR5", *Standard({{"STRn", 1, 1, 0}}), false, false), -1);
    EXPECT_EQ(StateOf(tokyo, "C-STR5", *Standard({{"STRn", 1, 1, 2}}), false, false), 3);
}

TEST(LayerCheckerTest, OrderLayersAndNewLayers) {
    // The owner needs a name here because the reference below is used throughout the test; a
    // temporary would be destroyed at the end of its statement.
    const auto noneList = Standard({});
    const TCDSLayerEntities& none = *noneList;
    TTextLayerChecker_AcceptOrderLayer order;
    EXPECT_EQ(StateOf(order, "C-ORD--A", none, false, true), -1);
    EXPECT_EQ(StateOf(order, "C-ORD", none, false, true), -1);
    // After the prefix is cut, "ORD--" has exactly five characters and fails the test for more
    // than five.
    EXPECT_EQ(StateOf(order, "C-ORD--", none, false, true), 0);
    EXPECT_EQ(StateOf(order, "C-ORD--A", none, false, false), 0);
    TTextLayerChecker plain;
    // The same name and flag as in the first expectation, but the plain checker has no order rule,
    // so with an empty standard the result is 0.
    EXPECT_EQ(StateOf(plain, "C-ORD--A", none, false, true), 0);
    const std::vector<std::string> newLayers = {"MYLAYER"};
    EXPECT_EQ(StateOf(plain, "MYLAYER", none, false, false, &newLayers), -1)
        << "even without a prefix";
}

// Drawings of one edition with a work-type master: 001 with the kind PL, in the standard
// range 1-99.
class LayerCheckManagerTest : public DeliverableTest {
protected:
    // The base must be set up first, as the book and the folder tree are used right after it. The
    // deliverable receives bare pointers to the master and the number ranges, which are members of
    // the fixture and so outlive each run.
    void SetUp() override {
        DeliverableTest::SetUp();
        SetBook(100000001, 4, 3);
        TKshField* item = master.GetItem(master.Add());
        item->Number = "001";
        item->Drawings->GetItem(item->Drawings->Add())->Kind = "PL";
        TKshNumberRange* range = numbers.Ranges.Add();
        range->Start = 1;
        range->End = 99;
        range->InStandard = true;
        deliverable.KshFields = &master;
        deliverable.KshNumbers = &numbers;
        drawings = AddFolder(*root, "DRAWINGF", 6);
        layers = Standard({{"STR", 0, 0, 0}});
    }

    // A drawing whose file name is parsed as the work type and kind; its saved layers.
    TDrawing* AddDrawing(const std::string& FileName, const std::string& Number,
                         const std::string& Kind, std::initializer_list<const char*> Layers,
                         long long Size = 10) {
        TDrawing* drawing = AddFileDocument<TDrawing>(*drawings, FileName, Size);
        // Kind 6 keeps the order flag off, since the manager sets it only for kind 2.
        drawing->SetKind(6);
        TPovInfo* info = drawing->GetInfo();
        info->FolderKind = 6;
        auto field = std::make_unique<TDrawFileNameField>(info, info);
        field->SetName("図面ファイル名");
        field->SetText(FileName);
        // An empty Number leaves the field without a drawing kind, which is how a file name that
        // cannot be parsed is simulated; the manager reports it as 16.
        if (!Number.empty()) {
            TDrawKshInfo* ksh = kshs.Add();
            ksh->WorkType = Number;
            TDrawKindInfo* kind = ksh->Kinds.Add();
            kind->Code = Kind;
            field->SetDrawKind(kind);
        }
        // The move hands the field over to info, so its text and drawing kind are set beforehand.
        info->Add(std::move(field));
        const std::string layerFile = work + "/" + FileName + ".txt";
        // Binary mode keeps the line ends as written on each platform. The stream closes when the
        // method returns, so the file is complete before Run reads it.
        std::ofstream out(layerFile, std::ios::binary);
        for (const char* layer : Layers) out << layer << "\r\n";
        deliverable.Layers.push_back({layerFile, drawing});
        return drawing;
    }

    // Flattens each report into one pair for the drawing followed by one pair per listed layer. A
    // drawing without a report leaves no trace, which is how the tests see that it passed or was
    // skipped.
    std::vector<std::pair<std::string, int>> Run() {
        std::vector<std::pair<std::string, int>> found;
        // The same list is returned for each work type and kind, so differences between drawings
        // come from the gates and not from the standard.
        TInspLayerCheckManager manager(
            deliverable, [this](const std::string&, const std::string&) { return layers.get(); });
        manager.OnResult = [&](TDrawing* Drawing, const TLayerResults* Results,
                               std::uint8_t State) {
            found.emplace_back(Drawing->GetName(), State);
            if (Results)
                for (const auto& [name, layerState] : *Results)
                    found.emplace_back(name, layerState);
        };
        manager.CheckAll();
        return found;
    }

    TKshFieldList master{nullptr, nullptr};
    TKshNumberManager numbers;
    TDrawKshList kshs;
    TPovFolder* drawings = nullptr;
    std::unique_ptr<TCDSLayerEntities> layers;
};

using Found = std::vector<std::pair<std::string, int>>;

// Each drawing stops at a different gate. In the first, C-STR matches and the other two names get
// 0. GV is not a kind of 001 and gives 5 although its layer conforms; 500 lies outside 1-99 and
// gives 4. A size of -1 stands for an absent file and gives 8. The last drawing has full-width
// digits and is skipped silently, so its layer X is missing from the expectation.
TEST_F(LayerCheckManagerTest, DrawingStates) {
    AddDrawing("D0PL001Z.P21", "001", "PL", {"C-STR", "C-XYZ", "XYZ"});
    AddDrawing("D0GV001Z.P21", "001", "GV", {"C-STR"});
    AddDrawing("D0PL002Z.P21", "500", "PL", {});
    AddDrawing("D0PL003Z.DXF", "001", "PL", {});
    AddDrawing("D0PL004Z.P21", "", "", {});
    AddDrawing("D0PL005Z.P21", "001", "PL", {}, -1);
    AddDrawing("D0PL006Z.P21", "０１", "PL", {"X"});
    EXPECT_EQ(Run(), (Found{{"D0PL001Z.P21", 0},
                            {"C-XYZ", 0},
                            {"XYZ", 0},
                            {"D0GV001Z.P21", 5},
                            {"D0PL002Z.P21", 4},
                            {"D0PL003Z.DXF", 2},
                            {"D0PL004Z.P21", 16},
                            {"D0PL005Z.P21", 8}}));
}

TEST_F(LayerCheckManagerTest, AdditionalKindsAndEditionStates) {
    TDrawing* additional = AddDrawing("D0GV001Z.P21", "001", "GV", {"C-STR"});
    AddValue(*additional->GetInfo(), "追加図面種類-略語", "GV");
    // PL is already a kind of 001 in the master, so declaring it as additional as well gives 7 and
    // its layers are not read.
    TDrawing* duplicate = AddDrawing("D0PL001Z.P21", "001", "PL", {});
    AddValue(*duplicate->GetInfo(), "追加図面種類-略語", "PL");
    TDrawing* news = AddDrawing("D0PL002Z.P21", "001", "PL", {"C-NEW", "C-OLD"});
    TCategory* group = AddGroup(*news->GetInfo(), "新規レイヤ");
    // The listed name carries its prefix because new layers are compared before the prefix is cut.
    // C-NEW is therefore skipped and only C-OLD is reported.
    AddValue(*group, "新規レイヤ-略語", "C-NEW");
    EXPECT_EQ(Run(), (Found{{"D0GV001Z.P21", 1},
                            {"C-STR", 0},
                            {"D0PL001Z.P21", 7},
                            {"D0PL002Z.P21", 0},
                            {"C-OLD", 0}}))
        << "an additional kind is checked without standard layers";

    struct Case {
        std::int32_t Id;
        int Category;
        const char* Number;
        int State;
    };
    // The first four rows end at an edition gate before the master is consulted. The last reaches
    // the master, where 001 has the kind PL but not GV, and gets 6 instead of the 5 that the other
    // branch would give.
    for (const Case& c : {Case{104000005, 4, "001", 10}, Case{442000002, 4, "701", 13},
                          Case{362000003, 4, "034", 17}, Case{116000004, 4, "800", 15},
                          Case{300000001, 2, "001", 6}}) {
        // Without this the drawings of earlier rows would be checked again under the new book and
        // the count of one would fail.
        deliverable.Layers.clear();
        SetBook(c.Id, c.Category, 3);
        AddDrawing("D0GV009Z.P21", c.Number, "GV", {"C-STR"});
        const Found found = Run();
        // A fatal assertion, because the next line reads the first element and must not run on an
        // empty result.
        ASSERT_EQ(found.size(), 1u) << c.Id;
        EXPECT_EQ(found[0].second, c.State) << c.Id;
    }
}

}  // namespace
