/*
 * Texts are stored and looked up by CaseKey, so adding "a.pdf" after "A.PDF" returns false.
 */
#include "desktop/inspector/checks/check_types.h"

#include "desktop/inspector/checks/check_utils.h"

bool TCheckValueList::Add(const std::string& Text) {
    return Items.insert(CaseKey(Text)).second;
}

bool TCheckValueList::Contains(const std::string& Text) const {
    return Items.count(CaseKey(Text)) != 0;
}
