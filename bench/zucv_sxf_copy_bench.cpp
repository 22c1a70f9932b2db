// libs: Corvath Morvane Platform
// Copying records that carry SXF figure IDs from one converter drawing into another (every
// two records share an ID): 10^4 and 10^5 records. Each copy gets a fresh ID reserved in
// the destination's SXF document, so the ID map is asked once per record; the counter
// per_record shows whether the cost per record stays flat (ten times the records
// should cost under twenty times the time).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/process/zucv_proc_ctrl.h"
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_stub_tags.h"
#include "cad/convkernel/sxfattr/zucv_sxf_attr_tag.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

// A record's figure tag here: its "CQoSxfFigureTag" entry holds the ID text; the
// document keeps its figures in a hash map, as a real one keeps them indexed.
std::string StoredId(const CQoDtbRecord& rec) {
    std::uint32_t size = 0;
    const auto* data = static_cast<const char*>(rec.GetSubExAttr(kQoSxfFigureTag, &size));
    return data != nullptr ? std::string(data, strnlen(data, size)) : std::string();
}

struct BenchTag : SxfFigureTagStub {
    VT_DECLARE_DYNCREATE(BenchTag)
    std::string id;
    int WriteToRecord(CQoDtbRecord* rec) override {
        return rec->SetSubExAttr(kQoSxfFigureTag, id.c_str(), static_cast<std::uint32_t>(id.size() + 1));
    }
    const char* GetId() const override { return id.c_str(); }
    int ReadFromRecord(const CQoDtbRecord* rec) override {
        id = StoredId(*rec);
        return id.empty() ? 0 : 1;
    }
    void SetId(const char* text) override { id = text; }
};

struct BenchDocument : SxfDocumentStub {
    VT_DECLARE_DYNCREATE(BenchDocument)
    std::unordered_map<std::string, std::unique_ptr<CZuCvSxfFigureTag>> figures;
    long next = 1;
    CZuCvSxfFigureTag* FindFigureById(const char* id) const override {
        const auto it = figures.find(id);
        return it != figures.end() ? it->second.get() : nullptr;
    }
    CString CreateNewID() override {
        std::string id;
        do id = "N" + std::to_string(next++);
        while (figures.count(id) != 0);
        return id.c_str();
    }
    int AddFigure(CZuCvSxfFigureTag* tag) override {
        figures[tag->GetId()].reset(tag);
        return 1;
    }
    void RemoveAll() override { figures.clear(); }
};

VT_IMPLEMENT_DYNCREATE(BenchTag, CZuCvSxfFigureTag)
VT_IMPLEMENT_DYNCREATE(BenchDocument, CZuCvSxfAttributeXMLTag)

void CopyWithIds(benchmark::State& state) {
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(BenchTag));
    GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(VT_RUNTIME_CLASS(BenchDocument));
    const int count = static_cast<int>(state.range(0));
    CZuCvFig src;
    src.InitZuCvFig();
    CZuCvSheetCtrl& sheets = *ZuCvSheetCtrl(&src);
    CZuCvSheet* plan = sheets.GetSheet(sheets.Add("PLAN"));
    for (int i = 0; i < count; ++i) {
        CZuCvRecord rec;
        const DtLine line{{1.0 * i, 0}, {1.0 * i, 10}};
        rec.SetDtLine(&line);
        rec.InitZuCvBaseInfo();
        rec.SetSheetNo(plan->GetSheetNo());
        const std::string id = "ID" + std::to_string(i / 2);
        rec.SetSubExAttr(kQoSxfFigureTag, id.c_str(), static_cast<std::uint32_t>(id.size() + 1));
        src.GetDtbCtrl()->Write(plan->GetDtbNo(), rec);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<CZuCvFig>();
        dir->InitZuCvFig();
        CZuCvProcCtrl copy;
        copy.SetData(&src, plan, nullptr, 0, 0);
        copy.SetSxfAttrChange(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.Copy(dir.get(), nullptr, 1));
        state.PauseTiming();
        dir.reset();
        state.ResumeTiming();
    }
    // Seconds per record copied (printed with a unit prefix: 12u is 12 microseconds).
    state.counters["per_record"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
    GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
}

}  // namespace

BENCHMARK(CopyWithIds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
