// The figure's own file: Load, Save, Serialize and the head check.
#include <cerrno>
#include <cstring>
#include <optional>

#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_line_style.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/figure/qo_user_log.h"
#include "cad/kernel/figure/qo_version_modify.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/path_string.h"
#include "platform/files/files.h"
#include "platform/files/share_lock.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/disk_file.h"
#include "platform/mfc/exceptions.h"

namespace files = platform::files;

namespace {

constexpr char kProtectMagic[] = "\rXX_Protect_XX";
// The magic is 14 characters long and the first 13 are compared. The length byte follows the whole
// magic, at offset 14.
constexpr unsigned kProtectCompared = 13;
constexpr char kSignature[] = "Quask";
constexpr char kThumbnailBlock[] = "FigTumbNail";
constexpr int kArchiveBuffer = 4096;

// Copied byte by byte because the fields read here, such as the version at offset 27, need not be
// aligned. The value is taken in the machine's own byte order.
std::uint32_t U32At(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An exact list and not a range: 0x01900001 is refused although its neighbour is read.
bool ReadableVersion(std::uint32_t v) {
    return v == 2 || v == 0x00010002 || v == 0x01360000 || v == 0x01900000 || v == 0x02260000;
}

// Year 0 marks an access record that was never filled in.
bool HasYear(const FileAccessLog& log) { return log.Time.wYear != 0; }

FileAccessLog CurrentUserAccess() {
    FileAccessLog log{};
    CQoUserLog().GetAccessLog(&log);
    return log;
}

// Switches the thread locale and the multibyte code page to the figure's for the texts of
// the blocks after the settings, and puts both back.
class FigCodePage {
public:
    explicit FigCodePage(int codePage) {
        // A code page below 1 stands for none given and falls back to the default.
        if (codePage < 1) codePage = CQoLocaleHelper::GetDefaultCP();
        m_nOldCP = CQoLocaleHelper::GetCurrentCP();
        m_nOldLCID = CQoLocaleHelper::GetCurrentLCID();
        const CQoLocaleHelper::LCID lcid = CQoLocaleHelper::GetLCID(codePage);
        // A code page without a known locale changes only the code page.
        if (lcid != 0) CQoLocaleHelper::SetCurrentLCID(lcid);
        CQoLocaleHelper::SetCurrentCP(codePage);
    }
    FigCodePage(const FigCodePage&) = delete;
    FigCodePage& operator=(const FigCodePage&) = delete;
    // Runs also when a block throws, so a failed load or save does not leave the thread in the
    // figure's locale.
    ~FigCodePage() {
        if (m_nOldCP <= 0) return;
        CQoLocaleHelper::SetCurrentLCID(m_nOldLCID);
        CQoLocaleHelper::SetCurrentCP(m_nOldCP);
    }

private:
    int m_nOldCP = 0;
    CQoLocaleHelper::LCID m_nOldLCID = 0;
};

}  // namespace

// Returns the offset of the archive behind a protect header, or 0 both for a plain file and for a
// header that does not hold up. A one-byte text gives 15 + 1 + 4 = 20; a 300-byte text uses the
// long form and gives 17 + 300 + 4 = 321.
unsigned CQoFig::FindArchiveStart(const unsigned char* head, unsigned size) {
    if (head == nullptr || size < 15 || std::memcmp(head, kProtectMagic, kProtectCompared) != 0) return 0;
    unsigned length = head[14];
    unsigned text = 15;
    if (length == 0xFF) {
        // The 16-bit length occupies bytes 15 and 16, so 17 bytes must have been read.
        if (size < 17) return 0;
        length = head[15] | (unsigned{head[16]} << 8);
        text = 17;
    }
    const unsigned start = text + length + 4;
    // The header counts only when the archive's head follows it within the bytes searched.
    if (start + 9 > size || U32At(head + start) != 0 || std::memcmp(head + start + 4, kSignature, 5) != 0)
        return 0;
    return start;
}

// Reads only the head. The caller's buffer is filled on success alone and is left untouched when
// the answer is 0.
int CQoFig::IsKindFig(const char* path, FigCtrl* out) {
    if (path == nullptr) return 0;
    CDiskFile file;
    if (!file.Open(path, files::kAccessRead, files::kShareRead, false)) return 0;
    unsigned char head[kFigFileHeadSize];
    unsigned got = 0;
    try {
        got = file.Read(head, sizeof head);
    } catch (const CFileException&) {
        return 0;
    }
    // Only a plain figure file is claimed here; Load reads one behind a protect header too.
    if (got < kFigFileHeadSize) return 0;
    const unsigned char* fig = head;
    if (std::memcmp(fig + 4, kSignature, 5) != 0 || !ReadableVersion(U32At(fig + 27))) return 0;
    if (out != nullptr) std::memcpy(static_cast<void*>(out), fig, kFigFileHeadSize);
    return 1;
}

// Turns the archive, memory and file exceptions into 0. The stream type holds only while the guard
// lives, and blocks read before a failure are not taken back here.
int CQoFig::ReadArchive(CFile& file, StreamType type) {
    CQoSettingFigStream guard(this, type);
    try {
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        Serialize(ar);
        ar.Close();
        return 1;
    } catch (const CArchiveException&) {
    } catch (const CMemoryException&) {
    } catch (const CFileException&) {
    }
    return 0;
}

int CQoFig::Load(const char* path, int lock, int readOnly) {
    // A null path reloads the figure's own file. The copy keeps the text alive while SetPathName
    // changes the member and while m_pEventText points into it.
    const CString used = path != nullptr ? CString(path) : m_strPathName;
    if (used.IsEmpty()) return 0;
    if (readOnly != 0) lock = 0;
    CDiskFile file;
    if (!file.Open(used.GetString(), files::kAccessRead, files::kShareRead, false)) {
        // From here on a failed load leaves the figure without a path; only the empty path above
        // returns with nothing changed.
        SetPathName(nullptr);
        return 0;
    }
    m_pEventText = used;
    unsigned start = 0;
    try {
        unsigned char head[kFigProtectSearchSize];
        start = FindArchiveStart(head, file.Read(head, sizeof head));
        // Needed for a plain file too, because reading the head has moved the position.
        file.Seek(start, CFile::begin);
    } catch (const CFileException&) {
        m_pEventText = nullptr;
        SetPathName(nullptr);
        return 0;
    }
    const int ok = ReadArchive(file, start != 0 ? StreamProtect : StreamPlain);
    m_pEventText = nullptr;
    // Closed before the lock and the read-only state are set, as those concern the same file and
    // this handle would count as another opener.
    file.Abort();
    if (ok == 0) {
        SetPathName(nullptr);
        return 0;
    }
    // Figures without access records take them from the file's times.
    if (m_pFigInt != nullptr) {
        FileAccessLog* log = m_pFigInt->RefFigInfo()->AccessLog;
        const CQoPathString file(used);
        // Without a first record both are taken from the file, even if the second was filled; the
        // line after covers a second record missing alone.
        if (!HasYear(log[0])) {
            file.GetSystemTime(0, &log[0].Time, 1);
            file.GetSystemTime(1, &log[1].Time, 1);
        }
        if (!HasYear(log[1])) file.GetSystemTime(1, &log[1].Time, 1);
    }
    if (m_pLayerCtrl != nullptr) m_pLayerCtrl->Modify(-1);
    SetPathName(used);
    // Must follow SetPathName, because a change of path releases the lock.
    SetLock(readOnly != 0 ? 0 : lock);
    SetReadOnly(readOnly);
    return 1;
}

// Reads from the start of an open file that stays the caller's. It looks for no protect header,
// fills in no access times from the file and sets no event text, so the path comes from the file
// object alone.
int CQoFig::Load(CFile& file, int lock, int readOnly) {
    if (readOnly != 0) lock = 0;
    const CString used = file.GetFilePath().c_str();
    int ok = 0;
    try {
        file.SeekToBegin();
        ok = ReadArchive(file, StreamPlain);
    } catch (const CFileException&) {
    }
    if (ok == 0) {
        SetPathName(nullptr);
        return 0;
    }
    if (m_pLayerCtrl != nullptr) m_pLayerCtrl->Modify(-1);
    SetPathName(used);
    SetLock(readOnly != 0 ? 0 : lock);
    SetReadOnly(readOnly);
    return 1;
}

int CQoFig::Save(const char* path, int setPath, const char* eventText) {
    const CString target = path != nullptr ? CString(path) : m_strPathName;
    if (target.IsEmpty()) return 0;
    const int wasLocked = IsLocked();
    if (target.CompareNoCase(m_strPathName) == 0) {
        // The figure's own lock must go first, or the checks below would take it for another
        // process holding the file.
        SetLock(0);
        if (IsReadOnly() != 0) {
            SetLock(wasLocked);
            return 0;
        }
    }
    // A read-only target, or one that another process holds, is not written.
    const bool exists = files::FileExists(target.GetString());
    if (CQoPathString(target).IsReadOnly() != 0 ||
        (exists && !files::CanOpenShared(target.GetString(), files::kAccessRead | files::kAccessWrite,
                                         files::kShareNone))) {
        if (wasLocked != 0) SetLock(1);
        return 0;
    }
    if (m_pFigInt != nullptr) {
        FileAccessLog* log = m_pFigInt->RefFigInfo()->AccessLog;
        const FileAccessLog now = CurrentUserAccess();
        // The first record is written once and kept, the second is renewed by each save. Both must
        // be set before Serialize writes the settings.
        if (!HasYear(log[0])) log[0] = now;
        log[1] = now;
    }

    m_pEventText = eventText;
    int ok = 0;
    {
        CQoSettingFigStream guard(this, StreamProtect);
        // The archive goes to a new file beside the target, which replaces the target only
        // when it was written whole: a failed save leaves the old drawing as it was.
        const files::FileError written = files::WriteFileThroughTemp(target.GetString(), [&](int fd) {
            CDiskFile file;
            // The descriptor is only borrowed: Detach below hands it back so that the destructor
            // of file does not close it.
            file.Attach(fd, target.GetString());
            int error = 0;
            try {
                CArchive ar(&file, CArchive::store, kArchiveBuffer);
                Serialize(ar);
                // Closing writes out the last buffer, so a full disk may show only here; it has to
                // stay inside the try.
                ar.Close();
            } catch (const CFileException& e) {
                error = e.m_lOsError > 0 ? e.m_lOsError : EIO;
            } catch (const CArchiveException&) {
                error = EIO;
            } catch (const CMemoryException&) {
                error = ENOMEM;
            }
            file.Detach();
            return error;
        });
        ok = written == files::FileError::Ok ? 1 : 0;
    }
    m_pEventText = nullptr;
    // Taken again after the write, so that it holds the file now standing at the path. It precedes
    // SetPathName, which drops the lock if the path changes.
    if (wasLocked != 0) SetLock(1);
    if (ok != 0 && setPath != 0) SetPathName(target);
    return ok;
}

// One body for both directions, so the order of the calls is the file format: a block moved here
// makes existing files unreadable.
void CQoFig::Serialize(CArchive& ar) {
    std::optional<std::uint64_t> archiveStart;
    if (ar.IsStoring()) {
        // Raised before anything is written, so what the processes change in the figure still
        // reaches the file.
        RaiseEvents(4, 0, m_pEventText);
        // The named values and the filters' optional layers travel in the extra data.
        m_pFigInt->SaveExtraData();
        m_pLayerCtrl->SaveExtraData();
        // Flushed so that the file's position counts the bytes still in the buffer.
        ar.Flush();
        if (ar.GetFile() != nullptr) archiveStart = ar.GetFile()->GetPosition();
    }
    // Comes before the code page is switched, because on loading the settings supply the LCID that
    // chooses it.
    m_pFigInt->Serialize(ar);
    {
        FigCodePage codePage(CQoLocaleHelper::GetCP(m_pFigInt->RefFigCtrl()->LCID));
        m_pUserLogCtrl->Serialize(ar);
        m_pLineStyleCtrl->Serialize(ar);
        m_pFontStyleCtrl->Serialize(ar);
        m_pCharStyleCtrl->Serialize(ar);
        m_pLayerCtrl->Serialize(ar);
        m_pDtbCtrl->Serialize(ar);
        m_pTipInfoCtrl->Serialize(ar);
        m_pExtraDataCtrl->Serialize(ar);
        if (ar.IsLoading()) {
            CQoVersionModify::Translate(this);
            m_pFigInt->LoadExtraData();
            m_pLayerCtrl->LoadExtraData();
            // The load events see the file's path, which the figure takes only afterwards.
            const CString kept = m_strPathName;
            if (m_pEventText != nullptr) m_strPathName = m_pEventText;
            RaiseEvents(2, 0, m_pEventText);
            m_strPathName = kept;
        }
    }
    // Empty when loading or when the archive has no file: there is nothing to patch.
    if (!archiveStart) return;
    const CQoExtraData* thumbnail = m_pExtraDataCtrl->GetData(kThumbnailBlock);
    if (thumbnail == nullptr || thumbnail->GetArchiveSeek() == 0) return;
    // The settings went out before the thumbnail's place was known, so the position is written
    // back into them now. Bytes still buffered must leave first, or they would land after the
    // seek.
    ar.Flush();
    CFile* file = ar.GetFile();
    const std::uint64_t back = file->GetPosition();
    const std::uint64_t at = *archiveStart + kFigThumbnailPosOffset;
    if (file->Seek(static_cast<std::int64_t>(at), CFile::begin) == at) {
        const std::uint32_t pos = static_cast<std::uint32_t>(thumbnail->GetArchiveSeek());
        file->Write(&pos, sizeof pos);
    }
    // Back to the end, where the archive goes on writing.
    file->Seek(static_cast<std::int64_t>(back), CFile::begin);
}
