// Placeholder bodies of the distance checks.
#include "cad/kernel/search/qo_sch.h"

int CQoSch::PointDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::RectDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::LineDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::StLineDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::ArcDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::CirDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::EllipseDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::PolyLineDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::ElemArrayDistCheck(const void*, const DtbRecord*, const DPoint*, double*, CQoSch*) { return 0x10; }
int CQoSch::TipPointCrossCheck(const DtLine*, DPoint*) const { return 0; }
int CQoSch::TipPointCrossCheck(const DtArc*, DPoint*) const { return 0; }
int CQoSch::TipPointCrossCheck(const DtEllipse*, DPoint*) const { return 0; }
int qoText2CheckElem(CQoFig*, const DPoint*, const DPoint*, const ChrInfo*, const char*, CQoElem*) { return 0; }
