#include "platform/sxf/sxf_read_summary.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

#include "platform/sxf/p21_file.h"
#include "platform/sxf/p21_lexer.h"
#include "platform/sxf/sxf_engine.h"
#include "platform/sxf/sxf_messages.h"
#include "platform/sxf/sxf_structs.h"
#include "platform/sxf/sxf_tables.h"

namespace platform::sxf {

namespace {

// The name of the sheet that a copy of a broken-off file gets for the features that no
// assembly took before the break.
constexpr std::string_view kUnreachedSheet = "$$UNREACHED$$";
constexpr std::string_view kBeforeBreak = "(その前までを読みました)";

void TakeMessages(SxfLibrary& library, SxfReadSummary& summary) {
    char ident[kMessageIdentSize], message[kMessageTextSize];
    int code = 0;
    while (library.PopMsg(ident, &code, message) > kNoMessage) summary.messages.push_back({code, message});
}

void DropMessages(SxfLibrary& library) {
    SxfReadSummary dropped;
    TakeMessages(library, dropped);
}

// Reads the file as the summary tells it. With `unreached`, the members of the sheet of
// that name are counted where they read, and what does not read of them is no fault: the
// sheet was made for the copy, and takes whatever the features might be.
SxfReadSummary Read(const std::string& Path, bool readBeforeBreak, bool unreached, int* Mode = nullptr) {
    SxfReadSummary summary;
    SxfEngine engine;
    engine.SetReadBeforeBreak(readBeforeBreak);
    char author[kTextSize], organization[kTextSize], translator[kTextSize], version[kTextSize];
    if (engine.SXFopen_part21(Path.c_str(), kAccessRead, 1e-6, 1e-6, 0, 2, kModeOfHeader, author, organization,
                              translator, version) < 0) {
        TakeMessages(engine, summary);
        return summary;
    }
    summary.opened = true;
    summary.brokenOff = engine.ReadOnlyBeforeBreak();
    if (Mode) *Mode = engine.Mode();
    for (int table = kTableLayer; table <= kTableTextFont; ++table) {
        std::string entry(TableStructSize(table), '\0');
        for (int end = 0; !end;) {
            const int code = engine.SXFread_table(table, entry.data(), &end);
            if (code == kNoTableEntry - table) break;  // no (further) entry
            if (code < 0) ++summary.faults;
        }
    }
    for (int kind : {kAssemblyCurve, kAssemblySymbol, kAssemblySheet}) {
        for (int end = 0; !end;) {
            void* assembly = nullptr;
            const int id = engine.SXFread_assembly_name(kind, &assembly, &end);
            if (id == kNoFurtherAssembly) break;
            if (id < 0) {
                ++summary.faults;
                continue;
            }
            const bool made = unreached && kind == kAssemblySheet &&
                              std::string_view(static_cast<const SheetStruct*>(assembly)->name) == kUnreachedSheet;
            engine.SXFdelete_assembly(kind, assembly);
            for (int last = 0; !last;) {
                char name[kFeatureNameSize];
                void* feature = nullptr;
                const int fid = engine.SXFread_next_feature(name, &feature, &last);
                if (fid == kNoFurtherFeature) break;
                if (fid < 0) {
                    if (made)
                        DropMessages(engine);
                    else
                        ++summary.faults;
                    continue;
                }
                ++summary.counts[name];
                ++summary.total;
                engine.SXFdelete_feature(name, feature);
            }
        }
    }
    engine.SXFclose_part21();
    TakeMessages(engine, summary);
    return summary;
}

// The offset of the line the engine's message of the break names, npos when none does.
std::size_t BreakOffset(const SxfReadSummary& Summary, std::string_view Bytes) {
    for (const SxfReadSummary::Message& m : Summary.messages) {
        if (m.code != kMsgBadFile || m.text.find(kBeforeBreak) == std::string::npos) continue;
        const std::size_t mark = m.text.find(" 行目");
        if (mark == std::string::npos) continue;
        std::size_t digits = mark;
        while (digits > 0 && m.text[digits - 1] >= '0' && m.text[digits - 1] <= '9') --digits;
        if (digits == mark) continue;
        const long line = std::strtol(m.text.c_str() + digits, nullptr, 10);
        // Lines end as the engine counts them: LF, CR LF or a lone CR.
        std::size_t at = 0;
        for (long n = 1; n < line && at < Bytes.size(); ++at)
            if (Bytes[at] == '\n' || (Bytes[at] == '\r' && (at + 1 >= Bytes.size() || Bytes[at + 1] != '\n'))) ++n;
        return std::min(at, Bytes.size());
    }
    return std::string::npos;
}

// A feature-mode copy: a sheet of its own just before the break takes the features after
// the last assembly read (the engine's assemblies take the features before them).
bool SfcCopy(std::string_view Bytes, std::size_t Break, std::string& Copy) {
    // The engine names the line the broken comment begins on; a break line that only
    // closes the comment before it ("SXF*/", the file ending there) keeps that one whole.
    std::size_t at = Break;
    const std::size_t onLine = Bytes.find_first_not_of(" \t", Break);
    if (onLine != std::string_view::npos && Bytes.compare(onLine, 3, "SXF") == 0) {
        const std::size_t close = Bytes.find("*/", onLine);
        if (close == std::string_view::npos) return false;
        at = close + 2;
    }
    Copy.assign(Bytes.substr(0, at));
    Copy += "\r\n/*SXF\r\n#2147483600 = drawing_sheet_feature(\\'";
    Copy += kUnreachedSheet;
    Copy += "\\','1','1','0','0')\r\nSXF*/\r\n";
    Copy += Bytes.substr(at);
    return true;
}

// An AP202 copy: a sheet of its own at the head of the data section lists every instance
// that ends before the break and that no other one refers to (the members of the sheets
// and assemblies not reached among them).
bool P21Copy(std::string_view Bytes, std::size_t Break, std::string& Copy) {
    P21Lexer lexer(Bytes);
    P21Header header;
    std::string error;
    std::size_t errorAt = 0;
    if (!ReadP21Header(lexer, header, error, errorAt)) return false;
    const Token data = lexer.Next();
    if (data.kind != TokenKind::Keyword || data.text != "DATA" || lexer.Next().kind != TokenKind::Semicolon)
        return false;
    const std::size_t dataAt = lexer.Position();
    std::vector<std::int64_t> instances;
    std::set<std::int64_t> referred;
    std::int64_t context = 0, top = 0;
    P21Entity entity;
    while (ReadP21Entity(lexer, true, entity, error, errorAt) == P21ReadResult::Entity && lexer.Position() <= Break) {
        instances.push_back(entity.id);
        top = std::max(top, entity.id);
        bool isContext = entity.name == "GEOMETRIC_REPRESENTATION_CONTEXT";
        for (const P21Param& p : entity.params) {
            if (p.token.kind == TokenKind::EntityName)
                referred.insert(std::strtoll(std::string(p.token.text.substr(1)).c_str(), nullptr, 10));
            isContext = isContext || (p.token.kind == TokenKind::Keyword && p.token.text == "GEOMETRIC_REPRESENTATION_CONTEXT");
        }
        if (isContext && context == 0) context = entity.id;
    }
    if (context == 0) return false;
    std::string list;
    for (std::int64_t id : instances)
        if (referred.count(id) == 0) list += (list.empty() ? "#" : ",#") + std::to_string(id);
    if (list.empty()) return false;
    Copy.assign(Bytes.substr(0, dataAt));
    Copy += "\r\n#" + std::to_string(top + 10) + "=DRAWING_SHEET_REVISION('A1_horizontal',(" + list + "),#" +
            std::to_string(context) + ",'";
    Copy += kUnreachedSheet;
    Copy += "');";
    Copy += Bytes.substr(dataAt);
    return true;
}

// The features of a broken-off file, those that no assembly took before the break
// included, counted in a copy that gives them a sheet; false when no copy can be made.
bool CountBeforeBreak(const std::string& Path, int Mode, SxfReadSummary& Summary) {
    std::ifstream in(Path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t brk = BreakOffset(Summary, bytes);
    if (brk == std::string::npos) return false;
    std::string copy;
    if (!(Mode == kAp202ModeFile ? P21Copy(bytes, brk, copy) : SfcCopy(bytes, brk, copy))) return false;
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "sxf-summary-XXXXXX").string();
    if (error || ::mkdtemp(folder.data()) == nullptr) return false;
    const std::string file = folder + (Mode == kAp202ModeFile ? "/copy.p21" : "/copy.sfc");
    bool counted = false;
    if (std::ofstream out(file, std::ios::binary); out.write(copy.data(), static_cast<std::streamsize>(copy.size()))) {
        out.close();
        const SxfReadSummary read = Read(file, /*readBeforeBreak=*/true, /*unreached=*/true);
        if (read.opened && read.total >= Summary.total) {
            Summary.counts = read.counts;
            Summary.total = read.total;
            counted = true;
        }
    }
    std::filesystem::remove_all(folder, error);
    return counted;
}

}  // namespace

SxfReadSummary SummarizeSxfFile(const std::string& Path, bool readBeforeBreak) {
    int mode = 0;
    SxfReadSummary summary = Read(Path, readBeforeBreak, /*unreached=*/false, &mode);
    // A break leaves the features after the last assembly read with none to take them:
    // they were read all the same.
    if (summary.opened && summary.brokenOff) CountBeforeBreak(Path, mode, summary);
    return summary;
}

}  // namespace platform::sxf
