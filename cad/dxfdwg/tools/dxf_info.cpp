// dxf-info FILE: reads a DXF file through the DXF/DWG library and prints, sorted by type,
// "<type> <count>" for the entities the exchange layer hands out as it walks the model
// space with every INSERT and DIMENSION expanded into its block, then "total <N>". A file
// that does not read gives the library's error and exit status 1.
#include <cstdio>
#include <map>
#include <string>

#include "cad/dxfdwg/dxf_text.h"
#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_error.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "platform/text/text.h"

namespace {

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
        case kQoadEndOfData: return "DXF のデータが途中で終わっています";
        case kQoadNoMemory: return "メモリが足りません";
        case kQoadBlockOpen: return "ブロックが閉じていません";
        default: return "DXF ファイルを読み込めません";
    }
}

void Walk(QoadCtrl* control, EntityGroup* group, std::int32_t (*next)(EntityGroup*, QoadRecord*),
          std::map<std::string, long>& counts) {
    QoadRecord r;
    while (next(group, &r) == 0) {
        const auto it = kTypes.find(r.head.type);
        if (it == kTypes.end()) continue;  // BLOCK, ENDBLK, ENDSEC
        ++counts[it->second];
        if (r.head.type == 404 || r.head.type == 402) {
            if (EntityGroup* block = qoadReadStartBlock(control, &r)) {
                Walk(control, block, qoadReadNextBlock, counts);
                qoadReadEndBlock(control, block);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "%s\n", platform::text::ToUtf8("使い方: dxf-info ファイル").c_str());
        return 2;
    }
    const std::string path = platform::text::Utf8ToCp932(argv[1]);
    QoadCtrl* control = qoadCreateCtrlHandle();
    if (control == nullptr || !qoadReadFile(control, 1, path.c_str())) {
        const std::uint32_t code = qoadGetLastError();
        std::fprintf(stderr, "dxf-info: %s: %s (%s %u)\n", argv[1], platform::text::ToUtf8(Reason(code)).c_str(),
                     platform::text::ToUtf8("エラー").c_str(), code);
        qoadDestroyCtrlHandle(control);
        return 1;
    }
    std::map<std::string, long> counts;
    if (EntityGroup* model = qoadReadStartEntity(control)) {
        Walk(control, model, qoadReadNextEntity, counts);
        qoadReadEndEntity(control, model);
    }
    long total = 0;
    for (const auto& [type, n] : counts) {
        std::printf("%s %ld\n", type.c_str(), n);
        total += n;
    }
    std::printf("total %ld\n", total);
    qoadDestroyCtrlHandle(control);
    return 0;
}
