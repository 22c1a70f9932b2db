// libs: Morvane sqlite3
// The element database's cell store beside SQLite holding the same 108-byte cells as
// blobs: writing 10^6 lines and 10^5 texts, reading the lines back by number, walking
// every record and searching the texts; the store directly and through its controller
// (typed writes, LoopRead with record objects, FindRecordString). SQLite writes in one
// transaction into an in-memory database, reads by rowid or a full scan and searches with
// instr over the blobs. items_per_second is records a second; peak_rss_mb is the
// process's peak resident memory after the run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

constexpr std::uint32_t kLines = 1000000;
constexpr std::uint32_t kTexts = 100000;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WriteLines(CQoDtb& dtb, std::uint32_t count) {
    DtbRecord r{};
    r.Rec.Etype = kEtypeLine;
    for (std::uint32_t i = 1; i <= count; ++i) {
        r.Kind.Line.Line = {{0, 0}, {double(i), 1}};
        dtb.SetRecord(dtb.GetRecordCount() + 1, &r);
    }
}

void WriteTexts(CQoDtb& dtb, std::uint32_t count) {
    DtbRecord r;
    qoDtbRecordInit(2, &r);
    r.Rec.Etype = kEtypeChar;
    const std::string text = "text of an element number ";
    for (std::uint32_t i = 1; i <= count; ++i) {
        const std::string t = text + std::to_string(i);
        qoDtbRecordSetString(&r, t.data(), static_cast<std::uint32_t>(t.size()));
        dtb.SetRecord(dtb.GetRecordCount() + 1, &r);
    }
    qoDtbRecordTerm(&r);
}

void BM_DtbWriteLines(benchmark::State& state) {
    for (auto _ : state) {
        CQoDtb dtb;
        WriteLines(dtb, kLines);
        benchmark::DoNotOptimize(dtb.GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_DtbWriteTexts(benchmark::State& state) {
    for (auto _ : state) {
        CQoDtb dtb;
        WriteTexts(dtb, kTexts);
        benchmark::DoNotOptimize(dtb.GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_DtbReadByNumber(benchmark::State& state) {
    CQoDtb dtb;
    WriteLines(dtb, kLines);
    DtbRecord r;
    qoDtbRecordInit(3, &r);
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t n = 1; n <= kLines; ++n) {
            dtb.GetRecord(n, &r);
            sum += r.Kind.Line.Line.End.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    qoDtbRecordTerm(&r);
    state.SetItemsProcessed(state.iterations() * kLines);
}

int Sum(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long data) {
    *reinterpret_cast<double*>(data) +=
        r->Rec.Etype == kEtypeLine ? r->Kind.Line.Line.End.x : r->Text.Length;
    return 0;
}

void BM_DtbLoopRead(benchmark::State& state) {
    CQoDtb dtb;
    WriteLines(dtb, kLines);
    WriteTexts(dtb, kTexts);
    for (auto _ : state) {
        double sum = 0;
        dtb.LoopPtr(0, 0xFFFF, Sum, reinterpret_cast<long>(&sum), 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}

// Every cell of dtb as a row, in one transaction.
void InsertCells(sqlite3* db, const CQoDtb& dtb) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cell(no, data) VALUES(?, ?)", -1, &insert, nullptr);
    for (std::uint32_t n = 1; n <= dtb.GetRecordCount(); ++n) {
        sqlite3_bind_int64(insert, 1, n);
        sqlite3_bind_blob(insert, 2, dtb.GetCPtr(n), kCellSize, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

struct Db {
    sqlite3* db = nullptr;
    Db() {
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, "CREATE TABLE cell(no INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr,
                     nullptr);
    }
    ~Db() { sqlite3_close(db); }
    // The same cells the store writes, one row each.
    void Write(std::uint32_t lines, std::uint32_t texts) {
        CQoDtb dtb;
        WriteLines(dtb, lines);
        WriteTexts(dtb, texts);
        InsertCells(db, dtb);
    }
};

void BM_SqliteWriteCells(benchmark::State& state) {
    CQoDtb dtb;
    WriteLines(dtb, kLines);
    for (auto _ : state) {
        Db db;
        InsertCells(db.db, dtb);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_SqliteReadByNumber(benchmark::State& state) {
    Db db;
    db.Write(kLines, 0);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT data FROM cell WHERE no = ?", -1, &select, nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (std::uint32_t n = 1; n <= kLines; ++n) {
            sqlite3_bind_int64(select, 1, n);
            if (sqlite3_step(select) == SQLITE_ROW) {
                CellRecord cell;
                std::memcpy(&cell, sqlite3_column_blob(select, 0), kCellSize);
                sum += cell.First.Kind.Line.Line.End.x;
            }
            sqlite3_reset(select);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_SqliteScan(benchmark::State& state) {
    Db db;
    db.Write(kLines, kTexts);
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT data FROM cell", -1, &scan, nullptr);
    for (auto _ : state) {
        double sum = 0;
        while (sqlite3_step(scan) == SQLITE_ROW) {
            CellRecord cell;
            std::memcpy(&cell, sqlite3_column_blob(scan, 0), kCellSize);
            if ((cell.Head.Status & kCellNext) == 0) sum += cell.First.Kind.Line.Line.End.x;
        }
        sqlite3_reset(scan);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(scan);
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}

// --- through the controller ---------------------------------------------------------------

void CtrlWriteLines(CQoDtbCtrl& ctrl, int no, std::uint32_t count) {
    const LinAttr attr{1, 2, 0, 0, 0, 0};
    for (std::uint32_t i = 1; i <= count; ++i)
        ctrl.Write(no, 1, DtLine{{0, 0}, {double(i), 1}}, attr);
}

void CtrlWriteTexts(CQoDtbCtrl& ctrl, int no, std::uint32_t count) {
    const ChrInfo info{};
    const std::string text = "text of an element number ";
    for (std::uint32_t i = 1; i <= count; ++i)
        ctrl.Write(no, 1, DPoint{0, 0}, info, (text + std::to_string(i)).c_str());
}

void BM_CtrlWriteLines(benchmark::State& state) {
    for (auto _ : state) {
        CQoDtbCtrl ctrl;
        const int no = ctrl.Create("STANDARD DTB");
        CtrlWriteLines(ctrl, no, kLines);
        benchmark::DoNotOptimize(ctrl.GetRecordCount(no));
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_CtrlWriteTexts(benchmark::State& state) {
    for (auto _ : state) {
        CQoDtbCtrl ctrl;
        const int no = ctrl.Create("STANDARD DTB");
        CtrlWriteTexts(ctrl, no, kTexts);
        benchmark::DoNotOptimize(ctrl.GetRecordCount(no));
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

int SumRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    const DtbRecord* r = rec->GetDtbRecordPtr();
    *reinterpret_cast<double*>(data) +=
        r->Rec.Etype == kEtypeLine ? r->Kind.Line.Line.End.x : r->Text.Length;
    return 0;
}

void BM_CtrlLoopRead(benchmark::State& state) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    CtrlWriteLines(ctrl, no, kLines);
    CtrlWriteTexts(ctrl, no, kTexts);
    for (auto _ : state) {
        double sum = 0;
        ctrl.LoopRead(no, kLoopEscape, SumRecord, reinterpret_cast<long>(&sum), 1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}

// The last text is the one found, so every record is looked at.
constexpr char kLastText[] = "number 100000";

void BM_CtrlFindRecordString(benchmark::State& state) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    CtrlWriteLines(ctrl, no, kLines);
    CtrlWriteTexts(ctrl, no, kTexts);
    for (auto _ : state) {
        const long found = ctrl.FindRecordString(no, kEtypeChar, kLastText, 0x10, nullptr, 0, 1);
        if (found <= 0) state.SkipWithError("text not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}

void BM_SqliteFindText(benchmark::State& state) {
    Db db;
    db.Write(kLines, kTexts);
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db.db, "SELECT no FROM cell WHERE instr(data, ?) > 0 LIMIT 1", -1, &find,
                       nullptr);
    sqlite3_bind_blob(find, 1, kLastText, sizeof kLastText - 1, SQLITE_STATIC);
    for (auto _ : state) {
        if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("text not found");
        benchmark::DoNotOptimize(sqlite3_column_int64(find, 0));
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    state.SetItemsProcessed(state.iterations() * (kLines + kTexts));
}

}  // namespace

BENCHMARK(BM_DtbWriteLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteWriteCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DtbWriteTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DtbReadByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadByNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DtbLoopRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlWriteLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlWriteTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlLoopRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CtrlFindRecordString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFindText)->Unit(benchmark::kMillisecond);
