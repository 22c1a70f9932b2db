// libs: InspectorChecks
// The data check over generated deliverables held in memory: 10,000 photos and 2,000
// drawings (with a meeting folder of 1,000 records), and a tenth of that. Every field
// carries the rules that keep run-wide lists (serial numbers, original and raster file
// names), dates, lengths and fixed items, so a run that compared against its lists
// linearly would grow with the square of the deliverable. The counter "ratio" is the
// larger run's time over the smaller's; the target is at most 12. "fields_per_s" is the
// fields checked per second in the larger run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/checks/check_test_support.h"
#include "desktop/inspector/checks/data_check_manager.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/documents.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

// Builds two deliverables of the same shape, one ten times the other, and times a full check of
// each in every iteration. The rules are set once beforehand, keyed by folder kind and field name,
// so the names and kinds used there must match those given to the generated values. The entity
// tree owns the photos, drawings and meeting records; the binders and the deliverable only point
// at them, so the whole bundle has to stay alive while a check runs. Findings are counted through
// the manager's error callback.
struct TGenerated {
    // Declared before Binders and so destroyed after them, which keeps the entities alive as long
    // as the binders that list them.
    std::unique_ptr<TConstructionFolder> Root;
    std::vector<std::unique_ptr<TCustomBinder>> Binders;
    TCheckedDeliverable Deliverable;
    long Fields = 0;
};

void SetRules() {
    // The attribute manager is shared, so rules left by earlier code are cleared before these are
    // added.
    GetAttributeManager().Clear();
    ResetAttribute(9, "シリアル番号")->CheckMode = 0x10;
    ResetAttribute(9, "写真ファイル名")->CheckMode = 0x8;
    // Generated photo names fit exactly: P0000001.JPG is 1 + 7 + 4 = 12 characters.
    ResetAttribute(9, "写真ファイル名")->CheckLength = 12;
    ResetAttribute(9, "撮影年月日")->CheckMode = 0x4;
    ResetAttribute(9, "撮影年月日")->CheckLength = 10;
    TElementAttribute* title = ResetAttribute(9, "写真タイトル");
    title->CheckLength = 127;
    title->DataType = 4;
    TElementAttribute* kind = ResetAttribute(9, "写真区分");
    kind->CheckMode = 0x2;
    // Every generated photo carries the first of these two items.
    for (const char* item : {"工事", "参考図"}) kind->FixedItems.Add(item);
    ResetAttribute(6, "図面ファイル名")->CheckLength = 12;
    ResetAttribute(6, "ラスタファイル名")->CheckMode = 0x8;
    ResetAttribute(6, "新規レイヤ-略語")->CheckMode = 0x80;
    ResetAttribute(4, "打合せ簿オリジナルファイル名")->CheckMode = 0x8;
    ResetAttribute(4, "シリアル番号")->CheckMode = 0x10;
}

template <class T>
T* AddEntity(TCustomEntityNode& Parent, const std::string& Name, std::uint8_t Kind) {
    auto entity = std::make_unique<T>();
    // The raw pointer is taken before the move; the parent then owns the object, and the pointer
    // stays good for as long as the parent keeps it.
    T* added = entity.get();
    Parent.AddChild(std::move(entity));
    added->SetName(Name);
    added->SetKind(Kind);
    // The kind is copied to the info record too, but only for entities that have one.
    if (added->GetInfo()) added->GetInfo()->FolderKind = Kind;
    return added;
}

// Fields counts the values added, 5 a photo, 3 a drawing and 2 a meeting record: the larger set
// has 50,000 + 6,000 + 2,000 = 58,000.
std::unique_ptr<TGenerated> Generate(int Photos, int Drawings, int Meetings) {
    auto g = std::make_unique<TGenerated>();
    g->Root = std::make_unique<TConstructionFolder>();
    g->Root->SetName("工事");
    g->Root->SetKind(1);
    g->Root->Book = MakeBook(100000011, 4, 4);
    g->Deliverable.Construction = g->Root.get();
    g->Deliverable.WorkFolder = "/nonexistent-work-folder";
    char name[32];

    TPovFolder* photoFolder = AddEntity<TPovFolder>(*g->Root, "PHOTO", 9);
    auto photoBinder = TFreeDocumentInfoBinder::CreateForFolder(photoFolder);
    photoBinder->SetKind(9);
    for (int i = 1; i <= Photos; ++i) {
        std::snprintf(name, sizeof name, "P%07d.JPG", i);
        auto* photo = AddEntity<TPhotograph>(*photoFolder, name, 9);
        photo->GetFile()->SetFileName(std::string("/medium/PHOTO/PIC/") + name);
        // The file is marked as present by hand, since the generator writes nothing to disk.
        photo->GetFile()->SetExists(true);
        photo->GetFile()->MediaNumber = 1;
        TPovInfo* info = photo->GetInfo();
        AddValue(*info, "シリアル番号", std::to_string(i));
        AddValue(*info, "写真ファイル名", name);
        AddValue(*info, "写真タイトル", "護岸工 " + std::to_string(i) + " 基礎幅の測定");
        AddValue(*info, "撮影年月日", "2024-05-01");
        AddValue(*info, "写真区分", "工事");
        g->Fields += 5;
        photoBinder->Documents.Add(photo);
    }
    TPovFolder* drawingFolder = AddEntity<TPovFolder>(*g->Root, "DRAWINGF", 6);
    auto drawingBinder = TFreeDocumentInfoBinder::CreateForFolder(drawingFolder);
    drawingBinder->SetKind(6);
    for (int i = 1; i <= Drawings; ++i) {
        std::snprintf(name, sizeof name, "001D0PL%d.SFC", i % 9 + 1);
        // i % 9 + 1 is a single digit, so position 8 is always the dot and the running number goes
        // in before it: i = 1 gives 001D0PL2-1.SFC. That number keeps the names distinct although
        // the digit repeats every nine drawings.
        const std::string file = std::string(name).insert(8, "-" + std::to_string(i));
        auto* drawing = AddEntity<TDrawing>(*drawingFolder, file, 6);
        drawing->GetDrawingFile()->SetKind(6);
        drawing->GetFile()->SetFileName("/medium/DRAWINGF/" + file);
        drawing->GetFile()->SetExists(true);
        drawing->GetFile()->MediaNumber = 1;
        TPovInfo* info = drawing->GetInfo();
        info->FolderKind = 6;
        AddValue(*info, "図面ファイル名", file);
        AddValue(*info, "ラスタファイル名", "R" + std::to_string(i) + ".TIF");
        AddValue(*info, "新規レイヤ-略語", "C-NEW-LAYER");
        g->Fields += 3;
        drawingBinder->Documents.Add(drawing);
    }
    TPovFolder* meetFolder = AddEntity<TPovFolder>(*g->Root, "MEET", 4);
    auto meetBinder = TFreeDocumentInfoBinder::CreateForFolder(meetFolder);
    meetBinder->SetKind(4);
    for (int i = 1; i <= Meetings; ++i) {
        std::snprintf(name, sizeof name, "M%04d_01.PDF", i);
        auto* meeting = AddEntity<TMeetDocument>(*meetFolder, name, 4);
        // Serial numbers start again from 1 here, repeating those of the photos under another
        // folder kind.
        AddValue(*meeting->GetInfo(), "シリアル番号", std::to_string(i));
        AddValue(*meeting->GetInfo(), "打合せ簿オリジナルファイル名", name);
        g->Fields += 2;
        meetBinder->Documents.Add(meeting);
    }
    for (auto* binder : {&photoBinder, &drawingBinder, &meetBinder}) {
        // The address is taken before the move below empties the local pointer; moving a
        // unique_ptr leaves the binder itself where it is.
        g->Deliverable.Binders.push_back(binder->get());
        g->Binders.push_back(std::move(*binder));
    }
    return g;
}

double TimeCheck(const TGenerated& Generated, long& Findings) {
    // A new manager for each run keeps its state from carrying over, and setting it up is not
    // timed.
    TDataCheckManager manager;
    manager.SelectCorinsVersion = [](std::int32_t) {};
    // Reset on each call, so the caller sees the count of the last run, not a sum.
    Findings = 0;
    manager.OnError = [&](TCustomEntity*, const TCustomElement*, int, int, const std::string&,
                          const TErrorRec&) { ++Findings; };
    const auto start = std::chrono::steady_clock::now();
    manager.Check(Generated.Deliverable);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DataCheck(benchmark::State& State) {
    SetRules();
    // Both sets are built before the loop and reused, so generation is not part of any measured
    // time.
    const auto large = Generate(10000, 2000, 1000);
    const auto small = Generate(1000, 200, 100);
    double largeTime = 0, smallTime = 0;
    long findings = 0;
    for (auto _ : State) {
        smallTime += TimeCheck(*small, findings);
        // The larger set runs second, so the findings reported at the end are its own. Running
        // both sizes in each iteration also lets slow drift of the machine affect them alike.
        largeTime += TimeCheck(*large, findings);
    }
    // Both sums cover the same iterations, so this equals the ratio of the means. Linear work
    // would give about 10, quadratic work about 100.
    State.counters["ratio"] = largeTime / smallTime;
    State.counters["large_s"] = largeTime / State.iterations();
    State.counters["small_s"] = smallTime / State.iterations();
    // The sum covers all iterations, so the fields are multiplied by them too: 58,000 * 5 =
    // 290,000 fields over largeTime.
    State.counters["fields_per_s"] =
        static_cast<double>(large->Fields) * State.iterations() / largeTime;
    State.counters["findings"] = static_cast<double>(findings);
}

// The time the library prints for an iteration covers both sizes together; the counters tell them
// apart.
BENCHMARK(BM_DataCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
