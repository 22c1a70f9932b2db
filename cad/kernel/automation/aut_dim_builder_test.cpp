// Dimension builders driven as a client drives them: made by name, every member reached
// through GetIDsOfNames and Invoke.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "cad/kernel/automation/aut_dim_builder_kinds.h"
#include "cad/kernel/automation/aut_dim_setting.h"
#include "cad/kernel/automation/aut_elem_value.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_alserial.h"
#include "cad/kernel/dimension/qo_dim_aserial.h"
#include "cad/kernel/dimension/qo_dim_diameter.h"
#include "cad/kernel/dimension/qo_dim_finish.h"
#include "cad/kernel/dimension/qo_dim_gtolerance.h"
#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_radius.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "platform/files/test_folder.h"

// A figure object as the builders take one: it stands for its own figure.
class CAutDimTestFig : public CAutQoObject {
    VT_DECLARE_AUTOMATION(CAutDimTestFig)

public:
    // Returns null once the test has reset fig, which is how a deleted figure looks to a builder
    // that still holds this object.
    CQoFig* GetAutFig() override { return fig.get(); }
    // The figure manager may delete a figure while its object lives.
    std::unique_ptr<CQoFig> fig = std::make_unique<CQoFig>(-1, DefaultFigServices());
};
const platform::com::DispatchMember autMembers_CAutDimTestFig[] = {
    platform::com::DispReadOnly<&CAutDimTestFig::GetObjTypeName>("ObjTypeName"),
};
// Not registered, so the tests create it with new and hand its IDispatch to the builders.
VT_IMPLEMENT_AUTOMATION_UNREGISTERED(CAutDimTestFig, CAutQoObject, "AutDimTestFig")

namespace {

using namespace platform::com;
using namespace aut_testing;

// The caller owns the reference this returns. In most places it goes straight through Args, which
// releases it at the end of the test.
IDispatch* Point(double x, double y) { return (new CAutQoDtPoint(DPoint{x, y}))->GetIDispatch(); }
IDispatch* Line(double x0, double y0, double x1, double y1) {
    return (new CAutQoDtLine(DtLine{{x0, y0}, {x1, y1}}))->GetIDispatch();
}
IDispatch* Arc(double x, double y, double r, double as, double ae) {
    return (new CAutQoDtArc(DtArc{{x, y}, r, as, ae, 0}))->GetIDispatch();
}

// Values handed to a builder, released when the test is done with them.
struct Args {
    // Runs when the Args object goes out of scope, so the values stay alive through every call
    // made with them in that scope.
    ~Args() {
        for (IDispatch* d : held) d->Release();
    }
    // Takes over the caller's reference and wraps the pointer for the call, so a test can create
    // an object inside an argument list without leaking it.
    VARIANT operator()(IDispatch* d) {
        held.push_back(d);
        return Obj(d);
    }
    std::vector<IDispatch*> held;
};

// A builder with a figure and the test setting.
DispatchHost Builder(const char* name, IDispatch* fig) {
    DispatchHost host = DispatchHost::Owning(Make(name));
    EXPECT_NE(host.get(), nullptr) << name;
    // The order matters: SetFig with 1 loads the figure's own settings into the builder, so the
    // test setting has to be given after it or it would be overwritten.
    EXPECT_TRUE(host.Bool("SetFig", {Obj(fig), I4(1)}));
    IDispatch* settings = Make("AutQoDimInfo");
    DimInfo info = DimLineSetting();
    // Writes the test setting straight into the settings object's data instead of setting its
    // members one by one through Invoke.
    std::memcpy(CAutQoObject::FindArg<CAutQoDimInfo>(settings)->pGetData(), &info, sizeof info);
    EXPECT_TRUE(host.Bool("SetDimInfo", {Obj(settings)}));
    settings->Release();
    return host;
}

// name is the automation name used to create the builder, and word is the node kind it must write.
// The two differ where one builder makes several kinds, as the element and leader builders do.
// word also names the saved file and selects the reader.
struct KindRow {
    const char* name;
    const char* word;
    std::function<void(DispatchHost&, Args&)> refs;
};

// The kernel object that reads a node of the kind back.
std::unique_ptr<CQoDimension> Reader(const std::string& word, CQoFig* fig) {
    // Maps the node word to the kernel class that can read it. A word not listed falls through to
    // the balloon, so a new kind in the table needs a line here as well.
    if (word == "LSerial") return std::make_unique<CQoDimLSerial>(fig);
    if (word == "ASerial") return std::make_unique<CQoDimASerial>(fig);
    if (word == "ALSerial") return std::make_unique<CQoDimALSerial>(fig);
    if (word == "SR") return std::make_unique<CQoDimSR>(fig);
    if (word == "Diameter") return std::make_unique<CQoDimDiameter>(fig);
    if (word == "Radius") return std::make_unique<CQoDimRadius>(fig);
    if (word == "Finish") return std::make_unique<CQoDimFinish>(fig);
    if (word == "GTol") return std::make_unique<CQoDimGTolerance>(fig);
    if (word == "Leader") return std::make_unique<CQoDimLeader>(fig);
    return std::make_unique<CQoDimBalloon>(fig);
}

// Takes each kind through the whole round trip: build, write, save the figure, load it into a
// fresh one and read the node back. What is checked at the end therefore comes from the file and
// not from objects left in memory.
TEST(AutQoDimBuilder, EveryKindBuildsWritesSavesAndReadsBack) {
    const KindRow rows[] = {
        {"AutQoDimLSerial", "LSerial",
         [](DispatchHost& b, Args& a) {
             // Index -1 appends, so the three points become a chain of two members, 0 to 30 and 30
             // to 50.
             b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(30, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(50, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
         }},
        {"AutQoDimALSerial", "ASerial",
         [](DispatchHost& b, Args& a) {
             // The elements are points, which give no crossing, so the build depends on this
             // center.
             b.Bool("SetCenterPoint", {a(Point(0, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(0, 20))});
             b.I4("SetRefPoint", {I4(-1), a(Point(15, 15))});
         }},
        {"AutQoDimElem", "LSerial",
         [](DispatchHost& b, Args& a) {
             // The same builder serves this row and the next: a line must come back as an LSerial
             // node and an arc of 90 degrees as an ALSerial node.
             b.I4("SetRefElem", {I4(-1), a(Line(0, 0, 40, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(20, 10))});
         }},
        {"AutQoDimElem", "ALSerial",
         [](DispatchHost& b, Args& a) {
             b.I4("SetRefElem", {I4(-1), a(Arc(0, 0, 10, 0, 90))});
             b.I4("SetRefPoint", {I4(-1), a(Point(15, 15))});
         }},
        {"AutQoDimProg", "SR",
         [](DispatchHost& b, Args& a) {
             // The first point is the origin of the progressive dimension, and the two after it
             // are measured from there.
             b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
             b.I4("SetRefElem", {I4(-1), a(Point(45, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(0, 10))});
         }},
        {"AutQoDimDiameter", "Diameter",
         [](DispatchHost& b, Args& a) {
             b.I4("SetRefElem", {I4(0), a(Arc(0, 0, 10, 0, 360))});
             b.I4("SetRefPoint", {I4(-1), a(Point(30, 0))});
         }},
        {"AutQoDimRadius", "Radius",
         [](DispatchHost& b, Args& a) {
             b.I4("SetRefElem", {I4(0), a(Arc(0, 0, 10, 0, 90))});
             b.I4("SetRefPoint", {I4(-1), a(Point(5, 5))});
         }},
        {"AutQoDimFinish", "Finish",
         [](DispatchHost& b, Args& a) {
             b.I4("SetRefElem", {I4(0), a(Point(0, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(0, 20))});
         }},
        {"AutQoDimGTolerance", "GTol",
         [](DispatchHost& b, Args& a) {
             b.Put("strTolerance", {Str("0.05")});
             b.I4("SetDatum", {I4(-1), Str("A")});
             b.I4("SetRefElem", {I4(0), a(Point(0, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
         }},
        {"AutQoDimLeader", "Leader",
         [](DispatchHost& b, Args& a) {
             // Type 1 makes a leader with a comment; the row after this one uses type 0, which
             // makes a balloon from the same builder.
             b.Put("nType", {I4(1)});
             b.Put("strComment", {Str("note")});
             b.I4("SetRefElem", {I4(0), a(Point(0, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
             b.I4("SetRefPoint", {I4(-1), a(Point(30, 10))});
         }},
        {"AutQoDimLeader", "Balloon",
         [](DispatchHost& b, Args& a) {
             b.Put("nType", {I4(0)});
             b.Put("strComment", {Str("7")});
             b.I4("SetRefElem", {I4(0), a(Point(0, 0))});
             b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
         }},
    };
    platform::files::TestFolder folder("aut_dim_builder");
    for (const KindRow& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.word);
        const std::string path = folder.path() + "/" + row.word + ".fig";
        long recNo = 0;
        {
            // The inner scope ends before the file is loaded, so the builder, its values and the
            // figure object are gone by then and nothing can be shared with the figure that is
            // read back.
            auto* figObject = new CAutDimTestFig;
            IDispatch* fig = figObject->GetIDispatch();
            DispatchHost b = Builder(row.name, fig);
            Args args;
            row.refs(b, args);
            EXPECT_EQ(b.I4("Build"), 0);
            // The returned record number is kept outside the scope, because it is the one link to
            // the node after the reload. It must be positive to count as written.
            recNo = b.I4("Write", {I4(-1)});
            ASSERT_GT(recNo, 0);
            // The builder holds the figure object: it outlives the client's reference.
            fig->Release();
            ASSERT_EQ(figObject->fig->Save(path.c_str(), 0, nullptr), 1);
        }
        CQoFig back{-1, DefaultFigServices()};
        ASSERT_EQ(back.Load(path.c_str(), 0, 0), 1);
        CQoDtbRecord rec;
        const int dtb = back.GetDtbCtrl()->GetActiveDtbNo();
        ASSERT_GE(back.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(recNo), &rec), 0);
        // The stored node name is compared before the typed reader is used, so a builder that
        // writes the wrong kind is caught here and not as an unclear read failure.
        EXPECT_EQ(std::string(rec.GetDtNode()), std::string(kDimNodePrefix) + row.word);
        std::unique_ptr<CQoDimension> node = Reader(row.word, &back);
        ASSERT_GE(node->Read(back.GetDtbCtrl(), dtb, static_cast<unsigned long>(recNo)), 0);
        EXPECT_TRUE(node->IsValid(1));
        EXPECT_GT(node->GetEntCount(), 0);
    }
}

// Fixes the meaning of the index: 0 or more sets that place, -1 appends, -2 empties the list and
// -3 asks for its size. The calls return the resulting size or a negative code.
TEST(AutQoDimBuilder, ReferenceListIndexes) {
    DispatchHost b = DispatchHost::Owning(Make("AutQoDimLSerial"));
    Args a;
    // -3 and -2 never look at the argument.
    EXPECT_EQ(b.I4("SetRefPoint", {I4(-3), Obj(nullptr)}), 0);
    // Setting place 5 of an empty list grows it to six entries, and the query on the next line
    // confirms that size.
    EXPECT_EQ(b.I4("SetRefElem", {I4(5), a(Point(1, 2))}), 6);
    EXPECT_EQ(b.I4("SetRefElem", {I4(-3), Obj(nullptr)}), 6);
    EXPECT_EQ(b.I4("SetRefElem", {I4(-4), a(Point(1, 2))}), -1);
    // An arc is neither a point nor a line, so the linear builder refuses it with -8. The
    // reference point list gives the same code for a line.
    EXPECT_EQ(b.I4("SetRefElem", {I4(-1), a(Arc(0, 0, 1, 0, 90))}), -8);
    EXPECT_EQ(b.I4("SetRefElem", {I4(-2), Obj(nullptr)}), 0);
    EXPECT_EQ(b.I4("SetRefPoint", {I4(-1), a(Line(0, 0, 1, 0))}), -8);
    // Only slants strictly inside (-90, 90) are taken.
    b.Put("dExtSlant", {R8(90)});
    // 90 is on the edge and is ignored, so the slant still reads its starting value 0 and not an
    // error.
    EXPECT_EQ(b.GetR8("dExtSlant"), 0);
    b.Put("dExtSlant", {R8(30)});
    EXPECT_EQ(b.GetR8("dExtSlant"), 30);
    // DISPID 0 is the default value, which the member table ties to ObjTypeName.
    EXPECT_EQ(b.GetText(0), "AutQoDimLSerial");
    EXPECT_EQ(b.Id("bDrawPointFree"), 8);
    EXPECT_EQ(b.Id("GetDimText"), 15);
    // Without a figure, then without points.
    EXPECT_EQ(b.I4("Write", {I4(-1)}), -9);
    auto* figObject = new CAutDimTestFig;
    EXPECT_TRUE(b.Bool("SetFig", {Obj(figObject->GetIDispatch()), I4(1)}));
    figObject->GetIDispatch()->Release();
    EXPECT_EQ(b.I4("Write", {I4(-1)}), -8);
    // A point object has no figure to offer, so SetFig must answer false.
    EXPECT_FALSE(b.Bool("SetFig", {a(Point(0, 0)), I4(1)}));
    // Text objects are obtained through GetDimText on a builder; they cannot be created by name.
    EXPECT_EQ(Make("AutQoDimText"), nullptr);
}

TEST(AutQoDimBuilder, CircleBuildersFollowTheirPointsAndFailuresDestroyTheDimension) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost r = Builder("AutQoDimRadius", fig);
    Args a;
    EXPECT_FALSE(r.GetBool("bLeader"));
    // The radius builder ignores the index and holds a single element: index 7 with an arc gives a
    // size of 1, not 8. A point is refused and leaves the size at 0.
    EXPECT_EQ(r.I4("SetRefElem", {I4(7), a(Point(0, 0))}), 0);
    EXPECT_EQ(r.I4("SetRefElem", {I4(7), a(Arc(0, 0, 10, 0, 90))}), 1);
    r.I4("SetRefPoint", {I4(-1), a(Point(5, 5))});
    r.I4("SetRefPoint", {I4(-1), a(Point(20, 20))});
    // bLeader follows the number of reference points: the second point switches it on, and
    // clearing the list and adding a single point switches it off again.
    EXPECT_TRUE(r.GetBool("bLeader"));
    r.I4("SetRefPoint", {I4(-2), Obj(nullptr)});
    r.I4("SetRefPoint", {I4(-1), a(Point(5, 5))});
    EXPECT_FALSE(r.GetBool("bLeader"));

    // A leader of an unknown kind makes nothing: -7, and no dimension is left to write
    // or to hand texts out from.
    DispatchHost l = Builder("AutQoDimLeader", fig);
    l.Put("nType", {I4(9)});
    l.I4("SetRefElem", {I4(0), a(Point(0, 0))});
    l.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    EXPECT_EQ(l.I4("Build"), -7);
    VARIANT none = l.Method("GetDimText", {I4(0)});
    // Both forms of "no object" are accepted, an empty VARIANT or a dispatch pointer that is null.
    EXPECT_TRUE(none.vt == VT_EMPTY || (none.vt == VT_DISPATCH && none.pdispVal == nullptr));
    // An arc of zero radius is refused by the element builder.
    DispatchHost e = Builder("AutQoDimElem", fig);
    EXPECT_EQ(e.I4("SetRefElem", {I4(-1), a(Arc(0, 0, 0, 0, 90))}), -7);
    // Released last here, because three builders are created with this figure object in the course
    // of the test.
    fig->Release();
}

TEST(AutQoDimBuilder, FullCircleGetsTheDiameterMarkAndTextsLetGoOnRebuild) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost e = Builder("AutQoDimElem", fig);
    fig->Release();
    Args a;
    e.I4("SetRefElem", {I4(-1), a(Arc(0, 0, 10, 0, 360))});
    // The point lies straight above the circle, at 90 degrees, which selects the horizontal
    // diameter from (-10,0) to (10,0).
    e.I4("SetRefPoint", {I4(-1), a(Point(0, 30))});
    ASSERT_EQ(e.I4("Build"), 0);
    DispatchHost text = DispatchHost::Owning(e.GetObject("GetDimText", {I4(0)}, DISPATCH_METHOD));
    ASSERT_NE(text.get(), nullptr);
    // The literal is two characters long, the escape and the "@", since "@" is not a hexadecimal
    // digit and ends the escape sequence. It stands first, ahead of any other prefix.
    EXPECT_EQ(text.GetString("strPrefix").substr(0, 2), "\x1B@");
    text.Put("strSuffix", {Str("mm")});
    EXPECT_EQ(text.GetString("strSuffix"), "mm");
    EXPECT_TRUE(text.Bool("Update"));
    // A rebuild replaces the dimension: the old text object gives its failure values.
    ASSERT_EQ(e.I4("Build"), 0);
    // The text object is still alive but its dimension has been replaced, so it must answer with
    // an empty string and false instead of reaching into the destroyed one.
    EXPECT_EQ(text.GetString("strPrefix"), "");
    EXPECT_FALSE(text.Bool("Update"));
}

TEST(AutQoDimBuilder, LeaderOfTypeTwoShowsTheElementPoint) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost l = Builder("AutQoDimLeader", fig);
    fig->Release();
    Args a;
    // nType is left alone, so this also checks that a new leader builder starts with type 2. The
    // comment must not appear, because the text comes from the element point.
    l.Put("strComment", {Str("ignored")});
    l.I4("SetRefElem", {I4(0), a(Point(12.5, 3))});
    l.I4("SetRefPoint", {I4(-1), a(Point(20, 10))});
    l.I4("SetRefPoint", {I4(-1), a(Point(40, 10))});
    ASSERT_EQ(l.I4("Build"), 0);
    DispatchHost text = DispatchHost::Owning(l.GetObject("GetDimText", {I4(0)}, DISPATCH_METHOD));
    ASSERT_NE(text.get(), nullptr);
    CQoDimension* dim = CAutQoObject::FindArg<CAutQoDimLeader>(l.get())->GetDim();
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(dim->FindDimText(), nullptr);
    // The coordinates are those of the element, not of a reference point, and 3 is shown without
    // trailing zeros.
    EXPECT_EQ(std::string(dim->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr)), "X 12.5, Y 3");
}

}  // namespace

namespace {

// The builder keeps the figure object alive but not the figure inside it, so the figure can vanish
// between two calls. Both the builder and a text it handed out earlier have to notice.
TEST(AutQoDimBuilder, ABuilderWhoseFigureWasDeletedAnswersAsOneWithoutAFigure) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost b = Builder("AutQoDimLSerial", fig);
    fig->Release();
    Args a;
    b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(30, 0))});
    b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    ASSERT_EQ(b.I4("Build"), 0);
    DispatchHost text = DispatchHost::Owning(b.GetObject("GetDimText", {I4(0)}, DISPATCH_METHOD));
    ASSERT_NE(text.get(), nullptr);
    // Shows that the text works while the figure exists, so the false after the reset can be put
    // down to the deletion.
    EXPECT_TRUE(text.Bool("Update"));
    figObject->fig.reset();
    EXPECT_FALSE(text.Bool("Update"));
    EXPECT_EQ(text.GetString("strPrefix"), "");
    // The references are still complete, so -9 can come from nothing but the missing figure.
    EXPECT_EQ(b.I4("Build"), -9);
    EXPECT_EQ(b.I4("Write", {I4(-1)}), -9);
}

}  // namespace

namespace {

// Gives the builder's current dimension as the class D, or null if nothing is built or it is of
// another class. Each build replaces the dimension, so tests call this again after Build and do
// not hold on to the pointer.
template <class D>
D* Built(DispatchHost& b) {
    auto* builder = CAutQoObject::FindArg<CAutQoDimBase>(b.get());
    return builder ? dynamic_cast<D*>(builder->GetDim()) : nullptr;
}

// Each fixture builds one builder; the row names the member positions it must answer.
TEST(AutQoDimBuilder, MembersAnswerAtTheirTablePositions) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, DISPID>> ids;
    };
    const Row rows[] = {
        {"AutQoDimLSerial", {{"LayNo", 2}, {"nExtDLine", 7}, {"Build", 14}}},
        {"AutQoDimALSerial", {{"bDrawPointFree", 4}, {"SetCenterPoint", 11}, {"GetDimText", 13}}},
        {"AutQoDimElem", {{"SetFig", 4}, {"SetDimInfo", 8}, {"GetDimText", 10}}},
        {"AutQoDimProg", {{"dDimAngle", 4}, {"SetRefPoint", 9}, {"GetDimText", 11}}},
        {"AutQoDimDiameter", {{"bLeader", 4}, {"bDiaLine", 5}, {"GetDimText", 11}, {"Build", 12}}},
        {"AutQoDimRadius", {{"bRadLine", 4}, {"bLeader", 5}, {"Build", 12}}},
        {"AutQoDimFinish", {{"nCount", 5}, {"strComment", 9}, {"GetDimText", 16}}},
        {"AutQoDimGTolerance", {{"bTriangleMark", 6}, {"SetDatum", 10}, {"GetDatum", 11}, {"GetDimText", 15}}},
        {"AutQoDimLeader", {{"RadBalloon", 6}, {"SetRefElem", 10}, {"GetDimText", 13}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DispatchHost b = DispatchHost::Owning(Make(row.name));
        ASSERT_NE(b.get(), nullptr);
        EXPECT_EQ(b.GetText(0), row.name);
        EXPECT_EQ(b.Id("ObjTypeName"), 1);
        EXPECT_EQ(b.Id("DimInfo"), 3);
        // Checks single positions spread over each table; an entry inserted or removed ahead of
        // one of them shifts its number and fails here.
        for (const auto& [member, id] : row.ids) EXPECT_EQ(b.Id(member), id) << member;
    }
}

TEST(AutQoDimBuilder, SerialSlantHoldsOnlyWhileThePointsLieOnOneLine) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost b = Builder("AutQoDimLSerial", fig);
    fig->Release();
    Args a;
    // The slant stays set for the whole test. The builds differ in their points, and the builder
    // drops the slant for one build without clearing the property.
    b.Put("dExtSlant", {R8(30)});
    b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(40, 0))});
    b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    ASSERT_EQ(b.I4("Build"), 0);
    ASSERT_NE(Built<CQoDimLSerial>(b), nullptr);
    // The extension lines lean by the slant from the perpendicular.
    EXPECT_NEAR(Built<CQoDimLSerial>(b)->GetExtAngle(), 60.0, 1e-9);
    // The fourth point is off the line through (0,0) and (20,0): the cross product is 20*5 = 100,
    // far above 1e-6. The extension lines go back to the perpendicular at 90 degrees.
    b.I4("SetRefElem", {I4(-1), a(Point(60, 5))});
    ASSERT_EQ(b.I4("Build"), 0);
    EXPECT_NEAR(Built<CQoDimLSerial>(b)->GetExtAngle(), 90.0, 1e-9);
    // bParallel takes the direction of the first two targets.
    b.I4("SetRefElem", {I4(-2), Obj(nullptr)});
    b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(10, 10))});
    b.I4("SetRefElem", {I4(-1), a(Point(30, 30))});
    // Index 0 replaces the first reference point, so the list still has one entry.
    b.I4("SetRefPoint", {I4(0), a(Point(0, 20))});
    b.Put("bParallel", {Bool(true)});
    ASSERT_EQ(b.I4("Build"), 0);
    // From (0,0) to (10,10) the direction is 45 degrees. It is read through the property because
    // the build stores the angle it found in the builder.
    EXPECT_NEAR(b.GetR8("dDimAngle"), 45.0, 1e-9);
}

TEST(AutQoDimBuilder, SerialExtendsItsDimensionLineToAFreePlacementPoint) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost b = Builder("AutQoDimLSerial", fig);
    fig->Release();
    Args a;
    b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(40, 0))});
    // The chain ends at x = 40 and the placement point is at x = 70, so the point lies 30 beyond
    // the last member.
    b.I4("SetRefPoint", {I4(-1), a(Point(70, 10))});
    ASSERT_EQ(b.I4("Build"), 0);
    CQoDimension* last = Built<CQoDimLSerial>(b)->FindDimension(1);
    ASSERT_NE(last, nullptr);
    // Without bDrawPointFree the line must not be extended, although the point lies outside. This
    // is the baseline for the second build.
    EXPECT_EQ(last->FindExtDimensionLine(1), nullptr);
    b.Put("bDrawPointFree", {Bool(true)});
    ASSERT_EQ(b.I4("Build"), 0);
    // Fetched again, since the rebuild destroyed the member that last pointed to.
    last = Built<CQoDimLSerial>(b)->FindDimension(1);
    CQoDimEntity* extension = last->FindExtDimensionLine(1);
    ASSERT_NE(extension, nullptr);
    DPoint s{}, e{};
    ASSERT_TRUE(extension->GetLine(&s, &e));
    // The larger x is taken so that the check does not depend on which way the extension was
    // drawn.
    EXPECT_NEAR(std::max(s.x, e.x), 70.0, 1e-6);
}

// Checks that values put through automation arrive in the kernel objects, one block for each kind.
// The blocks share a figure but each has its own builder, so no setting carries over.
TEST(AutQoDimBuilder, KindSettingsReachTheKernelDimension) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    Args a;
    // A finish of the old kinds: type 7 is old kind 1, and a count of 0 builds one.
    DispatchHost f = Builder("AutQoDimFinish", fig);
    f.Put("nType", {I4(7)});
    f.Put("strRoughUpper", {Str("6.3")});
    f.I4("SetRefElem", {I4(0), a(Point(0, 0))});
    f.I4("SetRefPoint", {I4(-1), a(Point(0, 20))});
    ASSERT_EQ(f.I4("Build"), 0);
    EXPECT_EQ(Built<CQoDimFinish>(f)->GetOldType(), 2);  // stored one above the old kind
    EXPECT_EQ(Built<CQoDimFinish>(f)->GetCount(), 1);
    EXPECT_EQ(std::string(Built<CQoDimFinish>(f)->GetRoughUpper()), "6.3");

    // A tolerance of type 15 without datums gets one space as its first datum.
    DispatchHost g = Builder("AutQoDimGTolerance", fig);
    g.Put("nType", {I4(15)});
    g.I4("SetRefElem", {I4(0), a(Point(0, 0))});
    ASSERT_EQ(g.I4("Build"), 0);
    ASSERT_GE(Built<CQoDimGTolerance>(g)->GetDatums().GetSize(), 1);
    EXPECT_EQ(std::string(Built<CQoDimGTolerance>(g)->GetDatums()[0]), " ");
    // The space given to the kernel for the missing datum does not decide the builder's own list:
    // setting place 2 makes it three entries long, and -3 reports that size.
    EXPECT_EQ(g.I4("SetDatum", {I4(2), Str("C")}), 3);
    EXPECT_EQ(g.I4("SetDatum", {I4(-3), Str("")}), 3);
    EXPECT_EQ(g.Text("GetDatum", {I4(2)}), "C");
    // Place 3 is one past the end and reads as an empty string, not as an error.
    EXPECT_EQ(g.Text("GetDatum", {I4(3)}), "");
    EXPECT_EQ(g.I4("SetRefElem", {I4(4), a(Line(0, 0, 1, 1))}), -8);

    // A datum with its triangle mark: the triangle is part of the built dimension.
    int parts[2] = {0, 0};
    // Builds the same datum without and with the mark and keeps the number of parts of each, so
    // the check rests on the difference and not on a fixed count.
    for (int mark = 0; mark < 2; ++mark) {
        DispatchHost datum = Builder("AutQoDimGTolerance", fig);
        datum.Put("nType", {I4(14)});
        datum.Put("bTriangleMark", {Bool(mark != 0)});
        datum.I4("SetDatum", {I4(-1), Str("A")});
        datum.I4("SetRefElem", {I4(0), a(Point(0, 0))});
        datum.I4("SetRefPoint", {I4(-1), a(Point(0, 20))});
        ASSERT_EQ(datum.I4("Build"), 0);
        EXPECT_EQ(Built<CQoDimGTolerance>(datum)->GetTriangleMark(), mark);
        parts[mark] = Built<CQoDimGTolerance>(datum)->GetEntCount();
    }
    EXPECT_GT(parts[1], parts[0]);

    // A diameter with its leader on but one point builds in the one-point form.
    DispatchHost d = Builder("AutQoDimDiameter", fig);
    EXPECT_TRUE(d.GetBool("bLeader"));
    d.I4("SetRefElem", {I4(0), a(Arc(0, 0, 10, 0, 360))});
    d.I4("SetRefPoint", {I4(-1), a(Point(30, 0))});
    // Set after the reference point, because adding points can change bLeader, as the radius
    // builder shows.
    d.Put("bLeader", {Bool(true)});
    EXPECT_EQ(d.I4("Build"), 0);

    // A balloon takes every reference point into its leader line.
    DispatchHost l = Builder("AutQoDimLeader", fig);
    l.Put("nType", {I4(0)});
    l.I4("SetRefElem", {I4(0), a(Point(0, 0))});
    l.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    l.I4("SetRefPoint", {I4(-1), a(Point(30, 10))});
    ASSERT_EQ(l.I4("Build"), 0);
    CQoDimEntity* leader = Built<CQoDimBalloon>(l)->FindLeader();
    ASSERT_NE(leader, nullptr);
    // Three vertices: the element point (0,0) and the two reference points (10,10) and (30,10).
    EXPECT_EQ(leader->GetPolyLineCount(), 3);
    fig->Release();
}

}  // namespace

namespace {

// The length of the part a dimension's text sits on (a landing or extended line).
double TextLineLength(CQoDimension* dim) {
    for (POSITION pos = dim->GetEntHeadPosition(DIMATTR_TEXTLINE, 1); pos;) {
        // GetEntNext moves pos on as it returns the part, which is why the loop header has no step
        // of its own and the continue below cannot loop forever.
        CQoDimEntity* part = dim->GetEntNext(pos, DIMATTR_TEXTLINE, 1);
        if ((part->GetDimAttr() & 0x38) == 0) continue;
        DPoint s{}, e{};
        if (part->GetLine(&s, &e)) return std::hypot(e.x - s.x, e.y - s.y);
        CDtPolyLine poly;
        if (!part->GetPolyLine(&poly)) return -1;
        double length = 0;
        // Sums the distances between neighbouring vertices, starting at 1 so that i - 1 is valid.
        // A polyline with fewer than two points gives 0.
        for (int i = 1; i < poly.GetCount(); ++i) {
            DPoint p{}, q{};
            poly.GetPoint(i - 1, &p);
            poly.GetPoint(i, &q);
            length += std::hypot(q.x - p.x, q.y - p.y);
        }
        return length;
    }
    return -1;
}

TEST(AutQoDimBuilder, UpdateExLengthensTheLineUnderAWiderText) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost l = Builder("AutQoDimLeader", fig);
    fig->Release();
    Args a;
    l.Put("nType", {I4(1)});
    // A short comment first, so that the suffix added later clearly makes the text wider than the
    // line under it.
    l.Put("strComment", {Str("ab")});
    l.I4("SetRefElem", {I4(0), a(Point(0, 0))});
    l.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    l.I4("SetRefPoint", {I4(-1), a(Point(20, 10))});
    ASSERT_EQ(l.I4("Build"), 0);
    CQoDimension* dim = CAutQoObject::FindArg<CAutQoDimLeader>(l.get())->GetDim();
    // Measured before the text object is touched, as the value the lengthened line is compared
    // with.
    const double before = TextLineLength(dim);
    ASSERT_GT(before, 0);
    DispatchHost text = DispatchHost::Owning(l.GetObject("GetDimText", {I4(0)}, DISPATCH_METHOD));
    ASSERT_NE(text.get(), nullptr);
    text.Put("strSuffix", {Str(" and a much longer comment")});
    EXPECT_TRUE(text.Bool("UpdateEx", {I4(0)}));
    DRect rect{};
    double angle = 0.0;
    ASSERT_TRUE(dim->GetTextRect(&rect, &angle, nullptr));
    const double after = TextLineLength(dim);
    EXPECT_GT(after, before);
    // Longer alone would not be enough: the line must match the width of the new text. The landing
    // runs level from (10,10) to (20,10), so the width is the difference in x. The rectangle is
    // read after UpdateEx.
    EXPECT_NEAR(after, rect.Max.x - rect.Min.x, 1e-6);
}

}  // namespace

namespace {

TEST(AutQoDimBuilder, SetFigTakesTheFigureSettingsUnlessTheyAreKept) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DimInfo defaults{};
    figObject->fig->GetFigInt()->GetDimInfo(&defaults);
    DispatchHost b = DispatchHost::Owning(Make("AutQoDimProg"));
    // The flag is 0, yet a builder that had no figure before still takes the figure's settings.
    EXPECT_TRUE(b.Bool("SetFig", {Obj(fig), I4(0)}));
    DispatchHost info = DispatchHost::Owning(b.GetObject("DimInfo"));
    EXPECT_EQ(info.GetI4("Fpunder"), defaults.Fpunder);
    // The settings object refers into the builder.
    info.Put("Fpunder", {I4(defaults.Fpunder + 3)});
    EXPECT_TRUE(b.Bool("SetFig", {Obj(fig), I4(0)}));
    EXPECT_EQ(info.GetI4("Fpunder"), defaults.Fpunder + 3);
    EXPECT_TRUE(b.Bool("SetFig", {Obj(fig), I4(1)}));
    // With the flag at 1 the change is thrown away and the figure's value is back.
    EXPECT_EQ(info.GetI4("Fpunder"), defaults.Fpunder);
    fig->Release();
}

}  // namespace

namespace {

TEST(AutQoDimBuilder, SerialTextsAreCountedOverTheMembers) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost b = Builder("AutQoDimLSerial", fig);
    fig->Release();
    Args a;
    b.I4("SetRefElem", {I4(-1), a(Point(0, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(50, 0))});
    b.I4("SetRefPoint", {I4(-1), a(Point(10, 10))});
    // Asked before Build, when there is no dimension to take a text from; the answer has to be no
    // object, not a failed call.
    VARIANT early = Host(b.get()).Method("GetDimText", {I4(0)});  // nothing built yet
    EXPECT_TRUE(early.vt == VT_EMPTY || (early.vt == VT_DISPATCH && early.pdispVal == nullptr));
    ASSERT_EQ(b.I4("Build"), 0);
    const char* values[] = {"20", "30"};
    for (int i = 0; i < 2; ++i) {
        // The index runs over the members of the chain: text 0 belongs to the stretch from 0 to 20
        // and text 1 to the one from 20 to 50, hence the values 20 and 30.
        DispatchHost text = DispatchHost::Owning(b.GetObject("GetDimText", {I4(i)}, DISPATCH_METHOD));
        ASSERT_NE(text.get(), nullptr);
        auto* part = Built<CQoDimLSerial>(b)->FindDimension(i)->FindDimText();
        EXPECT_EQ(std::string(part->GetText(nullptr, nullptr, nullptr, nullptr)), values[i]);
        text.Put("strPrefix", {Str("L=")});
        // Update carries the changed prefix into the kernel text, which then reads "L=20" for the
        // first member while the measured value stays the same.
        EXPECT_TRUE(text.Bool("Update"));
        EXPECT_EQ(std::string(part->GetText(nullptr, nullptr, nullptr, nullptr)),
                  std::string("L=") + values[i]);
    }
    // There are two members, so index 2 is the first one past the end.
    VARIANT none = Host(b.get()).Method("GetDimText", {I4(2)});
    EXPECT_TRUE(none.vt == VT_EMPTY || (none.vt == VT_DISPATCH && none.pdispVal == nullptr));
}

}  // namespace

namespace {

// Counts the extension parts over all members of a serial dimension. The part returned by
// GetEntNext is not needed; the call is there to move pos on.
int Extensions(CQoDimension* serial) {
    int count = 0;
    for (int i = 0; i < serial->GetDimensionCount(); ++i) {
        CQoDimension* member = serial->FindDimension(i);
        for (POSITION pos = member->GetEntHeadPosition(DIMATTR_EXTDLINE, 1); pos;) {
            member->GetEntNext(pos, DIMATTR_EXTDLINE, 1);
            ++count;
        }
    }
    return count;
}

TEST(AutQoDimBuilder, SerialAngularExtendsItsArcToAFreePlacementPoint) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    DispatchHost b = Builder("AutQoDimALSerial", fig);
    // The builder keeps the figure object alive, so fig can still be used for the second builder
    // further down.
    fig->Release();
    Args a;
    // Two crossing lines give the center without a set one.
    b.I4("SetRefElem", {I4(-1), a(Line(-5, 0, 5, 0))});
    b.I4("SetRefElem", {I4(-1), a(Line(0, -5, 0, 5))});
    // The two ends coincide, so the line is refused with -7 and does not become an element of the
    // build.
    EXPECT_EQ(b.I4("SetRefElem", {I4(-1), a(Line(1, 1, 1, 1))}), -7);
    b.I4("SetRefElem", {I4(-1), a(Point(20, 0))});
    b.I4("SetRefElem", {I4(-1), a(Point(0, 20))});
    // Seen from the center (0,0) this point lies at 135 degrees, 45 beyond the second point at 90,
    // so it is outside the measured range.
    b.I4("SetRefPoint", {I4(-1), a(Point(-15, 15))});
    ASSERT_EQ(b.I4("Build"), 0);
    // The point lies outside, but the arc is not extended until bDrawPointFree is set.
    EXPECT_EQ(Extensions(Built<CQoDimASerial>(b)), 0);
    b.Put("bDrawPointFree", {Bool(true)});
    ASSERT_EQ(b.I4("Build"), 0);
    EXPECT_GT(Extensions(Built<CQoDimASerial>(b)), 0);
    // Parallel lines without a set center give no center.
    DispatchHost c = Builder("AutQoDimALSerial", fig);
    c.I4("SetRefElem", {I4(-1), a(Line(0, 0, 10, 0))});
    c.I4("SetRefElem", {I4(-1), a(Line(0, 5, 10, 5))});
    c.I4("SetRefPoint", {I4(-1), a(Point(5, 10))});
    // The two lines run parallel at y = 0 and y = 5, so there is no crossing, and without a center
    // set by the client the build ends with -8.
    EXPECT_EQ(c.I4("Build"), -8);
    DispatchHost center = DispatchHost::Owning(b.GetObject("GetCenterPoint", {}, DISPATCH_METHOD));
    EXPECT_EQ(center.GetR8("x"), 0.0);
}

}  // namespace
namespace {

// A dimension the element builder cannot make is not kept: Build answers -7, and Write
// builds again and writes nothing rather than an empty dimension node.
TEST(AutQoDimBuilder, AnElementDimensionThatCannotBeMadeIsNotWritten) {
    auto* figObject = new CAutDimTestFig;
    IDispatch* fig = figObject->GetIDispatch();
    CQoDtbCtrl* dtbs = figObject->fig->GetDtbCtrl();
    Args a;
    DispatchHost e = Builder("AutQoDimElem", fig);
    e.I4("SetRefElem", {I4(-1), a(Arc(0, 0, 10, 0, 0.0000001))});  // too short an arc to measure
    // The arc has a radius of 10 and so passes the check on entry; with a placement point given as
    // well, the failure has to come from the build itself.
    e.I4("SetRefPoint", {I4(-1), a(Point(20, 20))});
    const int dtb = dtbs->GetActiveDtbNo();
    // The record count is taken before Build and Write, so a node left behind by either of them
    // would show in the comparison at the end.
    const long before = dtbs->GetRecordCount(dtb);
    EXPECT_EQ(e.I4("Build"), -7);
    EXPECT_EQ(e.I4("Write", {I4(-1)}), -7);
    EXPECT_EQ(dtbs->GetRecordCount(dtb), before);
    fig->Release();
}

}  // namespace
