// libs: Morvane sqlite3
// The element database's cell store beside SQLite holding the same 108-byte cells as
// blobs: writing 10^6 lines and 10^5 texts, reading the lines back by number, walking
// every record and searching the texts; the store directly and through its controller
// (typed writes, LoopRead with record objects, FindRecordString). SQLite writes in one
// transaction into an in-memory database, reads by rowid or a full scan and searches with
// instr over the blobs. Each job of ours runs against SQLite's same job, each side in a
// forked child of the benchmark on its copy of what was written before. Counters per side
// (ours, peer = SQLite): "_ms" wall, "_cpu_ms" user and system, "_mb" peak resident
// (counted from what the child starts with); "ratio", "cpu_ratio", "mb_ratio" ours over
// SQLite's; "records_per_s" our records a second.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

#include "bench/measured_run.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"

namespace {

constexpr std::uint32_t kLines = 1000000;
constexpr std::uint32_t kTexts = 100000;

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

int Sum(std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord* r, long data) {
    *reinterpret_cast<double*>(data) +=
        r->Rec.Etype == kEtypeLine ? r->Kind.Line.Line.End.x : r->Text.Length;
    return 0;
}

// Every cell of dtb as a row, in one transaction.
bool InsertCells(sqlite3* db, const CQoDtb& dtb) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cell(no, data) VALUES(?, ?)", -1, &insert, nullptr);
    bool ok = true;
    for (std::uint32_t n = 1; n <= dtb.GetRecordCount(); ++n) {
        sqlite3_bind_int64(insert, 1, n);
        sqlite3_bind_blob(insert, 2, dtb.GetCPtr(n), kCellSize, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) ok = false;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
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

int SumRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    const DtbRecord* r = rec->GetDtbRecordPtr();
    *reinterpret_cast<double*>(data) +=
        r->Rec.Etype == kEtypeLine ? r->Kind.Line.Line.End.x : r->Text.Length;
    return 0;
}

// The last text is the one found, so every record is looked at.
constexpr char kLastText[] = "number 100000";

// Ours against SQLite, each in a forked child; `records` the records each job goes over.
template <class Ours, class Peer>
void Race(benchmark::State& state, std::uint32_t records, Ours&& ours, Peer&& peer) {
    vtbench::Side oursSide("ours"), peerSide("peer");
    if (vtbench::RaceInChildren(state, oursSide, peerSide, ours, peer))
        state.counters["records_per_s"] = records / oursSide.MeanSeconds();
}

// A write of ours against SQLite inserting the cells the store writes into a new database;
// `fill` writes `records` records into a store, `ours` is true when it wrote them all.
template <class Ours>
void RaceWrite(benchmark::State& state, std::uint32_t records, void (*fill)(CQoDtb&, std::uint32_t), Ours&& ours) {
    CQoDtb cells;
    fill(cells, records);
    Race(state, records, ours, [&] {
        Db db;
        return InsertCells(db.db, cells);
    });
}

// The controller's typed writes into a new database of a new controller.
template <class Write>
bool CtrlWrite(Write&& write, std::uint32_t records) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    write(ctrl, no, records);
    return ctrl.GetRecordCount(no) >= records;
}

bool StoreWrite(void (*write)(CQoDtb&, std::uint32_t), std::uint32_t records) {
    CQoDtb dtb;
    write(dtb, records);
    return dtb.GetRecordCount() >= records;
}

void BM_DtbWriteLines(benchmark::State& state) {
    RaceWrite(state, kLines, WriteLines, [] { return StoreWrite(WriteLines, kLines); });
}

void BM_DtbWriteTexts(benchmark::State& state) {
    RaceWrite(state, kTexts, WriteTexts, [] { return StoreWrite(WriteTexts, kTexts); });
}

void BM_CtrlWriteLines(benchmark::State& state) {
    RaceWrite(state, kLines, WriteLines, [] { return CtrlWrite(CtrlWriteLines, kLines); });
}

void BM_CtrlWriteTexts(benchmark::State& state) {
    RaceWrite(state, kTexts, WriteTexts, [] { return CtrlWrite(CtrlWriteTexts, kTexts); });
}

void BM_DtbReadByNumber(benchmark::State& state) {
    CQoDtb dtb;
    WriteLines(dtb, kLines);
    Db db;
    db.Write(kLines, 0);
    Race(
        state, kLines,
        [&] {
            DtbRecord r;
            qoDtbRecordInit(3, &r);
            double sum = 0;
            for (std::uint32_t n = 1; n <= kLines; ++n) {
                dtb.GetRecord(n, &r);
                sum += r.Kind.Line.Line.End.x;
            }
            qoDtbRecordTerm(&r);
            return sum > 0;
        },
        [&] {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db.db, "SELECT data FROM cell WHERE no = ?", -1, &select, nullptr);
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
            sqlite3_finalize(select);
            return sum > 0;
        });
}

// SQLite's walk of every cell, the first cell of each record summed.
bool SqliteScan(sqlite3* db) {
    sqlite3_stmt* scan = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM cell", -1, &scan, nullptr);
    double sum = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
        CellRecord cell;
        std::memcpy(&cell, sqlite3_column_blob(scan, 0), kCellSize);
        if ((cell.Head.Status & kCellNext) == 0) sum += cell.First.Kind.Line.Line.End.x;
    }
    sqlite3_finalize(scan);
    return sum > 0;
}

void BM_DtbLoopRead(benchmark::State& state) {
    CQoDtb dtb;
    WriteLines(dtb, kLines);
    WriteTexts(dtb, kTexts);
    Db db;
    db.Write(kLines, kTexts);
    Race(
        state, kLines + kTexts,
        [&] {
            double sum = 0;
            dtb.LoopPtr(0, 0xFFFF, Sum, reinterpret_cast<long>(&sum), 1);
            return sum > 0;
        },
        [&] { return SqliteScan(db.db); });
}

void BM_CtrlLoopRead(benchmark::State& state) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    CtrlWriteLines(ctrl, no, kLines);
    CtrlWriteTexts(ctrl, no, kTexts);
    Db db;
    db.Write(kLines, kTexts);
    Race(
        state, kLines + kTexts,
        [&] {
            double sum = 0;
            ctrl.LoopRead(no, kLoopEscape, SumRecord, reinterpret_cast<long>(&sum), 1);
            return sum > 0;
        },
        [&] { return SqliteScan(db.db); });
}

void BM_CtrlFindRecordString(benchmark::State& state) {
    CQoDtbCtrl ctrl;
    const int no = ctrl.Create("STANDARD DTB");
    CtrlWriteLines(ctrl, no, kLines);
    CtrlWriteTexts(ctrl, no, kTexts);
    Db db;
    db.Write(kLines, kTexts);
    Race(
        state, kLines + kTexts, [&] { return ctrl.FindRecordString(no, kEtypeChar, kLastText, 0x10, nullptr, 0, 1) > 0; },
        [&] {
            sqlite3_stmt* find = nullptr;
            sqlite3_prepare_v2(db.db, "SELECT no FROM cell WHERE instr(data, ?) > 0 LIMIT 1", -1, &find, nullptr);
            sqlite3_bind_blob(find, 1, kLastText, sizeof kLastText - 1, SQLITE_STATIC);
            const bool found = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_int64(find, 0) > 0;
            sqlite3_finalize(find);
            return found;
        });
}

}  // namespace

BENCHMARK(BM_DtbWriteLines)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_DtbWriteTexts)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_DtbReadByNumber)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_DtbLoopRead)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_CtrlWriteLines)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_CtrlWriteTexts)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_CtrlLoopRead)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_CtrlFindRecordString)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
