// Cross sections: the derivation and locking of an item's values, item arrays and cross
// data with their events, and the cross-section sets in the route file.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/road/zucv_alignment.h"
#include "cad/convkernel/road/zucv_cross_data.h"
#include "cad/convkernel/road/zucv_road_testing.h"
#include "cad/convkernel/road/zucv_xsections.h"

// Forwards to DoInsertLength for the tests below. The class stands outside the unnamed namespace,
// where another file can name it; inside, its name would be local to this one.
class CZuCvCrossItemArrayTesting {
public:
    static int DoInsertLength(CZuCvCrossItemArray& array, int index, double length) {
        return array.DoInsertLength(index, length);
    }
};

namespace {

using road_testing::RecordingSubject;

// Comparing the calculated value as text checks the eight decimals as well, and an empty string
// stands for "no value can be formed".
std::string Calc(const CZuCvCrossItemElement* e) { return e->GetCalcValue().GetString(); }

// A cross data with the GL height and one item per row of entered values
// ({kind, value} pairs).
struct Entry {
    int kind;
    double value;
};

// Always adds to the left side. The entries are set in the order given and each must be accepted,
// so an entry that an earlier one has locked fails here and not in the calling test. The array
// keeps the item; callers only borrow the pointer.
CZuCvCrossItem* AddItem(CZuCvCrossData& data, const std::vector<Entry>& entries) {
    CZuCvCrossItemArray* side = data.GetLeftCrossData();
    CZuCvCrossItem* item = side->GetAt(side->Add());
    for (const Entry& e : entries) EXPECT_EQ(item->GetElem(e.kind)->SetValue(e.value), 1) << e.kind;
    return item;
}

TEST(ZuCvCrossItem, DerivedValuesOfTheFirstItem) {
    road_testing::RouteFolder folder;
    CZuCvCrossData data;
    data.SetGLHeight("10.0");
    // The other values follow from 2.0 m out at a cross slope of -2 %: the rise is 2.0 * -2 / 100
    // = -0.04, the ground height 10.0 - 0.04 = 9.96, the slope length the root of 2.0² + 0.04² =
    // 4.0016, and the gradient 2.0 / -0.04 = -50.
    CZuCvCrossItem* item = AddItem(data, {{CrossElem_HorizonDistance, 2.0}, {CrossElem_SlopeCross, -2.0}});
    EXPECT_EQ(Calc(item->GetCLDistance()), "2.00000000");
    EXPECT_EQ(Calc(item->GetUpDownDifference()), "-0.04000000");
    EXPECT_EQ(Calc(item->GetGroundHeight()), "9.96000000");
    // The root has no short decimal form, so it is compared as a number, with a tolerance that
    // fits a text of eight decimals.
    EXPECT_NEAR(*ZuCvCalcNumber(item->GetAngleDistance()), std::sqrt(4.0016), 1e-8);
    EXPECT_EQ(Calc(item->GetSlopeGradient()), "-50.00000000");
    EXPECT_EQ(item->IsInputData(), 1);
    EXPECT_STREQ(item->GetGroundHeight()->GetDispStr(), "9.960");

    // A later item is measured from the one before it: 5.0 from the centre line less the first
    // item's 2.0 leaves 3.0. Distance alone gives no height; once the rise of 0.3 is set, the
    // height becomes 9.96 + 0.3 = 10.26 and the slope 0.3 / 3.0 = 10 %.
    CZuCvCrossItem* second = AddItem(data, {{CrossElem_CLDistance, 5.0}});
    EXPECT_EQ(Calc(second->GetHorizonDistance()), "3.00000000");
    EXPECT_EQ(Calc(second->GetGroundHeight()), "");
    second->GetUpDownDifference()->SetValue(0.3);
    EXPECT_EQ(Calc(second->GetGroundHeight()), "10.26000000");
    EXPECT_EQ(Calc(second->GetSlopeCross()), "10.00000000");

    // A point 2 m out at ground height 9.96, on the line from the centre along +x.
    CZuCvDtPoint3D point;
    // The item holds metres and the point comes out in millimetres, so 2.0 becomes 2000 and 9.96
    // becomes 9960. The line gives the direction only: its length of 10 does not scale the result.
    ASSERT_EQ(item->GetValue(CDtLine(0, 0, 10, 0), point), 1);
    EXPECT_DOUBLE_EQ(point.x, 2000.0);
    EXPECT_NEAR(point.z, 9960.0, 1e-6);
}

// One combination of entered values, set in the listed order, with the kinds that must then have
// an empty calculated value. The label is printed on failure, since the cases share one loop.
struct EmptyCase {
    const char* label;
    std::vector<Entry> entered;
    std::vector<int> empty;
};

TEST(ZuCvCrossItem, ValuesThatCannotBeFormedAreEmpty) {
    road_testing::RouteFolder folder;
    // A slope length of 1.0 with a rise of 2.0 would need the root of 1 - 4 = -3, and a gradient
    // of 0 would divide 2.0 by 0. A lone cross slope has no length to act on, and its gradient
    // stays empty too, although 100 / 3 could be formed.
    const std::vector<EmptyCase> cases = {
        {"slope shorter than the rise",
         {{CrossElem_AngleDistance, 1.0}, {CrossElem_UpDownDifference, 2.0}},
         {CrossElem_HorizonDistance, CrossElem_CLDistance, CrossElem_SlopeCross, CrossElem_SlopeGradient}},
        {"zero gradient",
         {{CrossElem_HorizonDistance, 2.0}, {CrossElem_SlopeGradient, 0.0}},
         {CrossElem_UpDownDifference, CrossElem_GroundHeight, CrossElem_SlopeCross}},
        {"only a cross slope",
         {{CrossElem_SlopeCross, 3.0}},
         {CrossElem_CLDistance, CrossElem_HorizonDistance, CrossElem_AngleDistance, CrossElem_GroundHeight,
          CrossElem_UpDownDifference, CrossElem_SlopeGradient}},
        // v / c with a zero cross slope has no value.
        {"zero cross slope",
         {{CrossElem_UpDownDifference, 1.0}, {CrossElem_SlopeCross, 0.0}},
         {CrossElem_HorizonDistance, CrossElem_CLDistance}},
    };
    for (const EmptyCase& c : cases) {
        // A fresh cross data for each case makes the item the first on its side, so nothing is
        // measured from an item of the case before.
        CZuCvCrossData data;
        data.SetGLHeight("10");
        CZuCvCrossItem* item = AddItem(data, c.entered);
        for (int kind : c.empty) EXPECT_EQ(Calc(item->GetElem(kind)), "") << c.label << " " << kind;
        // A point needs both a distance and a height. The zero-gradient case has its distance of
        // 2.0 but no height, and the zero-cross-slope case has a rise but no distance; neither
        // half is enough.
        EXPECT_EQ(item->IsInputData(), 0) << c.label;
        CZuCvDtPoint3D point;
        EXPECT_EQ(item->GetValue(CDtLine(0, 0, 1, 0), point), 0) << c.label;
    }
}

TEST(ZuCvCrossItem, LockedValuesAreRefused) {
    road_testing::RouteFolder folder;
    RecordingSubject subject;
    CZuCvCrossData data(&subject);
    CZuCvCrossItem* item = AddItem(data, {{CrossElem_HorizonDistance, 2.0}});
    // The entered horizontal distance already fixes the distance from the centre line and stands
    // in for the slope length, so both are refused. A refusal leaves no trace: the input flag
    // stays 0 and the stored value stays NaN.
    EXPECT_EQ(item->GetCLDistance()->SetValue(1.0), 0);
    EXPECT_EQ(item->GetAngleDistance()->SetValueStr("1.0"), 0);
    EXPECT_EQ(item->GetCLDistance()->IsInput(), 0);
    EXPECT_EQ(IsQNaN(item->GetCLDistance()->GetStoredValue()), 1);
    // The height is the second independent value, and with it the remaining ones lock. No GL
    // height was set here, so the cross slope is locked even though it cannot be worked out yet.
    EXPECT_EQ(item->GetGroundHeight()->SetValueStr("4.5"), 1);
    EXPECT_EQ(item->GetSlopeCross()->IsLocked(), 1);
    EXPECT_EQ(item->GetSlopeGradient()->SetValue(1.0), 0);
    // Events are recorded as pairs of a code and an item position: {3, 0} is a changed value in
    // the first item, and {3, 1} further down one in the second.
    EXPECT_EQ(subject.recorder.events.back(), (std::pair<int, int>{3, 0}));

    CZuCvCrossItem* other = AddItem(data, {});
    // A slope length may be zero but not negative. An empty text is accepted as well: it takes the
    // entry back, so the input flag returns to 0.
    EXPECT_EQ(other->GetAngleDistance()->SetValueStr("-0.5"), 0);
    EXPECT_EQ(other->GetAngleDistance()->SetValueStr("0"), 1);
    EXPECT_EQ(subject.recorder.events.back(), (std::pair<int, int>{3, 1}));
    EXPECT_EQ(other->GetAngleDistance()->SetValueStr(""), 1);
    EXPECT_EQ(other->GetAngleDistance()->IsInput(), 0);
}

TEST(ZuCvCrossItem, WrittenAndReadAsComposedPoint) {
    road_testing::RouteFolder folder;
    CZuCvCrossData data;
    // The height is entered before the distance on purpose: the checks below find CLDist first, so
    // the order in the XML does not follow the order of entry.
    CZuCvCrossItem* item = AddItem(data, {{CrossElem_GroundHeight, 1.25}, {CrossElem_CLDistance, 3.0}});
    CZuXmlDocument document;
    CZuXmlNode parent = document.AddChildNode("XSection");
    item->GetValue(parent, "Left");
    const CZuXmlNode point = parent.GetNode("ComposedPnt");
    EXPECT_STREQ(point.GetAttr("location"), "Left");
    ASSERT_EQ(point.GetChildNodeCount() - 1, 2);  // the attributes count as a child
    EXPECT_STREQ(point.GetChildNode(1).GetAttr("type"), "CLDist");
    EXPECT_STREQ(point.GetChildNode(1).GetValue(), "3.00000000");
    EXPECT_STREQ(point.GetChildNode(2).GetAttr("type"), "GroundHeight");

    // Reading goes into an empty second item, so a value found there can only come from the node.
    // The horizontal distance must remain not entered: if a derived value came back as an entry,
    // it would lock others.
    CZuCvCrossItem* read = AddItem(data, {});
    read->SetValue(point);
    EXPECT_EQ(read->GetCLDistance()->GetStoredValue(), 3.0);
    EXPECT_EQ(read->GetGroundHeight()->GetStoredValue(), 1.25);
    EXPECT_EQ(read->GetHorizonDistance()->IsInput(), 0);
}

TEST(ZuCvCrossData, ItemsFromPointsAndTheirEvents) {
    road_testing::RouteFolder folder;
    RecordingSubject subject;
    CZuCvCrossData data(&subject);
    CZuCvCrossItemArray* left = data.GetLeftCrossData();
    const DPoint3D centre{1000, 1000, 5000};
    // A point lying on the centre gets no distance entered, and adding it reports no event: the
    // full list checked below holds just the two pairs of the next point.
    left->Add(centre, centre);
    EXPECT_EQ(left->GetAt(0)->GetCLDistance()->IsInput(), 0);
    // Distances are taken from the centre, 4000 - 1000 = 3000 mm or 3.0 m, but the height is
    // absolute: 12345 mm becomes 12.345 m without the centre's 5000 being subtracted.
    left->Add(DPoint3D{4000, 1000, 12345}, centre);
    EXPECT_EQ(left->GetAt(1)->GetCLDistance()->GetStoredValue(), 3.0);
    EXPECT_EQ(left->GetAt(1)->GetGroundHeight()->GetStoredValue(), 12.345);
    // The two setters report with the position the new item takes.
    EXPECT_EQ(subject.recorder.events, (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}}));

    CDPointArray one;
    one.Add(DPoint{0, 0});
    // The first point of the list is the origin and makes no item, so one point gives none and
    // three give two. These coordinates are used as they stand (1.5 stays 1.5), unlike the
    // millimetres given to Add above.
    data.GetRightCrossData()->SetValue(one);
    EXPECT_EQ(data.GetRightCrossData()->GetCount(), 0);
    CDPointArray three;
    three.Add(DPoint{0, 0});
    three.Add(DPoint{1.5, 2});
    three.Add(DPoint{3, 4});
    data.GetRightCrossData()->SetValue(three);
    EXPECT_EQ(data.GetRightCrossData()->GetCount(), 2);
    EXPECT_EQ(data.GetRightCrossData()->GetAt(0)->GetCLDistance()->GetStoredValue(), 1.5);

    subject.recorder.events.clear();
    CZuCvCrossItemArray* before = data.GetLeftCrossData();
    // Mirr exchanges the two arrays themselves and copies no items, so a pointer taken before it
    // then names the other side. The second call restores the sides, and `left` is the left side
    // again for the steps below.
    data.Mirr();
    EXPECT_EQ(data.GetRightCrossData(), before);
    data.Mirr();
    EXPECT_EQ(data.GetLeftCrossData(), before);
    left->Insert(0);
    left->Delete(0);
    data.SetCLOffset("0.5");
    // The two pairs with code 4 come from the two Mirr calls; then follow the insertion, the
    // deletion and the new centre-line offset, in the order of the calls.
    EXPECT_EQ(subject.recorder.events, (std::vector<std::pair<int, int>>{{4, 0}, {4, 0}, {1, 0}, {2, 0}, {6, 0}}));
    EXPECT_STREQ(data.GetCLOffset(), "0.500");
}

TEST(ZuCvCrossData, InsertingAPointAtAHorizontalLength) {
    road_testing::RouteFolder folder;
    CZuCvCrossData data;
    data.SetGLHeight("10.0");
    CZuCvCrossItem* first = AddItem(data, {{CrossElem_HorizonDistance, 3.0}, {CrossElem_SlopeCross, 2.0}});
    // Splits the 3.0 m stretch 1.0 m from its start. The new item goes in front with the height on
    // the slope there, 10.0 + 1.0 * 2 / 100 = 10.02. The old one keeps the remaining 2.0 m, so its
    // distance from the centre line is still 3.0.
    ASSERT_EQ(CZuCvCrossItemArrayTesting::DoInsertLength(*data.GetLeftCrossData(), 0, 1.0), 1);
    ASSERT_EQ(data.GetLeftCrossData()->GetCount(), 2);
    const CZuCvCrossItem* added = data.GetLeftCrossData()->GetAt(0);
    EXPECT_EQ(added->GetHorizonDistance()->GetStoredValue(), 1.0);
    EXPECT_NEAR(added->GetGroundHeight()->GetStoredValue(), 10.02, 1e-12);
    EXPECT_EQ(first->GetHorizonDistance()->GetStoredValue(), 2.0);
    EXPECT_EQ(Calc(first->GetCLDistance()), "3.00000000");

    // An array built from null pointers, with no items, must refuse with 0 and not crash.
    CZuCvCrossItemArray orphan(nullptr, nullptr);
    EXPECT_EQ(CZuCvCrossItemArrayTesting::DoInsertLength(orphan, 0, 1.0), 0);
}

TEST(ZuCvCrossData, CopiesAreIndependentAndHeightsFormatted) {
    road_testing::RouteFolder folder;
    CZuCvCrossData data;
    // Without a height the text is empty, whatever the two arguments are.
    EXPECT_STREQ(data.GetGLHeight(-1, -1), "");
    EXPECT_STREQ(data.GetGLHeight(2, 2), "");
    data.SetGLHeight("12.3456");
    data.SetCLOffset("1");
    AddItem(data, {{CrossElem_CLDistance, 1.0}});
    // The display text rounds to three decimals, 12.3456 to 12.346, while the real text keeps the
    // entered value to eight.
    EXPECT_STREQ(data.GetGLHeight(-1, -1), "12.346");
    EXPECT_STREQ(data.GetRealGLHeight(), "12.34560000");
    CZuCvCrossData copy(data);
    EXPECT_STREQ(copy.GetRealGLHeight(), "12.34560000");
    EXPECT_STREQ(copy.GetCLOffset(), "1.000");
    // Changing the copy's item must not reach the original, so the copy has to own items of its
    // own and not share pointers.
    copy.GetLeftCrossData()->GetAt(0)->GetCLDistance()->SetValue(9.0);
    EXPECT_EQ(data.GetLeftCrossData()->GetAt(0)->GetCLDistance()->GetStoredValue(), 1.0);
}

TEST(ZuCvXSections, SetsRoundTripThroughTheRouteFile) {
    road_testing::FixedClock clock;
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("route.arf");
    CZuCvXSections sections;
    CZuCvCrossDataArray* surveyed = sections.GetAt(sections.Add("現況"));
    sections.Add("empty");
    // This key is above the largest signed 32-bit number. The file holds it as signed, 3000000000
    // - 4294967296 = -1294967296, and reading must turn it back into the same unsigned key.
    CZuCvCrossData* data = surveyed->Add(3000000000u);
    data->SetGLHeight("10");
    data->SetCLOffset("0.5");
    AddItem(*data, {{CrossElem_CLDistance, 2.0}, {CrossElem_GroundHeight, 9.5}});
    CZuCvCrossData* plain = surveyed->Add(7);
    // A key already in the set is refused with null; the cross data first added under 7 stays.
    EXPECT_EQ(surveyed->Add(7), nullptr);
    (void)plain;
    ASSERT_EQ(sections.SaveXML(path.c_str()), 1);
    const std::string xml = road_testing::UnzipMember(path, "Rosen.xml");
    EXPECT_NE(xml.find("link=\"-1294967296\""), std::string::npos);
    EXPECT_NE(xml.find("<ComposedPnt location=\"Center\">10.00000000</ComposedPnt>"), std::string::npos);
    EXPECT_NE(xml.find("<ComposedPnt location=\"Offset\">0.500</ComposedPnt>"), std::string::npos);
    // A set without cross data is not written, which is why one set is read back although two were
    // added.
    EXPECT_EQ(xml.find("name=\"empty\""), std::string::npos);
    EXPECT_TRUE(road_testing::XmllintAccepts(path, "Rosen.xml"));

    CZuCvXSections read;
    ASSERT_EQ(read.LoadXML(path.c_str()), 1);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_STREQ(read.GetXSectionName(0), "現況");
    const CZuCvCrossData* back = read.GetAt(0)->GetCrossData(3000000000u);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetCLOffset(), "0.500");
    EXPECT_EQ(back->GetLeftCrossData()->GetCount(), 1);
    // Cross data without any values is still written, and its missing offset reads back as an
    // empty text.
    EXPECT_STREQ(read.GetAt(0)->GetCrossData(7)->GetCLOffset(), "");
    // Loading appends to the sets already held, so the same file read twice gives two sets.
    // Callers that want a fresh start need a new object.
    EXPECT_EQ(read.LoadXML(path.c_str()), 1);
    EXPECT_EQ(read.GetCount(), 2);

    // The file has no station points: every set loses its cross data.
    EXPECT_EQ(read.RemoveNonRefIDData(path.c_str()), 1);
    // Only the contents go: the set itself can still be reached by its index.
    EXPECT_EQ(read.GetAt(0)->GetCount(), 0);
    EXPECT_EQ(read.RemoveNonRefIDData(folder.Path("missing.arf").c_str()), 0);
}

// Keys stay unique within a set: a file whose two sections name one station keeps the
// first section's cross data, and the second cannot take its place.
TEST(ZuCvXSections, ASecondSectionOfOneStationIsSkippedOnReading) {
    CZuXmlDocument document;
    CZuXmlNode sets = document.AddChildNode("XSections");
    // The two sections share link 5 but differ in height, so the height read back tells which one
    // was kept. The section with link 6 shows that reading goes on after the skipped one.
    for (const char* height : {"1.5", "2.5"}) {
        CZuXmlNode section = sets.AddChildNode("XSection");
        section.SetAttr("link", "5");
        CZuXmlNode centre = section.AddChildNode("ComposedPnt");
        centre.SetAttr("location", "Center");
        centre.SetValue(height);
    }
    CZuXmlNode other = sets.AddChildNode("XSection");
    other.SetAttr("link", "6");

    CZuCvCrossDataArray set(nullptr, "a");
    set.SetValue(sets);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetHashAt(0), 5u);
    EXPECT_EQ(set.GetHashAt(1), 6u);
    EXPECT_STREQ(set.GetCrossData(5)->GetRealGLHeight(), "1.50000000");
}

TEST(ZuCvXSections, MakingCrossDataFromPoints) {
    road_testing::RouteFolder folder;
    RecordingSubject subject;
    CZuCvCrossDataArray set(&subject, "a");
    CDPointArray left;
    left.Add(DPoint{0, 12000});
    left.Add(DPoint{2000, 11000});
    CDPointArray right;
    right.Add(DPoint{0, 13000});
    right.Add(DPoint{1000, 13000});
    // The first point of each list is the centre, and the lists disagree on its height, 12000
    // against 13000. The call fails before anything is added, so the set stays empty.
    EXPECT_EQ(set.MakeCrossData(1, &left, &right), 0);
    EXPECT_EQ(set.GetCount(), 0);
    // With one side given, its first point supplies the GL height, 12000 mm = 12 m, and the second
    // the only item, 2000 mm = 2.0 m out.
    ASSERT_EQ(set.MakeCrossData(1, &left, nullptr), 1);
    CZuCvCrossData* data = set.GetCrossData(1);
    EXPECT_STREQ(data->GetRealGLHeight(), "12.00000000");
    ASSERT_EQ(data->GetLeftCrossData()->GetCount(), 1);
    EXPECT_EQ(data->GetLeftCrossData()->GetAt(0)->GetCLDistance()->GetStoredValue(), 2.0);
    AddItem(*data, {});  // the left side again; the right side stays as it was
    data->GetRightCrossData()->Add();
    // Making cross data for a key already present refills the given side and does not add to it:
    // the left count falls from 2 to 1. A null side means "leave alone", not "empty", so the right
    // item survives.
    ASSERT_EQ(set.MakeCrossData(1, &left, nullptr), 1);
    EXPECT_EQ(data->GetRightCrossData()->GetCount(), 1);
    EXPECT_EQ(data->GetLeftCrossData()->GetCount(), 1);
    EXPECT_EQ(subject.recorder.events.back(), (std::pair<int, int>{10, 0}));

    ZuCvCrossData3DInfo info;
    info.hash = 2;
    info.centre = DPoint3D{0, 0, 1234.5678};
    info.left.Add(DPoint3D{0, 3000, 2000});
    set.MakeCrossData(info);
    // The centre height of 1234.5678 mm is rounded to whole millimetres first, giving 1.235 m; the
    // eight decimals of the real text then show zeros.
    EXPECT_STREQ(set.GetCrossData(2)->GetRealGLHeight(), "1.23500000");
    EXPECT_EQ(set.GetCrossData(2)->GetLeftCrossData()->GetAt(0)->GetCLDistance()->GetStoredValue(), 3.0);

    // The copy needs a free target key, so repeating it fails. Deleting the copy's item below
    // leaves the source with its own.
    ASSERT_EQ(set.Copy(2, 3), 1);
    EXPECT_EQ(set.Copy(2, 3), 0);
    set.GetCrossData(3)->GetLeftCrossData()->Delete(0);
    EXPECT_EQ(set.GetCrossData(2)->GetLeftCrossData()->GetCount(), 1);
    // Key 1 is taken, so the change is dropped and 3 stays valid. A change to the free key 30
    // succeeds and keeps the entry at its position, index 2.
    set.ChangeHashValue(3, 1);
    EXPECT_NE(set.GetCrossData(3), nullptr);
    set.ChangeHashValue(3, 30);
    EXPECT_EQ(set.GetCrossData(3), nullptr);
    EXPECT_EQ(set.GetHashAt(2), 30u);
    CDWordArray keep;
    keep.Add(30);
    set.RemoveNonRefIDData(keep);
    EXPECT_EQ(set.GetCount(), 1);
}

// Stations, then alignments, then cross sections go into one route file, and each save
// keeps the sections of the others.
TEST(ZuCvXSections, EverySectionSurvivesTheOthersSaves) {
    road_testing::FixedClock clock;
    road_testing::RouteFolder folder;
    const std::string path = folder.Path("all.arf");
    CZuCvRosenData route = road_testing::MakeRoute({0, 20, 40});
    ASSERT_EQ(route.SaveXML(path.c_str()), 1);
    CZuCvAlignment alignment;
    CZuCvDtPoint3DArray points;
    points.Add(DPoint3D{0, 0, 0});
    points.Add(DPoint3D{20000, 0, 1000});
    alignment.SetAlignment(points);
    ASSERT_EQ(alignment.SaveXML(path.c_str()), 1);
    CZuCvXSections sections;
    CZuCvCrossDataArray* set = sections.GetAt(sections.Add("s"));
    // The cross data is keyed by the hash of the second station, which is how it is found again
    // after loading.
    set->Add(route.GetHashValue(1))->SetGLHeight("3");
    ASSERT_EQ(sections.SaveXML(path.c_str()), 1);
    EXPECT_TRUE(road_testing::UnzipTestAccepts(path));

    // Empties the document shared by the route classes, so the loads below cannot pass on what the
    // saves left in memory.
    GetZuCvRosenXmlDocument()->Clear();
    CZuCvRosenData stations;
    ASSERT_EQ(stations.LoadXML(path.c_str()), Loaded);
    EXPECT_EQ(stations.GetCount(), 3);
    CZuCvAlignment readAlignment;
    ASSERT_EQ(readAlignment.LoadXML(path.c_str()), 1);
    EXPECT_EQ(readAlignment.GetHorizontalAlignment().GetCount(), 1);
    CZuCvXSections readSections;
    ASSERT_EQ(readSections.LoadXML(path.c_str()), 1);
    ASSERT_EQ(readSections.GetCount(), 1);
    // The key comes from the stations just read, so this also proves that station hashes survive
    // the file.
    EXPECT_NE(readSections.GetAt(0)->GetCrossData(stations.GetHashValue(1)), nullptr);
    EXPECT_EQ(CZuCvRosenData::GetXSectionDataCount(path.c_str()), 1);

    // A route file that cannot be read keeps its bytes.
    convkernel_testing::WriteBytes(path, "broken");
    // Saving has to read the present file first to keep the other sections. When that fails, it
    // must give up and not replace the file with its own section alone.
    EXPECT_EQ(sections.SaveXML(path.c_str()), 0);
    EXPECT_EQ(convkernel_testing::ReadBytes(path), "broken");
}

}  // namespace
