/*
 * Supplies the runtime-class definitions that the test wrappers and the line checker item declare,
 * so that each can be created through its runtime class.
 */
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_tags.h"

VT_IMPLEMENT_DYNCREATE(TestTargetTag, CZuCvSxfTargetTag)
VT_IMPLEMENT_DYNCREATE(TestAttrTag, CZuCvSxfAttrTag)
VT_IMPLEMENT_DYNCREATE(TestAttrGroupTag, CZuCvSxfAttrGroupTag)
VT_IMPLEMENT_DYNCREATE(TestFigureTag, CZuCvSxfFigureTag)
VT_IMPLEMENT_DYNCREATE(TestAttributeXMLTag, CZuCvSxfAttributeXMLTag)

#include "cad/convkernel/sxfattr/testdata/zucv_sxf_test_items.h"

VT_IMPLEMENT_DYNCREATE(TestLineCheckerItem, CObject)
