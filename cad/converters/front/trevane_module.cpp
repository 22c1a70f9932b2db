// libTrevane.so as a plug-in of the CAD kernel: its extension-module record, the global
// converter objects, which register with the kernels while the library loads, in one
// fixed order (each list keeps the order of construction), and the export
// _Trevane_InitInstance. The loader's version note "QoConverterVersion" is written into
// the library by its build (CMakeLists.txt); the library has no AddResourceChain, as its
// texts are its own.
//
// Withdrawing at the last FreeLibrary and publishing again at the next load stands in
// for the unload and reload of a Windows library: the objects are made once per process.
#include <memory>
#include <mutex>
#include <vector>

#include "cad/converters/front/fig_conv_acad.h"
#include "cad/converters/front/fig_conv_family.h"
#include "cad/converters/front/fig_conv_jwcad.h"
#include "cad/converters/front/fig_conv_pdf.h"
#include "cad/converters/front/fig_conv_qvx.h"
#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/pdf_import_conv.h"
#include "cad/converters/front/figure_file_conv.h"
#include "cad/converters/front/rk0_conv.h"
#include "cad/converters/front/tlw_conv.h"
#include "cad/converters/front/trevane_strings.h"
#include "cad/converters/front/wex_conv.h"
#include "cad/converters/front/ybw_conv.h"
#include "cad/convkernel/drawing/zucv_start.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "platform/win/resources/modules.h"

namespace resources = platform::win::resources;

namespace {

// Made before the converters and ended after them.
struct TrevaneAttach {
    bool attached = false;
    TrevaneAttach() {
        attached = resources::InitExtensionModule(TrevaneDLL, &TrevaneDLL);
        if (attached) static resources::CDynLinkLibrary link(TrevaneDLL);
    }
    ~TrevaneAttach() {
        if (attached) resources::TermExtensionModule(TrevaneDLL);
    }
};
TrevaneAttach g_attach;

// The import converters, in their order on the kernel's converter list.
struct ImportConverters {
    CZuCvQVXConverter qvx;
    CZuCvWEXConverter wex;
    CZuCvYBWConverter ybw;
    CZuCvGHTConverter ght;
    CZuCvWendleerter pdf;
    CZuCvRk0Converter rk0;
    CZuCvRKZConverter rkz;
    CZuCvTLWConverter tlw;

    std::vector<CQoConverter*> Converters() { return {&qvx, &wex, &ybw, &ght, &pdf, &rk0, &rkz, &tlw}; }
};
ImportConverters g_importers;

// The figure converters in their order.
struct Registered {
    CZuCvFigConvWECad weCad;
    CZuCvFigConvAdobeAI adobeAI;
    CZuCvFigConvRK0 rk0;
    CZuCvFigConvRKZ rkz;
    CZuCvFigConvPDF pdf;
    CZuCvFigConvSXF sxf;
    CZuCvFigConvSXFZIP sxfZip;
    CZuCvFigConvDWG dwg;
    CZuCvFigConvDXF dxf;
    CZuCvFigConvJWCad jwCad;
    CZuCvFigConvZuCad zuCad;
    CZuCvFigConvMetaFile metaFile;
    CZuCvFigConvYBW ybw;
    CZuCvFigConvQVX qvx;
    CZuCvFigConvTLW tlw;
    CZuCvFigConvHPGLFile hpglFile;

    std::vector<CZuCvCustomFigConverter*> FigConverters() {
        return {&weCad, &adobeAI, &rk0, &rkz, &pdf, &sxf, &sxfZip, &dwg, &dxf, &jwCad, &zuCad, &metaFile, &ybw, &qvx, &tlw, &hpglFile};
    }
    bool published = true;
};
Registered g_converters;

std::mutex g_publishing;

}  // namespace

extern "C" __attribute__((visibility("default"))) void VtProcessDetach();

// The library's process attach starts the kernel for a host that has not; after a detach
// it puts the objects back on the lists. Without its extension-module record the load
// fails, and the objects, made and registered already, leave the lists first.
extern "C" __attribute__((visibility("default"))) int VtProcessAttach() {
    ZuCvStartKernel();
    if (!g_attach.attached) {
        VtProcessDetach();
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_publishing);
    if (!g_converters.published) {
        for (CQoConverter* c : g_importers.Converters()) qoGetFigManager().AddConverter(c);
        for (CZuCvCustomFigConverter* c : g_converters.FigConverters()) GetZuCvFigConvManager()->AddFigConverter(c);
        g_converters.published = true;
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) void VtProcessDetach() {
    const std::lock_guard<std::mutex> lock(g_publishing);
    if (!g_converters.published) return;
    for (CQoConverter* c : g_importers.Converters()) qoGetFigManager().RemoveConverter(c);
    for (CZuCvCustomFigConverter* c : g_converters.FigConverters()) GetZuCvFigConvManager()->RemoveFigConverter(c);
    g_converters.published = false;
}

// One further resource-chain entry for the library, for a host that wants the library's
// resources in its own chain. 0, also when the entry cannot be made.
extern "C" __attribute__((visibility("default"))) int _Trevane_InitInstance() {
    static std::mutex guard;
    static std::vector<std::unique_ptr<resources::CDynLinkLibrary>> links;
    const std::lock_guard<std::mutex> lock(guard);
    try {
        links.push_back(std::make_unique<resources::CDynLinkLibrary>(TrevaneDLL));
    } catch (...) {
    }
    return 0;
}
