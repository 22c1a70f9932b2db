/*
 * Builds the record objects of the dimension parts and carries a changed length from a stretched
 * arrow into the dimension's text. A stretch enters at the tip arrow's ParmRecord, which measures
 * the line before and after the kernel's work and hands both lengths to AutoDimText for a text in
 * the same chain. AutoDimText takes the number format from the dimension's top node and rebuilds
 * the string in the record, leaving the writing to its caller. Called without lengths, it gets
 * them through GetDimLength, which removes the stored pair as it reads it.
 */
#include "cad/converters/entities/ent_dim_part_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_dim_proc.h"
#include "cad/converters/entities/ent_strings.h"
#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/convkernel/entity/zucv_dim_tmp_data.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/geom/dt_line.h"

// These class names also serve as data: ParmRecord puts its own runtime class name into the
// record, and the text and line processes are looked up by literal name. Renaming a class means
// changing those literals too.
VT_IMPLEMENT_DYNCREATE(CZuCvDimExtLineEntityProc, CZuCvDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLineEntityProc, CZuCvDimensionProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTextEntityProc, CZuCvDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTipArrowEntityProc, CZuCvDimEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimArcSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimArcTextSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimBallLeaderSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimExtLineSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimLineSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTextSubEntityProc, CCarrowbySubEntityProc)
VT_IMPLEMENT_DYNCREATE(CZuCvDimTipArrowSubEntityProc, CCarrowbySubEntityProc)

namespace {

// The child records are recognised by these kernel names, not by the converter's class names. The
// tip arrow's name is also the key of its attribute block.
constexpr char kKernelTipArrow[] = "CQoDimTipArrowProc";
constexpr char kKernelText[] = "CQoDimTextProc";
constexpr char kKernelArcLen[] = "CQoDimArcLenProc";
// Bit of the tip arrow's flag word that keeps its dimension text as it is.
constexpr std::uint32_t kNoAutoText = 0x8;

// Makes the part object for a record, or an empty one without a figure when there is no record. A
// record that the object refuses gives null. The object is made with new and passes to the caller.
template <class Rec>
CQoDimEntity* MakePart(CZuCvDimEntityProc* proc, const CQoDtbRecord* rec) {
    // Attributes not loaded yet are read into the caller's own record, despite the const, so that
    // SetDtbRecord below takes the record together with them.
    if (rec != nullptr && rec->GetExAttrSize() == 0) proc->ReadExAttr(const_cast<CQoDtbRecord*>(rec));
    auto* made = new Rec(rec != nullptr ? rec->GetFig() : nullptr);
    if (rec != nullptr && made->SetDtbRecord(*rec) == 0) {
        delete made;
        return nullptr;
    }
    return made;
}

bool NameIs(const CQoDtbRecord& rec, const char* name) {
    const char* own = rec.GetEntityProcName();
    return own != nullptr && std::strcmp(own, name) == 0;
}

double LineLength(const CQoDtbRecord& rec) {
    DtLine line{};
    return rec.GetDtLine(&line) != 0 ? CDtLine(line).GetLength() : 0.0;
}

// The record's temporary lengths; false without them.
bool TmpLengths(const CQoDtbRecord& rec, _DimTipArrowTmpData* out) {
    // A block of any other size counts as absent, so the copy below can neither overrun nor leave
    // half-filled lengths.
    std::uint32_t size = 0;
    const void* data = rec.GetSubExAttr(kDimTipArrowTmpEntry, &size);
    if (data == nullptr || size != sizeof *out) return false;
    std::memcpy(out, data, sizeof *out);
    return true;
}

}  // namespace

const char* CZuCvDimExtLineEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13035); }
const char* CZuCvDimLineEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13037); }
const char* CZuCvDimTextEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13063); }
const char* CZuCvDimTipArrowEntityProc::GetName(CQoDtbRecord*) const { return GetEntString(13064); }

CQoDimEntity* CZuCvDimExtLineEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    return MakePart<CZuCvDimExtLineRec>(this, rec);
}
CQoDimEntity* CZuCvDimLineEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    return MakePart<CZuCvDimLineRec>(this, rec);
}
CQoDimEntity* CZuCvDimTextEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    return MakePart<CZuCvDimTextRec>(this, rec);
}
CQoDimEntity* CZuCvDimTipArrowEntityProc::CreateDimObject(const CQoDtbRecord* rec) {
    return MakePart<CZuCvDimTipArrowRec>(this, rec);
}

int CZuCvDimTipArrowEntityProc::ParmRecord(CQoDtbRecord* rec, const DPoint* move, const DRect* rect, int mode,
                                           unsigned long flags) {
    if (rec == nullptr) return 0;
    // The record bears the kernel's process name while the kernel stretches it, and its own name
    // is put back right after. A return added between the two changes would leave the record under
    // the kernel's name.
    CZuCvRecord view = CZuCvRecord::View(*rec);
    if (view.ChangeProcName(kKernelTipArrow) == 0) return 0;
    bool follow = (flags & 2) != 0;
    if (follow) {
        std::uint32_t size = 0;
        const void* attr = rec->GetExAttr(kKernelTipArrow, &size);
        std::uint32_t word = 0;
        // An arrow without the attribute, or with one too short for the word, lets the text
        // follow. With flags 3 and a word of 0x9, bit 3 is set and the text stays.
        if (attr != nullptr && size >= sizeof word) {
            std::memcpy(&word, attr, sizeof word);
            follow = (word & kNoAutoText) == 0;
        }
    }
    _DimTipArrowTmpData lengths{};
    // This must be measured before the kernel moves the line. A line of 30 stretched by 10 gives
    // Before 30 and After 40.
    if (follow) lengths.Before = LineLength(*rec);
    CQoEntityProc* kernel = rec->GetQoEntityProc(0);
    const int result = kernel != nullptr ? kernel->ParmRecord(rec, move, rect, mode, flags) : 0;
    if (follow) lengths.After = LineLength(*rec);
    view.ChangeProcName(GetRuntimeClass()->m_lpszClassName);
    CQoDtbCtrl* ctrl = rec->GetDtbCtrl();
    CZuCvEntityProc* text = CZuCvRecord::GetZuCvEntityProc("CZuCvDimTextEntityProc");
    if (!follow || ctrl == nullptr || text == nullptr) return result;
    // Walks the chain from its first record until a text accepts the new length; that one is
    // written and the walk ends. A text that AutoDimText turns down is passed over, and the
    // outcome does not alter the returned kernel result.
    for (std::uint32_t no = rec->GetLinkFirst(); no != 0;) {
        CZuCvRecord sibling;
        if (ctrl->Read(rec->GetDtbNo(), no, &sibling) < 0) break;
        if (NameIs(sibling, kKernelText) && text->AutoDimText(&sibling, &lengths) != 0) {
            ctrl->Update(sibling);
            break;
        }
        no = sibling.GetLinkNext();
    }
    return result;
}

int CZuCvDimTextEntityProc::AutoDimText(CQoDtbRecord* rec, const _DimTipArrowTmpData* lengths) {
    CQoDtbCtrl* ctrl = rec != nullptr ? rec->GetDtbCtrl() : nullptr;
    if (ctrl == nullptr) return 0;
    const int dtbNo = rec->GetDtbNo();
    // The number format belongs to the whole dimension, so it is asked of the top node's process.
    // This comes before the lengths are fetched, because GetDimLength uses them up and a missing
    // format would then lose them.
    const int top = qoGetTopLevelDimNode(ctrl, dtbNo, static_cast<int>(rec->GetElemNo()));
    if (top <= 0) return 0;
    CZuCvRecord node;
    if (ctrl->Read(dtbNo, static_cast<std::uint32_t>(top), &node) < 0 || !node.IsNodeType()) return 0;
    CZuCvEntityProc* owner = node.GetZuCvEntityProc();
    _ZuNumStrFormat format{};
    if (owner == nullptr || owner->GetDimNumStrFormat(&node, &format) == 0) return 0;
    _DimTipArrowTmpData use{};
    if (lengths != nullptr) {
        use = *lengths;
    } else {
        CZuCvRecord father;
        double after = 0, before = 0;
        CZuCvEntityProc* line = CZuCvRecord::GetZuCvEntityProc("CZuCvDimLineEntityProc");
        if (rec->GetLinkFather() == 0 || ctrl->Read(dtbNo, rec->GetLinkFather(), &father) < 0 || line == nullptr ||
            line->GetDimLength(&father, &after, &before) == 0)
            return 0;
        // The structure takes the old length first, whereas GetDimLength hands out the new one
        // first.
        use = {before, after};
    }
    CString text;
    rec->GetDtCharString(text);
    CString prefix, suffix, number;
    // The old length serves to find the number within the text, and the new one replaces it. With
    // a format without decimals, Before 30 and After 40, "L=30 mm" becomes "L=40 mm".
    GetDimTextPrefix(text, use.Before, format, prefix, suffix);
    CZuCvCadUtils::GetZuCvDlgDtoStr(use.After, format, number);
    rec->SetDtCharString(prefix + number + suffix);
    return 1;
}

int CZuCvDimLineEntityProc::GetDimLength(CQoDtbRecord* rec, double* after, double* before) {
    CQoDtbCtrl* ctrl = rec != nullptr ? rec->GetDtbCtrl() : nullptr;
    if (after == nullptr || ctrl == nullptr) return 0;
    _DimTipArrowTmpData lengths{};
    CZuCvRecord carrier;
    bool found = false;
    // An arc-length node holds the lengths itself; for other records they are sought among the
    // children, on a tip arrow.
    if (NameIs(*rec, kKernelArcLen)) {
        carrier = CZuCvRecord(*rec);
        found = TmpLengths(carrier, &lengths);
    } else {
        for (std::uint32_t no = rec->GetLinkChild(); no != 0 && !found;) {
            if (ctrl->Read(rec->GetDtbNo(), no, &carrier) < 0) break;
            found = NameIs(carrier, kKernelTipArrow) && TmpLengths(carrier, &lengths);
            // Stepping on is harmless after a find, since the loop ends before another read and
            // carrier remains the record that held the lengths.
            no = carrier.GetLinkNext();
        }
    }
    if (!found) return 0;
    *after = lengths.After;
    if (before != nullptr) *before = lengths.Before;
    // The lengths serve one text rewrite only.
    carrier.DelSubExAttr(kDimTipArrowTmpEntry);
    ctrl->Update(carrier);
    // For an arc-length node carrier is a copy of rec, so the entry must leave the caller's record
    // as well; otherwise a later update of that record would bring the used lengths back.
    if (carrier.GetElemNo() == rec->GetElemNo()) rec->DelSubExAttr(kDimTipArrowTmpEntry);
    return 1;
}
