// Findings, their amendment cache, the list walks and the CSV report.
#include "cad/convkernel/roadcheck/zucv_road_ec_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/convkernel/base/csv_list.h"
#include "platform/mfc/exceptions.h"
#include "platform/ui/message_sink.h"

namespace {

// A figure-information or connection checker: amended without an attribute.
class FigChecker : public CZuCvRoadECErrorInfo {
public:
    // The kind is a plain int, so a test can hand in values outside RoadErrorKubun, such as 2 or
    // 3.
    FigChecker(int kubun, const char* title) : kubun(kubun), title(title) {}
    CString GetTitle(const ErrorItemPlam&) const override { return title; }
    int GetKubun() const override { return kubun; }
    // Prints the three values the item passed, so a test can compare them as one string.
    CString GetTextInfo(const ErrorItemPlam& p) const override {
        CString s;
        s.Format("%d/%d/%d", p.NameIndex, p.TypeForElemName, p.DataKind);
        return s;
    }
    // The comma operator counts the call before answering, so asked tells a cached answer from a
    // fresh one.
    int IsRevision() override { return ++asked, revisable; }
    int IsUIUpdate() override { return uiUpdate; }
    int kubun;
    CString title;
    int asked = 0;
    int revisable = 0;
    int uiUpdate = 0;
};

// Overrides the overloads that take an attribute. It declares no runtime class of its own, so a
// search by class sees it as CZuCvRoadECElemCustomCheckerItem.
class ElemChecker : public CZuCvRoadECElemCustomCheckerItem {
public:
    explicit ElemChecker(int kubun = ROAD_KUBUN_ERROR, const char* title = "要素") : kubun(kubun), title(title) {}
    CString GetTitle(const ErrorItemPlam&) const override { return title; }
    int GetKubun() const override { return kubun; }
    CString GetTextInfo(const ErrorItemPlam&) const override { return ""; }
    // A null attribute answers 0, so a test expecting 1 also proves that the item passed its
    // attribute on.
    int IsRevision(CZuCvRoadECAttr* a) override { return ++asked, a != nullptr ? revisable : 0; }
    int DoRevision(CZuCvRoadECAttr* a) override { return ++done, a != nullptr ? succeeds : 0; }
    // Needed because the base declares it pure; the tests add their findings directly.
    int DoCheck(const RECElemCheckInfo&, CQoDtbRecord*) override { return 0; }
    int kubun;
    CString title;
    int asked = 0, done = 0, revisable = 1, succeeds = 1;
};

// The table pads its rows to its widest one: the rows without that padding.
std::vector<std::vector<std::string>> Rows(const CZuCvCSVList& csv) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < csv.GetRowCount(); ++r) {
        CStringArray row;
        csv.GetRowStrings(r, &row);
        std::vector<std::string> fields;
        // Empty fields inside a row are kept, because the column a text stands in is part of what
        // the tests compare.
        for (INT_PTR i = 0; i < row.GetSize(); ++i) fields.emplace_back(row[i].GetString());
        while (!fields.empty() && fields.back().empty()) fields.pop_back();
        out.push_back(fields);
    }
    return out;
}

// Sets the two fields these tests depend on and leaves the others at their defaults.
RoadAttrData Data(int type, int nameIndex) {
    RoadAttrData d;
    d.DataType = type;
    d.NameIndex = nameIndex;
    return d;
}

TEST(ZuCvRoadECErrorData, EmptyReportIsOneRow) {
    CZuCvRoadECErrorData data;
    FigChecker other(2, "その他");
    // The list is not empty here, yet the report is the single message row: the two counts decide
    // that, not the number of findings.
    data.AddFigInfoError(&other);  // kind 2 counts as neither
    CZuCvCSVList csv;
    data.GetCSV(csv);
    EXPECT_EQ(Rows(csv), (std::vector<std::vector<std::string>>{{"エラー、確認の項目がありませんでした。"}}));
}

TEST(ZuCvRoadECErrorData, ReportRows) {
    CZuCvRoadECAttrList attrs;
    CZuCvRoadECAttr* sign1 = attrs.GetAt(0, attrs.AddData(1, 1, 10, Data(0, ROAD_ELEM_DISTANCE_SIGN), "F10"));
    CZuCvRoadECAttr* sign2 = attrs.GetAt(0, attrs.AddData(1, 1, 11, Data(0, ROAD_ELEM_STATION), ""));
    // Added before the centre line but expected as the last row: a finding without a figure name
    // is moved to the end of the report.
    CZuCvRoadECAttr* unknown = attrs.GetAt(1, attrs.AddData(1, 1, 12, Data(1, ROAD_ELEM_NONE), "F12"));
    CZuCvRoadECAttr* centre = attrs.GetAt(1, attrs.AddData(1, 1, 13, Data(1, ROAD_ELEM_CENTER_LINE), "F13"));
    // Data type 7 is fetched from list 3, whereas types 0 and 1 are fetched from the lists of the
    // same number.
    CZuCvRoadECAttr* odd = attrs.GetAt(3, attrs.AddData(1, 1, 14, Data(7, ROAD_ELEM_CENTER_LINE), ""));

    FigChecker version(ROAD_KUBUN_ERROR, "バージョン");
    FigChecker scale(ROAD_KUBUN_QUESTION, "縮尺");
    // Kind 3 appears in neither total, and its row has an empty kind column.
    FigChecker other(3, "他");
    ElemChecker a(ROAD_KUBUN_ERROR, "A"), b(ROAD_KUBUN_QUESTION, "B"), c(ROAD_KUBUN_ERROR, "C");

    CZuCvRoadECErrorData data;
    POSITION v = data.AddFigInfoError(&version);
    // Sub data follows the title, so "1.0" lands in the fourth column of the version row.
    static_cast<CZuCvRoadECErrorItem*>(data.GetFigInfoError()->GetAt(v))->AddTailSubData("1.0");
    data.AddFigInfoError(&scale);
    // Three findings in a row on one element: the data type and the name are expected on the first
    // row and left blank on the next two.
    data.AddElemError(&a, sign1, 1);
    data.AddElemError(&b, sign1, 1);
    data.AddElemError(&c, sign1, 1);
    // A new element with the same data kind: the name is written again, the type column stays
    // blank. With an empty last argument in AddData the name has no "_" suffix.
    data.AddElemError(&a, sign2, 1);
    data.AddElemError(&a, unknown, 3);
    data.AddElemError(&a, centre, 3);
    // An element finding may also come from a checker that is not an element checker.
    data.AddElemError(&other, centre, 3);
    // The data kind given here selects the type text: 1 gives "点データ", 3 "線データ" and 203 "面データ".
    data.AddElemError(&a, odd, 203);

    // Errors are version, A and C on sign1, and A on sign2, unknown, centre and odd, which makes
    // 7. The confirmations are scale and B; the finding of kind 3 is left out.
    EXPECT_EQ(data.GetErrorCount(), 7);
    EXPECT_EQ(data.GetQuestionCount(), 2);
    CZuCvCSVList csv;
    data.GetCSV(csv);
    const std::vector<std::vector<std::string>> expected = {
        {"エラー数:7  確認数:2"},
        {"図面情報", "エラー", "バージョン", "1.0"},
        {"", "確認", "縮尺"},
        {"図形要素", "エラー", "点データ", "距離標_F10", "A"},
        {"", "確認", "", "", "B"},
        {"", "エラー", "", "", "C"},
        {"", "エラー", "", "測点", "A"},
        {"", "エラー", "線データ", "道路中心線_F13", "A"},
        {"", "", "", "", "他"},
        {"", "エラー", "面データ", "道路中心線", "A"},
        {"不明", "エラー", "不明な図形名称_F12", "A"},
    };
    EXPECT_EQ(Rows(csv), expected);
}

TEST(ZuCvRoadECErrorData, FurtherFindingsOfAnUnknownNameStayWithItsRowAtTheEnd) {
    CZuCvRoadECAttrList attrs;
    CZuCvRoadECAttr* unknown = attrs.GetAt(1, attrs.AddData(1, 1, 12, Data(1, ROAD_ELEM_NONE), "F12"));
    CZuCvRoadECAttr* centre = attrs.GetAt(1, attrs.AddData(1, 1, 13, Data(1, ROAD_ELEM_CENTER_LINE), ""));
    ElemChecker a(ROAD_KUBUN_ERROR, "A"), b(ROAD_KUBUN_QUESTION, "B");

    CZuCvRoadECErrorData data;
    data.AddElemError(&a, centre, 3);
    // Both findings of the unknown element follow the centre line, so a report that moved just the
    // first one would leave B under the wrong element.
    data.AddElemError(&a, unknown, 3);
    data.AddElemError(&b, unknown, 3);
    CZuCvCSVList csv;
    data.GetCSV(csv);
    // B belongs to the unknown element: it is not reported under the centre line.
    const std::vector<std::vector<std::string>> expected = {
        {"エラー数:2  確認数:1"},
        {"図形要素", "エラー", "線データ", "道路中心線", "A"},
        {"不明", "エラー", "不明な図形名称_F12", "A"},
        {"", "確認", "", "", "B"},
    };
    // The first unknown row has its title in the fourth column, while the row of B keeps it in the
    // fifth, as for a named element.
    EXPECT_EQ(Rows(csv), expected);
}

TEST(ZuCvRoadECErrorData, RevisionIsCachedUntilAmended) {
    CZuCvRoadECAttrList attrs;
    CZuCvRoadECAttr* attr = attrs.GetAt(0, attrs.AddData(1, 1, 10, Data(0, 1), ""));
    ElemChecker elem;
    FigChecker fig(ROAD_KUBUN_ERROR, "x");
    fig.revisable = 1;
    CZuCvRoadECErrorData data;
    // The list hands out CObject pointers, hence the cast; the item stays in the list of the error
    // data.
    auto* item = static_cast<CZuCvRoadECErrorItem*>(data.GetElemError()->GetAt(data.AddElemError(&elem, attr, 1)));
    auto* figItem = static_cast<CZuCvRoadECErrorItem*>(data.GetFigInfoError()->GetAt(data.AddFigInfoError(&fig)));

    EXPECT_EQ(item->IsRevision(), 1);
    // The checker now says no, but the item must still answer 1 from its cache, and asked must
    // stay at 1.
    elem.revisable = 0;
    EXPECT_EQ(item->IsRevision(), 1);
    EXPECT_EQ(elem.asked, 1);
    EXPECT_EQ(figItem->IsRevision(), 1);
    EXPECT_EQ(fig.asked, 1);
    // Without an attribute the name index and its type are -1, and a figure finding carries no
    // data kind either.
    EXPECT_EQ(figItem->GetTextInfo(), "-1/-1/-1");

    item->SetAutoRevision(0);
    EXPECT_EQ(item->IsAutoRevision(), 0);
    item->SetAutoRevision(1);
    EXPECT_EQ(item->IsAutoRevision(), 1);

    // A failed amendment must leave the cached 1 in place, although the checker itself would
    // answer 0 by now.
    elem.succeeds = 0;
    EXPECT_EQ(item->DoRevision(), 0);
    EXPECT_EQ(item->IsRevision(), 1);
    elem.succeeds = 1;
    EXPECT_EQ(item->DoRevision(), 1);
    EXPECT_EQ(item->IsRevision(), 0);
    // An item that cannot be amended does not reach the checker: done stays at 2, one failed and
    // one successful call.
    EXPECT_EQ(item->DoRevision(), 0);
    EXPECT_EQ(elem.done, 2);
    EXPECT_EQ(data.IsRevision(), 1);  // the figure finding still is

    EXPECT_EQ(data.HaveMainFormUpdateError(), 0);
    // The answer follows the checker at once, so this query is not cached as IsRevision is.
    fig.uiUpdate = 1;
    EXPECT_EQ(data.HaveMainFormUpdateError(), 1);

    // An item without a checker answers with zeros and empty texts instead of failing.
    CZuCvRoadECErrorItem bare;
    EXPECT_EQ(bare.IsRevision(), 0);
    EXPECT_EQ(bare.DoRevision(), 0);
    // The number 0 equals ROAD_KUBUN_QUESTION, but the kind text stays empty, which tells the two
    // cases apart.
    EXPECT_EQ(bare.GetKubun(), 0);
    EXPECT_TRUE(bare.GetKubunStr().IsEmpty());
    EXPECT_TRUE(bare.GetTitle().IsEmpty());
    EXPECT_THROW(bare.GetAtSubData(nullptr), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW(bare.GetNextSubData(none), CInvalidArgException);
}

TEST(ZuCvRoadECErrorList, FindInsertAndOrder) {
    CZuCvRoadECAttrList attrs;
    CZuCvRoadECAttr* e1 = attrs.GetAt(0, attrs.AddData(1, 1, 10, Data(0, 1), ""));
    CZuCvRoadECAttr* e2 = attrs.GetAt(0, attrs.AddData(1, 1, 11, Data(0, 1), ""));
    ElemChecker a;
    FigChecker conn(ROAD_KUBUN_ERROR, "c");
    CZuCvRoadECErrorData data;
    CZuCvRoadECErrorList& list = *data.GetElemError();
    data.AddElemError(&a, e1, 1);
    // The last finding of the first element's run, which is what FindTailPos has to return.
    const POSITION second = data.AddElemError(&conn, e1, 1);
    data.AddElemError(&a, e2, 1);
    EXPECT_EQ(list.FindTailPos(1, 10), second);
    EXPECT_EQ(list.FindTailPos(1, 99), nullptr);
    // The connection checker is not derived from this class, so the search passes over it.
    EXPECT_EQ(list.FindItem(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem), 1, 11)->GetAttr(), e2);
    EXPECT_EQ(list.FindItem(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem), -1, -1)->GetAttr(), e1);
    // Both checkers derive from this class, so the first item with matching numbers wins, here the
    // head.
    EXPECT_EQ(list.FindPos(VT_RUNTIME_CLASS(CZuCvRoadECErrorInfo), 1, 10), list.GetHeadPosition());
    EXPECT_EQ(list.FindItem(VT_RUNTIME_CLASS(CZuCvRoadECElemCustomCheckerItem), 2, -1), nullptr);
    EXPECT_EQ(list.CheckList(), 1);

    // Inserting after the run keeps the order; a foreign position is refused.
    POSITION at = list.FindTailPos(1, 11);
    auto* item = new CZuCvRoadECErrorItem;
    item->SetAttr(e2);
    // The new item goes in front of the entry of e2, and both belong to e2, so the run stays
    // unbroken.
    ASSERT_EQ(list.Insert(at, item), 1);
    EXPECT_EQ(list.GetAt(at), item);
    CZuCvRoadECErrorList other;
    POSITION foreign = other.AddTail(new CZuCvRoadECErrorItem);
    // Lives on the stack, so a refused Insert must leave it undeleted.
    CZuCvRoadECErrorItem stray;
    EXPECT_EQ(list.Insert(foreign, &stray), 0);
    EXPECT_EQ(foreign, nullptr);
    EXPECT_EQ(list.GetCount(), 4);

    // Catches the message that CheckList shows, so that it can be counted.
    platform::ui::ScriptedMessages sink;
    auto* late = new CZuCvRoadECErrorItem;
    // A third finding of e1 behind those of e2 splits the run of e1, which CheckList has to
    // refuse.
    late->SetAttr(e1);
    list.AddTail(late);
    EXPECT_EQ(list.CheckList(), 0);
    EXPECT_EQ(sink.Shown().size(), 1u);
}

TEST(ZuCvRoadECErrorList, OwnershipTakingInsertionsDeleteWhatTheyCannotInsert) {
    struct Counted : CZuCvRoadECErrorItem {
        explicit Counted(int* gone) : gone(gone) {}
        // Counts destructions, the one visible sign that a refused item was deleted.
        ~Counted() override { ++*gone; }
        int* gone;
    };
    int gone = 0;
    CZuCvRoadECErrorList list;
    const POSITION middle = list.TransferAddTail(new CZuCvRoadECErrorItem);
    auto* before = new CZuCvRoadECErrorItem;
    auto* after = new CZuCvRoadECErrorItem;
    EXPECT_EQ(list.GetAt(list.TransferInsertBefore(middle, before)), before);
    EXPECT_EQ(list.GetAt(list.TransferInsertAfter(middle, after)), after);
    EXPECT_EQ(list.GetHead(), before);
    EXPECT_EQ(list.GetTail(), after);
    // Without a position: at the head, at the tail.
    auto* first = new CZuCvRoadECErrorItem;
    auto* last = new CZuCvRoadECErrorItem;
    // The list now reads first, before, middle, after, last, which gives the count of 5 checked at
    // the end.
    list.TransferInsertBefore(nullptr, first);
    list.TransferInsertAfter(nullptr, last);
    EXPECT_EQ(list.GetHead(), first);
    EXPECT_EQ(list.GetTail(), last);
    // A position of another list: the item is deleted and nothing is inserted.
    CZuCvRoadECErrorList other;
    const POSITION foreign = other.AddTail(new CZuCvRoadECErrorItem);
    EXPECT_EQ(list.TransferInsertBefore(foreign, new Counted(&gone)), nullptr);
    EXPECT_EQ(list.TransferInsertAfter(foreign, new Counted(&gone)), nullptr);
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(list.GetCount(), 5);
}

TEST(ZuCvRoadECErrorInfo, DecimalPlaces) {
    struct Case {
        const char* value;
        int decimals;
        int ok;
    };
    // The less obvious cases: blanks around the number are accepted, ".50" fails for lack of a
    // leading digit, "5." has zero decimals, a second sign is refused and an empty text fails even
    // for zero decimals.
    const Case cases[] = {
        {"12.30", 2, 1}, {"12.3", 2, 0}, {"-12.30", 2, 1}, {"+1.000", 3, 1}, {" 5 ", 0, 1}, {"5", 2, 0},
        {".50", 2, 0},   {"5.", 0, 1},   {"1.2.3", 2, 0},  {"1a.00", 2, 0},  {"", 0, 0},    {"7", -1, 1},
        {"--1", 0, 0},
    };
    // The value is streamed so that a failure names the case.
    for (const Case& k : cases) EXPECT_EQ(CZuCvRoadECErrorInfo::IsSyousuuKeta(k.value, k.decimals), k.ok) << k.value;
    EXPECT_EQ(CZuCvRoadECErrorInfo::IsRoadAttr(0x40), 1);
    EXPECT_EQ(CZuCvRoadECErrorInfo::IsRoadElemName(0x40), 0);
    EXPECT_EQ(CZuCvRoadECErrorInfo::IsRoadAttr(0x2), 0);
    // The 64-bit operand is needed: shifting a 32-bit int by 32 is undefined.
    EXPECT_EQ(CZuCvRoadECErrorInfo::IsRoadElemName(std::uint64_t{1} << 32), 1);
}

}  // namespace
