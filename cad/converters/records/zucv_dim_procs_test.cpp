// Converter dimension processes of the record kinds under the names the records store.
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

#define TEST_DIM_PROC(cls, name, type, rec, readCall)                                                     \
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
    };                                                                                                   \
    CObject* cls::CreateObject() { return new cls; }                                                     \
    VT_IMPLEMENT_RUNTIME_CLASS(cls, CZuCvDimensionProc, name, 0xFFFFu, cls::CreateObject)                 \
    static CQoEntityProcRuntime g_##cls(VT_RUNTIME_CLASS(cls));

TEST_DIM_PROC(TestLSerialProc, "CZuCvDimLSerialEntityProc", 102, CZuCvDimLSerialRec,
              own->ZuCvRead(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestASerialProc, "CZuCvDimASerialEntityProc", 103, CZuCvDimASerialRec,
              own->ZuCvRead(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestRadiusProc, "CZuCvDimRadiusEntityProc", 104, CZuCvDimRadiusRec, own->Read(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestDiameterProc, "CZuCvDimDiameterEntityProc", 105, CZuCvDimDiameterRec,
              own->Read(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestLeaderProc, "CZuCvDimLeaderEntityProc", 106, CZuCvDimLeaderRec, own->Read(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestBalloonProc, "CZuCvDimBalloonEntityProc", 107, CZuCvDimBalloonRec,
              own->Read(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestALSerialProc, "CZuCvDimALSerialEntityProc", 108, CZuCvDimALSerialRec,
              own->Read(ctrl, dtbNo, elemNo))
TEST_DIM_PROC(TestArcLenProc, "CZuCvDimArcLenEntityProc", 132, CZuCvDimArcLenRec, own->Read(ctrl, dtbNo, elemNo))
