// Layer names of a slot's figure or of a file, and the names of own-CAD drawings and
// sketch maps.
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/drawingapi/gcdll.h"
#include "cad/drawingapi/yarrow_export.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"
#include "cad/kernel/figure/qo_layer.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/text/text.h"

using namespace yarrow;

namespace {

// The longest summary name a figure keeps; GCDLL_GetFigName's buffer holds it and a zero.
constexpr std::size_t kSummaryNameMax = 256;

// The figure of a file as the CAD kernel reads it (no conversion into the converter
// kernel's model); null when it is not read.
std::unique_ptr<CQoFig> LoadPlain(const std::string& path) {
    std::unique_ptr<CQoFig> fig(NewFigure());
    if (path.empty() || qoGetFigManager().DoLoad(path.c_str(), fig.get(), nullptr, nullptr) != 1) return nullptr;
    return fig;
}

CQoLayer* LayerAt(int32_t slot, int32_t index) {
    CQoFig* fig = SlotFigure(slot);
    if (fig == nullptr || index < 0 || index >= fig->GetLayerCtrl()->GetCount()) return nullptr;
    return fig->GetLayerCtrl()->GetAt(index);
}

// The number of whole characters' bytes of the text that fit in `room` bytes.
std::size_t FittingBytes(std::string_view text, std::size_t room) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = platform::text::CharNext(text, end);
        if (next > room) break;
        end = next;
    }
    return end;
}

std::string FigureName(CQoFig* fig) {
    std::string name;
    if (auto* zucv = ZuCvFig(fig)) {
        const char* summary = zucv->GetSummaryName();
        if (summary != nullptr) name = summary;
    }
    if (name.empty()) {
        const char* info = fig->GetFigInt()->GetFigInfoString("Name");
        if (info != nullptr) name = info;
    }
    return name;
}

// Copies the text with its terminator when a buffer is given and the text is not empty;
// the text's length.
int32_t GiveText(const std::string& text, char* buffer) {
    if (buffer != nullptr && !text.empty()) std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int32_t>(text.size());
}

bool IsNamedKind(const std::string& ext) {
    return ext == ".QVX" || ext == ".XVQ" || ext == ".RKZ";
}

}  // namespace

YARROW_EXPORT int32_t GCDLL_GetLayerCount(int32_t slot) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        return fig != nullptr ? fig->GetLayerCtrl()->GetCount() : 0;
    });
}

YARROW_EXPORT int32_t GCDLL_GetLayerName(int32_t slot, int32_t index, char* buffer, int32_t* size) {
    return Run<int32_t>(0, [&] {
        CQoLayer* layer = LayerAt(slot, index);
        if (layer == nullptr) return 0;
        const std::string_view name = layer->GetName() != nullptr ? layer->GetName() : "";
        const auto length = static_cast<int32_t>(name.size());
        if (buffer == nullptr && size != nullptr) {
            *size = length;
            return 1;
        }
        if (buffer != nullptr && size != nullptr) {
            if (*size <= 0) return length >= *size ? 1 : 0;
            const auto room = static_cast<std::size_t>(*size);
            const std::size_t copied = FittingBytes(name, room);
            std::memcpy(buffer, name.data(), copied);
            std::memset(buffer + copied, 0, room - copied);
            if (length >= *size) return 1;
            *size = length;
            return 0;
        }
        if (buffer != nullptr) {
            std::memcpy(buffer, name.data(), name.size());
            buffer[name.size()] = '\0';
            return 1;
        }
        return 0;
    });
}

YARROW_EXPORT int32_t GCDLL_LoadLayerName(const char* path, GCDLL_LayerNameCallback callback, intptr_t value) {
    return Run<int32_t>(-3, [&] {
        if (callback == nullptr) return -1;
        std::unique_ptr<CQoFig> fig(NewFigure());
        if (!fig) return -2;
        if (path == nullptr || qoGetFigManager().DoLoad(path, fig.get(), nullptr, nullptr) != 1) return -3;
        int32_t result = 0;
        CQoLayerCtrl* layers = fig->GetLayerCtrl();
        for (int i = 0; i < layers->GetCount(); ++i) {
            const char* name = layers->GetAt(i)->GetName();
            result = callback(name != nullptr ? name : "", value);
            if (result > 0) break;
        }
        return result;
    }, Fpu::Keep);
}

YARROW_EXPORT int32_t GCDLL_GetFigName(const char16_t* path, char* buffer) {
    return Run<int32_t>(0, [&] {
        const std::string file = NarrowPath(path);
        if (buffer == nullptr || !IsNamedKind(UpperExtension(file))) return 0;
        std::unique_ptr<CQoFig> fig = LoadPlain(file);
        if (!fig) return 0;
        const std::string name = FigureName(fig.get());
        const std::size_t copied = FittingBytes(name, kSummaryNameMax);
        std::memcpy(buffer, name.data(), copied);
        buffer[copied] = '\0';
        return 1;
    });
}

YARROW_EXPORT int32_t GCDLL_GetFigNameFromFigNo(int32_t slot, char* buffer) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        return fig != nullptr ? GiveText(FigureName(fig), buffer) : 0;
    });
}

YARROW_EXPORT int32_t GCDLL_GetOutLineFromFigNo(int32_t slot, char* buffer) {
    return Run<int32_t>(0, [&] {
        CQoFig* fig = SlotFigure(slot);
        if (fig == nullptr) return 0;
        const char* note = fig->GetFigInt()->GetFigInfoString("Note[1]");
        return GiveText(note != nullptr ? note : "", buffer);
    });
}

YARROW_EXPORT int32_t GCDLL_SetFigName(const char16_t* path, const char* name) {
    return Run<int32_t>(0, [&] {
        const std::string file = NarrowPath(path);
        if (name == nullptr || UpperExtension(file) != ".QVX") return 0;
        std::unique_ptr<CQoFig> fig = LoadPlain(file);
        if (!fig) return 0;
        if (auto* zucv = ZuCvFig(fig.get())) zucv->SetSummaryName(name);
        fig->GetFigInt()->SetFigInfoString("Name", name);
        // Written beside the drawing under a name of its own (same extension, so the same
        // converter writes it) and committed over it: a failed save leaves the drawing whole.
        const platform::files::PathParts parts = platform::files::SplitPath(file);
        const std::string temporary =
            parts.folder + "~" + parts.name + "." + std::to_string(getpid()) + parts.extension;
        const int saved = qoGetFigManager().DoSave(temporary.c_str(), fig.get(), nullptr, nullptr, nullptr);
        if (saved != 1) {
            platform::files::DeleteFile(temporary);
            return saved;
        }
        if (platform::files::CommitFile(temporary, file) != platform::files::FileError::Ok) return 0;
        return 1;
    });
}
