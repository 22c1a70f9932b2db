// The object services of a container item. Client items here hold static pictures (no
// server runs), so activation and automation are refused, and of the capture of an
// object's presentation only the forced form has something to do.
#include <cstdlib>

#include "cad/ole/container/container_record_file.h"
#include "cad/ole/container/qo_cntr_item.h"
#include "platform/mfc/archive.h"

using namespace platform::com;

bool CQoCntrItem::DoVerb(int, CView*, const void*) {
    // A static object is never activated, and nothing else can be: no server runs to
    // carry out a verb (and objects here carry no class to compare with the host's).
    return false;
}

void* CQoCntrItem::GetIDispatch() const {
    return nullptr;
}

bool CQoCntrItem::Excel2010GraphObject(bool bForce, const DataObject* pData) {
    if (!m_pOleItem) return false;
    // Every object here saves itself: the probe succeeds, and nothing is captured.
    if (!bForce) return false;
    DataObject own;
    if (!pData) {
        const std::vector<std::uint8_t>& picture = m_pOleItem->GetPictureBytes();
        if (!picture.empty()) own.SetData(CF_ENHMETAFILE, std::string(picture.begin(), picture.end()));
        pData = &own;
    }
    std::string bytes;
    if (pData->GetData(CF_ENHMETAFILE, &bytes) != kS_OK) return false;
    HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    if (!picture) return false;
    SetEnhMetafile(picture);
    m_bImageCached = 1;
    return false;
}

CQoCntrItem* CQoCntrItem::SaveAndReload() {
    COleClientItem* client = m_pOleItem;
    if (!client) return this;
    CContainerRecordFile file;
    {
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
        ar.m_pDocument = GetDocument();
        client->Serialize(ar);
        ar.Flush();
        ar.Close();
    }
    const auto length = static_cast<unsigned>(file.GetLength());
    std::uint8_t* buffer = file.Detach();
    try {
        CMemFile copy(buffer, length, 0);
        CArchive ar(&copy, CArchive::load, 4096);
        COleDocument* doc = client->GetDocument();
        ar.m_pDocument = doc;
        // The item leaves its document and joins it again before it reads itself back, so
        // that a failing read leaves it in the document rather than lost to it.
        client->Delete(false);
        if (doc) doc->AddItem(client);
        client->Serialize(ar);
        ar.Close();
    } catch (...) {
        std::free(buffer);
        throw;
    }
    std::free(buffer);
    return this;
}
