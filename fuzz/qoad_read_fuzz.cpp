// Fuzz target of the exchange layer: any bytes as a DXF file read into an exchange
// control and walked whole: the model space, every block an INSERT or DIMENSION names
// (nested a few levels), each record's extra data and MTEXT chunks, and the vertex and
// spline getters. Every table handed out must hold what its counts say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cad/dxfdwg/qoad_control.h"
#include "cad/dxfdwg/qoad_iter.h"
#include "cad/dxfdwg/qoad_tables.h"
#include "fuzz/fuzz_files.h"

namespace {

// Aborting makes the fuzzer keep the input as a failure, and unlike assert it still works in a
// build with NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Declared ahead because Visit and WalkBlock call each other.
void Visit(QoadCtrl* control, EntityGroup* group, QoadRecord& r, int depth);

// Walks the block that an INSERT or DIMENSION record names, handing its records to Visit one level
// deeper; a reference that opens no block is passed over.
void WalkBlock(QoadCtrl* control, const QoadRecord& reference, int depth) {
    // Ends blocks that insert themselves: references in the model space come with depth 0, so five
    // nested blocks are opened and the sixth, at depth 5, is not.
    if (depth > 4) return;
    EntityGroup* block = qoadReadStartBlock(control, &reference);
    if (block == nullptr) return;
    QoadRecord r;
    // The count bounds the work for one block, as nesting multiplies it.
    for (int n = 0; n < 100000 && qoadReadNextBlock(block, &r) == 0; ++n) Visit(control, block, r, depth + 1);
    qoadReadEndBlock(control, block);
}

void Visit(QoadCtrl* control, EntityGroup* group, QoadRecord& r, int depth) {
    DxfDataItem item;
    if (ExtraDataItem* extra = qoadReadStartExtraData(&r, nullptr)) {
        while (qoadReadNextExtraData(extra, &item) == 0) {
        }
        qoadReadEndExtraData(extra);
    }
    if (r.head.type == kDxfMText) {
        if (ExtraDataItem* chunks = qoadReadStartMtext(&r)) {
            // The terminator has to fit too, so a chunk holds 255 characters at most.
            char text[256];
            while (qoadReadNextMtext(chunks, text) == 0) Check(std::strlen(text) < sizeof text);
        }
    }
    // The getters' tables are reached through the record, which the calling loop reuses for its
    // next read, so each case releases them before returning.
    switch (r.head.type) {
        case kDxfPolyline:
            if (qoadGetPlineData(group, &r)) {
                const VertexTable* t = qoad::VerticesOf(&r);
                Check(t && t->count <= t->capacity);
                qoadDeletePlineData(&r);
            }
            break;
        case kDxfLwPolyline:
            if (qoadGetLwPlineData(group, &r)) {
                const VertexTable* t = qoad::VerticesOf(&r);
                // Besides fitting its capacity, the count must stay below 16777216.
                Check(t && t->count <= t->capacity && t->count < 1 << 24);
            }
            qoadDeleteLwPlineData(&r);
            break;
        case kDxfLeader:
            if (qoadGetLeaderData(group, &r)) Check(qoad::VerticesOf(&r) != nullptr);
            qoadDeleteLeaderData(&r);
            break;
        case kDxfSpline:
            if (qoadGetSplineData(group, &r)) {
                const QoadSplineData* d = qoad::SplineDataOf(&r);
                Check(d && d->count >= 0 && qoad::SplineItems(d) != nullptr);
                qoadDeleteSplineData(&r);
            }
            break;
        case kDxfInsert:
        case kDxfDimension:
            WalkBlock(control, r, depth);
            break;
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".dxf");
    QoadCtrl* control = qoadCreateCtrlHandle();
    if (control == nullptr) return 0;
    // A file that fails to read skips the walk but still reaches the release of the control below.
    if (qoadReadFile(control, 1, file.path().c_str())) {
        if (EntityGroup* model = qoadReadStartEntity(control)) {
            QoadRecord r;
            for (int n = 0; n < 200000 && qoadReadNextEntity(model, &r) == 0; ++n) {
                // Progress must lie within 20 to 100, both included, after every record read.
                Check(qoadGetProgress(model) >= 20 && qoadGetProgress(model) <= 100);
                Visit(control, model, r, 0);
            }
            qoadReadEndEntity(control, model);
        }
    }
    qoadDestroyCtrlHandle(control);
    return 0;
}
