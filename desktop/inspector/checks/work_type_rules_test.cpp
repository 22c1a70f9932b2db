/*
 * Checks the rules that measure work types, drawing kinds, register outlines and meeting-record
 * values against master data, and some helpers that look through folders, binders and facility
 * names. The fixture builds number ranges, a work type master and a drawing folder, and hands
 * their addresses to one deliverable. The tests then change these objects in place and mostly call
 * the rule functions directly; one also runs the whole checker. Drawing() writes to the shared
 * ksh, so a drawing should be checked before the next one is made.
 */
#include "desktop/inspector/checks/work_type_rules.h"

#include <gtest/gtest.h>

#include "desktop/inspector/checks/check_test_support.h"
#include "desktop/inspector/checks/folder_helpers.h"
#include "desktop/inspector/model/binders.h"
#include "desktop/inspector/model/draw_kinds.h"
#include "desktop/inspector/model/masters/ksh_numbers.h"
#include "desktop/inspector/model/masters/master_fields.h"
#include "desktop/inspector/model/pov_folders.h"

namespace {

// A drawing deliverable: work type 001 (drawing kinds PL, GV) in the standard range 1-99,
// additional numbers 900-999, and a drawing folder declaring 001 and additional 901.
class WorkTypeTest : public AttributeCacheTest {
protected:
    void SetUp() override {
        AttributeCacheTest::SetUp();
        TKshNumberRange* standard = numbers.Ranges.Add();
        standard->Start = 1;
        standard->End = 99;
        // Numbers 1-99 are marked as standard here; the 900-999 range below does not set the flag.
        standard->InStandard = true;
        TKshNumberRange* additional = numbers.Ranges.Add();
        additional->Start = 900;
        additional->End = 999;
        TKshField* item = master.GetItem(master.Add());
        item->Number = "001";
        item->Name = "道路";
        for (const char* kind : {"PL", "GV"})
            item->Drawings->GetItem(item->Drawings->Add())->Kind = kind;
        // 401 gets no drawing kinds: it serves the register outline lookups, and being second it
        // leaves 001 as the first work type that the fallback test relies on.
        TKshField* road = master.GetItem(master.Add());
        road->Number = "401";
        road->Name = "道路台帳";
        construction.SetKind(1);
        // The construction folder takes ownership through AddChild; the member keeps a plain
        // pointer for filling in the values.
        drawings = new TPovFolder();
        drawings->SetKind(2);
        construction.AddChild(std::unique_ptr<TCustomEntity>(drawings));
        // The same field is added twice, so the folder declares two work types. The group below
        // repeats 901, and that entry is what sets it apart from 001 as an additional type.
        AddValue(*drawings->GetInfo(), "対象工種-数値", "001");
        AddValue(*drawings->GetInfo(), "対象工種-数値", "901");
        TCategory* extra = AddGroup(*drawings->GetInfo(), "追加工種");
        AddValue(*extra, "追加対象工種-数値", "901");
        deliverable.Construction = &construction;
        deliverable.KshFields = &master;
        deliverable.KshNumbers = &numbers;
        ksh.WorkType = "001";
    }

    // A drawing information whose file name is parsed as the work type and kind.
    std::unique_ptr<TPovInfo> Drawing(const std::string& Number, const std::string& Kind,
                                      const std::string& Additional = {}) {
        // Kind 2 is the kind given to the drawing folder in SetUp, which lets the rules pair this
        // information with that folder's declarations.
        auto info = MakeInfo(2);
        auto field = std::make_unique<TDrawFileNameField>(info.get(), info.get());
        field->SetName("図面ファイル名");
        // The text always carries 001, whatever Number is. The number under test reaches the field
        // through ksh and the kind set below, not through the file name.
        field->SetText("D0" + Kind + "001Z.P21");
        ksh.WorkType = Number;
        // Kinds grows with each call and owns nothing of the information; the field keeps using
        // this entry, so ksh has to outlive the returned object.
        TDrawKindInfo* kind = ksh.Kinds.Add();
        kind->Code = Kind;
        field->SetDrawKind(kind);
        info->Add(std::move(field));
        // Added even when Additional is empty, so that FindNode finds a field and the tests can
        // dereference the result.
        AddValue(*info, "追加図面種類-略語", Additional);
        return info;
    }

    // The deliverable points at the members above it. Declared last, it is destroyed first, so its
    // pointers do not outlive their targets.
    TKshNumberManager numbers;
    TKshFieldList master{nullptr, nullptr};
    TDrawKshInfo ksh;
    TConstructionFolder construction;
    TPovFolder* drawings = nullptr;
    TCheckedDeliverable deliverable;
};

TEST_F(WorkTypeTest, AdditionalDrawingKinds) {
    auto book = MakeBook(100000001, 4, 3);
    struct Case {
        const char* Number;
        const char* Kind;
        const char* Additional;
        int Code;
        const char* On;
    };
    // PL is listed for 001 and passes; ZZ is not and gives 58 unless the additional field names
    // it. Naming the listed PL as additional gives 43. 901 is declared as additional, so a missing
    // additional kind gives 60. 950 lies in the additional range but is not declared, and 500 lies
    // in no range; neither is reported.
    for (const Case& c :
         {Case{"001", "PL", "", -1, ""}, Case{"001", "ZZ", "", 58, "図面ファイル名"},
          Case{"001", "ZZ", "ZZ", -1, ""}, Case{"001", "PL", "PL", 43, "追加図面種類-略語"},
          Case{"901", "ZZ", "", 60, "追加図面種類-略語"}, Case{"950", "ZZ", "", -1, ""},
          Case{"500", "ZZ", "", -1, ""}}) {
        // Must stay alive until the finding's field name has been compared.
        auto info = Drawing(c.Number, c.Kind, c.Additional);
        const auto* field = dynamic_cast<const TPovField*>(info->FindNode("追加図面種類-略語"));
        const TDrawingKindFinding finding = CheckAdditionalDrawingKind(*book, deliverable, *field);
        EXPECT_EQ(finding.Code, c.Code) << c.Number << c.Kind << c.Additional;
        // The field is read only for a reported code; the -1 cases name none.
        if (finding.Code != -1) {
            EXPECT_EQ(finding.Field->GetName(), c.On);
        }
    }
}

TEST_F(WorkTypeTest, DrawingKindsAndTheFirstWorkTypeFallback) {
    auto book = MakeBook(300000001, 2, 3);
    // The information is freed when the lambda returns, which is fine because the result is a
    // plain code.
    auto check = [&](const char* Number, const char* Kind) {
        auto info = Drawing(Number, Kind);
        return CheckDrawingKind(*book, deliverable,
                                *dynamic_cast<const TPovField*>(info->FindNode("図面ファイル名")));
    };
    EXPECT_EQ(check("001", "PL"), -1);
    EXPECT_EQ(check("001", "ZZ"), 59);
    // 050 lies in the range 1-99 but is missing from the master, so 001 stands in for it: PL
    // passes and ZZ gives 59.
    EXPECT_EQ(check("050", "PL"), -1) << "an unknown number is measured by the first work type";
    EXPECT_EQ(check("050", "ZZ"), 59);
    // Comes last because the earlier expectations need the entries; without a first work type
    // there is no fallback.
    master.Clear();
    EXPECT_EQ(check("050", "ZZ"), -1) << "an empty master gives nothing to measure against";
}

TEST_F(WorkTypeTest, FolderWorkTypesAndTheDataChecker) {
    auto book = MakeBook(100000001, 4, 3);
    auto info = MakeInfo(2);
    // The information owns the field; the pointer lets the test change the value in place.
    TPovField* number = AddValue(*info, "対象工種-数値", "001");
    AddValue(*info, "追加図面種類-略語", "PL");
    EXPECT_TRUE(IsFolderWorkType(deliverable, *number));
    number->SetText("002");
    EXPECT_FALSE(IsFolderWorkType(deliverable, *number));
    // The function answers the negative question: 901, listed in the additional group, gives false
    // and 001 gives true.
    EXPECT_FALSE(IsNotAdditionalWorkType(deliverable, 2, "901"));
    EXPECT_TRUE(IsNotAdditionalWorkType(deliverable, 2, "001"));
    // The number is still 002 here, which the folder does not declare. That alone gives 42, and
    // the PL entry adds no second code.
    CheckerRun run(*book, deliverable);
    EXPECT_EQ(run.Codes(*info), std::vector<int>{42}) << "no drawing-kind rule after 42";
}

TEST_F(WorkTypeTest, RegisterLifeCyclesAndOutlines) {
    auto info = Drawing("410", "PL");
    auto* field = dynamic_cast<TDrawFileNameField*>(info->FindNode("図面ファイル名"));
    field->SetLifeCycle("C");
    EXPECT_FALSE(HasMaintenanceLifeCycle(*field));
    field->SetLifeCycle("M");
    EXPECT_TRUE(HasMaintenanceLifeCycle(*field));
    EXPECT_EQ(GetRegisterWorkTypeOutline(deliverable, "401"), "道路台帳");
    // 001 is in the master under the name 道路, yet has no register outline: being listed is not
    // enough.
    EXPECT_EQ(GetRegisterWorkTypeOutline(deliverable, "001"), "");
    EXPECT_TRUE(IsRegisterOutlineMatching(deliverable, "401", "道路台帳"));
    EXPECT_FALSE(IsRegisterOutlineMatching(deliverable, "401", "河川台帳"));
    // 420 is not in the master, so there is no outline to contradict and any text matches.
    EXPECT_TRUE(IsRegisterOutlineMatching(deliverable, "420", "何でも"));
}

TEST_F(WorkTypeTest, MeetingRecordValues) {
    auto book = MakeBook(100000001, 4, 3);
    auto info = MakeInfo(4);
    TPovField* kind = AddValue(*info, "工事帳票種類", "確認・立会願");
    TPovField* type = AddValue(*info, "打合せ簿種類", "立会");
    EXPECT_TRUE(IsMeetingValueAllowed(*book, *type));
    type->SetText("確認");
    EXPECT_TRUE(IsMeetingValueAllowed(*book, *type));
    type->SetText("提出");
    EXPECT_FALSE(IsMeetingValueAllowed(*book, *type));
    // The type is still 提出: the same value is refused or allowed depending on the record kind
    // beside it.
    kind->SetText("打合せ簿");
    EXPECT_TRUE(IsMeetingValueAllowed(*book, *type));
    // The same values are judged by two books: this one has a list for the kind and refuses 提出,
    // the first has none and accepts it.
    auto variantB = MakeBook(400000001, 4, 3);
    kind->SetText("施工段階確認簿");
    EXPECT_FALSE(IsMeetingValueAllowed(*variantB, *type));
    EXPECT_TRUE(IsMeetingValueAllowed(*book, *type)) << "an unknown kind has no list";

    book->KshDivisionNeeds.GetItem(book->KshDivisionNeeds.Add())->Name = "施工管理";
    // With this set, the division 施工管理 demands a 工種 value. An empty one fails only when a meeting
    // record supplies the division; with a null meeting nothing is demanded.
    book->KshDivisionNeeds.GetItem(0)->Kousyu = 1;
    auto meeting = MakeInfo(4);
    AddValue(*meeting, "管理区分", "施工管理");
    TPovField* work = AddValue(*info, "工種", "");
    EXPECT_FALSE(IsKshDivisionValueSet(*book, *work, meeting.get()));
    EXPECT_TRUE(IsKshDivisionValueSet(*book, *work, nullptr));
    work->SetText("土工");
    EXPECT_TRUE(IsKshDivisionValueSet(*book, *work, meeting.get()));
}

TEST(FolderHelpersTest, BimCimFoldersBindersAndFacilities) {
    TPovFolder root;
    // Each folder passes to its parent, so root frees the whole tree and the plain pointers stay
    // usable until the test ends.
    auto* icon = new TPovFolder();
    icon->SetName("ICON");
    icon->SetKind(22);
    root.AddChild(std::unique_ptr<TCustomEntity>(icon));
    auto* bimcim = new TPovFolder();
    bimcim->SetName("bimcim");
    icon->AddChild(std::unique_ptr<TCustomEntity>(bimcim));
    auto* document = new TPovFolder();
    document->SetName("Document");
    bimcim->AddChild(std::unique_ptr<TCustomEntity>(document));
    EXPECT_TRUE(IsBimCimIconFolder(bimcim));
    EXPECT_TRUE(IsBimCimDocumentFolder(document));
    // Only the parent's name changes, so the result depends on the exact case of ICON above the
    // folder.
    icon->SetName("icon");
    EXPECT_FALSE(IsBimCimIconFolder(bimcim));
    EXPECT_FALSE(IsBimCimIconFolder(nullptr));

    TFolderBinder* top = nullptr;
    // Declared before the binders, so it is still alive when they are destroyed.
    TPovDocument paper;
    auto topBinder = std::make_unique<TFreeDocumentInfoBinder>(&paper);
    auto* child = new TFreeDocumentInfoBinder(&paper);
    auto* grandchild = new TFreeDocumentInfoBinder(&paper);
    topBinder->AddChild(std::unique_ptr<TCustomEntity>(child));
    child->AddChild(std::unique_ptr<TCustomEntity>(grandchild));
    (void)top;
    EXPECT_FALSE(HasDocuments(topBinder.get()));
    // Added to the list directly, not through AddDocument, so the paper gets no reference back to
    // the binder. It sits two levels down, which shows that the search descends through
    // sub-binders.
    grandchild->Documents.Add(&paper);
    EXPECT_TRUE(HasDocuments(topBinder.get()));

    auto info = MakeInfo(1);
    TCategory* facility = AddGroup(*info, "施設情報");
    AddValue(*facility, "施設名称", "Aポンプ場");
    EXPECT_TRUE(IsFacilityNameListed(info.get(), "Aポンプ場"));
    EXPECT_FALSE(IsFacilityNameListed(info.get(), "aポンプ場"));
    // An empty name counts as listed, so a blank entry is not reported as unknown.
    EXPECT_TRUE(IsFacilityNameListed(info.get(), ""));
    // A category of the name itself is not searched, nor are those below it.
    TCategory* named = AddGroup(*info, "施設名称");
    AddValue(*named, "施設名称", "Bポンプ場");
    AddValue(*AddGroup(*named, "施設情報"), "施設名称", "Cポンプ場");
    EXPECT_FALSE(IsFacilityNameListed(info.get(), "Bポンプ場"));
    EXPECT_FALSE(IsFacilityNameListed(info.get(), "Cポンプ場"));
    vcl::TStringList values;
    CollectFieldValues(info.get(), "施設名称", values);
    // Only Aポンプ場 is collected; the two values under the category named 施設名称 are passed over, as in
    // the lookups above.
    EXPECT_EQ(values.GetCount(), 1);
}

}  // namespace
