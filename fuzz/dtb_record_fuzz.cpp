// Fuzz target of the element record's archive reader: a record image from any bytes is
// refused or loaded, into an own record or one with borrowed buffers; a loaded record is
// read through its typed accessors and its sub-extended entries, copied, and stored and
// loaded again, which must give the same bytes each time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/util/string_array.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file.h"

namespace {

std::vector<std::uint8_t> Stored(CQoDtbRecord& r) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        r.Serialize(ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

void Load(std::vector<std::uint8_t> bytes, CQoDtbRecord& r) {
    CMemFile file(bytes.data(), static_cast<unsigned>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    r.Serialize(ar);
}

void Read(CQoDtbRecord& r) {
    DtLine segment;
    for (int i = -1; i <= r.GetPolyLineCount() && i < 64; ++i) r.GetDtPolyLine(i, &segment);
    r.GetNodeType();
    r.IsToleranceText(nullptr, 0x901);
    CStringArray names;
    r.GetSubEntityProcName(names, 1);
    r.FindSubExAttr("CQoSomeProc");
    r.SetSubEntityProc("Q", "1234", 4);
    r.DelSubExAttr("P");
    CQoDtb dtb;
    dtb.SetRecord(1, r.GetDtbRecordPtr());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CQoDtbRecord r(data[0] & 0x3);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    try {
        CMemFile file(bytes.data(), static_cast<unsigned>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        r.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    // The allocated sizes in an image carry no meaning, so the bytes are compared between
    // two records that both took theirs from a load.
    CQoDtbRecord copy(r);
    CQoDtbRecord once, twice;
    Load(Stored(copy), once);
    const std::vector<std::uint8_t> first = Stored(once);
    Load(first, twice);
    if (Stored(twice) != first) std::abort();
    Read(copy);
    return 0;
}
