// A library loaded by the process-state test beside the test program: it links the
// desktop library as every desktop library does (the photo checker, the code masters)
// and answers with what it sees of the process-wide state.
#include <QWidget>
#include <string>

#include "desktop/common/base/kstring.h"
#include "desktop/common/settings/ext_registry.h"
#include "desktop/common/system/form_utils.h"

extern "C" {

int SecondModuleLoadCursor(const char* name) {
    return LoadCustomCursor(name);
}

QWidget* SecondModuleMainForm() {
    return GetMainForm();
}

TKstring* SecondModuleSharedKstring() {
    return &GetSharedKstring();
}

const char* SecondModuleRegAppName() {
    static std::string name;
    name = GetRegAppName();
    return name.c_str();
}

void SecondModuleRestoreForms() {
    DisableOtherForms(true);
}

}  // extern "C"
