// Writes the seeds of the converter records' fuzz target with the records' own writers:
// each kind's initial block, stored curves, a defined symbol, a hatching and node names of
// each special form (run by
// hand: converter_records_make_seeds CORPUS_FOLDER).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/converters/records/zucv_char_rec.h"
#include "cad/converters/records/zucv_clothoid_rec.h"
#include "cad/converters/records/zucv_number_rec.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/converters/records/zucv_node_rec.h"
#include "cad/converters/records/zucv_spline_rec.h"
#include "cad/convkernel/drawing/zucv_start.h"

namespace {

// The kind goes out as the first byte because the fuzz target takes its switch case from data[0] %
// 12. The number passed here must therefore be the case that reads this payload: 3 for a spline's
// stored curve, 11 for a hatching block.
void Write(const std::filesystem::path& path, int kind, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(kind));
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void WriteExAttr(const std::filesystem::path& path, int kind, const CZuCvRecord& rec) {
    // A record that carries no block of its own gives no seed, and the run goes on without an
    // error.
    if (!rec.IsZuCvRecord()) return;
    std::uint32_t size = 0;
    const void* data = rec.GetExAttr(rec.GetEntityProcName(), &size);
    Write(path, kind, data, size);
}

}  // namespace

int main(int argc, char** argv) {
    ZuCvStartKernel();
    if (argc < 2) return 2;
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "converter_records";
    CZuCvLineRec line;
    line.InitZuCvRecord();
    WriteExAttr(root / "line.bin", 0, line);
    CZuCvPointRec point;
    point.InitZuCvRecord();
    point.SetFillNo(0x3007);
    WriteExAttr(root / "point.bin", 1, point);
    CZuCvEllipseRec ellipse;
    ellipse.InitZuCvRecord();
    WriteExAttr(root / "ellipse.bin", 2, ellipse);
    CZuCvSplineRec spline;
    spline.InitZuCvRecord();
    const DPoint points[4] = {{0, 0}, {10, 5}, {20, -5}, {30, 0}};
    // Two curves over the same four points: spline0.bin has kind 0 with flags 0x8001 and a last
    // value of 0, spline1.bin has kind 1 with no flags and 0.5.
    for (int kind = 0; kind < 2; ++kind) {
        spline.SetCurveAttr(4, points, kind, kind == 0 ? 0x8001u : 0u, kind * 0.5);
        std::uint32_t size = 0;
        // Case 3 of the target hands its bytes to SetCarrowbyData under this same name, so the
        // seed has to be the sub-attribute and not the block WriteExAttr would fetch.
        const void* data = spline.GetSubExAttr(kZuCvSplineSubEntityProc, &size);
        Write(root / ("spline" + std::to_string(kind) + ".bin"), 3, data, size);
    }
    CZuCvGrpNodeRec group;
    group.InitZuCvRecord();
    group.SetGrpNodeExplanation("説明");
    WriteExAttr(root / "group.bin", 4, group);
    CZuCvAppNodeRec app;
    app.InitZuCvRecord();
    app.SetAppCode(12);
    app.SetAppID(34);
    WriteExAttr(root / "app.bin", 5, app);
    const char* names[] = {"BaseModule::Group::部品::ボルト", "BaseModule::Union::[#G]_$$CONTOUR$$1$$2$$c",
                           "BaseModule::Group::AppNode::道路::横断", "BaseModule::Figure::[#P]_part"};
    // The names go out without their closing null: the target builds its string from the length
    // and cuts it at the first null it meets. The loop bound must follow the size of the array.
    for (int i = 0; i < 4; ++i) Write(root / ("name" + std::to_string(i) + ".bin"), 6, names[i], std::strlen(names[i]));
    CZuCvCharRec text;
    text.InitZuCvRecord();
    WriteExAttr(root / "char.bin", 7, text);
    CWardleRec clothoid;
    clothoid.InitZuCvRecord();
    DtZuClothoid c{};
    // StartLength stays 0, so the length of 40 is below the target's limit of 1e3 and the pitch of
    // 2 above its 1e-2. These values let case 8 go on to MakePolyline.
    c.A = 60;
    c.EndLength = 40;
    c.Pitch = 2;
    clothoid.SetDtClothoid(&c);
    std::uint32_t size = 0;
    const void* stored = clothoid.GetSubExAttr(kWardleSubEntityProc, &size);
    Write(root / "clothoid.bin", 8, stored, size);
    CZuCvNumberRec number;
    number.InitZuCvRecord();
    number.SetNumberType(3);
    number.SetLockAngle(45);
    WriteExAttr(root / "number.bin", 9, number);
    std::uint8_t symbol[320] = {};
    // Seven bytes are the six letters and their closing null; the rest of the 320-byte block stays
    // zero.
    std::memcpy(symbol + 12, "SYMBOL", 7);
    Write(root / "symbol.bin", 10, symbol, sizeof symbol);
    // A stored hatching of one loop: a line and a polyline of five points.
    CQoHatching hatching;
    const DtLine bottom{{0, 0}, {10, 0}};
    // The polyline starts at (10, 0), where the line ends, and returns to (0, 0), where the line
    // starts, so the two elements close the loop.
    DPoint top[5] = {{10, 0}, {10, 10}, {5, 12}, {2, 11}, {0, 0}};
    const DtPolyLine poly{5, top, 0};
    hatching.AddLoop(&bottom);
    hatching.AddLoop(&poly);
    hatching.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    int bytes = 0;
    _HatchInfo* block = hatching.CreateInfo(&bytes);
    if (block != nullptr) Write(root / "hatching.bin", 11, block, static_cast<std::size_t>(bytes));
    // The block belongs to the caller and is released as the byte array it is cast to here. If
    // CreateInfo gave null, no seed is written and the delete does nothing.
    delete[] reinterpret_cast<std::uint8_t*>(block);
    return 0;
}
