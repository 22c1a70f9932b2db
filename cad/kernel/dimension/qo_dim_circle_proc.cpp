/*
 * Routes the record operations shared by the two circle dimension kinds to the qoDim helpers,
 * passing Jog along so that one body serves both. Zooming runs the base class before the block is
 * touched.
 */
#include "cad/kernel/dimension/qo_dim_circle_proc.h"

#include "cad/kernel/dimension/qo_dim_diameter_parts.h"
#include "cad/kernel/util/local_resource.h"

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::GetExAttr(CQoDtbRecord* rec, DimDiameterAttr* out) const {
    return qoDimReadCircleAttr(this, rec, out, Jog);
}

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::SetExAttr(CQoDtbRecord* rec, const DimDiameterAttr* attr) {
    return qoDimStoreCircleAttr(this, rec, attr, Jog);
}

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::TranslateRecord(CQoDtbRecord* rec) {
    return qoDimTranslateCircleRecord(this, rec);
}

template <int Jog, int NameId>
const char* CQoDimCircleProcT<Jog, NameId>::GetName(CQoDtbRecord* rec) const {
    DimDiameterAttr attr{};
    // A block marked invalid still reads as 1 and gets the kind's name; a null record or an
    // unreadable block falls back to the base name.
    if (rec == nullptr || GetExAttr(rec, &attr) == 0) return CQoDimensionProc::GetName(rec);
    return CQoLocalResource::ToString(KernelExtensionModule(), NameId);
}

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::GetZoomScale(const CQoDtbRecord*, DPoint* scale) const {
    return qoDimEvenZoomScale(scale);
}

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::ZoomRecord(CQoDtbRecord* rec, const DPoint* centre, const DPoint* factors,
                                               unsigned long flags) {
    const int result = CQoDimensionProc::ZoomRecord(rec, centre, factors, flags);
    // A block that cannot follow the zoom is marked invalid here; the result reports the base zoom
    // alone.
    qoDimZoomCircleRecord(this, rec, factors, flags, Jog);
    return result;
}

template <int Jog, int NameId>
int CQoDimCircleProcT<Jog, NameId>::DistCheckPoint(const DPoint*, CQoDtbRecord* rec, const DPoint*, SchHost* sch,
                                                   double* distance, int* flags) {
    return DistCheckChildren(rec, sch, distance, flags, 0);
}

// The bodies live in this source file, so another Jog and NameId pair links only once it is
// instantiated.
template class CQoDimCircleProcT<0, 5104>;
template class CQoDimCircleProcT<1, 5103>;
