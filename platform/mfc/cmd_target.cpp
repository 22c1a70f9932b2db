/*
 * Returns a static root message map whose null base ends the chain.
 */
#include "platform/mfc/cmd_target.h"

VT_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    static const AFX_MSGMAP root{nullptr};
    return &root;
}
