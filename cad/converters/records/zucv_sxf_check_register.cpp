// The SXF overlap check items registered with the converter kernel's checker when the
// library loads, in this order; the checker keeps the first item of a data type, and the
// registrations stay while the process runs.
#include "cad/converters/records/zucv_sxf_check_items.h"
#include "cad/convkernel/sxfattr/zucv_sxf_checker.h"

namespace {

struct CheckItemEntry {
    int DataType;
    const CRuntimeClass* Item;
};

// The externally defined symbol (214) and picture (206) items are not among them yet.
const CheckItemEntry kCheckItems[] = {
    {9, VT_RUNTIME_CLASS(CZuCvSXFClothoidCheckerItem)},
    {204, VT_RUNTIME_CLASS(CZuCvSXFSymbolCheckerItem)},
    {8, VT_RUNTIME_CLASS(CZuCvSXFSplineCheckerItem)},
    {203, VT_RUNTIME_CLASS(CZuCvSXFHatchingCheckerItem)},
    {5, VT_RUNTIME_CLASS(CZuCvSXFArcCheckerItem)},
    {107, VT_RUNTIME_CLASS(CZuCvSXFDimBalloonCheckerItem)},
    {108, VT_RUNTIME_CLASS(CZuCvSXFDimALSerialCheckerItem)},
    {104, VT_RUNTIME_CLASS(CZuCvSXFDimRadiusCheckerItem)},
    {106, VT_RUNTIME_CLASS(CZuCvSXFDimLeaderCheckerItem)},
    {102, VT_RUNTIME_CLASS(CZuCvSXFDimLSerialCheckerItem)},
    {105, VT_RUNTIME_CLASS(CZuCvSXFDimDiameterCheckerItem)},
    {103, VT_RUNTIME_CLASS(CZuCvSXFDimASerialCheckerItem)},
    {7, VT_RUNTIME_CLASS(CZuCvSXFCharCheckerItem)},
    {6, VT_RUNTIME_CLASS(CZuCvSXFEllipseCheckerItem)},
    {1, VT_RUNTIME_CLASS(CZuCvSXFPointCheckerItem)},
    {3, VT_RUNTIME_CLASS(CZuCvSXFLineCheckerItem)},
    {4, VT_RUNTIME_CLASS(CZuCvSXFPolyLineCheckerItem)},
};

int RegisterCheckItems() {
    CZuCvSXFChecker* checker = GetZuCvSXFChecker();
    for (const CheckItemEntry& entry : kCheckItems) checker->SetSxfCheckRuntime(entry.DataType, entry.Item);
    return 1;
}

[[maybe_unused]] const int g_checkItemsRegistered = RegisterCheckItems();

}  // namespace
