// Converter dimension processes of the record kinds under the names the records store.
#include <algorithm>
#include <cstring>

#include "cad/converters/records/zucv_dim_parts.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

// The number format of a record whose kind has one, from its node data and attribute.
template <class Rec, class Data, class Attr>
int NumberFormat(CQoDtbRecord* rec, _ZuNumStrFormat* format) {
    // Both the node data and the entry are needed, since the record class builds the format from
    // the two together. If either is missing the answer is 0 and format is left alone.
    if (rec == nullptr) return 0;
    CZuCvRecord view = CZuCvRecord::View(*rec);
    ZuCvNodeData node{};
    std::uint32_t size = 0;
    // The entry is looked up under the process name stored in the record itself, so one template
    // serves the kinds without being told their names.
    const void* stored = rec->GetExAttr(rec->GetEntityProcName(), &size);
    if (view.GetNodeData(&node) == 0 || stored == nullptr) return 0;
    // Zeroed first, because the copy of the entry below may fill only the front of attr.
    Data data{};
    Attr attr{};
    std::memcpy(&data, node.Bytes, sizeof data);
    // Bounded on both sides: a short entry leaves the rest of attr at zero, and a long one is cut
    // to the size of attr. An entry of 100 bytes for an attribute of 116 would leave the last 16
    // zero.
    std::memcpy(&attr, stored, std::min<std::size_t>(size, sizeof attr));
    return Rec::GetDimNumStrFormat(&data, &attr, format);
}

// Defines a process class and a static object that registers it during static initialisation,
// before the tests run. The name argument, not the C++ class name, becomes the runtime class name,
// so lookups by the name in a record end here. The read and format arguments are pasted in as
// expressions and may use own, ctrl, dtbNo, elemNo, r and f. An object of another record class is
// read by the base.
#define TEST_DIM_PROC(cls, name, type, rec, readCall, formatCall)                                         \
    class cls : public CZuCvDimensionProc {                                                              \
        VT_DECLARE_DYNCREATE(cls)                                                                        \
                                                                                                         \
    public:                                                                                              \
        int GetZuCvDType() override { return type; }                                                     \
        CQoDimEntity* CreateDimObject(const CQoDtbRecord* r) override { return dim_testing::BindRec<rec>(r); } \
        int ZuCvRead(CQoDimEntity* dim, CQoDtbCtrl* ctrl, int dtbNo, unsigned long elemNo) override {       \
            auto* own = dynamic_cast<rec*>(dim);                                                         \
            return own != nullptr ? readCall : CZuCvDimensionProc::ZuCvRead(dim, ctrl, dtbNo, elemNo);    \
        }                                                                                                \
        int GetDimNumStrFormat(CQoDtbRecord* r, _ZuNumStrFormat* f) override { return formatCall; }      \
    };                                                                                                   \
    CObject* cls::CreateObject() { return new cls; }                                                     \
    VT_IMPLEMENT_RUNTIME_CLASS(cls, CZuCvDimensionProc, name, 0xFFFFu, cls::CreateObject)                 \
    static CQoEntityProcRuntime g_##cls(VT_RUNTIME_CLASS(cls));

// The extra parentheses around the NumberFormat call keep the commas of its template arguments
// from splitting the macro argument. Kinds without a format pass a comma expression that marks r
// and f as used and yields 0. The two plain serial kinds read through the ZuCvRead of their record
// class, the others through Read.
TEST_DIM_PROC(TestLSerialProc, "CZuCvDimLSerialEntityProc", 102, CZuCvDimLSerialRec,
              own->ZuCvRead(ctrl, dtbNo, elemNo),
              (NumberFormat<CZuCvDimLSerialRec, ZuCv_DimLSerialData, DimLSerialAttr>(r, f)))
TEST_DIM_PROC(TestASerialProc, "CZuCvDimASerialEntityProc", 103, CZuCvDimASerialRec,
              own->ZuCvRead(ctrl, dtbNo, elemNo), ((void)r, (void)f, 0))
TEST_DIM_PROC(TestRadiusProc, "CZuCvDimRadiusEntityProc", 104, CZuCvDimRadiusRec, own->Read(ctrl, dtbNo, elemNo),
              (NumberFormat<CZuCvDimRadiusRec, ZuCv_DimRadiusData, DimRadiusAttr>(r, f)))
TEST_DIM_PROC(TestDiameterProc, "CZuCvDimDiameterEntityProc", 105, CZuCvDimDiameterRec,
              own->Read(ctrl, dtbNo, elemNo),
              (NumberFormat<CZuCvDimDiameterRec, ZuCv_DimDiameterData, DimDiameterAttr>(r, f)))
TEST_DIM_PROC(TestLeaderProc, "CZuCvDimLeaderEntityProc", 106, CZuCvDimLeaderRec, own->Read(ctrl, dtbNo, elemNo),
              ((void)r, (void)f, 0))
TEST_DIM_PROC(TestBalloonProc, "CZuCvDimBalloonEntityProc", 107, CZuCvDimBalloonRec,
              own->Read(ctrl, dtbNo, elemNo), ((void)r, (void)f, 0))
TEST_DIM_PROC(TestALSerialProc, "CZuCvDimALSerialEntityProc", 108, CZuCvDimALSerialRec,
              own->Read(ctrl, dtbNo, elemNo),
              (NumberFormat<CZuCvDimALSerialRec, ZuCv_DimALSerialData, DimASerialAttr>(r, f)))
TEST_DIM_PROC(TestArcLenProc, "CZuCvDimArcLenEntityProc", 132, CZuCvDimArcLenRec, own->Read(ctrl, dtbNo, elemNo),
              ((void)r, (void)f, 0))

TEST_DIM_PROC(TestDimLineProc, "CZuCvDimLineEntityProc", 130, CZuCvDimLineRec, own->Read(ctrl, dtbNo, elemNo),
              ((void)r, (void)f, 0))
TEST_DIM_PROC(TestTipArrowProc, "CZuCvDimTipArrowEntityProc", 160, CZuCvDimTipArrowRec,
              own->Read(ctrl, dtbNo, elemNo), ((void)r, (void)f, 0))
TEST_DIM_PROC(TestExtLineProc, "CZuCvDimExtLineEntityProc", 161, CZuCvDimExtLineRec, own->Read(ctrl, dtbNo, elemNo),
              ((void)r, (void)f, 0))
TEST_DIM_PROC(TestTextProc, "CZuCvDimTextEntityProc", 162, CZuCvDimTextRec, own->Read(ctrl, dtbNo, elemNo),
              ((void)r, (void)f, 0))
