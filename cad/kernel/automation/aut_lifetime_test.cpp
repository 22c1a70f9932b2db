// Objects handed out over a figure of the manager after the manager has deleted the
// figure: every member answers with its failure value, typed as the member's result,
// whether it is reached through IDispatch or by name, and nothing of the figure is
// touched (run under valgrind or the sanitizers to see the last part).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "cad/kernel/automation/aut_flat.h"
#include "cad/kernel/automation/aut_host_testing.h"
#include "cad/kernel/automation/qo_cmd_target.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// One of the test's objects as an argument, by its key.
struct Object {
    const char* key;
};
using Arg = std::variant<int, const char*, Object>;
using Objects = std::map<std::string, aut_testing::DispatchHost>;

// Builds the arguments in the order the member takes them. The strings made here belong to the
// caller and go through Clear, while objects are taken from the map without a reference of their
// own. A key that is not in the map makes at() throw. For example, {Object{"fig"}, 0, 1} becomes
// one dispatch and two I4 values.
std::vector<VARIANT> Args(const std::vector<Arg>& given, const Objects& objects) {
    std::vector<VARIANT> out;
    for (const Arg& a : given) {
        if (const int* n = std::get_if<int>(&a)) out.push_back(I4(*n));
        else if (const char* const* text = std::get_if<const char*>(&a)) out.push_back(Str(*text));
        else out.push_back(Obj(objects.at(std::get<Object>(a).key).get()));
    }
    return out;
}

// Objects are borrowed.
void Clear(std::vector<VARIANT>& values) {
    for (VARIANT& v : values) {
        // VariantClear would release a reference on a dispatch that the host in the map still
        // counts on, so the next row using that object could meet a freed one.
        if (v.vt != VT_DISPATCH) VariantClear(&v);
    }
}

// What a member gives: its type and its value (a number, or the text of a string).
struct Answer {
    // The number counts for I4, BOOL and R8 alone; for text, objects and empty results the type
    // says everything that is expected.
    VARTYPE vt;
    double number = 0;
};

// Mostly wording for failed checks, but the test also compares one result with this text, so the
// BSTR form with its quotes must stay as it is.
std::string Describe(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    case VT_BOOL: return std::string("BOOL ") + (v.boolVal ? "TRUE" : "FALSE");
    case VT_R8: return "R8 " + std::to_string(v.dblVal);
    case VT_BSTR: return "BSTR \"" + BstrToCp932(v.bstrVal) + "\"";
    case VT_DISPATCH: return v.pdispVal ? "object" : "null object";
    default: return "vt " + std::to_string(v.vt);
    }
}

// Goes through a VARIANT so that the wanted and the given value read alike in a message. Text
// returns early because the VARIANT made here has the type but no string behind it.
std::string Describe(const Answer& a) {
    VARIANT v;
    VariantInit(&v);
    v.vt = a.vt;
    switch (a.vt) {
    case VT_I4: v.lVal = static_cast<LONG>(a.number); break;
    case VT_BOOL: v.boolVal = a.number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R8: v.dblVal = a.number; break;
    case VT_BSTR: return "BSTR \"\"";
    default: break;
    }
    return Describe(v);
}

// One call after the deletion. The object is a key of the Objects map, and the same arguments
// serve each route the row is tried by.
struct Row {
    const char* object;
    const char* member;
    std::vector<Arg> args;
    Answer answer;
};

const Answer kFalse{VT_BOOL, 0};
const Answer kEmptyText{VT_BSTR};
const Answer kNoObject{VT_DISPATCH};
const Answer kEmpty{VT_EMPTY};
// A double holds each int exactly, so a value such as -999 comes back unchanged when Matches casts
// it to LONG.
Answer Int(int n) { return {VT_I4, static_cast<double>(n)}; }
Answer Real(double d) { return {VT_R8, d}; }

// The failure values of the member tables, by object.
const std::vector<Row>& FailureRows() {
    // The values differ from member to member and cannot be derived from each other: FindIndex
    // gives -999 on "layers" but -1 on "extras". A new row needs its object under the same key in
    // the test below, or at() throws there.
    static const std::vector<Row> rows = {
        {"fig", "PathName", {}, kEmptyText},
        {"fig", "Lock", {}, kFalse},
        {"fig", "GetIdent", {}, Int(0)},
        {"fig", "GetModifiedCount", {}, Int(-9)},
        {"fig", "GetUndoCount", {}, Int(0)},
        {"fig", "GetUndoLabel", {0}, kEmptyText},
        {"fig", "qoFigInt", {}, kNoObject},
        {"fig", "qoLayerCtrl", {}, kNoObject},
        {"settings", "FigInfo", {}, kNoObject},
        {"settings", "PenAndColor", {}, kFalse},
        {"settings", "ErrorDistColumn", {}, Int(0)},
        {"settings", "ErrorDist", {}, Real(0)},
        {"settings", "DrawMask", {}, Int(0)},
        {"settings", "qoElemMask", {}, kNoObject},
        {"settings", "GetAttr", {"AutQoLineAttr"}, kNoObject},
        {"settings", "Modify", {0}, kFalse},
        {"settings", "ReplaceKeyword", {"[figure]", 0}, kEmptyText},
        {"settings", "TipSize", {0}, Real(0)},
        {"dtb", "IsExist", {"any"}, Int(-1)},
        {"dtb", "GetRecordCount", {0}, Int(-1)},
        {"dtb", "ReadRecord", {0, 1}, kNoObject},
        {"dtb", "GetFatherUnionInfo", {0, 1}, kEmpty},
        {"dtb", "Pack", {}, kFalse},
        {"views", "GetFactor", {-1}, Real(0)},
        {"views", "Zoom", {-1, 2}, kFalse},
        {"layers", "Count", {}, Int(-999)},
        {"layers", "MaxNo", {}, Int(-999)},
        {"layers", "FilterCount", {}, Int(-1)},
        {"layers", "GetActive", {}, Int(-2)},
        {"layers", "GetName", {0}, kEmptyText},
        {"layers", "GetEntityCount", {0}, Int(-2)},
        {"layers", "FindIndex", {"0"}, Int(-999)},
        {"layers", "GetAt", {0}, kNoObject},
        {"layers", "Apply", {1}, kFalse},
        {"layers", "GetCurLayer", {1}, Int(-1)},
        {"chars", "Count", {}, Int(-1)},
        {"chars", "GetAt", {0}, kNoObject},
        {"chars", "GetActiveIndex", {0}, Int(-1)},
        {"chars", "FindIndex", {0}, Int(-999)},
        {"chars", "Apply", {0}, kFalse},
        {"lines", "Count", {}, Int(-1)},
        {"lines", "GetAt", {0}, kNoObject},
        {"lines", "FindIndex", {0}, Int(-999)},
        {"lines", "Apply", {1}, kFalse},
        {"fonts", "Count", {}, Int(-9)},
        {"fonts", "FindIndex", {0}, Int(-999)},
        {"logs", "Count", {}, Int(-999)},
        {"logs", "GetAt", {0}, kNoObject},
        {"logs", "Apply", {0}, kFalse},
        {"extras", "Count", {}, Int(-1)},
        {"extras", "FindIndex", {"block"}, Int(-1)},
        {"extras", "GetAt", {0}, kNoObject},
        {"extras", "DeleteAt", {0}, kFalse},
        {"block", "Name", {}, kEmptyText},
        {"block", "Length", {}, Int(-1)},
        // Objects that were given the figure, and members that are given objects of it.
        {"search", "GetSchElemCount", {}, Int(0)},
        {"search", "GetSchElem", {0}, kNoObject},
        {"search", "SchElemAll", {-1}, kFalse},
        {"dimension", "Build", {}, Int(-9)},
        {"dimension", "Write", {0}, Int(-9)},
        {"process", "Copy", {Object{"fig"}, 0, 1}, Int(-1)},
        {"process", "Move", {Object{"fig"}, 0}, Int(-1)},
        {"dtb", "WriteRecord", {0, Object{"record"}}, Int(-1)},
        {"views", "DrawRecord", {Object{"record"}, 0, 1}, kFalse},
        {"layers", "Add", {Object{"layer"}, 5}, Int(-999)},
        {"settings", "SetAttr", {Object{"mask"}}, kFalse},
    };
    return rows;
}

// The type is compared first, so I4 0 does not pass for BOOL FALSE even though both are zero.
// Booleans are compared by truth, as VARIANT_TRUE is -1 and not 1. Text must be empty and an
// object must be null; for an empty result the type alone decides.
bool Matches(const VARIANT& v, const Answer& a) {
    if (v.vt != a.vt) return false;
    switch (v.vt) {
    case VT_I4: return v.lVal == static_cast<LONG>(a.number);
    case VT_BOOL: return (v.boolVal != 0) == (a.number != 0);
    case VT_R8: return v.dblVal == a.number;
    case VT_BSTR: return BstrToCp932(v.bstrVal).empty();
    case VT_DISPATCH: return v.pdispVal == nullptr;
    default: return true;
    }
}

// The routes by name take the object itself and not its IDispatch, so the test needs this way back
// from a host.
DispatchObject* ObjectOf(const DispatchHost& host) {
    return DispatchObject::FromIDispatch(host.get());
}

// Runs in a fixed order: the objects are made and filled while the figure lives, the figure is
// destroyed, and then each row is tried by its routes. Writes, the type names and the mask's own
// copy follow, and last a second, living figure is offered objects of the deleted one.
TEST(AutLifetime, ObjectsOverADeletedFigureGiveTheirFailureValuesByEveryRoute) {
    const int no = qoFigCreate();
    ASSERT_GE(no, 0);
    Objects objects;
    DispatchHost fig = DispatchHost::Owning(qoGetFigDispatch(no));
    // ASSERT_NE needs a function returning void and leaves just this lambda, so a null host is
    // reported under its key and does not enter the map.
    auto add = [&](const char* key, DispatchHost host) {
        ASSERT_NE(host.get(), nullptr) << key;
        objects.emplace(key, std::move(host));
    };
    add("settings", fig.Object("qoFigInt"));
    add("mask", objects.at("settings").Object("qoElemMask"));
    add("dtb", fig.Object("qoDtbCtrl"));
    add("views", fig.Object("qoViewCtrl"));
    add("layers", fig.Object("qoLayerCtrl"));
    add("chars", fig.Object("qoCharStyleCtrl"));
    add("lines", fig.Object("qoLineStyleCtrl"));
    add("fonts", fig.Object("qoFontStyleCtrl"));
    add("logs", fig.Object("qoUserlogCtrl"));
    add("extras", fig.Object("qoExtraDataCtrl"));
    {
        // The block is filled on its own, added to the figure and fetched again with GetAt, so
        // that "block" is the object handed out by the figure's collection and not the one made
        // here.
        DispatchHost made = MakeByName("AutQoExtraData");
        made.Put("Name", {Str("block")});
        made.Put("Length", {I4(8)});
        const int index = objects.at("extras").I4("Add", {Obj(made.get())});
        ASSERT_GE(index, 0);
        add("block", objects.at("extras").Object("GetAt", {I4(index)}));
    }
    // Shows that the block reads real data while the figure lives: Length is 8 here and must be -1
    // in the rows, so the change can come from the deletion alone.
    ASSERT_EQ(objects.at("block").GetI4("Length"), 8);
    // The record and the layer are made by name, not taken from the figure; they serve as
    // arguments to members whose own object has lost its figure.
    add("record", MakeByName("AutQoDtbRecord"));
    add("layer", MakeByName("AutQoLayer"));
    add("search", MakeByName("AutQoSch"));
    // SetFig has to succeed here, otherwise the later failure values would merely show an object
    // that never had a figure.
    ASSERT_TRUE(objects.at("search").Bool("SetFig", {Obj(fig.get()), I4(-1)}));
    add("dimension", MakeByName("AutQoDimLSerial"));
    ASSERT_TRUE(objects.at("dimension").Bool("SetFig", {Obj(fig.get()), I4(0)}));
    add("process", MakeByName("AutQoProcCtrl"));
    // -999 is the failure value of this Count, so it must not appear while the figure is alive.
    ASSERT_NE(objects.at("layers").GetI4("Count"), -999);
    // References into a std::map stay valid when other keys are added, so this one outlasts the
    // emplace below. After that line the figure's host is reached through the map, since the local
    // one has been moved from.
    DispatchHost& mask = objects.at("mask");
    objects.emplace("fig", std::move(fig));

    // The hosts in the map still hold their objects; just the figure under them goes.
    ASSERT_EQ(qoFigDestroy(no), 1);

    for (const Row& row : FailureRows()) {
        SCOPED_TRACE(std::string(row.object) + "." + row.member);
        DispatchHost& host = objects.at(row.object);
        DispatchObject* object = ObjectOf(host);
        ASSERT_NE(object, nullptr);

        std::vector<VARIANT> args = Args(row.args, objects);
        // Both flags are passed so that a row need not say whether its member is a method or a
        // property.
        VARIANT invoked = host.Call(row.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
        // A failure value is an ordinary result: the call itself succeeds and raises no exception,
        // even where the answer is a null object.
        EXPECT_EQ(host.last, S_OK);
        EXPECT_TRUE(Matches(invoked, row.answer))
            << "Invoke: " << Describe(invoked) << ", wanted " << Describe(row.answer);
        VariantClear(&invoked);

        // The pointers refer into args, which must neither grow nor be cleared before the call has
        // returned.
        std::vector<VARIANT*> pointers;
        for (VARIANT& v : args) pointers.push_back(&v);
        VARIANT called = CQoCmdTarget::sInvoke(object, row.member, static_cast<int>(args.size()),
                                               pointers.data());
        EXPECT_TRUE(Matches(called, row.answer))
            << "sInvoke: " << Describe(called) << ", wanted " << Describe(row.answer);
        VariantClear(&called);

        // The read by name takes members of the plain types with one integer index at most.
        const DispatchTable& table = object->GetDispatchTable();
        const int found = FindDispatchMember(table, row.member);
        ASSERT_GE(found, 0);
        const DispatchMember& member = table.members[found];
        // A member with two parameters, or with a single one that is not an I4, is left out of
        // this third route.
        if (member.type != VT_VARIANT &&
            (member.params == 0 || (member.params == 1 && member.paramTypes[0] == VT_I4))) {
            // A plain copy of the first argument, which args goes on owning, so it is not cleared
            // here. Without arguments an empty index is passed.
            VARIANT index = args.empty() ? None() : args[0];
            VARIANT read = CQoCmdTarget::sGetProperty(object, row.member, index);
            EXPECT_TRUE(Matches(read, row.answer))
                << "sGetProperty: " << Describe(read) << ", wanted " << Describe(row.answer);
            VariantClear(&read);
        }
        Clear(args);
    }

    // Writes change nothing, by either route; the name of the kind still answers.
    DispatchHost& settings = objects.at("settings");
    DispatchObject* settingsObject = ObjectOf(settings);
    // The value 7 is written three times: through IDispatch, by property name and by the "@Put"
    // name. The read afterwards must still give 0, the failure value in the rows.
    settings.Put("DrawMask", {I4(7)});
    CQoCmdTarget::sSetProperty(settingsObject, "DrawMask", I4(7), None());
    VARIANT seven = I4(7);
    VARIANT* putArgs[] = {&seven};
    VARIANT put = CQoCmdTarget::sInvoke(settingsObject, "DrawMask@Put", 1, putArgs);
    VariantClear(&put);
    EXPECT_EQ(settings.GetI4("DrawMask"), 0);
    VARIANT otherName = Str("other");
    CQoCmdTarget::sSetProperty(ObjectOf(objects.at("block")), "Name", otherName, None());
    VariantClear(&otherName);
    EXPECT_EQ(objects.at("block").GetString("Name"), "");
    // The type name is a constant of the class and needs no figure, so it is the one answer here
    // that stays the same after the deletion.
    EXPECT_EQ(objects.at("layers").GetString("ObjTypeName"), "AutQoLayerCtrl");
    // The name is given in lower case on purpose of the check: the read by name must find
    // ObjTypeName whatever its case.
    VARIANT name = CQoCmdTarget::sGetProperty(ObjectOf(objects.at("block")), "objtypename", None());
    EXPECT_EQ(Describe(name), "BSTR \"AutQoExtraData\"");
    VariantClear(&name);

    // The mask object over the figure's draw mask goes on with its own copy, made when
    // it was handed out; other objects read that copy, never the deleted mask.
    mask.Put("bInitMode", {Bool(false)});
    // The argument -1 must reach pen 3 too. Switching pen 7 on afterwards shows that writes still
    // land in the copy.
    mask.Call("SetPenOff", {I4(-1)});
    EXPECT_FALSE(mask.Bool("IsPen", {I4(3)}));
    CQoCmdTarget::sInvoke(ObjectOf(mask), "SetPenOn", 1, putArgs);  // pen 7
    EXPECT_TRUE(mask.Bool("IsPen", {I4(7)}));
    const int other = qoFigCreate();
    ASSERT_GE(other, 0);
    {
        // The inner block lets go of these hosts before their figure is destroyed.
        DispatchHost otherFig = DispatchHost::Owning(qoGetFigDispatch(other));
        DispatchHost otherSettings = otherFig.Object("qoFigInt");
        otherSettings.Call("SetElemMask", {Obj(mask.get())});
        // The same member gives FALSE in the rows, where its own figure is gone. Here the figure
        // lives and only the mask comes from a deleted one, so it succeeds.
        EXPECT_TRUE(otherSettings.Bool("SetAttr", {Obj(mask.get())}));
        DispatchHost otherExtras = otherFig.Object("qoExtraDataCtrl");
        // A block whose figure has gone has no data to add: Add gives -1 and the count stays 0.
        EXPECT_EQ(otherExtras.I4("Add", {Obj(objects.at("block").get())}), -1);
        EXPECT_EQ(otherExtras.GetI4("Count"), 0);
    }
    qoFigDestroy(other);
}

}  // namespace
