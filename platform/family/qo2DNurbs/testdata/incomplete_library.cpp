// A NURBS library that lacks one of the entries the kernel needs
// ("qo2DNurbs_UpNurbsOrder"): the kernel must release it and work without it. The
// entries it has are never called.
extern "C" {

#define VT_ENTRY(name) \
    int name() {       \
        return 0;      \
    }

VT_ENTRY(qo2DNurbs_Create)
VT_ENTRY(qo2DNurbs_Destroy)
VT_ENTRY(qo2DNurbs_DeleteContents)
VT_ENTRY(qo2DNurbs_GetOrder)
VT_ENTRY(qo2DNurbs_IsCreateLine)
VT_ENTRY(qo2DNurbs_IsSingleWeight)
VT_ENTRY(qo2DNurbs_IsEnable)
VT_ENTRY(qo2DNurbs_IsValidNurbs)
VT_ENTRY(qo2DNurbs_MakePolyline)
VT_ENTRY(qo2DNurbs_MakeBezeir)
VT_ENTRY(qo2DNurbs_PassPointsToControlPoints)
VT_ENTRY(qo2DNurbs_SetControlPoints)
VT_ENTRY(qo2DNurbs_SetKnots)
VT_ENTRY(qo2DNurbs_SetOrder)
VT_ENTRY(qo2DNurbs_SetPassPoints)
VT_ENTRY(qo2DNurbs_GetInstance)
VT_ENTRY(qo2DNurbs_InitInstance)
VT_ENTRY(qo2DNurbs_GetControlPoints)
VT_ENTRY(qo2DNurbs_GetKnots)
VT_ENTRY(qo2DNurbs_GetTangentVector)
VT_ENTRY(qo2DNurbs_GetType)
VT_ENTRY(qo2DNurbs_GetWeights)

int qo2DNurbs_ClassTable[1] = {0};
}
