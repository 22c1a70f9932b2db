// Fuzz target of the readers of a record's stored byte blocks through the automation
// objects: any bytes, taken as a sub-entry (tagged "QKEX" or not), as an extended
// attribute and as attribute data, are read back in every typed form and as byte arrays.
#include <cstddef>
#include <cstdint>

#include "cad/kernel/automation/aut_attr.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

using namespace platform::com;

VARIANT I4(std::int32_t v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

void ReadEverything(CAutQoByteData& data, std::uint32_t size) {
    const std::int32_t types[] = {0, 2, 3, 4, 5, 8, 9, 16, 18, 19};
    const std::int32_t starts[] = {-1, 0, 1, static_cast<std::int32_t>(size) - 1,
                                   static_cast<std::int32_t>(size)};
    for (std::int32_t type : types) {
        for (std::int32_t start : starts) {
            VARIANT v = data.GetData(type, start, 3);
            VariantClear(&v);
        }
    }
    VARIANT all = data.GetBinaryData();
    VariantClear(&all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const auto n = static_cast<std::uint32_t>(size);
    CQoDtbRecord rec;
    rec.SetSubExAttr("S", data, n);
    rec.SetExAttr("X", data, n);
    auto* ex = new CAutQoExAttr(&rec);
    for (std::int32_t type : {2, 3, 4, 5, 8, 16, 0}) {
        VARIANT v = ex->GetSubDataEx("S", type);
        VariantClear(&v);
    }
    VARIANT tagged = ex->GetSubData("S");
    VariantClear(&tagged);
    ReadEverything(*ex, n);
    // What was read is written back as a tagged entry of its own.
    VARIANT value = ex->GetSubData("S");
    ex->SetSubData("T", value);
    VariantClear(&value);
    ex->Release();

    CQoDtbRecord attr;
    attr.SetDtAttr(data, n);
    auto* dt = new CAutQoDtAttr(&attr);
    ReadEverything(*dt, n);
    VARIANT one = I4(1);
    dt->SetData(3, -1, one);
    dt->Release();
    return 0;
}
