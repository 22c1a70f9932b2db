// A program that links the kernel alone, without the converter kernel, and starts it in
// its main as every program does; it prints what it finds, one line per check, and ends
// with 0 when every check holds (kernel_start_test.cpp runs it).
// Usage: kernel_start_program MODE, MODE one of
//   start       the kernel's own start: what it hands down, what a second start changes
//   kind-later  the kernel's own start, then a start with a kind of the program's own
//   two-kinds   a start with one kind, then a start with another
//   unstarted   the manager asked for before any start
#include <cstdio>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "cad/kernel/dimension/qo_dim_radius_param.h"
#include "cad/kernel/dtb/text_outline.h"
#include "cad/kernel/edit/qo_param_dim_radius.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/search/record_range_checks.h"
#include "cad/kernel/services/kernel_services.h"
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

// A library's kind of the manager: figures of its own services, converters that only
// load.
class OwnServices : public KernelServices {};

class OwnKind final : public FigManagerKind {
public:
    explicit OwnKind(const char* name) : m_name(name) {}
    const char* GetKindName() const override { return m_name; }
    const FigServices& GetServices() const override { return m_services; }
    int ServesMode(const CQoConverter*, CQoFigManager::ConvMode mode) const override {
        return mode == CQoFigManager::ConvLoad ? 1 : 0;
    }

private:
    const char* m_name;
    OwnServices m_services;
};

// Made before main, so that they outlast the figures the manager deletes at the end.
const OwnKind g_own("own drawings"), g_first("first drawings"), g_second("second drawings");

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
    Check(QoParamGetRadiusDimFactory() == nullptr, "no radius dimensions' reader before the start");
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
        Check(QoParamGetRadiusDimFactory() == &qoDimNewParamRadiusDim,
              "the parametric run's radius dimensions' reader handed down");
        Check(Extensions(manager) == std::vector<const char*>{".one", ".two"},
              "the converters made before the start joined it, in their order");
        Converter late(".three");
        Check(Extensions(manager) == std::vector<const char*>{".one", ".two", ".three"}, "a later one joins it at once");
        Check(manager.GetKind() == nullptr && manager.ServesMode(&late, CQoFigManager::ConvSave) == 1,
              "of no kind: every converter serves both ways");
        Check(&qoStartKernel() == &manager, "a second start makes nothing");
    } else if (std::strcmp(mode, "kind-later") == 0) {
        CQoFigManager& manager = qoStartKernel();
        CQoFig* before = manager.GetAt(manager.Add(nullptr, -1));
        const OwnKind& own = g_own;
        Check(&qoStartKernel(&own) == &manager && manager.GetKind() == &own,
              "a later start with a kind gives it to the manager there is");
        CQoFig* after = manager.GetAt(manager.Add(nullptr, -1));
        Check(after != nullptr && &after->GetServices() == &own.GetServices() &&
                  &manager.GetServices() == &own.GetServices(),
              "the manager makes its figures with the kind's services");
        Check(before != nullptr && &before->GetServices() == &DefaultFigServices(),
              "a figure made before keeps the kernel's");
        Check(manager.ServesMode(&early, CQoFigManager::ConvLoad) == 1 &&
                  manager.ServesMode(&early, CQoFigManager::ConvSave) == 0,
              "its converters serve as the kind says");
        Check(&qoStartKernel(&own) == &manager && &qoStartKernel() == &manager && manager.GetKind() == &own,
              "later starts keep it");
    } else if (std::strcmp(mode, "two-kinds") == 0) {
        CQoFigManager& manager = qoStartKernel(&g_first);
        Check(&qoStartKernel(&g_second) == &manager && manager.GetKind() == &g_first,
              "a start with another kind later leaves the manager as it is");
    } else {
        Check(false, "a known mode");
    }
    return g_faults == 0 ? 0 : 1;
}
