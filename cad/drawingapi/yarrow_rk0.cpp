// Sketch maps: an RK0 set copied beside the target and turned into an RKZ drawing by the
// product family's converter program, and the data mark that tells whether two RKZ
// drawings come from the same data.
#include <cstring>
#include <string>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/vcl/rtl/text_functions.h"
#include "platform/win/process/process.h"

using namespace yarrow;
namespace process = platform::win::process;

namespace {

// The caller's target buffer.
constexpr std::size_t kTargetSize = 260;

// The fifth note of a figure file's header; empty when the file is none.
std::string DataMark(const std::string& path) {
    FigCtrl header{};
    if (CQoFig::IsKindFig(path.c_str(), &header) == 0) return {};
    const char* note = header.Info.Note[4];
    return std::string(note, strnlen(note, sizeof header.Info.Note[4]));
}

}  // namespace

YARROW_EXPORT int32_t GCDLL_ConvertRk0(const char* source, char* target) {
    return Run<int32_t>(0, [&] {
        if (source == nullptr || target == nullptr) return 0;
        const std::string program =
            process::FindProgram(std::string(GetCorlattPath().GetString()) + "ZuRzCad/ZuRzRK0ToRKZConv.exe");
        if (program.empty() || !platform::files::FileExists(source)) return 0;

        const platform::files::PathParts from = platform::files::SplitPath(source);
        const std::string targetFolder =
            platform::files::SplitPath(std::string(target, strnlen(target, kTargetSize))).folder;
        std::vector<std::string> set;
        for (const char* ext : {".Rk0", ".Rk1", ".Rk2"})
            if (platform::files::FileExists(from.folder + from.name + ext)) set.push_back(from.name + ext);
        if (set.empty()) return 0;
        for (const std::string& name : set) {
            const std::string copy = targetFolder + name;
            if (platform::vcl::SameText(from.folder + name, copy)) continue;
            if (platform::files::CopyFile(from.folder + name, copy, false) != platform::files::FileError::Ok) return 0;
        }

        // The one argument goes to the program as it stands: no command line is parsed.
        process::StartResult started =
            process::CreateProcessWithArguments({program, targetFolder + from.name + ".RK0"});
        if (started.error != 0) return 0;
        started.process.Wait(process::kInfinite);

        // The RKZ path is handed back only when the program left the drawing and the path
        // fits the caller's buffer with its terminator.
        const std::string rkz = targetFolder + from.name + ".RKZ";
        if (rkz.size() >= kTargetSize || !platform::files::FileExists(rkz)) return 0;
        std::memcpy(target, rkz.c_str(), rkz.size() + 1);
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_IsSameConvertRk0Data(const char16_t* drawing1, const char16_t* drawing2) {
    return Run<int32_t>(0, [&] {
        const std::string first = NarrowPath(drawing1);
        const std::string second = NarrowPath(drawing2);
        for (const std::string& path : {first, second})
            if (!platform::files::FileExists(path) || UpperExtension(path) != ".RKZ") return 0;
        const std::string mark1 = DataMark(first);
        const std::string mark2 = DataMark(second);
        return !mark1.empty() && mark1 == mark2 ? 1 : 0;
    });
}
