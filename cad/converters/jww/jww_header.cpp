// The file head and the two object lists of CJwwData.
#include <cstring>

#include "cad/jwwformat/jww_archive_version.h"
#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/font/qo_vfont_rec.h"
#include "cad/kernel/geom/sync_ui.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"

namespace {

using jww::kJwwSignature;
constexpr char kJwsSignature[] = "JwsData";
// The version word of a symbol file stands at byte 200, after the 8-byte signature and these 192
// bytes. With the 4 bytes of the version and the 248 that follow it, the element list starts at
// byte 452.
constexpr unsigned kJwsSkipBeforeVersion = 192;
constexpr unsigned kJwsSkipAfterVersion = 248;

bool VersionAccepted(std::uint32_t version) { return version >= 220 && version <= 700; }

void SkipBytes(CArchive& ar, unsigned count) {
    std::uint8_t buffer[256];
    while (count > 0) {
        const unsigned n = count < sizeof buffer ? count : static_cast<unsigned>(sizeof buffer);
        ar.EnsureRead(buffer, n);
        count -= n;
    }
}

}  // namespace

CJwwData::CJwwData() {
    // Extended pen 100 holds 0 and pens 101..116 the standard colours until a head of
    // version 420 or more brings its own.
    for (int i = 0; i < 16; ++i) m_head.ExtPens[1 + i].Color = kJwwStandardColors[i];
}

CJwwData::~CJwwData() = default;

int CJwwData::ReadHeader() {
    CArchive& ar = *m_pArchive;
    m_ImageNames.clear();
    m_nJws = 0;
    // Cleared before anything is read, so a file with a foreign signature leaves 0 here, while a
    // refused version such as 219 stays readable for the caller.
    m_head.Version = 0;
    char signature[8];
    ar.EnsureRead(signature, sizeof signature);
    if (std::memcmp(signature, kJwsSignature, 7) == 0) {
        m_nJws = 1;
        SkipBytes(ar, kJwsSkipBeforeVersion);
        ar >> m_head.Version;
        if (!VersionAccepted(m_head.Version)) return kJwwBadVersion;
        SkipBytes(ar, kJwsSkipAfterVersion);
        // The skipped bytes are not decoded, so the fields the mappings need get fixed values. The
        // rest of the head keeps what the object already held.
        m_head.PaperSize = 4;
        for (JwwHead::Group& g : m_head.Groups) {
            g.Scale = 1.0;
            for (std::uint32_t& s : g.LayerState) s = 2;
        }
        return 0;
    }
    // The eighth byte is not compared.
    if (std::memcmp(signature, kJwwSignature, 7) != 0) return kJwwBadVersion;
    ar >> m_head.Version >> m_head.Memo >> m_head.PaperSize;
    if (!VersionAccepted(m_head.Version)) return kJwwBadVersion;
    jww::PassHeadRows(ar, m_head);
    return 0;
}

// Passing the rows can change m_head itself: the fields a save drops are cleared in the document
// too, not just in the file.
int CJwwData::WriteHeader() {
    CArchive& ar = *m_pArchive;
    m_nJws = 0;
    m_nImageCount = 0;
    if (m_head.Version == 0) m_head.Version = 300;
    ar.Write(kJwwSignature, 8);
    ar << m_head.Version << m_head.Memo << m_head.PaperSize;
    jww::PassHeadRows(ar, m_head);
    return 0;
}

// The archive version must be set from the head before this call. Both lists are read before the
// empty check, so the archive stands behind the block definitions even when an empty element list
// gives -1.
int CJwwData::ReadLists() {
    CArchive& ar = *m_pArchive;
    const jww::CancelCheck cancelled = [this] { return m_pSync != nullptr && m_pSync->IsCancel() != 0; };
    if (!jww::ReadObjectList(ar, m_Elements, false, cancelled)) return -1;
    if (!jww::ReadObjectList(ar, m_Blocks, true, cancelled)) return -1;
    return m_Elements.IsEmpty() ? -1 : 0;
}

int CJwwData::WriteLists() {
    jww::WriteObjectList(*m_pArchive, m_Elements);
    jww::WriteObjectList(*m_pArchive, m_Blocks);
    return 0;
}

// Top-level inserts alone are linked; inserts inside definitions keep their pointer. A number
// without a definition gives null, and of several equal numbers the first in the list wins.
int CJwwData::LinkBlocks() {
    for (POSITION pos = m_Elements.GetHeadPosition(); pos != nullptr;) {
        CObject* object = m_Elements.GetNext(pos);
        if (object->GetRuntimeClass() != VT_RUNTIME_CLASS(CDataBlock)) continue;
        auto* insert = static_cast<CDataBlock*>(object);
        insert->m_pList = nullptr;
        for (POSITION b = m_Blocks.GetHeadPosition(); b != nullptr;) {
            auto* list = static_cast<CDataList*>(m_Blocks.GetNext(b));
            if (list->m_nNumber == insert->m_nNumber) {
                insert->m_pList = list;
                break;
            }
        }
    }
    return 0;
}

// The archive version decides here, not m_head.Version, so the two must agree when a whole file is
// written.
int CJwwData::WriteImageCount() {
    if (JwwGetArchiveVersion() >= 700) *m_pArchive << static_cast<std::uint32_t>(0);
    return 0;
}
