/*
 * Turns one event code into calls on the entity processes. qoNotifyFigEvent splits the code into
 * kind and phase and takes one of two paths. The per-record phase packs code, argument and data
 * into a RecordEvent, whose address DtbLoopRead hands to EachRecord, and Send picks the handler.
 * The before and after phases collect the registered processes and pass each to Broadcast, whose
 * answers are combined into the result. A new event needs its code in the matching switch as well
 * as in the range checks.
 */
#include "cad/kernel/figure/qo_fig_event.h"

#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"
#include "cad/kernel/figure/qo_fig.h"
#include "platform/mfc/array.h"

namespace {

constexpr INT_PTR kProcsStep = 128;

// Lives on the stack of qoNotifyFigEvent and travels through the loop's single long as an address,
// so long must be as wide as a pointer.
struct RecordEvent {
    int code;
    long arg;
    const char* data;
};

CQoConverter* Converter(long arg) {
    return reinterpret_cast<CQoConverter*>(arg);
}

void Send(CQoSubEntityProc* proc, CQoDtbRecord* rec, const RecordEvent& e) {
    switch (e.code) {
        case 0x12: proc->OnFigDelete(rec, e.arg); break;
        case 0x22: proc->OnFigLoad(rec, e.data); break;
        case 0x32: proc->OnFigCopy(rec, e.arg); break;
        case 0x42: proc->OnFigSave(rec, e.data); break;
        case 0x52: proc->OnFigConvert(rec, Converter(e.arg), e.data); break;
        default: break;
    }
}

int EachRecord(std::uint32_t, CQoDtbRecord* rec, long data) {
    const auto& e = *reinterpret_cast<const RecordEvent*>(data);
    // A record without a main process still reaches its sub-entity processes.
    if (CQoEntityProc* own = rec->GetQoEntityProc(0)) Send(own, rec, e);
    std::vector<CQoSubEntityProc*> subs;
    rec->GetSubEntityProcs(subs);
    for (CQoSubEntityProc* sub : subs) Send(sub, rec, e);
    return 0;
}

// One process's answer to a before or after event; -1 for a code that is neither.
int Broadcast(CQoSubEntityProc* p, CQoFig* fig, long arg, int code, const char* data) {
    // Handlers that return nothing count as 1; the before handlers give their own answer.
    switch (code) {
        case 0x01: p->OnFigNew(fig, arg); return 1;
        case 0x11: return p->OnPreFigDelete(fig, arg);
        case 0x13: p->OnFigDeleted(fig, arg); return 1;
        case 0x21: return p->OnPreFigLoad(fig, data);
        case 0x23: p->OnFigLoaded(fig, data); return 1;
        case 0x31: return p->OnPreFigCopy(fig, arg);
        case 0x33: p->OnFigCopied(fig, arg); return 1;
        case 0x41: return p->OnPreFigSave(fig, data);
        case 0x43: p->OnFigSaved(fig, data); return 1;
        case 0x51: return p->OnPreFigConvert(fig, Converter(arg), data);
        case 0x53: p->OnFigConverted(fig, Converter(arg), data); return 1;
        default: return -1;
    }
}

}  // namespace

int qoNotifyFigEvent(CQoFig* fig, long arg, int code, const char* data, long) {
    // 0x52 is 82, so kind 5 and phase 2. Division truncates towards zero: -1 gives kind 0 and
    // phase -1, which the phase check below turns away.
    const int kind = code / 16;
    const int phase = code % 16;
    if (kind < 0 || kind > 5) return 0;
    if (phase == 2) {
        if (kind == 0) return 0;  // a new figure has no per-record pass
        // Without a figure or a controller no record is visited, yet the result is still 1.
        CQoDtbCtrl* dtbCtrl = fig != nullptr ? fig->GetDtbCtrl() : nullptr;
        if (dtbCtrl != nullptr) {
            const RecordEvent e{code, arg, data};
            dtbCtrl->DtbLoopRead(kDtbLoopNotRecog | kDtbLoopWork | kDtbLoopHidden, kLoopFullRead,
                                 EachRecord, reinterpret_cast<long>(&e));
        }
        return 1;
    }
    if (phase != 1 && phase != 3) return 0;
    if (kind == 0 && phase == 3) return 0;
    // Room for the registry's processes at once: grown by the default step, the list
    // would be moved a dozen times for every event.
    CObArray procs;
    procs.SetSize(0, kProcsStep);
    qoGetEntityProcRegistry().GetSubEntityProc(procs);
    int result = phase == 3 ? 1 : 0;
    for (INT_PTR i = 0; i < procs.GetSize(); ++i) {
        const int answer =
            Broadcast(static_cast<CQoSubEntityProc*>(procs.GetAt(i)), fig, arg, code, data);
        // A negative answer ends the round with 0, and the processes after it are not called.
        if (answer < 0) return 0;
        // Answers 0, 2 and 1 combine to 3.
        if (phase == 1 && code != 0x01)
            result |= answer;
        else
            result = 1;
    }
    return result;
}
