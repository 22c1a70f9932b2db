// dxf-info FILE: reads a DXF file through the DXF/DWG library and prints, sorted by type,
// "<type> <count>" for the entities the exchange layer hands out as it walks the model
// space with every INSERT and DIMENSION expanded into its block, then "total <N>"; a
// POLYLINE's VERTEX and SEQEND count as part of it, so that a drawing saved as R12 and as
// R2000 gives the same total.
// Entities the library does not read (an ACAD_TABLE, a proxy, a HATCH, ...) in the model
// space or in a block it places are named on standard error by type, with their count and
// the line of the first, and so is a walk that stops on an error: status 1, the counts of
// what was read still printed. A file whose data end before its EOF (cut), in whatever
// section, or at a group that does not read, is named with the line where that happens.
// A file that does not read gives the library's error and status 1; a folder is said to be one.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cad/dxfdwg/dxf_group.h"
#include "cad/dxfdwg/dxf_text.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "platform/text/program_messages.h"
#include "platform/text/text.h"

namespace {

namespace text = platform::text;

const text::ProgramText kProgram{
    "dxf-info", "dxf-info ファイル",
    "DXF ファイルを読み、モデル空間の図形を挿入 (INSERT) と寸法 (DIMENSION) のブロックまで\n"
    "展開してたどり、図形の数を種類ごとに「<種類> <数>」の行で種類の名前順に出力し、\n"
    "最後に「total <合計>」を出力します。POLYLINE の頂点 (VERTEX) と終わり (SEQEND) は、\n"
    "POLYLINE の一部として数えます。\n"
    "読めない種類の図形 (ACAD_TABLE、プロキシなど) は、種類ごとの数と最初の行番号を\n"
    "標準エラー出力に書きます。\n"
    "\n"
    "終了コード:\n"
    "  0  ファイルを最後まで読めた\n"
    "  1  読めない所があった (読めた分は出力する)、またはファイルを読めなかった\n"
    "  2  引数が正しくない"};

const std::map<std::int32_t, const char*> kTypes = {
    {400, "ARC"},      {401, "CIRCLE"}, {402, "DIMENSION"}, {403, "ELLIPSE"},    {404, "INSERT"},
    {405, "LINE"},     {406, "POINT"},  {407, "POLYLINE"},  {408, "SEQEND"},     {409, "VERTEX"},
    {410, "TEXT"},     {411, "MTEXT"},  {412, "ATTRIB"},    {413, "SOLID"},      {414, "LWPOLYLINE"},
    {415, "LEADER"},   {416, "SPLINE"},
};

// What a failed read's code means, in the user's words.
const char* Reason(std::uint32_t code) {
    switch (code) {
        case kQoadNoTempFile: return "ファイルを開けません";
        case kQoadCannotRead: return "ファイルを読めないか、空です";
        case kQoadBadDxf: return "DXF のデータが正しくありません";
        case kQoadNoSection: return "DXF に必要なセクションがありません";
        case kQoadEndOfData: return "DXF のデータが途中で終わっています";
        case kQoadNoMemory: return "メモリが足りません";
        case kQoadBlockOpen: return "ブロックが閉じていません";
        case kQoadNoBlock: return "挿入されたブロックがありません";
        case kQoadSelfInsert: return "ブロックが自分自身を挿入しています";
        case kQoadBadLwPolyline: return "LWPOLYLINE のデータが正しくありません";
        case kQoadBadLeader: return "LEADER のデータが正しくありません";
        case kQoadBadSpline: return "SPLINE のデータが正しくありません";
        default: return "DXF ファイルを読み込めません";
    }
}

std::string ReasonWithCode(std::uint32_t code) {
    return std::string(Reason(code)) + " (エラー " + std::to_string(code) + ")";
}

// The walk of the model space: an explicit stack of the open block groups, so that the
// depth of the file's nesting never becomes the depth of this program's calls. False when
// a group stopped on an error; `read` counts the entities counted until then.
bool Walk(QoadCtrl* control, EntityGroup* model, std::map<std::string, long>& counts, long* read) {
    std::vector<EntityGroup*> open{model};
    bool whole = true;
    while (!open.empty()) {
        EntityGroup* group = open.back();
        QoadRecord r;
        const std::int32_t step = open.size() == 1 ? qoadReadNextEntity(group, &r) : qoadReadNextBlock(group, &r);
        if (step != 0) {
            if (step < 0) whole = false;
            open.pop_back();
            if (!open.empty()) qoadReadEndBlock(control, group);
            if (step < 0) break;
            continue;
        }
        const auto it = kTypes.find(r.head.type);
        if (it == kTypes.end()) continue;  // BLOCK, ENDBLK, ENDSEC
        // A polyline's vertices and the end of its vertices (or of an insert's attributes)
        // are part of the entity they follow, as an LWPOLYLINE holds its points.
        if (r.head.type == 409 || r.head.type == 408) continue;
        ++counts[it->second];
        ++*read;
        if (r.head.type == 404 || r.head.type == 402) {
            if (EntityGroup* block = qoadReadStartBlock(control, &r)) open.push_back(block);
        }
    }
    // A group left open by an error is closed innermost first.
    while (open.size() > 1) {
        qoadReadEndBlock(control, open.back());
        open.pop_back();
    }
    return whole;
}

// The entities of a type the library passes over: how many and the line of the first.
struct Skipped {
    long count = 0;
    std::uint32_t line = 0;
};
using SkippedByType = std::map<std::string, Skipped>;

void Add(SkippedByType& to, const std::string& type, long count, std::uint32_t line) {
    Skipped& s = to[type];
    if (s.count == 0 || line < s.line) s.line = line;
    s.count += count;
}

// True for the zero-group names the library reads in ENTITIES and BLOCKS, and for the
// attribute definitions of a block, which its inserts show as their ATTRIBs.
bool IsRead(const std::string& name) {
    static const std::set<std::string> kStructure = {"BLOCK", "ENDBLK", "SECTION", "ENDSEC", "EOF", "ATTDEF"};
    if (kStructure.count(name) != 0) return true;
    for (const auto& [type, typeName] : kTypes)
        if (name == typeName) return true;
    return false;
}

// Where the file's groups end: at its EOF, or cut (the data end without one), or at a
// group that does not read (a code that is no number, a value of the wrong type).
enum class FileEnd { Whole, Cut, Broken };

struct FileScan {
    SkippedByType skipped;
    FileEnd end = FileEnd::Whole;
    std::uint32_t line = 0;  // cut: the last line read; broken: the line of the bad group
    std::string section;     // cut: the section the data end in, empty between sections
};

// One pass over the file's group pairs: how they end, and the entity types the library
// does not read in the model space and in the blocks that the model space places (through
// INSERT and DIMENSION, followed with a work list), each occurrence counted once as it
// stands in the file. The library reads only the sections it needs and stops at the end
// of the model space, so a file cut after it (in its OBJECTS) is seen only here.
FileScan ScanFile(const std::string& path) {
    FileScan out;
    platform::win::HGLOBAL file = dxfOpenFile(0, path.c_str());
    if (file == nullptr) return out;
    struct Scope {
        SkippedByType skipped;
        std::vector<std::string> places;  // the blocks its inserts and dimensions name
    };
    Scope model;
    std::map<std::string, Scope> blocks;
    std::string section, entity, block;
    bool sectionName = false, inBlock = false, eof = false;
    // The groups as the library's loaders read them, two lines each.
    DxfDataItem item;
    std::uint32_t pair = 0;
    for (; !eof && dxfLoadGrop(file, &item) != 0; ++pair) {
        const std::uint32_t line = 2 * pair + 1;
        const std::int32_t group = item.code;
        if (group != 0 && group != 2) continue;
        const std::string v(item.value, strnlen(item.value, sizeof item.value));
        const bool inEntities = section == "ENTITIES";
        Scope* scope = inEntities ? &model : (section == "BLOCKS" && inBlock ? &blocks[block] : nullptr);
        if (group == 0) {
            entity = v;
            if (v == "SECTION") {
                sectionName = true;
            } else if (v == "ENDSEC") {
                section.clear();
                inBlock = false;
            } else if (v == "EOF") {
                eof = true;  // as the library takes it, also where an ENDSEC is missing
            } else if (section == "BLOCKS" && v == "BLOCK") {
                inBlock = true;
                block.clear();
            } else if (section == "BLOCKS" && v == "ENDBLK") {
                inBlock = false;
            } else if (scope != nullptr && !IsRead(v)) {
                Add(scope->skipped, v, 1, line);
            }
        } else if (group == 2) {
            if (sectionName) {
                section = v;
                sectionName = false;
            } else if (section == "BLOCKS" && entity == "BLOCK" && block.empty()) {
                block = v;
            } else if (scope != nullptr && (entity == "INSERT" || entity == "DIMENSION")) {
                scope->places.push_back(v);
            }
        }
    }
    if (!eof) {
        const bool cut = dxfGetLastError() == kDxfEndOfData;
        out.end = cut ? FileEnd::Cut : FileEnd::Broken;
        out.line = cut ? 2 * pair : 2 * pair + 1;
        out.section = section;
    }
    dxfCloseFile(file);
    out.skipped = model.skipped;
    std::set<std::string> seen;
    std::vector<std::string> work = model.places;
    while (!work.empty()) {
        const std::string name = std::move(work.back());
        work.pop_back();
        if (!seen.insert(name).second) continue;
        const auto it = blocks.find(name);
        if (it == blocks.end()) continue;
        for (const auto& [type, s] : it->second.skipped) Add(out.skipped, type, s.count, s.line);
        work.insert(work.end(), it->second.places.begin(), it->second.places.end());
    }
    return out;
}

// The library's errors that a cut or broken file explains: they are told as that fault,
// at its place, rather than as a second fault without one.
bool FollowsFromTheDamage(std::uint32_t code) {
    return code == kQoadEndOfData || code == kQoadBlockOpen || code == kQoadBadDxf || code == kQoadCannotRead;
}

// A cut or broken file at its place; `code`, when not 0, is the library's error it caused.
void ReportDamage(const std::string& file, const FileScan& scan, std::uint32_t code) {
    const std::string withCode = code != 0 ? " (エラー " + std::to_string(code) + ")" : "";
    if (scan.end == FileEnd::Cut) {
        const std::string where =
            scan.section.empty() ? "EOF の前で" : scan.section + " セクションの途中で";
        text::ReportFault(kProgram, file, std::to_string(scan.line) + " 行目の後",
                          where + "データが終わっています" + withCode);
    } else {
        text::ReportFault(kProgram, file, std::to_string(scan.line) + " 行目",
                          "DXF のデータが正しくありません" + withCode);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const int exit = text::CheckArguments(kProgram, argc, argv, 1); exit >= 0) return exit;
    const char* file = argv[1];
    if (text::ReportIfFolder(kProgram, file)) return text::kExitFaults;
    const std::string path = text::Utf8ToCp932(file);
    QoadCtrl* control = qoadCreateCtrlHandle();
    if (control == nullptr || !qoadReadFile(control, 1, path.c_str())) {
        const std::uint32_t code = qoadGetLastError();
        const bool made = control != nullptr;
        qoadDestroyCtrlHandle(control);
        const FileScan scan = made ? ScanFile(path) : FileScan{};
        if (scan.end != FileEnd::Whole && FollowsFromTheDamage(code)) {
            ReportDamage(file, scan, code);
        } else {
            text::ReportFault(kProgram, file, "", ReasonWithCode(code));
            if (scan.end != FileEnd::Whole) ReportDamage(file, scan, 0);
        }
        return text::kExitFaults;
    }
    std::map<std::string, long> counts;
    bool walked = true;
    long read = 0;
    std::uint32_t walkError = 0;
    if (EntityGroup* model = qoadReadStartEntity(control)) {
        walked = Walk(control, model, counts, &read);
        if (!walked) walkError = qoadGetLastError();
        qoadReadEndEntity(control, model);
    }
    qoadDestroyCtrlHandle(control);
    long total = 0;
    for (const auto& [type, n] : counts) {
        std::printf("%s %ld\n", type.c_str(), n);
        total += n;
    }
    std::printf("total %ld\n", total);
    const FileScan scan = ScanFile(path);
    for (const auto& [type, s] : scan.skipped)
        text::ReportFault(kProgram, file, std::to_string(s.line) + " 行目",
                          "読めない図形 " + type + " " + std::to_string(s.count) + " 個を読み飛ばしました");
    const bool damaged = scan.end != FileEnd::Whole;
    if (!walked && !(damaged && FollowsFromTheDamage(walkError)))
        text::ReportFault(kProgram, file, "図形 " + std::to_string(read) + " 個の後", ReasonWithCode(walkError));
    if (damaged) ReportDamage(file, scan, !walked && FollowsFromTheDamage(walkError) ? walkError : 0);
    return walked && !damaged && scan.skipped.empty() ? text::kExitWhole : text::kExitFaults;
}
