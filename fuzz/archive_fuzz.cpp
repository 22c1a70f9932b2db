// Fuzz target of the archive reader with the archivable values: objects by their class
// tags, strings, arrays, lists, flag sets, data arrays and time prints are read from any
// bytes until the archive refuses them, without reading outside them or allocating more
// than the bytes can describe. A loaded element array is measured and walked, so that
// damaged polyline heads meet the readers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/util/data_array.h"
#include "cad/kernel/util/flags.h"
#include "cad/kernel/util/time_print.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/file.h"
#include "platform/mfc/list.h"

namespace {

void ReadValues(CArchive& ar, std::uint8_t kind) {
    for (int i = 0; i < 64; ++i) {
        // What one read made is freed before the next, and the archive forgets it: a later
        // reference to it is refused, as readers that free what they read have it refused.
        const std::size_t mark = ar.LoadMark();
        switch ((kind + i) % 9) {
            case 0: {
                std::unique_ptr<CObject> object(ar.ReadObject(nullptr));
                break;
            }
            case 1: {
                CString s;
                ar >> s;
                break;
            }
            case 2: {
                CDWordArray words;
                words.Serialize(ar);
                break;
            }
            case 3: {
                CQoFlags flags;
                flags.Serialize(ar);
                break;
            }
            case 4: {
                CQoDataArray values;
                values.Serialize(ar);
                break;
            }
            case 5: {
                CQoTimePrint print;
                print.Serialize(ar);
                break;
            }
            case 6: {
                CStringList strings;
                strings.Serialize(ar);
                break;
            }
            case 7: {
                CQoElemArray elements;
                elements.Serialize(ar);
                elements.SetClose(1);
                DRect extent;
                elements.GetMaxRect(&extent);
                const DPoint p{0.5, 0.5};
                elements.IsInSide(&p);
                elements.GetLength();
                CQoElem e;
                for (int k = 0; k < elements.GetCount(); ++k) elements.GetElem(k, &e, nullptr);
                break;
            }
            default: {
                // The array owns nothing: an element may name another one again, and what
                // was read before a refusal is freed too.
                CObArray objects;
                const auto free = [&objects] {
                    std::set<CObject*> read;
                    for (INT_PTR k = 0; k < objects.GetSize(); ++k) read.insert(objects[k]);
                    for (CObject* object : read) delete object;
                };
                try {
                    objects.Serialize(ar);
                } catch (...) {
                    free();
                    throw;
                }
                free();
                break;
            }
        }
        ar.ForgetObjectsSince(mark);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    CMemFile file(const_cast<std::uint8_t*>(data + 1), static_cast<unsigned>(size - 1));
    try {
        CArchive ar(&file, CArchive::load);
        ReadValues(ar, data[0]);
    } catch (const CException&) {
    }
    return 0;
}
