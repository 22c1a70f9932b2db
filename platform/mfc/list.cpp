#include "platform/mfc/list.h"

void CObList::Serialize(CArchive& ar) {
    SerializeElements(ar);
}

void CStringList::Serialize(CArchive& ar) {
    SerializeElements(ar);
}
