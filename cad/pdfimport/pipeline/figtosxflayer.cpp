// The SXF layer table: the document layers that carry a written shape, their flags
// merged from the layers of the first such shape, their names made distinct.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/pipeline/figtosxf.h"

namespace sxf = platform::sxf;

namespace {

// The last id of a writer's shape, 0 when the shape lists none.
int LastLayerId(const Cfigtosxfcom* writer) {
    // A missing writer or shape also gives 0, so 0 stands for no layer and Build ignores it.
    const Cfigcom* shape = writer != nullptr ? writer->GetShape() : nullptr;
    return shape != nullptr ? shape->layerIds.GetLastId() : 0;
}

// The length of the longest prefix within n bytes that does not end inside a
// double-byte character.
std::size_t CutAtCharacter(const std::string& text, std::size_t n) {
    if (text.size() <= n) return text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t step = static_cast<std::size_t>(com_mbcharlen(text.c_str() + i));
        // A character that would cross the limit is left out whole: three double-byte characters
        // cut to 5 bytes keep 4.
        if (i + step > n) break;
        i += step;
    }
    return i;
}

}  // namespace

int Cfigtosxflayerlist::Build(Cfigtosxfopt* options, const Cfiglayerlist& layers, const Cfigtosxfcomlist& writers) {
    // Names and flags live in this list and the SXF numbers in a second one that runs parallel to
    // it, so both are emptied together. WriteTable fills the numbers later.
    RemoveAll();
    numbers.RemoveAll();
    std::set<int> used;
    for (int i = 0; i < writers.GetCount(); ++i) {
        const int id = LastLayerId(static_cast<const Cfigtosxfcom*>(writers.ItemAt(i)));
        if (id != 0) used.insert(id);
    }
    for (int i = 0; i < layers.GetCount(); ++i) {
        if (i == Cfigtosxfopt::kMaxLayers) {
            // With errMaxOver at 0 the layers from here on are left out silently and the table is
            // still built; otherwise the export stops with -23.
            if (options->errMaxOver == 0) break;
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr(nullptr, "Exceeded sxf maximum number of 「layer」");
            return -23;
        }
        const Cfiglayer* layer = layers.GetLayer(i);
        if (layer == nullptr || used.count(layer->number) == 0) continue;
        int error = 0;
        Cfiglayer* copy = layer->Clone(&error);
        if (copy == nullptr) return error < 0 ? error : -201;
        // The flags are merged into a clone, so the document's own layers stay unchanged. The list
        // takes the clone over in Add, and until then it must be deleted here.
        MergeLayerFlags(copy, layers, writers);
        if ((error = Add(copy)) < 0) {
            delete copy;
            return error;
        }
    }
    MakeNamesUnique(options);
    return 0;
}

void Cfigtosxflayerlist::MergeLayerFlags(Cfiglayer* copy, const Cfiglayerlist& layers,
                                         const Cfigtosxfcomlist& writers) const {
    for (int i = 0; i < writers.GetCount(); ++i) {
        const auto* writer = static_cast<const Cfigtosxfcom*>(writers.ItemAt(i));
        if (LastLayerId(writer) != copy->number) continue;
        const Cfiglayeridlist& ids = writer->GetShape()->layerIds;
        for (int k = 0; k < ids.GetCount(); ++k) {
            const Cfiglayer* layer = layers.FindLayer(static_cast<int>(ids.GetValue(k, nullptr)));
            if (layer == nullptr) continue;
            // Flags move one way only: one layer not shown, printed or exported switches the copy
            // off, and one hidden or locked layer switches it on. For a shape on layers 3 and 7,
            // the copy of 7 is not shown if 3 is not.
            if (layer->show == 0) copy->show = 0;
            if (layer->print == 0) copy->print = 0;
            if (layer->exported == 0) copy->exported = 0;
            if (layer->hidden != 0) copy->hidden = 1;
            if (layer->locked != 0) copy->locked = 1;
        }
        // Only the first shape on this layer decides; later ones with other layer lists have no
        // effect.
        return;
    }
}

void Cfigtosxflayerlist::MakeNamesUnique(const Cfigtosxfopt* options) {
    const int count = GetCount();
    // A suffix can create a new clash, so rounds repeat until none adds one. A, A, A1 becomes A1,
    // A2, A1 and then A11, A2, A12. The bound ends the loop in any case.
    for (int round = 0; round < 257; ++round) {
        // A copy of the names as the round begins, so that renaming one layer does not alter the
        // counts for the next.
        std::vector<std::string> names(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::string name = GetLayer(i)->name.GetStr();
            if (name.empty()) name = options->settings.sxfLayerName;
            name.resize(CutAtCharacter(name, 256));
            names[static_cast<std::size_t>(i)] = name;
        }
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            const std::string& name = names[static_cast<std::size_t>(i)];
            int n = 0, k = 0;
            for (int j = 0; j < count; ++j) {
                if (names[static_cast<std::size_t>(j)] == name) {
                    ++n;
                    if (j <= i) ++k;
                }
            }
            std::string result = name;
            if (n > 1) {
                char suffix[16];
                // The digits follow the size of the group, so twelve equal names get 01 to 12.
                const char* format = n <= 9 ? "%d" : n <= 99 ? "%02d" : n <= 999 ? "%03d" : n <= 9999 ? "%04d" : "%05d";
                std::snprintf(suffix, sizeof suffix, format, k);
                const std::size_t room = 256 - std::strlen(suffix);
                // The name is shortened, not the suffix, to stay within 256 bytes.
                if (result.size() > room) result.resize(CutAtCharacter(result, room));
                result += suffix;
                changed = true;
            }
            GetLayer(i)->name.Set(result.c_str());
        }
        if (!changed) return;
    }
}

int Cfigtosxflayerlist::WriteTable(Cfigtosxfopt* options) {
    numbers.RemoveAll();
    sxf::LayerStruct record{};
    // Without layers a single one with the default name is written and numbers stays empty, so
    // FindLayerNo answers 1 for every shape.
    if (GetCount() == 0) {
        std::strncpy(record.name, options->settings.sxfLayerName.c_str(), 256);
        record.lflag = 1;
        return options->sxf.WriteTable(sxf::kTableLayer, &record) < 0 ? options->ReportKitError(-9999) : 0;
    }
    for (int i = 0; i < GetCount(); ++i) {
        const Cfiglayer* layer = GetLayer(i);
        record = sxf::LayerStruct{};
        std::strncpy(record.name, layer->name.GetStr(), 256);
        record.lflag = layer->show != 0 ? 1 : 0;
        const int number = options->sxf.WriteTable(sxf::kTableLayer, &record);
        if (number < 0) return options->ReportKitError(-9999);
        // Added in the order of the layers, because FindLayerNo pairs the two lists by index.
        numbers.Add(number);
    }
    return 0;
}

int Cfigtosxflayerlist::FindLayerNo(const Cfiglayeridlist& ids) const {
    if (ids.GetCount() == 0) return 1;
    // The last id decides, as in Build; a layer that was left out of the table falls through to 1.
    const int id = ids.GetLastId();
    for (int i = 0; i < GetCount() && i < numbers.GetCount(); ++i) {
        if (GetLayer(i)->number == id) return static_cast<int>(numbers.GetValue(i, nullptr));
    }
    return 1;
}
