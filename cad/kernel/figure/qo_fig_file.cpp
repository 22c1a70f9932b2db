// The figure's own file: Load, Save, Serialize and the head check.
#include "cad/kernel/figure/qo_fig.h"

int CQoFig::Load(const char*, int, int) { return 0; }
int CQoFig::Load(CFile&, int, int) { return 0; }
int CQoFig::Save(const char*, int, const char*) { return 0; }
int CQoFig::LoadTemplate(const char*) { return 0; }
void CQoFig::InitTemplate(const char*) {}
void CQoFig::Serialize(CArchive&) {}
