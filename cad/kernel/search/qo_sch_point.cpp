// Placeholder bodies of the point recognition until its own sources replace this file.
#include "cad/kernel/search/qo_sch.h"

extern "C" int qoSchKindIndexGet(std::uint32_t) { return 0; }

int CQoSch::AddSchPoint(int, int, const DPoint*, ::SchElem*, ::SchElem*) { return 0; }
int CQoSch::AddSchPoint(const SchPoint* point) {
    if (point == nullptr) return 0;
    m_arySchPoint.push_back(*point);
    return 1;
}
int CQoSch::FindPoint(int) { return 0; }
int CQoSch::PointCheckOnLine() { return 0; }
int CQoSch::PointCheckTip() { return 0; }
int CQoSch::PointCheckCross() { return 0; }
int CQoSch::PointCheckCenter() { return 0; }
int CQoSch::PointCheckMiddle(int) { return 0; }
int CQoSch::PointCheckPole() { return 0; }
int CQoSch::RecogCheckCorner() { return 0; }
int CQoSch::GetTipPoint(const DtbRecord*, DPoint*, DPoint*) { return 0; }
int CQoSch::GetCornerVector(const CDtPoint&, const DtbRecord*, CDtLine*) { return 0; }
int CQoSch::IsParallel(const DtLine*, const DtLine*) { return 0; }
int CQoSch::GridCallBack(CQoGrid::GridTranslate*, unsigned long) { return 0; }
void CQoSch::SortSchPoint() {}
int CQoSch::SchPointRankCheck() { return 0; }
int CQoSch::SchPointRankCheckPointRect() { return 0; }
int CQoSch::GetRank(std::int32_t) const { return 0; }
int CQoSch::CompareSchPoint(const SchPoint&, const SchPoint&) const { return 0; }
int CQoSch::CompareSchPointXY(const SchPoint&, const SchPoint&) { return 0; }
int CQoSch::CompareSchPointRank(const SchPoint&, const SchPoint&) const { return 0; }
int CQoSch::PolyLine_CrossInit(const DtPolyLine*, const DRect*, int, int*) { return 0; }
int CQoSch::PolyLine_GetSelfCrossPoint(const DtPolyLine*, const DRect*) { return 0; }
int CQoSch::PolyLine_GetCrossPoint(const DtPolyLine*, const DtPolyLine*, const DRect*) { return 0; }
DPoint* CQoSch::GetWorkPointArray(int) { return nullptr; }
std::int32_t* CQoSch::GetWorkPolyIndexArray(int, int) { return nullptr; }
