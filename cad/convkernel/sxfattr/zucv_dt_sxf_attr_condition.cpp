/*
 * Holds the process-wide condition object behind a static singleton guard, through which Instance
 * answers for callers that need the shared flags.
 */
#include "cad/convkernel/sxfattr/zucv_dt_sxf_attr_condition.h"

#include "cad/convkernel/sxfattr/zucv_sxf_singleton.h"

class CAutoDeleteDtSxfAttrCondition : public CZuCvSxfSingletonGuard<CZuCvDtSxfAttrCondition> {};
static CAutoDeleteDtSxfAttrCondition g_attrCondition;

CZuCvDtSxfAttrCondition* CZuCvDtSxfAttrCondition::Instance() { return g_attrCondition.Get(); }
