/*
 * Stores an object's data by letting SerializeData write to an archive in memory first, because
 * the length stands before the bytes and is known only afterwards. Loading takes the whole block
 * from the outer archive before SerializeData sees it.
 */
#include "cad/kernel/util/qo_object.h"

#include <cstdint>
#include <vector>

#include "platform/mfc/file.h"

VT_IMPLEMENT_SERIAL(CQoObject, CObject, 0)

void CQoObject::SerializeData(CArchive&) {}

void CQoObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CMemFile file(1024);
        {
            CArchive nested(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
            SerializeData(nested);
            // With bNoFlushOnDelete the destructor writes nothing, so without this call buffered
            // bytes would be absent from the length and the block.
            nested.Flush();
        }
        const auto length = static_cast<std::uint32_t>(file.GetLength());
        ar << length;
        if (length > 0) ar.Write(file.GetData(), length);
        return;
    }

    std::uint32_t length = 0;
    ar >> length;
    if (ar.GetRemainingBytes() < length) {
        throw CArchiveException(CArchiveException::endOfFile, GetRuntimeClass()->m_lpszClassName);
    }
    std::vector<std::uint8_t> buffer(length);
    if (length > 0 && ar.Read(buffer.data(), length) != length) {
        throw CArchiveException(CArchiveException::endOfFile, GetRuntimeClass()->m_lpszClassName);
    }
    CMemFile file(buffer.data(), length);
    CArchive nested(&file, CArchive::load, 4096);
    SerializeData(nested);
    nested.Close();
}
