// The element mask object as a script host drives it.
#include "cad/kernel/automation/aut_elem_mask.h"

#include <gtest/gtest.h>

#include "cad/kernel/automation/aut_testing.h"

namespace {

using namespace platform::com;
using namespace aut_testing;

// The type check does not stop the test, so a wrong type is reported with the member's name and
// the value is still compared. VARIANT_TRUE is -1, hence the comparison with zero.
bool Is(Host& mask, const char* member, std::vector<VARIANT> args = {}) {
    VARIANT v = mask.Method(member, std::move(args));
    EXPECT_EQ(v.vt, VT_BOOL) << member;
    return v.boolVal != 0;
}

TEST(AutElemMask, ANewMaskReadsItsEmptyInitMaskUntilTheModeIsCleared) {
    IDispatch* made = Make("AutQoElemMask");
    ASSERT_NE(made, nullptr);
    Host mask(made);
    EXPECT_EQ(mask.GetText(0), "AutQoElemMask");
    // This pins the member's place in the dispatch table, counted from one.
    EXPECT_EQ(mask.Id("IsNodeUni"), 49);
    EXPECT_TRUE(mask.GetBool("bInitMode"));
    EXPECT_FALSE(Is(mask, "IsEtype", {I4(1)}));
    EXPECT_FALSE(Is(mask, "IsNodeGrp"));
    mask.Put("bInitMode", {Bool(false)});
    // Still false in the working mask: element types are not among the bits a new mask has on.
    EXPECT_FALSE(Is(mask, "IsEtype", {I4(1)}));
    EXPECT_TRUE(Is(mask, "IsNodeGrp"));
    EXPECT_TRUE(Is(mask, "IsCommon"));
    EXPECT_TRUE(Is(mask, "IsPen", {I4(7)}));
    EXPECT_TRUE(Is(mask, "IsLineStyle", {I4(255)}));

    // Called with the mode off, yet it fills the init mask too, because the member passes a fixed
    // 1 instead of the mode. The checks after the mode is restored rely on that.
    mask.Method("SetBitAllOn");
    EXPECT_TRUE(Is(mask, "IsEtype", {I4(0x1000)}));
    mask.Put("bInitMode", {Bool(true)});
    EXPECT_TRUE(Is(mask, "IsEtype", {I4(0x1000)}));
    EXPECT_TRUE(Is(mask, "IsNodeFig"));
    made->Release();
}

TEST(AutElemMask, WorkingWordsAreBoundByTheInitMask) {
    IDispatch* made = Make("AutQoElemMask");
    Host mask(made);
    mask.Method("SetEtype", {I4(1)});  // both masks
    mask.Put("bInitMode", {Bool(false)});
    // 3 AND the init word 1 leaves 1, so bit 2 stays off.
    mask.Method("SetEtype", {I4(3)});  // ANDed with the init word
    EXPECT_TRUE(Is(mask, "IsEtype", {I4(1)}));
    EXPECT_FALSE(Is(mask, "IsEtype", {I4(2)}));
    // Unlike SetEtype, this sets bit 2 although the init word holds only bit 1.
    mask.Method("SetEtypeOn", {I4(2)});
    EXPECT_TRUE(Is(mask, "IsEtype", {I4(2)}));
    mask.Method("SetEtypeOFF", {I4(1)});
    EXPECT_FALSE(Is(mask, "IsEtype", {I4(1)}));
    mask.Method("SetConditionOn", {I4(0x12)});
    // 0x12 is 0x10 plus 0x02, and testing one of the two bits is enough.
    EXPECT_TRUE(Is(mask, "IsCondition", {I4(0x10)}));
    mask.Method("SetEtcStyleOn", {I4(0x200)});
    EXPECT_TRUE(Is(mask, "IsEtcStyle", {I4(0x201)}));
    mask.Method("SetCommonOff");
    EXPECT_FALSE(Is(mask, "IsCommon"));
    made->Release();
}

TEST(AutElemMask, NumberedSetsTakeZeroTo255AndNegativeForAll) {
    IDispatch* made = Make("AutQoElemMask");
    Host mask(made);
    // The mode is still on, so both masks lose all pens; the next two checks read first the init
    // mask, then the working one.
    mask.Method("SetPenOff", {I4(-1)});
    EXPECT_FALSE(Is(mask, "IsPen", {I4(0)}));
    mask.Put("bInitMode", {Bool(false)});
    EXPECT_FALSE(Is(mask, "IsPen", {I4(0)}));
    mask.Method("SetPenOn", {I4(5)});
    EXPECT_TRUE(Is(mask, "IsPen", {I4(5)}));
    // Numbers past the set reach no other word and test false.
    for (std::int32_t outside : {256, 300, 0x7FFFFFFF}) {
        mask.Method("SetPenOn", {I4(outside)});
        mask.Method("SetColorNoOff", {I4(outside)});
        EXPECT_FALSE(Is(mask, "IsPen", {I4(outside)})) << outside;
    }
    // The script members answer for one number at a time, so the test goes to the C++ object to
    // compare whole words.
    auto* object = CAutQoObject::FindArg<CAutQoElemMask>(made);
    std::uint32_t pens[8], colours[8];
    object->pGetMask()->GetPen(pens, 0);
    object->pGetMask()->GetColorNo(colours, 0);
    // Pen 5 is bit 5 of word 0, which is 0x20. Had 300 been wrapped to 44, bit 12 of word 1 would
    // be on as well.
    EXPECT_EQ(pens[0], 0x20u);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(pens[i], 0u) << i;
    for (std::uint32_t word : colours) EXPECT_EQ(word, 0xFFFFFFFFu);
    // Any negative number means the whole set, not just -1; colour 200 is bit 8 of word 6.
    mask.Method("SetColorNoOff", {I4(-5)});
    EXPECT_FALSE(Is(mask, "IsColorNo", {I4(200)}));
    mask.Method("SetLineStyleOff", {I4(9)});
    EXPECT_FALSE(Is(mask, "IsLineStyle", {I4(9)}));
    EXPECT_TRUE(Is(mask, "IsLineStyle", {I4(8)}));
    made->Release();
}

TEST(AutElemMask, NodePatternsOnceEachAndCopiesOfWholeMasks) {
    IDispatch* made = Make("AutQoElemMask");
    Host mask(made);
    mask.Method("SetNodeDimOn");
    mask.Method("SetNodeDimOn");
    EXPECT_TRUE(Is(mask, "IsNodeDim"));
    // One Off undoes two Ons, so repeated switching on is not counted.
    mask.Method("SetNodeDimOff");
    EXPECT_FALSE(Is(mask, "IsNodeDim"));
    mask.Put("bInitMode", {Bool(false)});
    EXPECT_FALSE(Is(mask, "IsNodeDim"));
    EXPECT_TRUE(Is(mask, "IsNodeHat"));

    // A mask object over a figure's mask changes it in place; Copy takes a whole mask.
    CQoElemMask figureMask;
    // The object holds only the address of figureMask, so it must be released before that local
    // goes out of scope.
    auto* referring = new CAutQoElemMask(&figureMask);
    Host r(referring->GetIDispatch());
    VARIANT ok = r.Method("Copy", {Obj(made), I4(0)});
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(figureMask.TestNodeHat(0), 1);
    EXPECT_EQ(figureMask.TestNodeDim(0), 0);
    // This object's own mode is still on, since Copy did not bring over the cleared mode of the
    // source. The bit therefore lands in the init mask too, which the next line reads with 1.
    r.Method("SetEtypeOn", {I4(0x20)});
    EXPECT_EQ(figureMask.TestEtype(0x20, 1), 0x20u);
    // A point is a valid automation object but not a mask, so Copy has to refuse it.
    IDispatch* point = Make("AutPoint");
    ok = r.Method("Copy", {Obj(point), I4(0)});
    EXPECT_EQ(ok.boolVal, VARIANT_FALSE);
    point->Release();
    referring->Release();
    made->Release();
}

}  // namespace
