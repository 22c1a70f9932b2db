// AP202 mode's reader: a P21 file indexed by instance number (P21File), its tables and
// assemblies found in one pass, and each feature rebuilt from its graph of instances when
// it is asked for. A reference to a missing instance, an instance of the wrong type, a
// count beyond its values or a cycle fail that feature only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sxf/item_types.h"
#include "platform/sxf/p21_file.h"

namespace platform::sxf {

class Ap202Reader {
public:
    Ap202Reader();
    ~Ap202Reader();

    // False with `error` and its offset when the frame does not read.
    bool Open(std::string_view bytes, std::string& error, std::size_t& errorOffset);
    // The same for bytes whose header the caller has read, as P21File::Open takes them.
    bool Open(std::string_view bytes, const P21Header& header, std::size_t headerEnd, std::string& error,
              std::size_t& errorOffset);
    const P21Header& Header() const { return file_.Header(); }

    struct TableEntry {
        int code = 0;
        std::string bytes;  // the table's struct
        std::string error;  // why it does not read
        std::int64_t instance = 0;
    };
    struct Assembly {
        int id = 0;
        std::int64_t instance = 0;
        std::string bytes;
        std::string error;
        std::vector<std::int64_t> members;  // the features' root instances, in order
    };
    const std::vector<TableEntry>& Table(int table) const { return tables_[table]; }
    const std::vector<Assembly>& Assemblies(int kind) const { return assemblies_[kind]; }
    // The root instances of the features that no assembly lists and no other instance
    // refers to, ascending: in a file read up to a break, those whose sheet or composite
    // figure stood past it.
    std::vector<std::int64_t> UnlistedFeatures() const;

    // A new struct of the feature rooted at the instance (freed by its item kind), or null
    // with `error`. `replaced`: a text had a character without a CP932 form, now "?".
    // Reads keep working buffers in the reader: one read at a time.
    // With `spares`, the struct is taken from there when one of its kind is kept.
    void* ReadFeature(std::int64_t root, Item& item, std::string& error, bool& replaced,
                      ItemStructSpares* spares = nullptr) const;

    // The reader's working parts, named here for its decoding helpers.
    class Graph;
    // The codes of a curve style assignment once read, by its instance number.
    struct StyleCodes {
        std::int64_t assignment = 0;
        std::int32_t colour = 0, type = 0, width = 0;
    };
    static constexpr std::size_t kStyleCodes = 64;
    // A title block as the output library's form holds it: the drawing revision and the
    // instances about it, its contract, organisation and approval assignments, the date of
    // the approval and the drawing's title (0 for one the file does not hold).
    struct TitleParts {
        std::int64_t revision = 0, contract = 0, organization = 0, approval = 0, approved = 0, date = 0, title = 0;
    };

private:
    // Opens with the header given (read to headerEnd), or read there when there is none.
    bool OpenFrom(std::string_view bytes, const P21Header* header, std::size_t headerEnd, std::string& error,
                  std::size_t& errorOffset);
    // The steps of Open, in this order, each on what the ones before found: the instances
    // noted (the tables among them), the layers, the composite curves, the pairs of a
    // dimension's callouts, the symbols, the sheets and the title blocks on them.
    struct Found;
    void NoteInstances(Found& f);
    bool NoteTitlePart(std::string_view name, std::int64_t id, Found& f);
    bool NoteTable(std::string_view name, std::int64_t id, Found& f);
    void ReadLayers(Found& f);
    void ReadCompositeCurves(Found& f);
    void PairDimensionCallouts(Found& f);
    void ReadSymbols(Found& f);
    void ReadSheets(Found& f);
    void PlaceTitles(Found& f);
    // The instance parsed, or the fault thrown.
    void ParseInstance(std::int64_t id, P21Entity& e) const;
    // A new assembly of the kind, filled by `fill`; one that fails keeps its fault and no
    // members.
    template <class Fill>
    void AddAssembly(int kind, std::int64_t id, const Fill& fill);
    void Admit(const Found& f, Assembly& a, std::int64_t item, std::size_t at) const;
    void PairCallouts(const Found& f, Assembly& a) const;
    // A line in the one layout writers give it, its style read before, straight from the
    // file's bytes; null, with nothing read, for any other feature.
    void* ReadPlainLine(std::int64_t root, Item& item, ItemStructSpares* spares) const;
    // The plane angle unit of the context, when it names one; false when it does not.
    bool ReadAngleUnit(std::int64_t context);

    std::string_view bytes_;
    P21File file_;
    std::vector<TableEntry> tables_[8];
    std::vector<Assembly> assemblies_[4];
    std::unordered_map<std::int64_t, int> colourCode_, lineTypeCode_, widthCode_, fontCode_, curveIdOf_;
    // Degrees per unit of the file's plane angles: 1, or 180 / pi for radians.
    double degreesPerUnit_ = 1;
    // The symbols' names by their representations; the structured callout of a dimension.
    std::unordered_map<std::int64_t, std::string> symbolNames_;
    std::unordered_map<std::int64_t, std::int64_t> structuredOf_;
    // The title blocks by their root instance (their contract assignment, else another).
    std::unordered_map<std::int64_t, TitleParts> titles_;
    // The members of composite curves that are curves without an occurrence of their own
    // (the output library's form, and a member without codes in the system's): each reads
    // on no layer with codes 0, the curve holding the style.
    std::unordered_set<std::int64_t> bareMembers_;
    // The file is the system's own from before its texts and arcs were the library's; the
    // system's own of any time.
    bool ownFormBefore_ = false, ownWriter_ = false;
    // The layer code of each instance by its place in the file (0: on no layer); null
    // while the file has no layers. Allocated zeroed, so that a large one's pages come
    // zeroed from the system and are written only where a layer marks a feature.
    struct FreeCodes {
        void operator()(int* codes) const { std::free(codes); }
    };
    std::unique_ptr<int[], FreeCodes> layerAt_;
    // By place, whether an instance lists a share of the drawing and whether a feature's
    // walk has taken it whole (empty while the file has none).
    enum : std::uint8_t { kNoContainer, kContainer, kContainerWalked };
    mutable std::vector<std::uint8_t> containerAt_;
    std::unique_ptr<Graph> graph_;  // the last feature's instances
    mutable StyleCodes styleCodes_[kStyleCodes];
    // Where the feature read last stood and the step from the one before: features are
    // mostly asked for in file order at an even step, so the next is looked for there first.
    mutable std::size_t rootAt_ = 0, rootStep_ = 0;
};

}  // namespace platform::sxf
