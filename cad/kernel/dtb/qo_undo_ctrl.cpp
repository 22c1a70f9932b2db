#include "cad/kernel/dtb/qo_undo_ctrl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/fig_host.h"
#include "cad/kernel/dtb/qo_dtb_views.h"
#include "cad/kernel/dtb/qo_undo_rec.h"
#include "cad/kernel/util/path_util.h"
#include "platform/files/files.h"
#include "platform/files/temp_file.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"
#include "platform/text/text.h"

VT_IMPLEMENT_DYNCREATE(CQoUndoCtrl, CQoFigEntity)
VT_IMPLEMENT_DYNCREATE(CQoUndoDisable, CQoFigBase)

std::vector<const CRuntimeClass*> CQoUndoCtrl::m_aryUndoRuntime;

namespace {

constexpr std::uint32_t kClassTag = 0x55440000;
constexpr int kArchiveBufferBytes = 4096;
constexpr std::uint32_t kKeptStreamBytes = 64 * 1024;
// A conversion stores one record after another: gathered, they reach the file in a few
// large writes instead of two system calls a record.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// Room for a full batch and the record that ends it, taken at once: a buffer that grew
// would copy all it holds each time. Its pages are touched only as records fill them.
constexpr std::size_t kFirstGatherBytes = kFlushBytes + 64 * 1024;
// Undo and redo read record after record: a stretch of the file read at once serves many.
constexpr std::size_t kReadWindowBytes = 64 * 1024;
constexpr char kInitialLabel[] = "(初期状態)";

std::int32_t Now() {
    return static_cast<std::int32_t>(std::time(nullptr));
}

// The first 63 bytes of the label, never the lead byte of a pair without its trail.
void CopyLabel(char (&to)[kUndoLabelBytes], const char* label) {
    std::memset(to, 0, sizeof to);
    if (label == nullptr) return;
    const std::string_view text(label);
    std::size_t n = 0;
    while (n < text.size()) {
        const std::size_t next = n + platform::text::CharLength(text, n);
        if (next > kUndoLabelBytes - 1) break;
        n = next;
    }
    std::memcpy(to, label, n);
}

// One drawing pass over every view of the figure (none without views) for the time of an
// undo or a redo; Close ends it early and, when asked, drops the views' images.
class AllViewsPass {
public:
    explicit AllViewsPass(DtbViews* views)
        : m_pViews(views), m_bOpen(views != nullptr && views->BeginAllViews() != 0) {}
    void Close(bool resetImage) {
        if (!m_bOpen) return;
        m_bOpen = false;
        m_pViews->EndAllViews(resetImage ? 1 : 0);
    }
    ~AllViewsPass() { Close(false); }
    AllViewsPass(const AllViewsPass&) = delete;
    AllViewsPass& operator=(const AllViewsPass&) = delete;

private:
    DtbViews* m_pViews;
    bool m_bOpen;
};

void MarkDtb(std::uint32_t (&bits)[kUndoTouchedWords], int no) {
    if (no < 0 || no > 4095) return;
    bits[no / 32] |= 1u << (no % 32);
}

bool HasDtb(const std::uint32_t (&bits)[kUndoTouchedWords], int no) {
    return no >= 0 && no <= 4095 && (bits[no / 32] & (1u << (no % 32))) != 0;
}

}  // namespace

CQoUndoCtrl::CQoUndoCtrl() {
    m_lResetTime = Now();
}

CQoUndoCtrl::CQoUndoCtrl(FigHost* fig) : CQoUndoCtrl() {
    CQoUndoCtrl::SetFig(fig);
}

CQoUndoCtrl::~CQoUndoCtrl() {
    CQoUndoCtrl::SetFig(nullptr);
    if (m_hFile >= 0) Terminate();
}

void CQoUndoCtrl::SetFig(FigHost* fig) {
    Terminate();
    CQoFigEntity::SetFig(fig);
    if (fig == nullptr) return;
    // A file of our own in the private temporary folder, its name gone at once: no other
    // process opens it, and closing it deletes it.
    int fd = -1;
    const std::string name = platform::files::MakeTempFile(qoGetTempPath().GetString(), "UNDO", &fd);
    if (!name.empty()) {
        m_hFile = fd;
        m_strFileName = name.c_str();
        m_iEnable = 1;
    }
    m_iCurrent = -1;
    m_dwCondition = 0;
    m_stOpen = {};
    m_lResetTime = Now();
    std::memset(m_dwDtb, 0, sizeof m_dwDtb);
}

int CQoUndoCtrl::Initialize(CQoDtbCtrl* dtbCtrl) {
    SetFig(dtbCtrl != nullptr ? dtbCtrl->GetFigHost() : nullptr);
    return m_iEnable;
}

void CQoUndoCtrl::Terminate() {
    // The file goes with its descriptor: what was held back has nowhere to go.
    m_pendingSize = 0;
    m_window.clear();
    if (m_hFile >= 0) close(m_hFile);
    m_hFile = -1;
    // The name was taken away when the file was made: nothing is left to delete.
    m_strFileName.Empty();
    m_aBlock.clear();
    m_iEnable = 0;
    m_qwPos = 0;
}

// Gather, ReadyToPut, ClassTag and RecordRoom are inline: every record passes through them.
inline std::uint8_t* CQoUndoCtrl::Gather(std::uint64_t at, std::size_t size) {
    m_window.clear();  // what was read ahead may be written over
    if (m_pendingSize >= kFlushBytes || (m_pendingSize != 0 && at != m_pendingAt + m_pendingSize))
        Flush();
    if (m_pendingSize == 0) m_pendingAt = at;
    const std::size_t start = m_pendingSize;
    if (size > m_pendingCapacity - start) {
        const std::size_t capacity = std::max({start + size, 2 * m_pendingCapacity, kFirstGatherBytes});
        auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        if (start != 0) std::memcpy(grown.get(), m_pending.get(), start);
        m_pending = std::move(grown);
        m_pendingCapacity = capacity;
    }
    m_pendingSize = start + size;
    m_qwPos = at + size;
    return m_pending.get() + start;
}

bool CQoUndoCtrl::WriteAt(std::uint64_t at, const void* data, std::uint32_t size) {
    std::uint8_t* out = Gather(at, size);
    if (size != 0) std::memcpy(out, data, size);
    return true;
}

void CQoUndoCtrl::Flush() {
    if (m_pendingSize == 0) return;
    const std::uint8_t* p = m_pending.get();
    const std::size_t size = m_pendingSize;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(m_hFile, p + done, size - done, static_cast<off_t>(m_pendingAt + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_pendingSize = 0;
            throw CFileException(CFileException::diskFull);
        }
        done += static_cast<std::size_t>(n);
    }
    m_pendingSize = 0;
}

std::size_t CQoUndoCtrl::ReadFile(std::uint64_t at, void* data, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(m_hFile, p + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool CQoUndoCtrl::ReadAt(std::uint64_t at, void* data, std::uint32_t size) {
    Flush();
    const auto inWindow = [&] {
        return at >= m_windowAt && at - m_windowAt + size <= m_window.size();
    };
    if (!inWindow()) {
        if (size > kReadWindowBytes) {
            if (ReadFile(at, data, size) != size) return false;
            m_qwPos = at + size;
            return true;
        }
        // An undo walks its block backwards, reading each record's length and then its
        // bytes: a miss before the window reads the stretch around the place asked for,
        // any other the stretch that it begins.
        std::uint64_t start = at;
        if (!m_window.empty() && at < m_windowAt)
            start = at > kReadWindowBytes / 2 ? at - kReadWindowBytes / 2 : 0;
        m_window.resize(kReadWindowBytes);
        m_window.resize(ReadFile(start, m_window.data(), kReadWindowBytes));
        m_windowAt = start;
        if (!inWindow()) return false;
    }
    if (size != 0) std::memcpy(data, m_window.data() + (at - m_windowAt), size);
    m_qwPos = at + size;
    return true;
}

void CQoUndoCtrl::WriteHead(const stUndoBlock& block) {
    std::uint8_t head[kUndoBlockHeadBytes];
    head[0] = 'H';
    head[1] = 'D';
    std::memcpy(head + 2, &block, sizeof block);
    WriteAt(block.Start, head, sizeof head);
}

void CQoUndoCtrl::Truncate(std::uint64_t length) {
    Flush();
    m_window.clear();
    if (m_hFile >= 0 && ftruncate(m_hFile, static_cast<off_t>(length)) != 0)
        throw CFileException(CFileException::diskFull);
}

const stUndoBlock& CQoUndoCtrl::Block(int index) const {
    if (index < 0 || index >= GetBlockCount()) throw CInvalidArgException();
    return m_aBlock[static_cast<std::size_t>(index)];
}

int CQoUndoCtrl::StartBlock(const char* label) {
    if (m_iEnable == 0 || m_hFile < 0) return -1;
    if (IsStarted() != 0) EndBlock(nullptr);
    FreeExtra(-1);
    m_stOpen = {};
    m_stOpen.StartTime = Now();
    CopyLabel(m_stOpen.Label, label);
    if (m_iCurrent < 1) {
        m_stOpen.Start = 0;
        m_iCurrent = 0;
    } else {
        m_stOpen.Start = Block(m_iCurrent - 1).End;
    }
    m_stOpen.End = m_stOpen.Start + kUndoBlockHeadBytes;
    m_stOpen.Count = 0;
    WriteHead(m_stOpen);
    // The head of an open block is on disk at once; its records are gathered.
    Flush();
    return 0;
}

inline bool CQoUndoCtrl::ReadyToPut() {
    if (m_iEnable == 0 || m_hFile < 0 || IsExec() != 0) return false;
    return IsStarted() != 0 || StartBlock("") == 0;
}

namespace {

// The index of the class that ClassTag found last.
std::size_t g_lastTagged = 0;

// The index of a class that is not the one found last, which joins the list when it is new.
[[gnu::noinline]] std::size_t FindClassIndex(std::vector<const CRuntimeClass*>& classes, const CRuntimeClass* cls) {
    auto found = std::find(classes.begin(), classes.end(), cls);
    if (found == classes.end()) {
        classes.push_back(cls);
        found = classes.end() - 1;
    }
    return static_cast<std::size_t>(found - classes.begin());
}

}  // namespace

inline std::uint32_t CQoUndoCtrl::ClassTag(const CRuntimeClass* cls) {
    // Records mostly come in runs of one class: the index found last is tried first, inline.
    if (g_lastTagged >= m_aryUndoRuntime.size() || m_aryUndoRuntime[g_lastTagged] != cls)
        g_lastTagged = FindClassIndex(m_aryUndoRuntime, cls);
    return kClassTag | static_cast<std::uint32_t>(g_lastTagged);
}

inline std::uint8_t* CQoUndoCtrl::RecordRoom(int dtbNo, std::uint32_t streamBytes) {
    std::uint8_t* out = Gather(m_stOpen.End, sizeof streamBytes + std::size_t{streamBytes});
    std::memcpy(out, &streamBytes, sizeof streamBytes);
    ++m_stOpen.Count;
    m_stOpen.End = static_cast<std::uint32_t>(m_qwPos);
    MarkDtb(m_stOpen.Dtb, dtbNo);
    return out + sizeof streamBytes;
}

std::uint8_t* CQoUndoCtrl::ArchiveBuffer() {
    if (m_pArchiveBuffer == nullptr) m_pArchiveBuffer = std::make_unique<std::uint8_t[]>(kArchiveBufferBytes);
    return m_pArchiveBuffer.get();
}

int CQoUndoCtrl::PutRec(CQoUndoRec* rec) {
    if (rec == nullptr || !ReadyToPut()) return -1;
    const std::uint32_t tag = ClassTag(rec->GetRuntimeClass());
    // Each record is archived as into a file of its own: the stream starts empty at 0.
    if (m_pRecordStream == nullptr) m_pRecordStream = std::make_unique<CMemFile>();
    CMemFile& stream = *m_pRecordStream;
    stream.SetLength(0);
    {
        CArchive ar(&stream, CArchive::store, kArchiveBufferBytes, ArchiveBuffer());
        ar << tag;
        rec->Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<std::uint32_t>(stream.GetLength());
    std::uint8_t* out = RecordRoom(rec->GetDtbNo(), length);
    if (length != 0) std::memcpy(out, stream.GetData(), length);
    // A rare large record does not keep its memory for the small ones after it.
    if (length > kKeptStreamBytes) m_pRecordStream.reset();
    return 0;
}

std::uint8_t* CQoUndoCtrl::PutRecRoom(const CRuntimeClass* cls, int dtbNo, std::uint32_t bytes) {
    if (cls == nullptr || !ReadyToPut()) return nullptr;
    const std::uint32_t tag = ClassTag(cls);
    // The tag leads, as PutRec archives it ahead of the record.
    std::uint8_t* out = RecordRoom(dtbNo, sizeof tag + bytes);
    std::memcpy(out, &tag, sizeof tag);
    return out + sizeof tag;
}

int CQoUndoCtrl::EndBlock(const char* label) {
    if (IsStarted() == 0) return -1;
    if (m_stOpen.Count == 0) {
        m_stOpen = {};
        return -1;
    }
    if (m_stOpen.Label[0] == '\0' && label != nullptr) CopyLabel(m_stOpen.Label, label);
    WriteHead(m_stOpen);
    // A block ended is on disk: a full disk shows here, not at the next undo.
    Flush();
    m_qwPos = m_stOpen.End;
    const auto at = static_cast<std::size_t>(m_iCurrent);
    if (m_aBlock.size() <= at) m_aBlock.resize(at + 1);
    m_aBlock[at] = m_stOpen;
    ++m_iCurrent;
    for (int i = 0; i < kUndoTouchedWords; ++i) m_dwDtb[i] |= m_stOpen.Dtb[i];
    m_stOpen = {};
    return 0;
}

int CQoUndoCtrl::FreeExtra(int first) {
    if (first < 0) first = m_iCurrent;
    if (first < 0 || first >= GetBlockCount()) return 1;
    m_aBlock.resize(static_cast<std::size_t>(first));
    Truncate(m_aBlock.empty() ? 0 : m_aBlock.back().End);
    return 1;
}

std::vector<std::uint64_t> CQoUndoCtrl::RecordPositions(const stUndoBlock& block) {
    std::vector<std::uint64_t> positions;
    std::uint64_t pos = std::uint64_t{block.Start} + kUndoBlockHeadBytes;
    for (std::uint32_t i = 0; i < block.Count; ++i) {
        std::uint32_t length = 0;
        if (!ReadAt(pos, &length, sizeof length)) break;
        positions.push_back(pos);
        pos += sizeof length + std::uint64_t{length};
    }
    return positions;
}

int CQoUndoCtrl::GetRec(int, CQoUndoRec** out) {
    if (out != nullptr) *out = nullptr;
    std::uint32_t length = 0;
    if (!ReadAt(m_qwPos, &length, sizeof length))
        throw CArchiveException(CArchiveException::endOfFile, "CQoUndoCtrl");
    std::vector<std::uint8_t> bytes(length);
    if (length != 0 && !ReadAt(m_qwPos, bytes.data(), length))
        throw CArchiveException(CArchiveException::endOfFile, "CQoUndoCtrl");
    if (out == nullptr) return 0;
    CMemFile file(bytes.data(), length);
    CArchive ar(&file, CArchive::load, kArchiveBufferBytes, ArchiveBuffer());
    std::uint32_t tag = 0;
    ar >> tag;
    const std::uint32_t index = (tag >> 16) == 0x5544 ? (tag & 0xFFFF) : 0;
    if (index >= m_aryUndoRuntime.size()) throw CInvalidArgException();
    std::unique_ptr<CObject> object(m_aryUndoRuntime[index]->CreateObject());
    auto* rec = dynamic_cast<CQoUndoRec*>(object.get());
    if (rec == nullptr) throw CArchiveException(CArchiveException::badClass, "CQoUndoCtrl");
    rec->Serialize(ar);
    // Bound to this figure, the record keeps the modification count it was stored with.
    const int modified = rec->m_iModifiedCount;
    rec->SetFig(GetFigHost());
    rec->m_iModifiedCount = modified;
    object.release();
    *out = rec;
    return 0;
}

void CQoUndoCtrl::Execute(std::uint64_t pos, std::uint32_t pass, bool first, bool last) {
    m_qwPos = pos;
    CQoUndoRec* raw = nullptr;
    GetRec(0, &raw);
    const std::unique_ptr<CQoUndoRec> rec(raw);
    ConditionON(pass);
    if (first) rec->ConditionON(kUndoExecFirst);
    if (last) rec->ConditionON(kUndoExecLast);
    try {
        if (pass == kUndoExecUndo)
            rec->DoUndo();
        else
            rec->DoRedo();
    } catch (...) {
        ConditionOFF(pass);
        throw;
    }
    ConditionOFF(pass);
    FigHost* fig = GetFigHost();
    if (pass == kUndoExecUndo && fig != nullptr)
        fig->SetModifiedCount(static_cast<std::uint32_t>(rec->GetModifiedCount()));
}

int CQoUndoCtrl::DoUndo(int) {
    m_iLastOpeRedo = 0;
    if (m_iCurrent <= 0 || m_iCurrent > GetBlockCount()) return 0;
    const stUndoBlock block = Block(m_iCurrent - 1);
    if (block.Count == 0) return 0;
    const std::vector<std::uint64_t> positions = RecordPositions(block);
    AllViewsPass pass(GetDtbViews());
    int done = 0;
    for (std::size_t i = positions.size(); i-- > 0;) {
        Execute(positions[i], kUndoExecUndo, i + 1 == positions.size(), i == 0);
        ++done;
    }
    AfterProc();
    if (m_iCurrent > 0) --m_iCurrent;
    pass.Close(true);
    return done;
}

int CQoUndoCtrl::DoRedo(int) {
    if (m_iCurrent < 0 || m_iCurrent >= GetBlockCount()) return -1;
    const stUndoBlock block = Block(m_iCurrent);
    if (block.Count == 0) return 0;
    const std::vector<std::uint64_t> positions = RecordPositions(block);
    AllViewsPass pass(GetDtbViews());
    int done = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Execute(positions[i], kUndoExecRedo, i == 0, i + 1 == positions.size());
        ++done;
    }
    AfterProc();
    SetModifiedFlag(1);
    ++m_iCurrent;
    m_iLastOpeRedo = 1;
    return done;
}

void CQoUndoCtrl::AfterProc() {
    CQoDtbCtrl* dtbCtrl = GetDtbCtrl();
    if ((m_dwCondition & kUndoResetSegmap) != 0 && dtbCtrl != nullptr) {
        dtbCtrl->ResetSegmap();
        ConditionOFF(kUndoResetSegmap);
    }
    DtbViews* views = GetDtbViews();
    if (views == nullptr) return;
    if ((m_dwCondition & kUndoUpdateGdi) != 0) {
        views->UpdateViewsGdi();
        ConditionOFF(kUndoUpdateGdi);
    }
    if ((m_dwCondition & kUndoResetViewArea) != 0) {
        views->ResetActiveViewArea();
        ConditionOFF(kUndoResetViewArea);
    }
    if ((m_dwCondition & kUndoRedraw) != 0) {
        views->RedrawAllViews();
        ConditionOFF(kUndoRedraw);
    }
}

int CQoUndoCtrl::SleepTest(const stUndoBlock& block) const {
    CQoDtbCtrl* dtbCtrl = GetDtbCtrl();
    for (int no = 0; no < dtbCtrl->GetDtbCount(); ++no) {
        if (!HasDtb(block.Dtb, no)) continue;
        const CQoDtb* dtb = dtbCtrl->GetCPtr(no);
        if (dtb != nullptr && dtb->IsSleep() != 0) return 0;
    }
    return 1;
}

int CQoUndoCtrl::CanUndo() const {
    if (GetDtbCtrl() == nullptr || IsEnable() == 0 || m_iCurrent <= 0 ||
        m_iCurrent > GetBlockCount())
        return 0;
    return SleepTest(Block(m_iCurrent - 1));
}

int CQoUndoCtrl::CanRedo() const {
    if (GetDtbCtrl() == nullptr || IsEnable() == 0 || m_iCurrent < 0 ||
        m_iCurrent >= GetBlockCount())
        return 0;
    return SleepTest(Block(m_iCurrent));
}

int CQoUndoCtrl::CanUndoItem(int block) const {
    if (block < 0 || block > GetBlockCount() + 1 || GetDtbCtrl() == nullptr) return 0;
    if (block > GetBlockCount()) return 1;
    return SleepTest(block == GetBlockCount() ? m_stOpen : Block(block));
}

int CQoUndoCtrl::GetMaxRect(int offset, DRect* rect, int a, int b, CQoElemMask* mask,
                            const ArrangeParam* param) {
    const int index = m_iCurrent + offset;
    if (index < 0 || index >= GetBlockCount() || rect == nullptr) return 0;
    const stUndoBlock block = Block(index);
    if (block.Count == 0) return 0;
    DRect area{0, 0, -1, -1};
    for (const std::uint64_t pos : RecordPositions(block)) {
        m_qwPos = pos;
        CQoUndoRec* raw = nullptr;
        GetRec(0, &raw);
        const std::unique_ptr<CQoUndoRec> rec(raw);
        rec->GetMaxRect(offset == 0 ? 1 : 0, &area, a, b, mask, param);
    }
    if (area.Max.x < area.Min.x) return 0;
    *rect = area;
    return 1;
}

int CQoUndoCtrl::DeleteBlock() {
    if (EndBlock(nullptr) != 0) return 0;
    DoUndo();
    FreeExtra(-1);
    return 1;
}

int CQoUndoCtrl::Reset() {
    m_iCurrent = -1;
    m_stOpen = {};
    m_lResetTime = Now();
    m_aBlock.clear();
    if (m_hFile >= 0) Truncate(0);
    m_iLastOpeRedo = 0;
    return 0;
}

int CQoUndoCtrl::GetIndex(int* first, int* count, int* current) const {
    if (first != nullptr) *first = 0;
    if (count != nullptr) *count = GetBlockCount();
    if (current != nullptr) *current = m_iCurrent;
    return 0;
}

const char* CQoUndoCtrl::GetLabel(int block) const {
    if (block < 0) return kInitialLabel;
    if (block >= GetBlockCount()) return nullptr;
    return m_aBlock[static_cast<std::size_t>(block)].Label;
}

long CQoUndoCtrl::GetTickCount(int block) const {
    if (block < 0) return m_lResetTime;
    if (block >= GetBlockCount()) return 0;
    return m_aBlock[static_cast<std::size_t>(block)].StartTime;
}

int CQoUndoCtrl::GetRecCount(int block) const {
    if (block < 0 || block >= GetBlockCount()) return 0;
    return static_cast<int>(m_aBlock[static_cast<std::size_t>(block)].Count);
}

int CQoUndoCtrl::IsEntryRec(int dtbNo) const {
    return HasDtb(m_dwDtb, dtbNo) ? 1 : 0;
}

CQoUndoDisable::~CQoUndoDisable() {
    if (CQoUndoCtrl* ctrl = GetUndoCtrl()) ctrl->Enable(m_iSaveEnable);
}

void CQoUndoDisable::SetFig(FigHost* fig) {
    if (CQoUndoCtrl* ctrl = GetUndoCtrl()) ctrl->Enable(m_iSaveEnable);
    CQoFigBase::SetFig(fig);
    if (CQoUndoCtrl* ctrl = GetUndoCtrl()) {
        m_iSaveEnable = ctrl->IsEnable();
        ctrl->Enable(0);
    }
}
