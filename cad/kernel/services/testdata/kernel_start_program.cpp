// A program that links the kernel alone, without the converter kernel, and starts it in
// its main as every program does; it prints what it finds, one line per check, and ends
// with 0 when every check holds (kernel_start_test.cpp runs it).
// Usage: kernel_start_program MODE, MODE one of
//   start      the kernel's own start: what it hands down, what a second start changes
//   maker      a start with a manager of the program's own class
//   unstarted  the manager asked for before any start
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/services/kernel_start.h"

namespace {

class Converter : public CQoConverter {
public:
    explicit Converter(const char* ext) : m_ext(ext) {}
    const char* GetFileTypeString() override { return "start"; }
    const char* GetFileExtString() override { return m_ext; }

private:
    const char* m_ext;
};

// Made while the program loads, before its main starts the kernel.
Converter g_loaded(".one");

class OwnManager : public CQoFigManager {
public:
    OwnManager() : CQoFigManager(DefaultFigServices()) {}
};

int g_made = 0;
CQoFigManager* MakeOwn() {
    ++g_made;
    return new OwnManager();
}

int g_faults = 0;
void Check(bool holds, const char* what) {
    std::printf("%s %s\n", holds ? "ok" : "FAULT", what);
    if (!holds) ++g_faults;
}

std::vector<const char*> Extensions(const CQoFigManager& manager) {
    std::vector<const char*> out;
    for (CQoConverter* c : const_cast<CQoFigManager&>(manager).RefConverters()) out.push_back(c->GetFileExtString());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    Check(qoFindFigManager() == nullptr, "no manager before the start");
    Check(qoProcessFigServices() == nullptr, "no services before the start");
    Check(cad::dtb::UnboundTextOutline() == nullptr, "no text outline before the start");
    if (std::strcmp(mode, "unstarted") == 0) {
        std::fflush(stdout);
        qoGetFigManager();
        return 0;  // not reached: the program ends in the call
    }
    Converter early(".two");
    if (std::strcmp(mode, "start") == 0) {
        CQoFigManager& manager = qoStartKernel();
        Check(&qoGetFigManager() == &manager && qoFindFigManager() == &manager, "the start's manager is the process's");
        Check(typeid(manager) == typeid(CQoFigManager), "of the kernel's class");
        Check(&manager.GetServices() == &DefaultFigServices(), "with the kernel's own services");
        Check(qoProcessFigServices() == &DefaultFigServices(), "the kernel's services handed down");
        Check(cad::dtb::UnboundTextOutline() == &qoGetRectChar, "the search's text outline handed down");
        Check(Extensions(manager) == std::vector<const char*>{".one", ".two"},
              "the converters made before the start joined it, in their order");
        Converter late(".three");
        Check(Extensions(manager) == std::vector<const char*>{".one", ".two", ".three"}, "a later one joins it at once");
        Check(&qoStartKernel(&MakeOwn) == &manager && g_made == 0, "a second start makes nothing");
    } else if (std::strcmp(mode, "maker") == 0) {
        CQoFigManager& manager = qoStartKernel(&MakeOwn);
        Check(g_made == 1 && typeid(manager) == typeid(OwnManager), "the manager is of the maker's class");
        Check(&qoStartKernel() == &manager && g_made == 1, "a later start keeps it");
        Check(Extensions(manager) == std::vector<const char*>{".one", ".two"}, "it took the converters made before it");
    } else {
        Check(false, "a known mode");
    }
    return g_faults == 0 ? 0 : 1;
}
