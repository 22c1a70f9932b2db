/*
 * Holds the one exchange context through which SXF drawings are read and written. Open settles the
 * mode and gets a library from the factory. ReadFile then takes tables, curves, symbols and the
 * sheet from it in that order and reports them through the callbacks of the open info; a feature
 * callback's 0 or the abort query ends the read by an AbortRead exception. When writing,
 * assemblies and features are gathered in memory, and WriteFile hands them to the library at the
 * end, curves first, because hatches need the curves' written ids.
 */
#include "cad/converters/sxfexchange/sxf_int.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cad/converters/sxfexchange/sxf_geometry_features.h"
#include "cad/converters/sxfexchange/sxf_hatch_features.h"
#include "cad/converters/sxfexchange/sxf_text_features.h"
#include "platform/files/files.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_library.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_mode.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

using namespace cad::sxfexchange;
using namespace platform::sxf;

namespace {

constexpr double kDefaultTolerance1 = 0.00001;
constexpr double kDefaultTolerance2 = 0.00000000001;

// "Nothing (further) in the table, of the kind or in the assembly": not a failure.
bool NoneLeft(int result) {
    // The second test covers seven codes, from kNoTableEntry - 1 down to kNoTableEntry - 7;
    // kNoTableEntry itself lies outside.
    return result == kNoFurtherAssembly || result == kNoFurtherFeature ||
           (result < kNoTableEntry && result >= kNoTableEntry - 7);
}

// An item that does not read (its arguments, a hatch boundary naming no curve): the engine
// passes over it and the rest reads on, so the drawing is read without it, also when it is
// the file's last.
bool PassedOver(int result) {
    return result == -kMsgBadFeature || result == -kMsgNoCurve;
}

// The largest entity number ("#" after a line break) in the file's last bytes: what the
// open looks at, with the file's mode, before it chooses a library.
struct Peek {
    bool opened = false;
    std::int32_t entityMax = -1;
};

// The number after the last "\r#" of the bytes or, where none is there, after the last
// "\n#"; -1 when neither is. The bytes end in a zero, which ends the number.
std::int32_t LastEntityNumber(const char* buffer, std::size_t size) {
    const char* afterCr = nullptr;
    const char* afterLf = nullptr;
    if (size >= 2) {
        const char* const end = buffer + size;
        // The search begins at the second byte, so that q[-1] stays inside the buffer. A '#' in
        // the first byte is not counted, as what stood before it is unknown.
        for (const char* q = buffer + 1; (q = static_cast<const char*>(std::memchr(q, '#', end - q))) != nullptr; ++q) {
            // Each hit replaces the one before, so the last one stands. With line feeds before #7=
            // and #12= the result is 12, since atoi stops at the equals sign.
            if (q[-1] == '\r') afterCr = q + 1;
            else if (q[-1] == '\n') afterLf = q + 1;
        }
    }
    // A hit after a carriage return outranks those after line feeds, even when a line feed's comes
    // later in the bytes.
    const char* at = afterCr != nullptr ? afterCr : afterLf;
    return at != nullptr ? static_cast<std::int32_t>(std::atoi(at)) : -1;
}

// A null path or a file that cannot be opened comes back with opened false. An open file without
// an entity number differs from that by the flag alone, since entityMax is -1 in both cases.
Peek PeekFile(const char* path) {
    Peek peek;
    const std::string native = platform::files::NativePath(path ? path : "");
    const int fd = native.empty() ? -1 : ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return peek;
    peek.opened = true;
    struct stat st {};
    const off_t size = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    // A zeroed 512-byte buffer holds 510 bytes, so the texts searched always end in it.
    char buffer[512] = {};
    const off_t from = size < 514 ? 0 : size - 514;
    const ssize_t got = ::pread(fd, buffer, 510, from);
    const std::size_t n = got > 0 ? static_cast<std::size_t>(got) : 0;
    peek.entityMax = LastEntityNumber(buffer, n);
    ::close(fd);
    return peek;
}

// A font name "base-A-B" with A and B made of digits, dots and spaces.
void SplitFontName(const char* fullName, std::string& base, double& first, double& second) {
    // The length is bounded, so a name that fills its array without an ending zero is not read
    // past kTextSize.
    const std::string name(fullName, strnlen(fullName, kTextSize));
    base = name;
    first = 15.0;
    second = 3.0;
    // Split from the right, so that dashes inside the base survive: "A-B-20-5.5" gives "A-B", 20
    // and 5.5. "A-Bold-5" has a middle part that is no number, so it stays whole with the defaults
    // 15 and 3.
    const std::size_t dash2 = name.rfind('-');
    if (dash2 == std::string::npos || dash2 == 0) return;
    const std::size_t dash1 = name.rfind('-', dash2 - 1);
    if (dash1 == std::string::npos) return;
    const std::string a = name.substr(dash1 + 1, dash2 - dash1 - 1);
    const std::string b = name.substr(dash2 + 1);
    auto numeric = [](const std::string& t) {
        return !t.empty() && t.find_first_not_of("0123456789. ") == std::string::npos;
    };
    if (!numeric(a) || !numeric(b)) return;
    base = name.substr(0, dash1);
    first = std::strtod(a.c_str(), nullptr);
    second = std::strtod(b.c_str(), nullptr);
}

// A function-local static is built on first use, so the sink exists for whatever logs first, also
// while other static objects are being set up.
LogSink& TheLogSink() {
    static LogSink sink;
    return sink;
}

// The default factory. It needs no mode, because OpenEx is handed the mode as well.
std::unique_ptr<SxfLibrary> MakeEngine(int) {
    return std::make_unique<SxfEngine>();
}

}  // namespace

namespace cad::sxfexchange {

// The one context of the process, built on the first call. Whoever calls this shares its open
// file, mode and counters.
CQoSxfInt& Context() {
    static CQoSxfInt context;
    return context;
}

LogSink SetLogSink(LogSink sink) {
    // The old sink goes back to the caller, who can set it again later. With an empty sink in
    // place Log writes to stderr.
    LogSink previous = std::move(TheLogSink());
    TheLogSink() = std::move(sink);
    return previous;
}

void Log(const std::string& line) {
    if (TheLogSink()) {
        TheLogSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace cad::sxfexchange

VT_IMPLEMENT_DYNCREATE(CQoSxfInt, CObject)

CQoSxfInt::CQoSxfInt() : factory_(MakeEngine) {}

CQoSxfInt::~CQoSxfInt() = default;

// An empty factory brings the built-in engine back, so factory_ can be called by Open without a
// test.
void CQoSxfInt::SetLibraryFactory(LibraryFactory factory) {
    factory_ = factory ? std::move(factory) : LibraryFactory(MakeEngine);
}

// Leaves mode as it is, because Open calls this first and only then looks at the mode that was
// asked for.
void CQoSxfInt::Reset() {
    // A file left open (read never called, write never finished) is dropped: a file
    // being written then leaves nothing behind.
    library_.reset();
    writing_ = false;
    phase_ = Phase::Idle;
    // The raw pointers go before their owners: locateFeatures_ points into the cached sheet and
    // the assemblies released below.
    locateFeatures_.clear();
    cachedSheet_.reset();
    assemblies_.clear();
    locates_.clear();
    handles_.clear();
    symbolNames_.clear();
    // Numbering starts again together with the emptied handles_, since handle n is looked up at
    // index n - 1.
    nextHandle_ = 1;
    rasterMax = 1;
    rasterCount = 0;
    featureCount = 0;
    readFaults = 0;
}

int CQoSxfInt::Open(int access, const char* path, QoSxfOpenInfo* info) {
    // A callback of the running read may not open another file: the read's assemblies
    // and library would go from under it.
    if (phase_ != Phase::Idle) return 0;
    Reset();
    char author[kQoSxfTextSize] = {}, organization[kQoSxfTextSize] = {}, translator[kQoSxfTextSize] = {},
         version[kQoSxfTextSize] = {}, empty[kQoSxfTextSize] = {}, extra[kQoSxfTextSize] = {};
    openInfo_ = QoSxfOpenInfo{};
    double tolerance1 = kDefaultTolerance1, tolerance2 = kDefaultTolerance2;
    if (info) {
        openInfo_ = *info;
        // A tolerance of 0 means the default, so a zeroed info gives 0.00001 and 0.00000000001.
        if (info->tolerance1 != 0.0) tolerance1 = info->tolerance1;
        if (info->tolerance2 != 0.0) tolerance2 = info->tolerance2;
    }
    writing_ = access == 'w' || access == 'W';
    if (!writing_) {
        // Before the open, mode holds a request: -1 asks for mode 1 and -2 for mode 2. Anything
        // else becomes 0, which leaves the choice to the file itself below.
        mode = mode == -1 ? 1 : mode == -2 ? 2 : 0;
        const Peek peek = PeekFile(path);
        openInfo_.entityMax = peek.opened ? peek.entityMax : -1;
        // A file that does not read, or whose header names neither mode, is read in feature mode.
        if (mode == 0) mode = SxfModeOfFile(path != nullptr ? path : "") == kAp202ModeFile ? 2 : 1;
    } else {
        // A file to be written has no header to ask, so everything but -2 gives mode 1.
        mode = mode == -2 ? 2 : 1;
        std::strcpy(author, "Unknown");
        std::strcpy(organization, "Unknown");
        std::strcpy(version, "3.1");
        std::strcpy(translator, "Tarmelin Translator");
        if (info) {
            // An empty text in the info keeps the default set above. The extra header text has no
            // default and then stays empty.
            if (info->author[0]) CopyText(author, info->author);
            if (info->organization[0]) CopyText(organization, info->organization);
            if (info->version[0]) CopyText(version, info->version);
            if (info->translator[0]) CopyText(translator, info->translator);
            if (info->extraHeader[0]) CopyText(extra, info->extraHeader);
        }
    }
    library_ = factory_(mode);
    // Every failure from here on ends through this lambda, so that no library, write flag or mode
    // request is left for the next Open.
    auto fail = [this] {
        library_.reset();
        writing_ = false;
        mode = 0;
        return 0;
    };
    if (!library_) return fail();
    library_->SetAbortProc(openInfo_.abortQuery, openInfo_.abortUser);
    if (writing_ && library_->SetFileVersion(version) < 0) return fail();
    // The extended open with the header's extra text (the abort hook and the extended
    // open are always there: the engine is linked in).
    const int result = library_->OpenEx(path, writing_ ? kAccessWrite : kAccessRead, tolerance1, tolerance2, 0.0001,
                                        2, mode, author, organization, translator, empty, extra);
    if (writing_ || result != 0) return result < 0 ? fail() : 1;
    if (library_->GetFileVersion(version) < 0) return fail();
    if (info) CopyText(info->version, version);
    return 1;
}

// ---- Reading ----

void CQoSxfInt::CheckAbort() {
    // Thrown rather than returned, so that it leaves any depth of loops and lambdas at once.
    // ReadFile catches it, closes the library and answers 0.
    if (openInfo_.abortQuery && openInfo_.abortQuery(openInfo_.abortUser)) throw AbortRead{};
}

// Keeps the result for ReadFile, whose verdict looks at the last one. An earlier failure shows in
// readFaults alone; an end code is not counted there.
void CQoSxfInt::Track(int result) {
    lastRead_ = result;
    if (result < 0 && !NoneLeft(result)) ++readFaults;
}

int CQoSxfInt::ReadNextStruct(char* name, void** data, int& last) {
    const int id = library_->ReadNextFeature(name, data, &last);
    Track(id);
    // An end code has to set last as well: the member loops stop on last alone and would otherwise
    // ask again.
    if (id < 0 && NoneLeft(id)) last = 1;
    return id;
}

// Takes the spare object of this kind if there is one and it accepts the new data, and otherwise
// creates a feature. A spare that is used leaves its slot empty, so the caller has to put it back
// when done, as ReadSheet does.
std::unique_ptr<CQoSxfFeature> CQoSxfInt::MemberOf(const char* name, std::int32_t kind, const void* data, int id,
                                                   QoSxfAssemblyInfo* info,
                                                   std::vector<std::unique_ptr<CQoSxfFeature>>* spares) {
    if (kind > 0 && spares != nullptr && static_cast<std::size_t>(kind) < spares->size() && (*spares)[kind] &&
        RefillSxfFeature(*(*spares)[kind], data, id, info))
        return std::move((*spares)[kind]);
    return std::unique_ptr<CQoSxfFeature>(CreateSxfFeature(name, data, id, info));
}

// Null stands for a failed read or for a feature that could not be made, not for the end of the
// members. Callers skip it and go on until last is set.
std::unique_ptr<CQoSxfFeature> CQoSxfInt::NextMember(QoSxfAssemblyInfo* info, int& last,
                                                     std::vector<std::unique_ptr<CQoSxfFeature>>* spares) {
    char name[kFeatureNameSize] = {};
    void* data = nullptr;
    const int id = ReadNextStruct(name, &data, last);
    if (id < 0) return nullptr;
    // A feature type not known here is passed over; its struct goes back all the same.
    std::unique_ptr<CQoSxfFeature> f =
        MemberOf(name, spares ? cad::sxfexchange::FeatureKindOf(name) : 0, data, id, info, spares);
    library_->DeleteFeature(name, data);
    return f;
}

namespace {

// A report that a malformed feature (a leader of one vertex, a count beyond its array)
// broke off: what was reported of it stays, the rest of it is skipped.
template <class Report, class TypeName>
int GuardedReport(std::int32_t id, TypeName typeName, Report report) {
    // Answers 1 after a malformed feature, because callers take 0 as the wish to stop. Other
    // exceptions, AbortRead among them, pass through.
    try {
        return report();
    } catch (const CInvalidArgException&) {
        Log("SXF: フィーチャ #" + std::to_string(id) + " (" + typeName() + ") の内容が正しくないため読み飛ばしました");
        return 1;
    }
}

}  // namespace

int CQoSxfInt::EmitFeature(CQoSxfFeature& feature, QoSxfFeatureCallback callback, void* user,
                           const AssemblyList* assemblies, const LocateStack* locates) {
    // The name comes from a lambda, so it is asked for only when there is something to log.
    return GuardedReport(feature.id, [&] { return feature.name; },
                         [&] { return feature.Emit(callback, user, assemblies, locates); });
}

int CQoSxfInt::ReadFile() {
    // The phase test keeps a callback from starting a second read on the library that is in use;
    // it gets 0.
    if (!library_ || writing_ || phase_ != Phase::Idle) return 0;
    int result = 0;
    try {
        result = Read();
    } catch (const AbortRead&) {
        result = 0;
    } catch (...) {
        // Any other exception, one from a callback for instance, still closes the library and
        // returns the context to idle before it travels on to the caller.
        library_->Close();
        library_.reset();
        DropCachedSheet();
        phase_ = Phase::Idle;
        mode = 0;
        throw;
    }
    const int closed = library_->Close();
    library_.reset();
    // The sheet read ahead goes now, while curves and symbols stay in assemblies_ until the next
    // Reset.
    DropCachedSheet();
    phase_ = Phase::Idle;
    mode = 0;
    if (result == 0) return 0;
    // The last read decides: a bad item in mid-file adds to readFaults and the read still gives 1.
    // A last result that is neither an end code nor an item passed over gives 0, and so does a
    // failed close.
    return (lastRead_ >= 0 || NoneLeft(lastRead_) || PassedOver(lastRead_)) && closed >= 0 ? 1 : 0;
}

int CQoSxfInt::Read() {
    // The sheet may have been read ahead already (qoSXFFindFigloc after the open): its
    // placements stay in the list the symbols' members now join.
    locateFeatures_.clear();
    if (cachedSheet_) {
        for (const auto& member : cachedSheet_->members)
            if (member && member->kind == kQoSxfFigLocate) locateFeatures_.push_back(member.get());
    }
    featureCount = 0;
    lastRead_ = 0;
    symbolFeatures_ = 0;
    sheetFeatures_ = 0;
    // The order matters: the sheet's hatches look for curves and its placements for symbols, so
    // both have to be in assemblies_ by then. phase_ also tells CollectLocates whether it may read
    // from the library at this moment.
    phase_ = Phase::Tables;
    ReadTables();
    phase_ = Phase::Curves;
    ReadCurves();
    phase_ = Phase::Symbols;
    ReadSymbols();
    locates_.clear();
    phase_ = Phase::Sheet;
    ReadSheet();
    return 1;
}

void CQoSxfInt::ReadTables() {
    const QoSxfOpenInfo& o = openInfo_;
    auto readAll = [this](int table, void* entry, std::size_t size, auto report) {
        for (int end = 0; !end;) {
            // One buffer serves the whole table. Without the clearing, a field that the library
            // does not fill would show the value of the previous entry.
            std::memset(entry, 0, size);
            const int id = library_->ReadTable(table, entry, &end);
            Track(id);
            // A failed entry is not reported, but Track has counted it, and the loop goes on with
            // the next one.
            if (id > 0) report(id);
            if (NoneLeft(id)) break;
        }
        // Asked once for each table and not for each entry, so a cancelled read still finishes the
        // table at hand.
        CheckAbort();
    };
    // Every table is read, in the order of its number, also one that nothing reports: an
    // entry of it that does not read is one the drawing leaves out all the same.
    auto readUnreported = [&](int table) {
        std::vector<char> entry(platform::sxf::TableStructSize(table));
        readAll(table, entry.data(), entry.size(), [](int) {});
    };
    if (o.layerCallback) {
        LayerStruct e;
        readAll(kTableLayer, &e, sizeof e, [&](int id) { o.layerCallback(id, e.name, e.lflag, o.layerUser); });
    } else {
        readUnreported(kTableLayer);
    }
    readUnreported(kTablePredefinedColour);
    if (o.userColorCallback) {
        UserColourStruct e;
        readAll(kTableUserColour, &e, sizeof e,
                [&](int id) { o.userColorCallback(id, e.red, e.green, e.blue, o.userColorUser); });
    } else {
        readUnreported(kTableUserColour);
    }
    readUnreported(kTablePredefinedLineType);
    if (o.userLineTypeCallback) {
        UserLineTypeStruct e;
        readAll(kTableUserLineType, &e, sizeof e, [&](int id) {
            // The count comes from the file, so it is held between 0 and kMaxPitches before the
            // callback uses it to walk the pitch array.
            const std::int32_t segments = std::clamp(e.segment, 0, kMaxPitches);
            o.userLineTypeCallback(id, e.name, segments, e.pitch, o.userLineTypeUser);
        });
    } else {
        readUnreported(kTableUserLineType);
    }
    if (o.lineWidthCallback) {
        LineWidthStruct e;
        readAll(kTableLineWidth, &e, sizeof e, [&](int id) { o.lineWidthCallback(id, e.width, o.lineWidthUser); });
    } else {
        readUnreported(kTableLineWidth);
    }
    if (o.textFontCallback) {
        TextFontStruct e;
        readAll(kTableTextFont, &e, sizeof e, [&](int id) {
            std::string base;
            double first, second;
            SplitFontName(e.name, base, first, second);
            o.textFontCallback(id, e.name, base.c_str(), first, second, o.textFontUser);
        });
    } else {
        readUnreported(kTableTextFont);
    }
}

template <class Take>
void CQoSxfInt::ReadAssemblies(int kind, Take take) {
    // Calls take for each assembly that reads and passes over those that fail, until the library
    // reports the end. The data pointer belongs to the library: take copies what it needs and
    // returns it with DeleteAssembly.
    for (int end = 0; !end;) {
        void* data = nullptr;
        const int id = library_->ReadAssemblyName(kind, &data, &end);
        Track(id);
        if (id < 0) {
            if (NoneLeft(id)) break;
            continue;
        }
        take(id, data);
    }
}

void CQoSxfInt::ReadCurves() {
    const QoSxfOpenInfo& o = openInfo_;
    ReadAssemblies(kAssemblyCurve, [&](int id, void* data) {
        auto owned = std::make_unique<CQoSxfAssembly>();
        owned->SetCurve(*static_cast<const CompositeCurveStruct*>(data), id);
        // The curve has been copied into its own object by now, so the library's struct can go
        // back before any member is read or any callback throws.
        library_->DeleteAssembly(kAssemblyCurve, data);
        CQoSxfAssembly& curve = *owned;
        // The list holds owning pointers, so the reference taken above stays valid while the list
        // grows.
        assemblies_.push_back(std::move(owned));
        QoSxfAssemblyInfo* info = curve.RefreshInfo();
        const int r = o.assemblyCallback ? o.assemblyCallback(info, o.assemblyUser) : 0;
        // If the callback does not ask for the members, none are read here and no closing call is
        // made.
        if (o.assemblyCallback && (r & kQoSxfWantMembers)) {
            for (int last = 0; !last;) {
                std::unique_ptr<CQoSxfFeature> f = NextMember(info, last);
                if (!f) continue;
                ++featureCount;
                // Done before the report, because the record is filled from the member as it
                // stands at that moment.
                f->SetLineAttributes(curve.curve->color, curve.curve->type, curve.curve->line_width);
                CQoSxfFeature& member = *f;
                // The curve owns the member from here on, before the callback sees it, so it
                // outlasts an abort. Hatches clone these members later when their pieces are asked
                // for.
                curve.AddMember(f.release());
                if (EmitFeature(member, o.curveMemberCallback, o.curveMemberUser, nullptr, nullptr) == 0)
                    throw AbortRead{};
            }
            // The same info goes out a second time with closing set, which tells the callback that
            // the members are complete.
            info->closing = 1;
            o.assemblyCallback(info, o.assemblyUser);
        }
        CheckAbort();
    });
}

void CQoSxfInt::ReadSymbols() {
    const QoSxfOpenInfo& o = openInfo_;
    std::vector<std::unique_ptr<CQoSxfAssembly>> owned;
    std::vector<CQoSxfAssembly*> symbols;
    // Whatever way the pass ends, the symbols read stay with the context: the
    // placement list points into them.
    struct KeepSymbols {
        std::vector<std::unique_ptr<CQoSxfAssembly>>& from;
        AssemblyList& to;
        ~KeepSymbols() {
            for (auto& a : from)
                if (a) to.push_back(std::move(a));
        }
    } keep{owned, assemblies_};
    // Maps a name to the latest symbol read so far under it, so a placement binds to the
    // definition nearest before it. Placements that come before their symbol are left for
    // CheckSymbolNesting.
    std::unordered_map<std::string, CQoSxfAssembly*> byName;
    // Group symbols (type 3) that a placement has bound already.
    std::unordered_set<std::string> boundGroups;
    ReadAssemblies(kAssemblySymbol, [&](int id, void* data) {
        owned.push_back(std::make_unique<CQoSxfAssembly>());
        CQoSxfAssembly& symbol = *owned.back();
        symbol.SetSymbol(*static_cast<const SfigorgStruct*>(data), id);
        library_->DeleteAssembly(kAssemblySymbol, data);
        symbols.push_back(&symbol);
        // Entered before the members are read, so a symbol that places its own name binds to
        // itself and is later marked as cyclic.
        byName[symbol.name] = &symbol;
        // A new symbol of this name can be bound again, even if an earlier group of the name was
        // taken.
        boundGroups.erase(symbol.name);
        for (int last = 0; !last;) {
            std::unique_ptr<CQoSxfFeature> f = NextMember(nullptr, last);
            if (!f) continue;
            ++featureCount;
            // The check stands before the pointer is listed: if it throws, the feature is
            // destroyed here, and locateFeatures_ must not point to it.
            if (++symbolFeatures_ % 1000 == 0) CheckAbort();
            locateFeatures_.push_back(f.get());
            if (auto* locate = dynamic_cast<CQoSxfFigLocate*>(f.get())) {
                const std::string placedName = locate->SymbolName();
                const auto it = byName.find(placedName);
                if (it != byName.end()) {
                    locate->placed = it->second;
                    if (it->second->SymbolType() == 3) {
                        // A type 3 symbol takes one placement. The first one binds and removes the
                        // name; a second finds it in boundGroups and is refused, unless another
                        // symbol of the name has been read in between.
                        byName.erase(it);
                        boundGroups.insert(placedName);
                    }
                } else if (boundGroups.count(placedName)) {
                    // The mark keeps CheckSymbolNesting from binding this placement to the first
                    // symbol of the name after all.
                    locate->bindingRefused = true;
                }
                // Created for symbols that do place something. A later placement of the same name
                // replaces the earlier entry.
                if (!symbol.locateMap) symbol.locateMap = std::make_unique<std::map<std::string, CQoSxfFigLocate*>>();
                (*symbol.locateMap)[placedName] = locate;
            }
            symbol.members.push_back(std::move(f));
        }
        CheckAbort();
    });

    // Cycles have to be marked before the ordering, which skips the marked symbols. Both need all
    // symbols read, since a placement may name one that comes later.
    CheckSymbolNesting(symbols);
    OrderSymbols(symbols, true, [this] {
        CheckAbort();
        return false;
    });
    CheckAbort();

    // The ordering moved plain pointers only. This map leads from each back to its owner, so that
    // ownership can pass to assemblies_ in the new order.
    std::unordered_map<const CQoSxfAssembly*, std::unique_ptr<CQoSxfAssembly>*> ownerOf;
    for (auto& a : owned) ownerOf[a.get()] = &a;
    phase_ = Phase::SymbolReport;
    for (CQoSxfAssembly* symbol : symbols) {
        // The symbol joins assemblies_ before its report, because its members are emitted against
        // that list. A cyclic symbol joins too, since placements may point to it, but it is not
        // reported.
        assemblies_.push_back(std::move(*ownerOf[symbol]));
        if (symbol->cyclic) continue;
        QoSxfAssemblyInfo* info = symbol->RefreshInfo();
        if (o.assemblyCallback) {
            const int r = o.assemblyCallback(info, o.assemblyUser);
            if (r & kQoSxfWantMembers) {
                for (const auto& member : symbol->members) {
                    if (!member) continue;
                    // Symbol members were read without an info, as the symbol's report comes only
                    // after the ordering. They get it here, just before their records are filled.
                    member->assemblyInfo = info;
                    if (EmitFeature(*member, o.symbolMemberCallback, o.symbolMemberUser, &assemblies_, nullptr) == 0)
                        throw AbortRead{};
                }
                info->closing = 1;
                o.assemblyCallback(info, o.assemblyUser);
            }
        }
        CheckAbort();
    }
}

// Reports a line straight from its struct, with the same guard against malformed content that
// EmitFeature uses. A null callback gives 1, so the pass goes on.
int CQoSxfInt::ReportLine(const LineStruct& line, std::int32_t id, QoSxfAssemblyInfo* info,
                          QoSxfFeatureCallback callback, void* user) {
    if (callback == nullptr) return 1;
    return GuardedReport(id, [] { return std::string(kLineTypeName); }, [&] {
        ReportRecord record;
        record.FillAs(kQoSxfLine, id, info, [&](QoSxfFeatureRecord& r) { CQoSxfLine::FillBody(line, r.line); });
        return callback(record.get(), user);
    });
}

void CQoSxfInt::ReadSheet() {
    const QoSxfOpenInfo& o = openInfo_;
    // A sheet's placement expands the first symbol of its name: found once here rather
    // than by a walk over the assemblies for every placement.
    std::unordered_map<std::string, CQoSxfAssembly*> firstSymbol;
    // emplace keeps an existing entry, so the first symbol of a name stays when another of the
    // same name follows.
    for (const auto& a : assemblies_)
        if (a->kind == kQoSxfSymbol) firstSymbol.emplace(a->name, a.get());
    auto bind = [&](CQoSxfFeature& f) {
        // Features read here carry their kind: the cast is asked only of placements.
        if (f.kind != kQoSxfFigLocate) return;
        auto* locate = dynamic_cast<CQoSxfFigLocate*>(&f);
        if (locate == nullptr || locate->placed) return;
        const auto it = firstSymbol.find(locate->SymbolName());
        if (it != firstSymbol.end()) locate->placed = it->second;
    };
    if (cachedSheet_) {
        QoSxfAssemblyInfo* info = cachedSheet_->RefreshInfo();
        if (!o.assemblyCallback) return;
        o.assemblyCallback(info, o.assemblyUser);
        for (const auto& member : cachedSheet_->members) {
            if (!member) continue;
            ++featureCount;
            // The members were read ahead of this pass, so they are given the info as it has just
            // been refreshed.
            member->assemblyInfo = info;
            bind(*member);
            if (EmitFeature(*member, o.sheetFeatureCallback, o.sheetFeatureUser, &assemblies_, &locates_) == 0)
                throw AbortRead{};
            if (++sheetFeatures_ % 1000 == 0) CheckAbort();
        }
        return;
    }
    void* data = nullptr;
    int end = 0;
    const int id = library_->ReadAssemblyName(kAssemblySheet, &data, &end);
    Track(id);
    if (id < 0) throw AbortRead{};  // no sheet: the read fails
    // A local object: this sheet ends with the pass, unlike one that was read ahead and is kept in
    // cachedSheet_.
    CQoSxfAssembly sheet;
    sheet.SetSheet(*static_cast<const SheetStruct*>(data), id);
    library_->DeleteAssembly(kAssemblySheet, data);
    QoSxfAssemblyInfo* info = sheet.RefreshInfo();
    if (o.assemblyCallback) o.assemblyCallback(info, o.assemblyUser);
    // Nothing keeps a sheet feature after its report: one object of each plain kind serves
    // every feature of that kind, so that the sheet pass allocates no object per feature.
    std::vector<std::unique_ptr<CQoSxfFeature>> spares(kQoSxfDimCurve + 1);
    for (int last = 0; !last;) {
        char name[kFeatureNameSize] = {};
        void* data = nullptr;
        const int id = ReadNextStruct(name, &data, last);
        if (id < 0) continue;
        const std::int32_t kind = cad::sxfexchange::FeatureKindOfRead(name);
        // Lines, most of a sheet, are placed by nothing here: each is reported from a
        // copy of the library's struct, as its object would report it, without one.
        if (kind == kQoSxfLine && data != nullptr && locates_.empty()) {
            // Copied before the struct goes back, so that nothing of the library's is held while
            // the callback runs or when the abort is thrown.
            const LineStruct line = *static_cast<const LineStruct*>(data);
            library_->DeleteFeature(name, data);
            ++featureCount;
            if (ReportLine(line, id, info, o.sheetFeatureCallback, o.sheetFeatureUser) == 0) throw AbortRead{};
            if (++sheetFeatures_ % 1000 == 0) CheckAbort();
            continue;
        }
        std::unique_ptr<CQoSxfFeature> f = MemberOf(name, kind, data, id, info, &spares);
        library_->DeleteFeature(name, data);
        if (!f) continue;
        ++featureCount;
        bind(*f);
        if (EmitFeature(*f, o.sheetFeatureCallback, o.sheetFeatureUser, &assemblies_, &locates_) == 0)
            throw AbortRead{};
        // The object returns to its slot only after its report, and MemberOf finds the slot empty
        // until then. A feature of a kind that does not refill is destroyed at the end of this
        // turn.
        if (SxfFeatureRefills(f->kind)) spares[f->kind] = std::move(f);
        // The abort query is asked in the sheet pass too, so that a long read can be
        // cancelled anywhere.
        if (++sheetFeatures_ % 1000 == 0) CheckAbort();
    }
}

namespace {

// Which nodes lie on a cycle of the graph (in a strongly connected group of two or more,
// or with an edge to themselves): Tarjan's walk, with a stack of its own.
std::vector<bool> OnCycle(const std::vector<std::vector<int>>& next) {
    // index is the order of the first visit, -1 before it. low is the smallest index known to be
    // reachable from a node through nodes still on the stack; where the two are equal, a group
    // ends.
    const int n = static_cast<int>(next.size());
    std::vector<int> index(n, -1), low(n, 0);
    std::vector<bool> onStack(n, false), cycle(n, false);
    std::vector<int> stack;
    // One suspended visit: the node and the next of its edges to follow. Held in a vector, so that
    // a long chain of symbols does not use up the call stack.
    struct Frame {
        int node;
        std::size_t edge;
    };
    std::vector<Frame> calls;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (index[root] >= 0) continue;
        calls.push_back({root, 0});
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = true;
        while (!calls.empty()) {
            Frame& f = calls.back();
            // Copied out of the frame, because the push below may move the vector's storage and
            // leave f dangling.
            const int v = f.node;
            if (f.edge < next[v].size()) {
                const int w = next[v][f.edge++];
                // A group of one node is not marked further down, so an edge from a node to itself
                // has to be marked here.
                if (w == v) cycle[v] = true;
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = true;
                    calls.push_back({w, 0});
                } else if (onStack[w]) {
                    // A visited node that has left the stack belongs to a group already closed, so
                    // it says nothing about the group of v.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // v is the first node of its group, and everything above it on the stack belongs to
            // it. With edges 0 to 1, 1 to 0 and 1 to 2, node 2 closes alone and stays unmarked,
            // then 0 and 1 close together and are marked.
            if (low[v] == index[v]) {
                std::vector<int> group;
                for (int w = -1; w != v;) {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    group.push_back(w);
                }
                if (group.size() > 1)
                    for (int w : group) cycle[w] = true;
            }
            calls.pop_back();
            // What the finished node could reach, its predecessor can reach as well; this takes
            // the place of the step after a recursive call.
            if (!calls.empty()) low[calls.back().node] = std::min(low[calls.back().node], low[v]);
        }
    }
    return cycle;
}

}  // namespace

// Completes the bindings that could not be made while reading, then marks symbols that lead back
// to themselves. ReadSymbols orders and reports by these marks.
void CQoSxfInt::CheckSymbolNesting(std::vector<CQoSxfAssembly*>& symbols) {
    // Unbound placements bind to the first symbol of their name.
    std::unordered_map<std::string, CQoSxfAssembly*> firstByName;
    std::unordered_map<const CQoSxfAssembly*, int> indexOf;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        firstByName.emplace(symbols[i]->name, symbols[i]);
        indexOf.emplace(symbols[i], static_cast<int>(i));
    }
    std::vector<std::vector<int>> next(symbols.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        for (const auto& member : symbols[i]->members) {
            auto* locate = dynamic_cast<CQoSxfFigLocate*>(member.get());
            if (locate == nullptr) continue;
            // A placement refused while reading stays unbound, so it adds no edge to the graph
            // below.
            if (!locate->placed && !locate->bindingRefused) {
                const auto it = firstByName.find(locate->SymbolName());
                if (it != firstByName.end()) locate->placed = it->second;
            }
            const auto to = locate->placed ? indexOf.find(locate->placed) : indexOf.end();
            if (to != indexOf.end()) next[i].push_back(to->second);
        }
    }
    // Only a symbol on a cycle of placements can lead back to itself. From each, in list
    // order, the walk looks for itself and never enters a symbol marked before it: of a
    // pair that place each other only the first is marked.
    const std::vector<bool> onCycle = OnCycle(next);
    // Holds the start whose walk last came by, so the array needs no clearing between the walks.
    std::vector<int> seen(symbols.size(), -1);
    std::vector<int> pending;
    for (int start = 0; start < static_cast<int>(symbols.size()); ++start) {
        if (!onCycle[start] || symbols[start]->cyclic) continue;
        pending.assign(next[start].begin(), next[start].end());
        while (!pending.empty()) {
            const int s = pending.back();
            pending.pop_back();
            if (s == start) {
                symbols[start]->cyclic = 1;
                break;
            }
            // Marked symbols block the walk. With A placing B and B placing A, A is marked first;
            // the walk from B then meets only A and stops, so B can still be reported.
            if (symbols[s]->cyclic || seen[s] == start) continue;
            seen[s] = start;
            pending.insert(pending.end(), next[s].begin(), next[s].end());
        }
    }
}

// Moves each symbol that is placed by an earlier one to just before the first such symbol. Entries
// that are no symbols are passed over, and so are cyclic ones if asked.
void CQoSxfInt::OrderSymbols(std::vector<CQoSxfAssembly*>& list, bool skipCyclic,
                             const std::function<bool()>& abortEvery1000) {
    // The loop runs over a copy, because list itself is rearranged on the way.
    const std::vector<CQoSxfAssembly*> order = list;
    // A symbol that no symbol places stays where it is: only the others are looked for.
    std::unordered_set<std::string> placedNames;
    for (CQoSxfAssembly* a : list) {
        if (a->kind != kQoSxfSymbol) continue;
        for (const auto& member : a->members)
            if (auto* locate = dynamic_cast<const CQoSxfFigLocate*>(member.get())) placedNames.insert(locate->SymbolName());
    }
    int examined = 0;
    for (CQoSxfAssembly* a : order) {
        if (a->kind != kQoSxfSymbol || (skipCyclic && a->cyclic)) continue;
        // A stop has to arrive as an exception, as CheckAbort throws it in the hook that
        // ReadSymbols passes; the returned value is not looked at.
        if (++examined % 1000 == 0 && abortEvery1000) abortEvery1000();
        if (!placedNames.count(a->name)) continue;
        const auto at = std::find(list.begin(), list.end(), a);
        // From [A, B, C] with A placing B and B placing C, B first moves before A and then C
        // before B, which gives [C, B, A].
        for (auto b = list.begin(); b != at; ++b) {
            CQoSxfAssembly* earlier = *b;
            if (earlier->kind != kQoSxfSymbol || (skipCyclic && earlier->cyclic)) continue;
            if (earlier->FindLocate(a->name)) {
                // b lies before the erased element and so stays valid, and the vector has room for
                // the insertion. at is no longer usable afterwards, which is why the loop ends
                // here.
                list.erase(at);
                list.insert(b, a);
                break;
            }
        }
    }
}

void CQoSxfInt::DropCachedSheet() {
    if (!cachedSheet_) return;
    std::unordered_set<const CQoSxfFeature*> gone;
    for (const auto& member : cachedSheet_->members) gone.insert(member.get());
    // The pointers leave the list before the sheet frees their targets, so that CollectLocates
    // does not meet a dead feature later.
    std::erase_if(locateFeatures_, [&](const CQoSxfFeature* f) { return gone.count(f) != 0; });
    cachedSheet_.reset();
}

void CQoSxfInt::LoadSheetAhead() {
    void* data = nullptr;
    int end = 0;
    const int id = library_->ReadAssemblyName(kAssemblySheet, &data, &end);
    Track(id);
    // Without a sheet nothing is cached, and ReadSheet will ask the library for it itself.
    if (id < 0) return;
    cachedSheet_ = std::make_unique<CQoSxfAssembly>();
    cachedSheet_->SetSheet(*static_cast<const SheetStruct*>(data), id);
    library_->DeleteAssembly(kAssemblySheet, data);
    QoSxfAssemblyInfo* info = cachedSheet_->RefreshInfo();
    for (int last = 0; !last;) {
        CQoSxfFeature* f = NextMember(info, last).release();
        if (f == nullptr) continue;
        cachedSheet_->AddMember(f);
        // Read clears this list and fills it again from the cached sheet, so the same placements
        // are not listed twice.
        if (f->kind == kQoSxfFigLocate) locateFeatures_.push_back(f);
    }
}

// Gives one filled record for each known placement of the symbol, in an array made with new[] that
// passes to the caller. Without a match the result is null and the count 0.
QoSxfFeatureRecord* CQoSxfInt::CollectLocates(const char* symbolName, std::int32_t* count) {
    if (count) *count = 0;
    if (symbolName == nullptr) return nullptr;
    // The sheet is read ahead only while no assembly's members are being read from the
    // library; in the sheet pass the answer comes from what is in memory.
    const bool mayRead = phase_ == Phase::Idle || phase_ == Phase::Tables || phase_ == Phase::SymbolReport;
    if (!cachedSheet_ && library_ && !writing_ && mayRead) LoadSheetAhead();
    std::vector<CQoSxfFeature*> found;
    for (CQoSxfFeature* f : locateFeatures_) {
        // The symbol pass lists its members of every kind, so the cast picks out the placements.
        auto* locate = dynamic_cast<CQoSxfFigLocate*>(f);
        if (locate && std::strcmp(locate->SymbolName(), symbolName) == 0) found.push_back(f);
    }
    if (found.empty()) return nullptr;
    auto* records = new QoSxfFeatureRecord[found.size()]();
    for (std::size_t i = 0; i < found.size(); ++i) found[i]->FillRecord(&records[i]);
    if (count) *count = static_cast<std::int32_t>(found.size());
    return records;
}

// ---- Writing ----

int CQoSxfInt::WriteTable(int table, const void* entry) {
    if (!library_ || !writing_) return 0;
    return library_->WriteTable(table, entry);
}

CQoSxfAssembly* CQoSxfInt::AssemblyOfHandle(int handle) {
    // Valid handles run from 1 to the size of handles_; 0 and numbers beyond give null.
    if (handle < 1 || static_cast<std::size_t>(handle) > handles_.size()) return nullptr;
    return handles_[handle - 1];
}

// Returns the new assembly's handle, or 0 if it is refused. A refused one is freed with its
// unique_ptr and uses up no handle.
int CQoSxfInt::AddAssembly(const QoSxfAssemblyInfo* info) {
    if (info == nullptr || !writing_) return 0;
    auto a = std::make_unique<CQoSxfAssembly>();
    bool raster = false;
    switch (info->kind) {
        case kQoSxfSheet: {
            SheetStruct s{};
            CopyText(s.name, info->name);
            s.type = info->type;
            s.orient = info->orientation;
            s.x = info->freeWidth;
            s.y = info->freeHeight;
            a->SetSheet(s, 0);
            break;
        }
        case kQoSxfSymbol: {
            SfigorgStruct s{};
            CopyText(s.name, info->name);
            s.flag = info->type;
            a->SetSymbol(s, 0);
            if (s.flag == 3 && std::strncmp(s.name, "$$RASTER$$", 10) == 0) {
                // The limit is tested here, but the counter rises only once the assembly has been
                // added, so a raster refused for its name does not use up a place.
                if (rasterCount >= rasterMax) return 0;
                raster = true;
            }
            // Placements refer to a symbol by name, so a second symbol of the same name is turned
            // away.
            if (symbolNames_.count(a->name)) return 0;
            break;
        }
        case kQoSxfCurve: {
            const CompositeCurveStruct c{info->color, info->lineType, info->lineWidth, info->curveFlag};
            a->SetCurve(c, info->id);
            char name[16];
            // An id of 26 gives 0x0000001a: ten characters and the ending zero, which fit the
            // buffer.
            std::snprintf(name, sizeof name, "0x%08x", static_cast<unsigned>(info->id));
            a->name = name;
            break;
        }
        default: return 0;
    }
    CQoSxfAssembly* added = a.get();
    // A sheet at the end of the list stays there, and curves and symbols added later go in before
    // it. Handles do not depend on these positions, since handles_ keeps the order of adding.
    if (info->kind != kQoSxfSheet && !assemblies_.empty() && assemblies_.back()->kind == kQoSxfSheet) {
        assemblies_.insert(assemblies_.end() - 1, std::move(a));
    } else {
        assemblies_.push_back(std::move(a));
    }
    added->handle = nextHandle_++;
    handles_.push_back(added);
    if (raster) ++rasterCount;
    if (added->kind == kQoSxfSymbol) symbolNames_.insert(added->name);
    return added->handle;
}

int CQoSxfInt::AddFeature(int handle, const QoSxfFeatureRecord* record) {
    if (!writing_ || record == nullptr) return 0;
    CQoSxfAssembly* target = nullptr;
    // Handle 0 means the first sheet. If there is none yet, one is made with default settings, so
    // features can be added without adding a sheet first.
    if (handle == 0) {
        for (const auto& a : assemblies_) {
            if (a->kind == kQoSxfSheet) {
                target = a.get();
                break;
            }
        }
        if (target == nullptr) {
            QoSxfAssemblyInfo sheet{};
            sheet.kind = kQoSxfSheet;
            CopyText(sheet.name, "sheet");
            sheet.type = 3;
            sheet.orientation = 1;
            target = AssemblyOfHandle(AddAssembly(&sheet));
        }
    } else {
        target = AssemblyOfHandle(handle);
    }
    if (target == nullptr) return 0;
    CQoSxfFeature* feature = BuildSxfFeature(record, 0, nullptr);
    if (feature == nullptr) return 0;
    // The assembly takes over the new feature; up to here nothing else owns it.
    target->AddMember(feature);
    return 1;
}

void CQoSxfInt::AbandonWrite() {
    // The library's unfinished file is discarded with it.
    library_.reset();
    writing_ = false;
    mode = 0;
}

// Returns 0, or the library's first negative result, which makes WriteFile give up the file. A
// hatch whose boundaries are unusable is logged and left out without failing the write.
int CQoSxfInt::WriteMembers(CQoSxfAssembly& assembly) {
    for (const auto& member : assembly.members) {
        if (!member) continue;
        if (IsHatchKind(member->kind)) {
            // A hatch names its boundaries by assembly handles: the library wants the
            // written curves' ids.
            std::unique_ptr<CQoSxfFeature> hatch(member->Clone());
            std::int32_t* outer = HatchOuterId(*hatch);
            IdArray* inner = nullptr;
            try {
                inner = HatchInnerIds(*hatch);
            } catch (const CInvalidArgException&) {
                Log("SXF: 内側境界の数が正しくないハッチングを書き出しませんでした");
                continue;
            }
            // Tested before the handles are translated: 0 belongs to no assembly and means that no
            // outer boundary was given.
            if (outer == nullptr || *outer == 0) {
                Log("SXF: 外側境界のないハッチングを書き出しませんでした");
                continue;
            }
            auto curveId = [this](std::int32_t& handle) {
                const CQoSxfAssembly* a = AssemblyOfHandle(handle);
                // Handle 3, whose curve was written with id 12, becomes 12. A number that is not
                // the handle of a curve goes out unchanged.
                if (a && a->kind == kQoSxfCurve) handle = a->id;
            };
            curveId(*outer);
            for (std::int32_t& id : *inner) curveId(id);
            // What is written is the clone with the translated ids; the member in memory keeps its
            // handles.
            const int written = library_->WriteNextFeature(hatch->name.c_str(), hatch->GetWriteStruct());
            if (written < 0) return written;
            continue;
        }
        const int written = library_->WriteNextFeature(member->name.c_str(), member->GetWriteStruct());
        if (written < 0) return written;
    }
    return 0;
}

int CQoSxfInt::WriteFile() {
    if (!library_ || !writing_) return -kMsgNotOpen;
    std::vector<CQoSxfAssembly*> order;
    for (const auto& a : assemblies_) order.push_back(a.get());
    auto failed = [this](int result) {
        AbandonWrite();
        return result;
    };
    for (CQoSxfAssembly* a : order) {
        if (a->kind != kQoSxfCurve) continue;
        const int id = library_->WriteAssemblyName(kAssemblyCurve, a->curve.get());
        if (id < 0) return failed(id);
        // Replaces the id given when the curve was added. curveId reads this value for the
        // hatches, so the curves must be written before the symbols and the sheet that hold them.
        a->id = id;
        if (const int r = WriteMembers(*a); r < 0) return failed(r);
    }
    // Rearranges the local list only; assemblies_ keeps its order. No symbol is skipped as cyclic,
    // and the empty hook means no abort is asked.
    OrderSymbols(order, false, nullptr);
    for (CQoSxfAssembly* a : order) {
        if (a->kind != kQoSxfSymbol) continue;
        const int r = library_->WriteAssemblyName(kAssemblySymbol, a->symbol.get());
        if (r < 0) return failed(r);
        if (const int m = WriteMembers(*a); m < 0) return failed(m);
    }
    for (CQoSxfAssembly* a : order) {
        if (a->kind != kQoSxfSheet) continue;
        const int r = library_->WriteAssemblyName(kAssemblySheet, a->sheet.get());
        if (r < 0) return failed(r);
        if (const int m = WriteMembers(*a); m < 0) return failed(m);
        // The first sheet in the list is the one written, the same that AddFeature finds for
        // handle 0.
        break;
    }
    // The close can fail too, so its result is what the caller gets. The context leaves write mode
    // either way.
    const int closed = library_->Close();
    library_.reset();
    writing_ = false;
    mode = 0;
    return closed;
}
