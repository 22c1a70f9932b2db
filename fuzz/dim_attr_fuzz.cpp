// Fuzz target of the dimension attribute blocks: the bytes are the extended attribute of a
// dimension record as a figure file brings it (after one byte that picks the record's kind).
// Every read and every rewrite of an older layout must stay within the stored bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "cad/kernel/dimension/qo_dim_alserial_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_len_proc.h"
#include "cad/kernel/dimension/qo_dim_arc_proc.h"
#include "cad/kernel/dimension/qo_dim_aserial_proc.h"
#include "cad/kernel/dimension/qo_dim_balloon_proc.h"
#include "cad/kernel/dimension/qo_dim_diameter_proc.h"
#include "cad/kernel/dimension/qo_dim_entity_proc.h"
#include "cad/kernel/dimension/qo_dim_finish_proc.h"
#include "cad/kernel/dimension/qo_dim_gtolerance_proc.h"
#include "cad/kernel/dimension/qo_dim_radius_proc.h"
#include "cad/kernel/dimension/qo_dim_records.h"
#include "cad/kernel/dimension/qo_dim_serial_proc.h"
#include "cad/kernel/dimension/qo_dim_sr_part_proc.h"
#include "cad/kernel/dimension/qo_dim_sr_proc.h"
#include "cad/kernel/dimension/qo_dim_weld_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The using-declaration makes ReadTypedBlock callable from the target, which can then hand it a
// record and a destination directly.
class TypedReader : public CQoDimEntityProc {
public:
    using CQoDimEntityProc::ReadTypedBlock;
};

// The typed read, the store and the rewrite of a node process's settings block.
template <class Proc, class Attr>
void NodeBlock(const char* name, const std::uint8_t* data, std::uint32_t size) {
    // Each call builds its own record, so what one process stores or rewrites cannot reach the
    // next process tried on the same input.
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    node.SetEntityProc(name, data, size);
    Proc proc;
    Attr attr{};
    // Only a block the process accepted is stored back. After a refused read attr is not written,
    // and the later steps run on the record without that store.
    if (proc.GetExAttr(&node, &attr) != 0) proc.SetExAttr(&node, &attr);
    const DPoint centre{0, 0}, uneven{2, 1};
    proc.ZoomRecord(&node, &centre, &uneven, 1);
    // The rewrite runs on whatever the store and the zoom left in the record, and the read after
    // it checks that its result can be read in turn.
    proc.TranslateRecord(&node);
    proc.GetExAttr(&node, &attr);
    std::unique_ptr<CQoDimEntity> dim(proc.CreateDimObject(&node));
}

// Cur is deduced from the function passed in, so each rewrite gets a zeroed output of exactly its
// own layout. The result is ignored: a refusal is as good as a success, since only the reads and
// writes on the way matter.
template <class Cur>
void Rewrite(int (*fn)(const void*, std::uint32_t, Cur*), const std::uint8_t* data, std::uint32_t size) {
    Cur out{};
    fn(data, size, &out);
}

// The progressive dimension's blocks: the node's setting, the part's block and the
// extension line's four points, each read, stored, zoomed and rewritten; the extension
// line is also moved, turned and mirrored, since those rewrite its stored points.
void ProgressiveBlocks(std::uint8_t kind, const std::uint8_t* data, std::uint32_t size) {
    NodeBlock<CQoDimSRProc, DimSRAttr>("CQoDimSRProc", data, size);
    NodeBlock<CQoDimSRPartProc, DimSRPartAttr>("CQoDimSRPartProc", data, size);

    // NodeBlock creates its object only after the store, zoom and rewrite. This fresh record lets
    // CreateDimObject meet the bytes just as they came in.
    CQoDtbRecord part;
    part.SetEtype(kEtypeNode);
    part.SetEntityProc("CQoDimSRPartProc", data, size);
    CQoDimSRPartProc partProc;
    std::unique_ptr<CQoDimEntity> partObject(partProc.CreateDimObject(&part));

    const DPoint points[] = {{30, 1}, {30, 13.5}, {33.5, 16}, {33.5, 20}};
    // The count runs from 2 to 4 and so never passes the four points above: kind 3 gives 2 points,
    // kind 4 gives 3 and kind 5 gives 4. The process thus also meets lines with fewer points than
    // the full shape.
    const CDtPolyLine line(points, 2 + kind % 3, 0);
    CQoDtbRecord leader;
    leader.SetEtype(kEtypePolyLine);
    leader.SetDtPolyLine(line);
    leader.SetEntityProc("CQoDimSRLeaderProc", data, size);
    CQoDimSRLeaderProc leaderProc;
    DimSRLeaderAttr attr{};
    if (leaderProc.GetExAttr(&leader, &attr) != 0) leaderProc.SetExAttr(&leader, &attr);
    const DPoint centre{1, 2}, uneven{2, 1}, fifth{0.2, 0.2};
    const DtLine axis{{0, 0}, {1, 1}};
    // The point named centre serves here as the offset of the move, and as the fixed point of the
    // turn and the zoom below.
    leaderProc.PrllRecord(&leader, &centre);
    leaderProc.RoteRecord(&leader, &centre, 30);
    leaderProc.MirrRecord(&leader, &axis, 0);
    // Bit 4 of kind chooses between shrinking evenly to a fifth and stretching x alone by 2; bit 1
    // is the last argument. Kind 5 therefore shrinks with 1, kind 2 stretches with 0.
    leaderProc.ZoomRecord(&leader, &centre, (kind & 4) != 0 ? &fifth : &uneven, kind & 1);
    std::unique_ptr<CQoDimEntity> leaderObject(leaderProc.CreateDimObject(&leader));
    // The edits above may have replaced the stored block, so the incoming bytes are put back
    // before the rewrite; otherwise it would see only what those edits left.
    leader.SetEntityProc("CQoDimSRLeaderProc", data, size);
    leaderProc.TranslateRecord(&leader);
    leaderProc.GetExAttr(&leader, &attr);
}

}  // namespace

// Runs one block through every rewrite and every process, whatever the kind byte says; that byte
// only varies the records and arguments. For example, kind 7 gives a text record (7 % 5 = 2), a
// leader of 3 points (2 + 7 % 3), the zoom to a fifth for the leader and the even zoom for the
// circle dimensions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At least the kind byte must be there. An input of that single byte is allowed and gives an
    // empty block with n = 0, while the largest block is 4095 bytes.
    if (size < 1 || size > 4096) return 0;
    const std::uint8_t kind = data[0];
    const std::uint8_t* block = data + 1;
    const auto n = static_cast<std::uint32_t>(size - 1);

    Rewrite(qoDimTranslateExtLineAttr, block, n);
    Rewrite(qoDimTranslateTextAttr, block, n);
    Rewrite(qoDimTranslateMarkTextAttr, block, n);
    Rewrite(qoDimTranslateTipArrowAttr, block, n);
    Rewrite(qoDimTranslateSRLeaderAttr, block, n);
    Rewrite(qoDimTranslateDiameterAttr, block, n);
    Rewrite(qoDimTranslateFinishAttr, block, n);
    Rewrite(qoDimTranslateGTolAttr, block, n);
    Rewrite(qoDimTranslateWeldAttr, block, n);
    Rewrite(qoDimTranslateLSerialAttr, block, n);
    Rewrite(qoDimTranslateLeaderAttr, block, n);

    // The name under which the bytes are stored has to belong to the process in the template
    // argument, or that process would not be reading this block.
    NodeBlock<CQoDimLSerialProc, DimLSerialAttr>("CQoDimLSerialProc", block, n);
    NodeBlock<CQoDimBalloonProc, DimLeaderAttr>("CQoDimBalloonProc", block, n);
    NodeBlock<CQoDimArcLenProc, DimArcLenAttr>("CQoDimArcLenProc", block, n);
    NodeBlock<CQoDimALSerialProc, DimASerialAttr>("CQoDimALSerialProc", block, n);
    NodeBlock<CQoDimASerialProc, DimASerialAttr>("CQoDimASerialProc", block, n);
    NodeBlock<CQoDimArcProc, DimArcAttr>("CQoDimArcProc", block, n);
    ProgressiveBlocks(kind, block, n);
    NodeBlock<CQoDimFinishProc, DimFinishAttr>("CQoDimFinishProc", block, n);
    NodeBlock<CQoDimGToleranceProc, DimGTolAttr>("CQoDimGToleranceProc", block, n);
    NodeBlock<CQoDimWeldingProc, DimWeldAttr>("CQoDimWeldingProc", block, n);

    CQoDtbRecord rec;
    const std::uint16_t kinds[] = {kEtypeLine, kEtypeArc, kEtypeChar, kEtypePolyLine, kEtypeNode};
    // Polyline and node records, kind % 5 of 3 and 4, get no geometry below, so the process is
    // also run on records that have only their type and the block.
    rec.SetEtype(kinds[kind % 5]);
    if (rec.GetEtype() == kEtypeLine) {
        const DtLine line{{0, 0}, {10, 0}};
        rec.SetDtLine(&line);
    } else if (rec.GetEtype() == kEtypeArc) {
        const DtArc arc{{0, 0}, 5, 0, 90, 0};
        rec.SetDtArc(&arc);
    } else if (rec.GetEtype() == kEtypeChar) {
        rec.SetDtCharString("10");
    }
    rec.SetEntityProc("CQoDimEntityProc", block, n);

    TypedReader proc;
    DimLSerialAttr typed{};
    int invalid = 0;
    // The size passed is that of the destination, not of the stored bytes, which may be anything
    // from none to 4095.
    proc.ReadTypedBlock(&rec, &typed, sizeof typed, &invalid);
    proc.GetDimAttr(&rec);
    const DPoint ofs{1, 2}, uneven{2, 1};
    const DtLine axis{{0, 0}, {1, 1}};
    // These calls share one record on purpose of order: each works on what the one before left in
    // it, and the object is created from the final state.
    proc.PrllRecord(&rec, &ofs);
    proc.ZoomRecord(&rec, &ofs, &uneven, 0);
    proc.MirrRecord(&rec, &axis, 0);
    proc.SetInvalidAttr(&rec, kind & 1);
    proc.DtbUpdate(&rec);
    std::unique_ptr<CQoDimEntity> entity(proc.CreateDimObject(&rec));
    // A record may yield no object, so the result is tested before use.
    if (entity != nullptr) {
        entity->IsValid(3);
        entity->Move(1, 1);
    }

    // The circle dimensions' node blocks: typed read and store, zoom and the load rewrite.
    CQoDtbRecord node;
    node.SetEtype(kEtypeNode);
    const DPoint even{2, 2};
    CQoDimDiameterProc diameter;
    CQoDimRadiusProc radius;
    // The loop goes through the common base for the zoom, the rewrite and the object, while the
    // typed read and store need the concrete process and are chosen by address.
    for (CQoDimensionProc* circle : {static_cast<CQoDimensionProc*>(&diameter), static_cast<CQoDimensionProc*>(&radius)}) {
        const char* name = circle->GetRuntimeClass()->m_lpszClassName;
        node.SetEntityProc(name, block, n);
        DimDiameterAttr attr{};
        if (circle == &diameter) {
            diameter.GetExAttr(&node, &attr);
            // Unlike in NodeBlock, the store follows even a failed read; attr was zeroed first, so
            // the values stored are defined either way.
            diameter.SetExAttr(&node, &attr);
        } else {
            radius.GetExAttr(&node, &attr);
            radius.SetExAttr(&node, &attr);
        }
        // Bit 2 of kind picks the factors: kind 2 doubles both axes, kind 1 doubles x alone.
        circle->ZoomRecord(&node, &ofs, (kind & 2) != 0 ? &even : &uneven, 1);
        // The raw bytes are stored again so that the rewrite starts from the incoming layout and
        // not from the block just stored and zoomed.
        node.SetEntityProc(name, block, n);
        circle->TranslateRecord(&node);
        std::unique_ptr<CQoDimEntity> dim(circle->CreateDimObject(&node));
    }
    return 0;
}
