// libs: Morvane
// A host reading records through the element-database objects: 100,000 times ReadRecord
// and the record's Data by Invoke (the DISPIDs looked up once, as a host caches them); the
// peer reads the same records with the controller and takes the line from the record
// directly. Each side runs in a forked child of the benchmark. Counters per side (ours =
// dispatch, peer = direct): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident
// (counted from what the child starts with); "ratio", "cpu_ratio", "mb_ratio" dispatch
// over direct.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/measured_run.h"
#include "cad/kernel/automation/aut_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"

namespace {

using namespace platform::com;

constexpr int kRecords = 1000;
constexpr int kReads = 100000;

DISPID IdOf(IDispatch* d, const char* name) {
    std::u16string wide(name, name + std::char_traits<char>::length(name));
    char16_t* names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    return id;
}

VARIANT Call(IDispatch* d, DISPID id, WORD flags, VARIANT* args, UINT count) {
    DISPPARAMS params{args, nullptr, count, 0};
    VARIANT result;
    VariantInit(&result);
    d->Invoke(id, IID_NULL, 0, flags, &params, &result, nullptr, nullptr);
    return result;
}

void BM_ReadRecordDataByDispatch(benchmark::State& state) {
    CQoFig fig{-1, DefaultFigServices()};
    CQoDtbCtrl* dtbs = fig.GetDtbCtrl();
    for (int i = 0; i < kRecords; ++i)
        dtbs->Write(0, 1, DtLine{{double(i), 0}, {double(i), 1}}, LinAttr{1, 1, 0, 0, 0, 0});
    auto* ctrl = new CAutQoDtbCtrl(dtbs);
    IDispatch* host = ctrl->GetIDispatch();
    const DISPID readRecord = IdOf(host, "ReadRecord");
    DISPID data = DISPID_UNKNOWN;

    auto ours = [&] {
        double sum = 0;
        for (int i = 0; i < kReads; ++i) {
            VARIANT args[2];  // reversed: element number, database
            VariantInit(&args[0]);
            args[0].vt = VT_I4;
            args[0].lVal = i % kRecords + 1;
            VariantInit(&args[1]);
            args[1].vt = VT_I4;
            args[1].lVal = 0;
            VARIANT rec = Call(host, readRecord, DISPATCH_METHOD, args, 2);
            if (data == DISPID_UNKNOWN) data = IdOf(rec.pdispVal, "Data");
            VARIANT line = Call(rec.pdispVal, data, DISPATCH_PROPERTYGET, nullptr, 0);
            sum += line.vt == VT_DISPATCH ? 1 : 0;
            VariantClear(&line);
            VariantClear(&rec);
        }
        return sum == kReads;
    };
    auto peer = [&] {
        double sum = 0;
        for (int i = 0; i < kReads; ++i) {
            CQoDtbRecord rec;
            dtbs->Read(0, static_cast<std::uint32_t>(i % kRecords + 1), &rec);
            sum += rec.RefDtLine() != nullptr ? 1 : 0;
        }
        return sum == kReads;
    };
    vtbench::Side oursSide("ours"), peerSide("peer");
    vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer);
    host->Release();
}
BENCHMARK(BM_ReadRecordDataByDispatch)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace
