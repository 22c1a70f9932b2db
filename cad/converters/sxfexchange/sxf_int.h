// The exchange's open context: one process-wide CQoSxfInt (Context()) holds the open
// file's library, the assemblies read or added, the stored open block and the raster
// counters. The exported functions (sxf_exchange.h) are thin calls into it.
//
// Reading reports, in this order: the tables, the composite curves, the symbols (placing
// symbols after the symbols they place; symbols that place themselves through a chain of
// placements are marked cyclic and left out), then the first sheet's features, each
// reported at once and kept by nothing (a line straight from the library's struct, the
// others through an object). The curves and symbols stay until the next open for
// qoSXFFindFigloc and the expansion of placements.
//
// Writing collects assemblies and features until WriteFile writes them in the order the
// library wants: curves, symbols (placed ones first), the sheet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "cad/converters/sxfexchange/sxf_assembly.h"
#include "cad/converters/sxfexchange/sxf_exchange.h"
#include "cad/converters/sxfexchange/sxf_feature.h"
#include "platform/mfc/object.h"
#include "platform/sxf/sxf_library.h"

class CQoSxfFeature;
namespace platform::sxf {
struct LineStruct;
}

class CQoSxfInt : public CObject {
    VT_DECLARE_DYNCREATE(CQoSxfInt)

public:
    // The library a file is opened with, by mode (1 feature mode, 2 AP202 mode). The
    // default makes an SXF engine; tests put a recording library in its place.
    using LibraryFactory = std::function<std::unique_ptr<platform::sxf::SxfLibrary>(int mode)>;

    CQoSxfInt();
    ~CQoSxfInt() override;

    // 1 opened, 0 failed (mode 0).
    int Open(int access, const char* path, QoSxfOpenInfo* info);
    // 1 read whole, 0 aborted or failed; the file is closed either way.
    int ReadFile();
    // The SFIG_LOCATE records placing the symbol; null when none.
    QoSxfFeatureRecord* CollectLocates(const char* symbolName, std::int32_t* count);

    // Writing.
    int WriteTable(int table, const void* entry);
    int AddAssembly(const QoSxfAssemblyInfo* info);
    int AddFeature(int handle, const QoSxfFeatureRecord* record);
    int WriteFile();

    // Marks the symbols from which a chain of placements leads back to themselves.
    static void CheckSymbolNesting(std::vector<CQoSxfAssembly*>& symbols);
    // Moves each symbol to just before the first earlier assembly that places it; with
    // skipCyclic the marked ones neither move nor count. Quadratic in the symbols.
    static void OrderSymbols(std::vector<CQoSxfAssembly*>& list, bool skipCyclic,
                             const std::function<bool()>& abortEvery1000);

    void SetLibraryFactory(LibraryFactory factory);

    QoSxfOpenInfo* StoredInfo() { return &openInfo_; }
    std::int32_t featureCount = 0;
    // Table entries, assemblies and features that the library did not read since the
    // open: what a drawing read this way leaves out.
    std::int32_t readFaults = 0;
    std::int32_t rasterMax = 1;
    std::int32_t rasterCount = 0;
    // 0 not open, 1 feature mode, 2 AP202 mode; -1 / -2 ask for a mode before an open.
    std::int32_t mode = 0;

private:
    // Where a read stands: the library may be read ahead for the sheet only while no
    // assembly's members are being read from it.
    enum class Phase { Idle, Tables, Curves, Symbols, SymbolReport, Sheet };
    struct AbortRead {};

    void Reset();
    void DropCachedSheet();
    void CheckAbort();
    void Track(int result);
    int Read();
    void ReadTables();
    // Each assembly of the kind as the library reads it, its id and data into take, until
    // none is left.
    template <class Take>
    void ReadAssemblies(int kind, Take take);
    void ReadCurves();
    void ReadSymbols();
    void ReadSheet();
    void LoadSheetAhead();
    // The next member of the assembly read last as a feature with this info; null for one
    // that does not read or whose type is unknown. `last` turns non-zero at the end.
    // With `spares`, a feature of a kind kept there is refilled instead of made anew.
    std::unique_ptr<CQoSxfFeature> NextMember(QoSxfAssemblyInfo* info, int& last,
                                              std::vector<std::unique_ptr<CQoSxfFeature>>* spares = nullptr);
    // The library's next feature: its id, type name and struct; a negative id at the end
    // or on failure (`last` then set at the end).
    int ReadNextStruct(char* name, void** data, int& last);
    // The object of a struct read (of the kind found from the name where spares are
    // given, 0 otherwise); null for a type not known here. The struct stays the caller's.
    std::unique_ptr<CQoSxfFeature> MemberOf(const char* name, std::int32_t kind, const void* data, int id,
                                            QoSxfAssemblyInfo* info,
                                            std::vector<std::unique_ptr<CQoSxfFeature>>* spares);
    int EmitFeature(CQoSxfFeature& feature, QoSxfFeatureCallback callback, void* user,
                    const cad::sxfexchange::AssemblyList* assemblies,
                    const cad::sxfexchange::LocateStack* locates);
    // A line reported as a CQoSxfLine of the struct, id and info reports itself.
    int ReportLine(const platform::sxf::LineStruct& line, std::int32_t id, QoSxfAssemblyInfo* info,
                   QoSxfFeatureCallback callback, void* user);
    CQoSxfAssembly* AssemblyOfHandle(int handle);
    int WriteMembers(CQoSxfAssembly& assembly);
    void AbandonWrite();

    cad::sxfexchange::AssemblyList assemblies_;
    cad::sxfexchange::LocateStack locates_;
    std::unique_ptr<CQoSxfAssembly> cachedSheet_;
    std::vector<CQoSxfFeature*> locateFeatures_;
    QoSxfOpenInfo openInfo_{};
    LibraryFactory factory_;
    std::unique_ptr<platform::sxf::SxfLibrary> library_;
    bool writing_ = false;
    Phase phase_ = Phase::Idle;
    int lastRead_ = 0;
    int symbolFeatures_ = 0;
    int sheetFeatures_ = 0;
    std::int32_t nextHandle_ = 1;
    std::vector<CQoSxfAssembly*> handles_;  // by handle - 1
    std::unordered_set<std::string> symbolNames_;
};

namespace cad::sxfexchange {

// The process-wide context, made when the library loads.
CQoSxfInt& Context();

// Where the exchange logs what it skipped (malformed features, unwritable hatches): a
// CP932 line without its end. By default the standard error.
using LogSink = std::function<void(const std::string& line)>;
LogSink SetLogSink(LogSink sink);
void Log(const std::string& line);

}  // namespace cad::sxfexchange
