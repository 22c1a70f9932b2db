// CCmdTarget: the base of the class library's objects that take commands through a
// message map. No window messages are routed here, so a map is only an empty table that
// derived classes may name as theirs.
#pragma once

#include "platform/mfc/object.h"

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;  // null at the root
};

class CCmdTarget : public CObject {
    VT_DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

protected:
    // The class's message map; the root's is empty.
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
