/*
 * Builds, copies and takes down a figure, the object that owns a set of controllers made by its
 * FigServices. It also looks after the figure's path, file lock and read-only state, its link to a
 * father figure, and its ID. Normal construction creates the controllers and, unless
 * m_bNotUseLstFig is set, joins the list of live figures; Copy then assigns the chosen
 * controllers' contents and binds each back to this figure. SetPathName, SetLock and SetReadOnly
 * work on the same path and lock, so their order matters. The stream guard at the end sets a
 * figure's stream type and restores it.
 */
#include "cad/kernel/figure/qo_fig.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_event.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/fig_views.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/mfc/msvc_format.h"

namespace files = platform::files;
namespace win = platform::win;

// A figure made by its run-time class (by name) is made by the services of the process's
// figure manager, the kernel's own while there is none; a figure of another figure's
// kind is made by that figure's services (Duplicate).
CObject* CQoFig::CreateObject() {
    if (const CQoFigManager* manager = qoFindFigManager()) return manager->GetServices().NewFig(-1);
    const FigServices* services = qoProcessFigServices();
    return services != nullptr ? services->NewFig(-1) : nullptr;
}
VT_IMPLEMENT_RUNTIME_CLASS(CQoFig, CObject, "CQoFig", 0xFFFFu, CQoFig::CreateObject)

CPtrList CQoFig::m_lstFig;
int CQoFig::m_bNotUseLstFig = 0;

namespace {

// Tries of the no-share open that tells whether another process holds the file.
constexpr int kNoShareTries = 4;
// Four tries with 100 ms after each give about 400 ms before SetReadOnly gives up; the calling
// thread sleeps meanwhile.
constexpr auto kNoShareWait = std::chrono::milliseconds(100);

std::uint64_t Ticks(const win::FILETIME& t) {
    return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}
win::FILETIME FromTicks(std::uint64_t v) {
    return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
}

// Whether the file can be opened for reading and writing with no sharing now.
bool OpensExclusively(const char* path) {
    files::FileError error = files::FileError::Ok;
    int fd = files::OpenShared(path, files::kAccessRead | files::kAccessWrite, files::kShareNone,
                               false, &error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// SetFig runs after the assignment, so the controller ends up bound to its own figure whatever the
// assignment copied. When either side is missing, as in a figure built with NoControllers, the
// part is left as it is.
template <class T>
void AssignAndRebind(T* to, const T* from, CQoFig* fig) {
    if (to == nullptr || from == nullptr) return;
    *to = *from;
    to->SetFig(fig);
}

}  // namespace

CQoFig::CQoFig(int number, const FigServices& services) : m_iNo(number), m_pServices(&services) {
    CreateControllers();
    if (m_pDtbCtrl != nullptr) m_pDtbCtrl->Create(kStandardDtbName);
    if (m_bNotUseLstFig == 0) m_lstFig.AddTail(this);
}

CQoFig::CQoFig(NoControllers, const FigServices& services) : m_pServices(&services) {
    if (m_bNotUseLstFig == 0) m_lstFig.AddTail(this);
}

// Delegating builds a complete figure first, because Copy fills existing controllers and does not
// create missing ones.
CQoFig::CQoFig(const CQoFig& src) : CQoFig(-1, *src.m_pServices) { Copy(src, CopyAll); }

CQoFig::CQoFig(const CQoFig& src, const FigServices& services) : CQoFig(-1, services) { Copy(src, CopyAll); }

CQoFig& CQoFig::operator=(const CQoFig& src) {
    if (this != &src) Copy(src, CopyAll);
    return *this;
}

CQoFig::~CQoFig() {
    RaiseEvents(1, 0, nullptr);
    if (m_pFather != nullptr) SetFigFather(nullptr, -1, 0, 0);
    // Clearing the path also gives up a held lock, since SetPathName unlocks first and an empty
    // path cannot be locked again.
    SetPathName(nullptr);
    DeleteControllers();
    if (m_bNotUseLstFig == 0) {
        // Find may return null, as the list could have been switched off when this figure was
        // built.
        POSITION pos = m_lstFig.Find(this);
        if (pos != nullptr) m_lstFig.RemoveAt(pos);
    }
    CString temp = GetFigTempFolder(0);
    if (!temp.IsEmpty()) {
        std::error_code ignored;
        std::filesystem::remove_all(files::NativePath(temp.GetString()), ignored);
    }
}

void CQoFig::CreateControllers() {
    const FigServices& made = *m_pServices;
    m_pDtbCtrl = made.NewDtbCtrl(this);
    m_pLayerCtrl = made.NewLayerCtrl(this);
    m_pLineStyleCtrl = made.NewLineStyleCtrl(this);
    m_pCharStyleCtrl = made.NewCharStyleCtrl(this);
    m_pFontStyleCtrl = made.NewFontStyleCtrl(this);
    // The views come from the view controller, which sits above the figure.
    SetViewCtrl(made.NewViews(*this));
    m_pUserLogCtrl = made.NewUserLogCtrl(this);
    m_pTipInfoCtrl = made.NewTipInfoCtrl(this);
    m_pExtraDataCtrl = made.NewExtraDataCtrl(this);
    m_pUndoCtrl = made.NewUndoCtrl(this);
    m_pFigInt = made.NewFigInt(this);
}

CQoDtb* CQoFig::NewDtb() const { return m_pServices->NewDtb(); }
CQoDtb* CQoFig::NewDtb(const char* name) const { return m_pServices->NewDtb(name); }
CQoExtraData* CQoFig::NewExtraData() const { return m_pServices->NewExtraData(); }
CQoExtraData* CQoFig::NewExtraData(const CQoExtraData& src) const { return m_pServices->NewExtraData(src); }

void CQoFig::DeleteControllers() {
    delete m_pFigInt;
    m_pFigInt = nullptr;
    delete m_pUndoCtrl;
    m_pUndoCtrl = nullptr;
    delete m_pDtbCtrl;
    m_pDtbCtrl = nullptr;
    delete m_pLayerCtrl;
    m_pLayerCtrl = nullptr;
    delete m_pLineStyleCtrl;
    m_pLineStyleCtrl = nullptr;
    delete m_pCharStyleCtrl;
    m_pCharStyleCtrl = nullptr;
    delete m_pFontStyleCtrl;
    m_pFontStyleCtrl = nullptr;
    delete m_pViews;
    SetViewCtrl(nullptr);
    delete m_pTipInfoCtrl;
    m_pTipInfoCtrl = nullptr;
    delete m_pUserLogCtrl;
    m_pUserLogCtrl = nullptr;
    delete m_pExtraDataCtrl;
    m_pExtraDataCtrl = nullptr;
}

// Before, per record (only when a process asked for it), after.
void CQoFig::RaiseEvents(int kind, long arg, const char* data) {
    // Kind 1 gives the codes 17, 18 and 19, kind 3 gives 49, 50 and 51; the middle one is sent
    // only when the first is answered with non-zero.
    const int code = kind * 16;
    if (qoNotifyFigEvent(this, arg, code + 1, data, 0) != 0) qoNotifyFigEvent(this, arg, code + 2, data, 0);
    qoNotifyFigEvent(this, arg, code + 3, data, 0);
}

void CQoFig::Copy(const CQoFig& src, unsigned flags) {
    if ((flags & 0x2020u) != 0) RaiseEvents(1, 0, nullptr);
    if ((flags & CopyPath) != 0) {
        // The order counts: the converter must be set before SetReadOnly asks it whether it can
        // save, the lock must go before SetPathName, which would otherwise carry it to the new
        // path, and SetReadOnly needs the new path for its file checks. A source value of 0 is
        // tested afresh and can end as 1 or 2.
        m_pConverter = src.m_pConverter;
        SetLock(0);
        SetPathName(src.m_strPathName);
        SetReadOnly(src.m_iReadOnly);
    }
    if ((flags & CopyFigInt) != 0) AssignAndRebind(m_pFigInt, src.m_pFigInt, this);
    if ((flags & CopyDtb) != 0) AssignAndRebind(m_pDtbCtrl, src.m_pDtbCtrl, this);
    if ((flags & CopyView) != 0 && m_pViews != nullptr && src.m_pViews != nullptr)
        m_pViews->CopyViewsFrom(*src.m_pViews, this);
    if ((flags & CopyLayer) != 0) AssignAndRebind(m_pLayerCtrl, src.m_pLayerCtrl, this);
    if ((flags & CopyLineStyle) != 0) AssignAndRebind(m_pLineStyleCtrl, src.m_pLineStyleCtrl, this);
    if ((flags & CopyCharStyle) != 0) AssignAndRebind(m_pCharStyleCtrl, src.m_pCharStyleCtrl, this);
    if ((flags & CopyFontStyle) != 0) AssignAndRebind(m_pFontStyleCtrl, src.m_pFontStyleCtrl, this);
    if ((flags & CopyUserLog) != 0) AssignAndRebind(m_pUserLogCtrl, src.m_pUserLogCtrl, this);
    if ((flags & CopyExtraData) != 0) AssignAndRebind(m_pExtraDataCtrl, src.m_pExtraDataCtrl, this);
    // Undo data has no flag here and is not copied; the controller is only bound to this figure
    // again.
    if (m_pUndoCtrl != nullptr) m_pUndoCtrl->SetFig(this);
    if ((flags & CopyTipInfo) != 0) AssignAndRebind(m_pTipInfoCtrl, src.m_pTipInfoCtrl, this);
    if ((flags & CopyDtb) != 0) RaiseEvents(3, 0, nullptr);
    if ((flags & CopyFather) != 0) {
        // The link is taken over as it stands; the father gains this figure as a child.
        m_pFather = src.m_pFather;
        m_iFatherDtbNo = src.m_iFatherDtbNo;
        m_dwFatherRecNo = src.m_dwFatherRecNo;
        m_iLinkKind = src.m_iLinkKind;
        if (m_pFather != nullptr) ++m_pFather->m_iChildCount;
    }
}

void CQoFig::SetViewCtrl(FigViews* p) {
    m_pViews = p;
    m_pViewCtrl = p != nullptr ? p->GetController() : nullptr;
}

CQoFig* CQoFig::Duplicate(unsigned flags) {
    // Of this figure's kind: made by its services.
    CQoFig* fig = m_pServices->NewFig(-1);
    fig->Copy(*this, flags);
    return fig;
}

void CQoFig::SetPathName(const char* path) {
    if (path == nullptr) path = "";
    if (m_strPathName.Compare(path) == 0) return;
    const int locked = IsLocked();
    if (locked != 0) SetLock(0);
    m_strPathName = path;
    // The lock moves with the path but may fail on the new file, and no result is passed on, so a
    // caller that needs it must ask IsLocked.
    if (locked != 0) SetLock(1);
}

int CQoFig::SetLock(int lock) {
    // Read-only value 1 refuses a new lock but still lets a held one be released; value 2 does not
    // refuse here.
    if (m_iReadOnly == 1 && IsLocked() == 0) return 0;
    const int want = lock != 0 ? 1 : 0;
    if (want == IsLocked()) return 1;
    if (want != 0) {
        // The no-share open tests that nobody else has the file; it is then opened again with read
        // sharing, so that others may read but not write while the lock lasts. With an empty path
        // or a failed open the figure stays unlocked and the result is 0.
        if (!m_strPathName.IsEmpty() && OpensExclusively(m_strPathName)) {
            m_hLock = files::OpenShared(m_strPathName.GetString(), files::kAccessRead, files::kShareRead,
                                        false, nullptr);
        }
    } else {
        ::close(m_hLock);
        m_hLock = -1;
    }
    return IsLocked() == want ? 1 : 0;
}

void CQoFig::SetReadOnly(int value) {
    m_iReadOnly = value;
    if (value != 0 || m_strPathName.IsEmpty()) return;
    // A null path with pass 0 asks whether the converter writes at all; if it does not, the state
    // becomes 2.
    if (m_pConverter != nullptr && m_pConverter->IsSaveEnable(nullptr, 0) == 0) {
        m_iReadOnly = 2;
        return;
    }
    const std::uint32_t attributes = files::GetFileAttributes(m_strPathName.GetString());
    // A file whose attributes cannot be read, such as one not yet written, leaves the state at 0.
    if (attributes == files::kInvalidAttributes) return;
    if ((attributes & files::kAttrReadOnly) != 0) {
        m_iReadOnly = 1;
        return;
    }
    // SetLock takes a lock only after a successful no-share open, so a held lock needs no further
    // test.
    if (IsLocked() != 0) return;
    for (int i = 0; i < kNoShareTries; ++i) {
        if (OpensExclusively(m_strPathName)) return;
        std::this_thread::sleep_for(kNoShareWait);
    }
    m_iReadOnly = 1;
}

void CQoFig::SetFigFather(CQoFig* father, int dtbNo, std::uint32_t recNo, int kind) {
    // Leaving comes before joining, so setting the same father again keeps its child count
    // unchanged.
    if (m_pFather != nullptr) --m_pFather->m_iChildCount;
    if (father != nullptr) ++father->m_iChildCount;
    m_pFather = father;
    m_iFatherDtbNo = dtbNo;
    m_dwFatherRecNo = recNo;
    m_iLinkKind = kind;
}

CQoFig* CQoFig::GetFigFather(int* dtbNo, std::uint32_t* recNo, int* kind) const {
    if (dtbNo != nullptr) *dtbNo = m_iFatherDtbNo;
    if (recNo != nullptr) *recNo = m_dwFatherRecNo;
    if (kind != nullptr) *kind = m_iLinkKind;
    return m_pFather;
}

CQoFig* CQoFig::GetTopLevelParent() const {
    // A figure without a father is its own top. The walk ends only if the father links form no
    // circle.
    const CQoFig* fig = this;
    while (fig->m_pFather != nullptr) fig = fig->m_pFather;
    return const_cast<CQoFig*>(fig);
}

CString CQoFig::GetFigTempFolder(int create) const {
    CString folder = qoGetTempPath();
    CString name;
    // Process number 4660 and figure number 3 give "$$Fig1234-0003".
    name.Format("$$Fig%04lX-%04X", static_cast<unsigned long>(::getpid()), static_cast<unsigned>(m_iNo));
    folder += name;
    if (create != 0 && !files::FolderExists(folder.GetString())) files::CreateFolder(folder.GetString());
    if (!files::FolderExists(folder.GetString())) return CString();
    folder += '/';
    return folder;
}

win::FILETIME CQoFig::GetFigID() {
    if (Ticks(m_FigID) != 0) return m_FigID;
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    std::uint64_t id = Ticks(files::UnixTimeToFileTime(ns / 1000000000, static_cast<std::uint32_t>(ns % 1000000000)));
    if (m_bNotUseLstFig == 0) {
        // Lower the value until no other live figure has it.
        for (bool clash = true; clash;) {
            clash = false;
            for (POSITION pos = m_lstFig.GetHeadPosition(); pos != nullptr;) {
                auto* other = static_cast<CQoFig*>(m_lstFig.GetNext(pos));
                if (other != this && Ticks(other->m_FigID) == id) {
                    // After each step down the scan restarts at the head, because the lower value
                    // may belong to a figure already passed: with 100 and 99 taken, 100 becomes
                    // 98.
                    --id;
                    clash = true;
                    break;
                }
            }
        }
    }
    m_FigID = FromTicks(id);
    return m_FigID;
}

CQoSettingFigStream::CQoSettingFigStream(CQoFig* fig, CQoFig::StreamType type) {
    if (fig == nullptr) return;
    m_nOldType = fig->GetStreamType();
    // A figure that is already streaming is left alone and m_pFig is not set, so a nested guard's
    // Flush changes nothing.
    if (m_nOldType != CQoFig::StreamNone) return;
    fig->SetStreamType(type);
    m_pFig = fig;
    m_nType = type;
}

void CQoSettingFigStream::Flush() {
    // The type is put back only if it is still the one set here; clearing m_pFig makes a second
    // Flush do nothing.
    if (m_pFig != nullptr && m_pFig->GetStreamType() == m_nType) m_pFig->SetStreamType(m_nOldType);
    m_pFig = nullptr;
}
