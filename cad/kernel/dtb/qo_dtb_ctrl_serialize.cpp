// The "@DtbCtrl@" block: the ordinary databases of a figure and the name of the active one.
//
// A damaged database fails the block with its archive exception: the controller is left
// with one empty "STANDARD DTB", and the loader reports the failure, so the drawing on
// disk is never taken for an empty one that a save would write over.
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/util/qo_table_archive.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace {

constexpr char kTag[] = "@DtbCtrl@";
constexpr std::uint32_t kVersion = 2;

}  // namespace

void CQoDtbCtrl::Serialize(CArchive& ar) {
    const char* className = GetRuntimeClass()->m_lpszClassName;
    if (ar.IsStoring()) {
        std::int32_t count = 0;
        for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
            if (GetPtr(i)->IsWorkDtb() == 0) ++count;
        }
        ar << kTag << kVersion << count;
        for (int i = GetNextDtbNo(-1); i >= 0; i = GetNextDtbNo(i)) {
            if (GetPtr(i)->IsWorkDtb() == 0) GetPtr(i)->Serialize(ar);
        }
        const CQoDtb* active = GetPtr(GetActiveDtbNo());
        ar << (active != nullptr ? active->GetName() : CString(kStandardDtbName));
        return;
    }

    qo_table_archive::ExpectTag(ar, kTag, className);
    const std::uint32_t version = qo_table_archive::ExpectVersion(ar, 1, UINT32_MAX, className);
    RemoveAll(-1);
    CString activeName(kStandardDtbName);
    try {
        std::int32_t count = 0;
        ar >> count;
        for (std::int32_t i = 0; i < count; ++i) {
            auto* dtb = MakeDtb();
            try {
                dtb->Serialize(ar);
            } catch (...) {
                delete dtb;
                throw;
            }
            if (Add(dtb) < 0) delete dtb;
        }
        if (version == kVersion) ar >> activeName;
    } catch (const CException&) {
        RemoveAll(-1);
        Create(kStandardDtbName);
        m_iArrangeDtb = -1;
        m_iActiveDtb = FindName(kStandardDtbName);
        throw;
    }
    m_iArrangeDtb = FindName(kArrangeDtbName);
    m_iActiveDtb = FindName(activeName);
    if (m_iActiveDtb < 0) m_iActiveDtb = FindName(kStandardDtbName);
}
