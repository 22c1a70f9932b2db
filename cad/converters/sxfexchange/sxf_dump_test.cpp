// Whole drawings through the exchange: the callback stream of each fixture against its
// golden dump, the P21 form of a drawing giving the same stream, and a drawing read and
// written back through qoSXFAdd* reading the same again.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cad/converters/sxfexchange/sxf_exchange_testing.h"
#include "platform/sxf/sxf_testing.h"

namespace {

using namespace cad::sxfexchange;
using namespace cad::sxfexchange::testing;

// Comes to 7. The 1 carries no request and merely keeps an answer non-zero, since 0 would stop the
// read; 2 asks for the pieces and 4 for the end marker.
constexpr std::int32_t kAll = 1 | kQoSxfWantPieces | kQoSxfWantEndMarker;

// A drawing together with the answers it is read under, so one drawing can stand twice with
// different answers. The name must be unique: it names the scratch files and the golden dump.
struct Fixture {
    const char* name;
    std::function<void(platform::sxf::SxfLibrary&)> write;
    bool p21;  // the drawing can be written as P21
    // Given to the feature callback and the assembly callback in that order. The value 4 means the
    // end marker in the first and the members in the second, so the two cannot be merged.
    std::int32_t answer, assemblyAnswer;
};

std::vector<Fixture> Fixtures() {
    auto sample = [](platform::sxf::SxfLibrary& l) { platform::sxf::testing::WriteSampleDrawing(l); };
    return {
        {"sample", sample, true, kAll, kQoSxfWantMembers},
        {"sample_records", sample, true, 1, 0},
        // The cycle's first symbol is left out; the placement of a missing symbol reports
        // nothing; the AP202 form cannot place a symbol before it is written.
        {"nested", WriteNestedSymbols, false, kAll, kQoSxfWantMembers},
        // The group symbol is expanded for its first placement only, and from the sheet.
        {"group", WriteGroupSymbol, true, kAll, kQoSxfWantMembers},
        {"scaled_arcs", WriteScaledArcs, true, kAll, 0},
        {"flat_splines", WriteFlatSplines, true, kAll, 0},
        {"scaled_texts", WriteScaledTexts, true, kAll, 0},
        {"hatch_in_symbol", WriteHatchInSymbol, true, kAll, kQoSxfWantMembers},
    };
}

std::string Dump(const std::string& path, const Fixture& f) {
    dump::DumpOptions options;
    options.featureAnswer = f.answer;
    options.assemblyAnswer = f.assemblyAnswer;
    return dump::DumpSxfFile(path, options);
}

TEST(GoldenDumps, EachFixtureAndItsP21Form) {
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        const std::string sfc = ScratchPath(std::string(f.name) + ".sfc");
        // The second argument picks the form written, 1 here for SFC and 2 below for P21. A failed
        // write ends the whole test, so later fixtures do not run.
        ASSERT_TRUE(WriteFixture(sfc, 1, f.write));
        const std::string dumped = Dump(sfc, f);
        ExpectGolden(std::string(f.name) + ".dump", dumped);
        if (!f.p21) continue;
        const std::string p21 = ScratchPath(std::string(f.name) + ".p21");
        ASSERT_TRUE(WriteFixture(p21, 2, f.write));
        // Compared with the SFC dump just made, not with a golden of its own, so both forms share
        // one golden file.
        EXPECT_EQ(Dump(p21, f), dumped);
    }
}

// ---- Read, write back through the exchange, read again ----

// A record with its arrays held here.
struct HeldRecord {
    QoSxfFeatureRecord record{};
    std::vector<QoSxfPoint> points;
    std::vector<std::int32_t> ids;

    // A record and its arrays are valid only during the callback. The struct copy takes the
    // scalars and the old pointers; the body then drops the assembly and placement pointers and
    // copies the one array a kind may have into this object's vectors.
    explicit HeldRecord(const QoSxfFeatureRecord& r) : record(r) {
        record.assemblyInfo = nullptr;
        record.locateCount = 0;
        record.locates = nullptr;
        // p refers to the pointer inside the copied record, which still leads to the exchange's
        // array. The points must be copied out before p is turned to the vector's own storage.
        auto keepPoints = [&](std::int32_t count, QoSxfPoint*& p) {
            points.assign(p, p + count);
            p = points.data();
        };
        auto keepIds = [&](std::int32_t count, std::int32_t*& p) {
            ids.assign(p, p + count);
            p = ids.data();
        };
        // The bodies share a union, so the kind decides which count and pointer may be read. Kinds
        // without an array need nothing beyond the struct copy.
        switch (r.kind) {
            case kQoSxfPolyline: keepPoints(r.polyline.count, record.polyline.points); break;
            case kQoSxfSpline: keepPoints(r.spline.count, record.spline.points); break;
            case kQoSxfLabel: keepPoints(r.label.count, record.label.vertices); break;
            case kQoSxfBalloon: keepPoints(r.balloon.count, record.balloon.vertices); break;
            case kQoSxfHatchDefined: keepIds(r.hatchDefined.innerCount, record.hatchDefined.innerIds); break;
            case kQoSxfHatchFill: keepIds(r.hatchFill.innerCount, record.hatchFill.innerIds); break;
            case kQoSxfHatchUser: keepIds(r.hatchUser.innerCount, record.hatchUser.innerIds); break;
            case kQoSxfHatchTiles: keepIds(r.hatchTiles.innerCount, record.hatchTiles.innerIds); break;
            default: break;
        }
    }
    // A member-wise copy would keep pointers into the source's vectors and dangle once the source
    // is gone. This also rules out moving, which is why members are held through unique_ptr.
    HeldRecord(const HeldRecord&) = delete;
};

// Everything a read reports without pieces: the tables, and each assembly with its
// members, in the order they came.
struct Copy {
    struct Layer {
        std::string name;
        std::int32_t lflag;
    };
    struct LineType {
        std::string name;
        std::vector<double> pitches;
    };
    std::vector<Layer> layers;
    std::vector<std::array<std::int32_t, 3>> colours;
    std::vector<LineType> lineTypes;
    std::vector<double> widths;
    std::vector<std::string> fonts;
    struct Assembly {
        QoSxfAssemblyInfo info;
        std::vector<std::unique_ptr<HeldRecord>> members;
    };
    std::vector<Assembly> assemblies;

    // Serves curve, symbol and sheet features alike and files each under the assembly opened last,
    // so AssemblyCall must have run before it. Answering 1 keeps the read going with one record
    // per feature, without pieces or end marker.
    static std::int32_t Member(QoSxfFeatureRecord* r, void* user) {
        static_cast<Copy*>(user)->assemblies.back().members.push_back(std::make_unique<HeldRecord>(*r));
        return 1;
    }
    static std::int32_t AssemblyCall(QoSxfAssemblyInfo* info, void* user) {
        // The callback comes again with closing 1 after the members; pushing then would add an
        // empty duplicate. The info is stored by value because the block is valid only during the
        // call.
        if (info->closing == 0) static_cast<Copy*>(user)->assemblies.push_back({*info, {}});
        return kQoSxfWantMembers;
    }

    // The lambdas capture nothing, so they convert to plain function pointers and reach this
    // object through the user value. Table ids are dropped and only the order is kept: records
    // hold table codes, so Write must register the entries in this same order for the codes to
    // fit.
    bool Read(const std::string& path) {
        QoSxfOpenInfo info{};
        info.layerCallback = [](std::int32_t, const char* name, std::int32_t lflag, void* u) {
            static_cast<Copy*>(u)->layers.push_back({name, lflag});
            return 0;
        };
        info.userColorCallback = [](std::int32_t, std::int32_t r, std::int32_t g, std::int32_t b, void* u) {
            static_cast<Copy*>(u)->colours.push_back({r, g, b});
            return 0;
        };
        info.userLineTypeCallback = [](std::int32_t, const char* name, std::int32_t n, const double* p, void* u) {
            static_cast<Copy*>(u)->lineTypes.push_back({name, std::vector<double>(p, p + n)});
            return 0;
        };
        info.lineWidthCallback = [](std::int32_t, double width, void* u) {
            static_cast<Copy*>(u)->widths.push_back(width);
            return 0;
        };
        // Only the full name is kept. Write passes it back with 0 and 0, whose product is not
        // above 0, so the name goes out whole without a second "-A-B" suffix.
        info.textFontCallback = [](std::int32_t, const char* full, const char*, double, double, void* u) {
            static_cast<Copy*>(u)->fonts.push_back(full);
            return 0;
        };
        info.layerUser = info.userColorUser = info.userLineTypeUser = info.lineWidthUser = info.textFontUser = this;
        info.assemblyCallback = AssemblyCall;
        info.assemblyUser = this;
        info.curveMemberCallback = info.symbolMemberCallback = info.sheetFeatureCallback = Member;
        info.curveMemberUser = info.symbolMemberUser = info.sheetFeatureUser = this;
        // The read runs only if the open succeeded, and info outlives both calls, as do the
        // callbacks' pointers to this object.
        return qoSXFOpenFile('r', path.c_str(), &info) == 1 && qoSXFReadFile() == 1;
    }

    // Works in three steps: tables, then all assemblies, then the features. The handles must all
    // be known before the first feature, because a hatch in one assembly names curves that are
    // assemblies themselves.
    bool Write(const std::string& path) {
        if (qoSXFOpenFile('w', path.c_str(), nullptr) != 1) return false;
        for (const Layer& l : layers) qoSXFAddLayer(l.name.c_str(), l.lflag);
        for (const auto& c : colours) qoSXFAddUColor(c[0], c[1], c[2]);
        for (const LineType& t : lineTypes)
            qoSXFAddULType(t.name.c_str(), static_cast<std::int32_t>(t.pitches.size()), t.pitches.data());
        for (double w : widths) qoSXFAddLWidth(w);
        for (const std::string& f : fonts) qoSXFAddFont(f.c_str(), 0, 0);
        // Hatches name curves by id when read, by handle when written.
        std::map<std::int32_t, std::int32_t> handleOfCurve;
        // Parallel to assemblies: handles[i] belongs to assemblies[i], and the feature loop below
        // relies on that.
        std::vector<std::int32_t> handles;
        for (const Assembly& a : assemblies) {
            handles.push_back(qoSXFAddAssembly(&a.info));
            // A handle is never 0, so 0 can only mean the assembly was refused.
            if (handles.back() == 0) return false;
            if (a.info.kind == kQoSxfCurve) handleOfCurve[a.info.id] = handles.back();
        }
        // Replaces a curve id in place: if the curve read as id 40 was given handle 3, 40 becomes
        // 3. An id with no known curve stays as it is; the count test also keeps operator[] from
        // inserting a 0 for it.
        auto handle = [&](std::int32_t& id) { id = handleOfCurve.count(id) ? handleOfCurve[id] : id; };
        for (std::size_t i = 0; i < assemblies.size(); ++i) {
            for (const auto& m : assemblies[i].members) {
                // The held members stay unchanged: the record is copied, and the ids too, since
                // they are rewritten below. Point arrays are still shared with the held record,
                // which outlives the call.
                QoSxfFeatureRecord r = m->record;
                std::vector<std::int32_t> ids = m->ids;
                switch (r.kind) {
                    case kQoSxfHatchDefined: handle(r.hatchDefined.outerId); r.hatchDefined.innerIds = ids.data(); break;
                    case kQoSxfHatchFill: handle(r.hatchFill.outerId); r.hatchFill.innerIds = ids.data(); break;
                    case kQoSxfHatchUser: handle(r.hatchUser.outerId); r.hatchUser.innerIds = ids.data(); break;
                    case kQoSxfHatchTiles: handle(r.hatchTiles.outerId); r.hatchTiles.innerIds = ids.data(); break;
                    default: break;
                }
                // Rewrites the elements without resizing, so the innerIds pointer set in the
                // switch stays good and sees the handles. For kinds other than hatches ids is
                // empty and nothing happens.
                for (std::int32_t& id : ids) handle(id);
                if (qoSXFAddFeature(handles[i], &r) != 1) return false;
            }
        }
        // Success is 0 here, unlike the other calls, which answer 1; a failed write gives a
        // negative result.
        return qoSXFWriteFile() == 0;
    }
};

// The dumps agree line by line, but for the one change the writer makes on purpose: a
// dimension without text is written with the text defaults (font 1 ...).
void ExpectSameDump(const std::string& again, const std::string& original) {
    std::istringstream a(again), o(original);
    std::string la, lo;
    int lines = 0;
    // The original sets the pace: a line missing from the second dump fails inside the loop, and
    // surplus lines are caught by the check after it.
    while (std::getline(o, lo)) {
        ASSERT_TRUE(std::getline(a, la)) << "missing after line " << lines;
        ++lines;
        if (la == lo) continue;
        const std::size_t font = lo.find(" font=0 ");
        // A difference is excused only on an original line holding both font=0 and text=0;
        // anything else stops the comparison and shows both lines.
        ASSERT_TRUE(font != std::string::npos && lo.find(" text=0 ") != std::string::npos) << lo << "\n" << la;
        // The token " font=0 " is 8 characters long with its two spaces, so font + 8 is where the
        // rest of the line starts. Only that token may differ; the remainder must match exactly.
        EXPECT_EQ(la, lo.substr(0, font) + " font=1 " + lo.substr(font + 8));
    }
    EXPECT_FALSE(std::getline(a, la)) << "more after line " << lines << ": " << la;
}

TEST(WriteBack, EveryKindReadsTheSameAfterWritingThroughTheExchange) {
    for (const Fixture& f : Fixtures()) {
        // What a read leaves out is not written back: the cyclic symbol, the placements
        // that expand nothing.
        const std::string name = f.name;
        // "sample_records" is the drawing of "sample" again, and Copy reads with its own answers,
        // so it would only repeat that case.
        if (name == "sample_records" || name == "nested" || name == "group") continue;
        SCOPED_TRACE(f.name);
        const std::string original = ScratchPath(std::string(f.name) + ".sfc");
        ASSERT_TRUE(WriteFixture(original, 1, f.write));
        Copy copy;
        ASSERT_TRUE(copy.Read(original));
        const std::string written = ScratchPath(std::string(f.name) + "_again.sfc");
        ASSERT_TRUE(copy.Write(written));
        // Both files are read afresh under the fixture's answers, so pieces and end markers are
        // compared too, although Copy asked for neither.
        ExpectSameDump(Dump(written, f), Dump(original, f));
    }
}

}  // namespace
