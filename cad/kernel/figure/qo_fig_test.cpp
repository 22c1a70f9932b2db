// The figure document: construction, copy, identity, father links, templates and the
// write-back of a line-end shape into its father.
#include "cad/kernel/figure/qo_fig.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_undo_ctrl.h"
#include "cad/kernel/elem/dt_elem.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/figure/qo_char_style.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/figure/qo_tip_info.h"
#include "cad/kernel/util/locale_helper.h"
#include "cad/kernel/util/string_array.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/files/test_folder.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

// Joins the two 32-bit halves into one number, so that two ids compare in one step: high 1 and low
// 2 give 4294967298.
std::uint64_t Ticks(const platform::win::FILETIME& t) {
    return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime;
}

// The cast is there because Find is handed a non-const pointer; the figure is looked up by its
// address and not changed.
bool Listed(const CQoFig* fig) { return CQoFig::m_lstFig.Find(const_cast<CQoFig*>(fig)) != nullptr; }

TEST(Fig, ConstructionMakesEveryControllerAndTheStandardDatabase) {
    CQoFig fig(7, DefaultFigServices());
    EXPECT_EQ(fig.GetNo(), 7);
    EXPECT_STREQ(fig.GetPathName(), "");
    // The controllers are of different classes, so each pointer is cast to a plain address to fit
    // in one list.
    for (const void* p : {static_cast<const void*>(fig.GetFigInt()), static_cast<const void*>(fig.GetDtbCtrl()),
                          static_cast<const void*>(fig.GetViewCtrl()), static_cast<const void*>(fig.GetLayerCtrl()),
                          static_cast<const void*>(fig.GetLineStyleCtrl()), static_cast<const void*>(fig.GetCharStyleCtrl()),
                          static_cast<const void*>(fig.GetFontStyleCtrl()), static_cast<const void*>(fig.GetUserLogCtrl()),
                          static_cast<const void*>(fig.GetExtraDataCtrl()), static_cast<const void*>(fig.GetUndoCtrl()),
                          static_cast<const void*>(fig.GetTipInfoCtrl())})
        EXPECT_NE(p, nullptr);
    EXPECT_EQ(fig.GetDtbCtrl()->GetFig(), &fig);
    EXPECT_EQ(fig.GetViewCtrl()->GetFig(), &fig);
    EXPECT_GE(fig.GetDtbCtrl()->FindName(kStandardDtbName), 0);
    EXPECT_EQ(fig.GetConverter(), nullptr);
    EXPECT_EQ(fig.GetStreamType(), CQoFig::StreamNone);
    EXPECT_EQ(fig.IsLocked(), 0);
    EXPECT_TRUE(Listed(&fig));
    // Dynamic creation makes a figure no manager holds.
    CObject* made = VT_RUNTIME_CLASS(CQoFig)->CreateObject();
    // ASSERT stops the test here on null, since the next line calls through the pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CQoFig*>(made)->GetNo(), -1);
    // CreateObject hands over a heap object, and no manager will free it.
    delete made;
}

// A new figure offers its tables: the line-end sizes and every system shape, one stroke
// font, the text and dimension-text styles, the standard layer and the two filters, their
// names in the figure's code page.
TEST(Fig, ANewFigureHasItsDefaultTables) {
    // 1041 is the Japanese locale and 1033 the US English one. Kanji have no place in the English
    // code page, so the second row expects each character as an escape with its Unicode number: 一般
    // becomes U+4E00 followed by U+822C.
    struct Case {
        CQoLocaleHelper::LCID locale;
        const char *general, *dimension, *layer, *all, *used;
    } cases[] = {
        {1041, "一般", "寸法文字", "標準", "全て", "使用中"},
        {1033, "\\U+4E00\\U+822C", "\\U+5BF8\\U+6CD5\\U+6587\\U+5B57", "\\U+6A19\\U+6E96",
         "\\U+5168\\U+3066", "\\U+4F7F\\U+7528\\U+4E2D"},
    };
    // The program's default locale is Japanese; the figure takes the thread's.
    const CQoLocaleHelper::LCID saved = CQoLocaleHelper::SetCurrentLCID(1041);
    ASSERT_EQ(CQoLocaleHelper::GetDefaultLCID(), 1041u);
    for (const Case& c : cases) {
        // Set before the figure is made, because the constructor builds the default tables and
        // names them in the locale of that moment.
        CQoLocaleHelper::SetCurrentLCID(c.locale);
        CQoFig fig(-1, DefaultFigServices());
        const CQoTipInfoCtrl* tips = fig.GetTipInfoCtrl();
        EXPECT_EQ(tips->GetTipUsedFlag(), 0xFFFFu);
        DSize arrow{};
        tips->GetTipSize(&arrow);
        // Two sizes are kept under one name: the overload with a pointer gives the 10 by 5 box,
        // the one without gives the single value 5.
        EXPECT_EQ(arrow.cx, 10);
        EXPECT_EQ(arrow.cy, 5);
        EXPECT_EQ(tips->GetTipSize(), 5);
        EXPECT_EQ(tips->GetCount(), 0u);

        const CQoFontStyleCtrl* fonts = fig.GetFontStyleCtrl();
        ASSERT_EQ(fonts->GetCount(), 1);
        EXPECT_EQ(fonts->GetAt(0)->GetStyleNo(), 0);
        EXPECT_STREQ(fonts->GetAt(0)->GetFaceName(), "");

        const CQoCharStyleCtrl* styles = fig.GetCharStyleCtrl();
        ASSERT_EQ(styles->GetCount(), 2);
        // The styles are reached through the active index and not by position: slot 0 is the style
        // for plain text, slot 1 the one for dimension text. The locale is added to the message to
        // tell which row failed.
        EXPECT_STREQ(styles->GetAt(styles->GetActiveIndex(0))->GetName(), c.general) << c.locale;
        EXPECT_STREQ(styles->GetAt(styles->GetActiveIndex(1))->GetName(), c.dimension) << c.locale;

        const CQoLayerCtrl* layers = fig.GetLayerCtrl();
        ASSERT_EQ(layers->GetCount(), 1);
        EXPECT_STREQ(layers->GetAt(0)->GetName(), c.layer) << c.locale;
        EXPECT_EQ(layers->GetAt(0)->GetNo(), 0);
        EXPECT_EQ(layers->GetActive(), 0);
        ASSERT_EQ(layers->GetFilterCount(), 2);
        EXPECT_EQ(layers->GetActiveFilter(), 0);
        const CQoFilter* all = layers->GetFilter(0);
        EXPECT_STREQ(all->GetName(), c.all) << c.locale;
        EXPECT_STREQ(all->GetFilterString(), "*");
        // Both filters have the pattern "*", so the used mark is what tells them apart: 0 lets
        // every layer through, 1 belongs to the one named for layers in use.
        EXPECT_EQ(all->GetUsed(), 0);
        const CQoFilter* used = layers->GetFilter(1);
        EXPECT_STREQ(used->GetName(), c.used) << c.locale;
        EXPECT_STREQ(used->GetFilterString(), "*");
        EXPECT_EQ(used->GetUsed(), 1);
    }
    // The locale belongs to the thread and would otherwise carry over into the tests that run
    // after this one.
    CQoLocaleHelper::SetCurrentLCID(saved);
}

TEST(Fig, LiveListAndIdentities) {
    {
        CQoFig a{-1, DefaultFigServices()};
        CQoFig b{-1, DefaultFigServices()};
        // The two figures are made one right after the other, so the ids must differ even when the
        // clock has hardly moved between them.
        const std::uint64_t ia = Ticks(a.GetFigID());
        const std::uint64_t ib = Ticks(b.GetFigID());
        EXPECT_NE(ia, ib);
        EXPECT_EQ(Ticks(a.GetFigID()), ia);  // kept once given
    }
    // The switch is static and so holds for every figure made from now on. The block below ends
    // the unlisted figure's life before the switch is turned back.
    CQoFig::m_bNotUseLstFig = 1;
    {
        CQoFig unlisted{-1, DefaultFigServices()};
        EXPECT_FALSE(Listed(&unlisted));
    }
    CQoFig::m_bNotUseLstFig = 0;
}

TEST(Fig, CopyTakesTheSelectedParts) {
    CQoFig src{-1, DefaultFigServices()};
    std::strcpy(src.GetFigInt()->RefFigInfo()->FigrName, "元図");
    CQoLayer layer;
    layer.SetName("元レイヤ");
    src.GetLayerCtrl()->Add(layer, -1);
    // One line in the standard database makes the record count show whether a copy took the
    // elements: 1 when it did, 0 when it did not.
    src.GetDtbCtrl()->Write(src.GetDtbCtrl()->FindName(kStandardDtbName), 0, DtLine{{0, 0}, {1, 1}}, LinAttr{});

    CQoFig none{-1, DefaultFigServices()};
    // Kept to prove that a copy with no parts selected leaves the settings object in place and
    // does not swap it for a new one.
    CQoFigInt* settings = none.GetFigInt();
    none.Copy(src, 0);
    EXPECT_STREQ(none.GetFigInt()->RefFigInfo()->FigrName, "");
    EXPECT_EQ(none.GetFigInt(), settings);
    EXPECT_EQ(none.GetUndoCtrl()->GetFig(), &none);

    CQoFig split{-1, DefaultFigServices()};
    // A split copy takes the settings and the layers but no elements, so the layer count below is
    // 2 while the record count is 0.
    split.Copy(src, CQoFig::CopySplit);
    EXPECT_STREQ(split.GetFigInt()->RefFigInfo()->FigrName, "元図");
    // The copied settings must point back at the copy; a pointer left at the source would make
    // later changes act on the wrong figure.
    EXPECT_EQ(split.GetFigInt()->GetFig(), &split);
    EXPECT_EQ(split.GetLayerCtrl()->GetCount(), 2);  // the standard layer and the source's own
    EXPECT_EQ(split.GetDtbCtrl()->GetRecordCount(split.GetDtbCtrl()->FindName(kStandardDtbName)), 0);

    // The copy constructor takes the elements too, yet the copy gets number -1, as no manager
    // holds it.
    const CQoFig whole(src);
    EXPECT_EQ(whole.GetNo(), -1);
    EXPECT_EQ(whole.GetDtbCtrl()->GetRecordCount(whole.GetDtbCtrl()->FindName(kStandardDtbName)), 1);
    EXPECT_EQ(whole.GetDtbCtrl()->GetFig(), &whole);
    // The mask is everything except the views. Duplicate returns a figure the caller must delete.
    CQoFig* dup = src.Duplicate(CQoFig::CopyAll & ~CQoFig::CopyView);
    EXPECT_EQ(dup->GetLayerCtrl()->GetFig(), dup);
    delete dup;
}

TEST(Fig, FatherLinks) {
    // Declared first and therefore destroyed last, after the figures that point to it.
    CQoFig father{-1, DefaultFigServices()};
    CQoFig part{-1, DefaultFigServices()};
    EXPECT_EQ(part.DoUpdateFather(1, 1), 0);  // no father: nothing
    // The father is linked with a database number, a record number and a kind, here 2, 15 and 1,
    // which are read back below through the three out pointers.
    part.SetFigFather(&father, 2, 15, 1);
    EXPECT_EQ(father.GetChildCount(), 1);
    // Each out pointer may be null when the caller wants just the father.
    EXPECT_EQ(part.GetFigFather(nullptr, nullptr, nullptr), &father);
    int dtb = 0, kind = 0;
    std::uint32_t rec = 0;
    part.GetFigFather(&dtb, &rec, &kind);
    EXPECT_EQ(dtb, 2);
    EXPECT_EQ(rec, 15u);
    EXPECT_EQ(kind, 1);
    CQoFig grandchild{-1, DefaultFigServices()};
    grandchild.SetFigFather(&part, -1, 0, 3);
    // The search climbs the whole chain, from grandchild over part to father. A figure without a
    // father is its own top level, as the next line checks.
    EXPECT_EQ(grandchild.GetTopLevelParent(), &father);
    EXPECT_EQ(father.GetTopLevelParent(), &father);
    {
        CQoFig copy{-1, DefaultFigServices()};
        copy.Copy(part, CQoFig::CopyFather);
        // Copying the father link registers the copy as a child in its own right, so the count
        // goes from 1 to 2.
        EXPECT_EQ(father.GetChildCount(), 2);
    }  // a destroyed child leaves its father
    EXPECT_EQ(father.GetChildCount(), 1);
    // A null father undoes the link and takes the child out of the father's count.
    part.SetFigFather(nullptr, -1, 0, 0);
    EXPECT_EQ(father.GetChildCount(), 0);
    grandchild.SetFigFather(nullptr, -1, 0, 0);
}

TEST(Fig, LineEndShapeGoesBackIntoItsFather) {
    CQoFig father{-1, DefaultFigServices()};
    CQoTipInfo arrow;
    arrow.SetName("矢羽");
    ASSERT_GE(father.GetTipInfoCtrl()->Add(arrow, 0), 0);
    DSize box{};
    father.GetTipInfoCtrl()->GetTipSize(&box);

    CQoFig shape{-1, DefaultFigServices()};
    // The base name of the path, without folder and extension, is the name of the shape added to
    // the father above. The write-back finds its target by it.
    shape.SetPathName("/drawings/矢羽.fig");
    DRect area{{0, 0}, {100, 50}};
    shape.GetFigInt()->SetArea(&area, 0);
    // The line runs across the whole 100 by 50 area, so its far end shows the zoom directly: with
    // the default 10 by 5 box, (100, 50) lands on (10, 5).
    shape.GetDtbCtrl()->Write(shape.GetDtbCtrl()->FindName(kStandardDtbName), 0, DtLine{{0, 0}, {100, 50}}, LinAttr{});
    shape.SetModifiedFlag(1);
    shape.SetFigFather(&father, -1, 0, 2);
    EXPECT_EQ(shape.DoUpdateFather(0, 1), 0);
    // The modified flag was set above, so 0 shows that a finished write-back leaves the shape
    // counted as unchanged.
    EXPECT_EQ(shape.GetModifiedCount(), 0u);
    const CQoTipInfo* stored = father.GetTipInfoCtrl()->GetTipInfo("矢羽");
    ASSERT_NE(stored, nullptr);
    CQoElemArray start;
    ASSERT_GT(stored->GetTipDt(0, &start), 0);
    ASSERT_EQ(start.GetCount(), 1);
    DtElem item{};
    // GetElem returns the kind of the element it filled in, which must agree with what GetKind
    // says for the same index.
    ASSERT_EQ(start.GetElem(0, &item, nullptr), start.GetKind(0));
    const DtLine line = item.Line;
    // An arrow is zoomed to the line-end box.
    EXPECT_NEAR(line.End.x, box.cx, 1e-9);
    EXPECT_NEAR(line.End.y, box.cy, 1e-9);

    CQoFig stranger{-1, DefaultFigServices()};
    stranger.SetPathName("/drawings/無名.fig");
    stranger.SetFigFather(&father, -1, 0, 2);
    // The father has no shape of this name, so the write-back answers 1003, where a successful one
    // answers 0.
    EXPECT_EQ(stranger.DoUpdateFather(0, 0), 1003);
    stranger.SetFigFather(nullptr, -1, 0, 0);
    // The links are taken off by hand before the figures are destroyed at the end of the test.
    shape.SetFigFather(nullptr, -1, 0, 0);
}

TEST(Fig, TemplateLoadKeepsTheLocaleAndForgetsTheDrawing) {
    platform::files::TestFolder folder("qo_fig");
    const std::string path = folder.path() + "/tmpl.fig";
    {
        // The inner block destroys the source figure before the template is loaded, so what is
        // checked below can come only from the file.
        CQoFig source{-1, DefaultFigServices()};
        std::strcpy(source.GetFigInt()->RefFigInfo()->FigrName, "図面名");
        std::strcpy(source.GetFigInt()->RefFigInfo()->Designer, "設計者");
        ASSERT_EQ(source.Save(path.c_str(), 0, nullptr), 1);
    }
    CQoFig fig{-1, DefaultFigServices()};
    const std::uint32_t lcid = fig.GetFigInt()->RefFigCtrl()->LCID;
    ASSERT_EQ(fig.LoadTemplate(path.c_str()), 1);
    const FigInfo* info = fig.GetFigInt()->RefFigInfo();
    // The template name is the file name with its extension but without the folder.
    EXPECT_STREQ(info->TemplateName, "tmpl.fig");
    EXPECT_STREQ(info->FigrName, "");
    EXPECT_STREQ(info->Designer, "");
    // A year other than 0 shows that the first entry was newly stamped; the second must be blank,
    // with year 0.
    EXPECT_NE(info->AccessLog[0].Time.wYear, 0);
    EXPECT_EQ(info->AccessLog[1].Time.wYear, 0);
    EXPECT_STREQ(fig.GetPathName(), "");
    EXPECT_EQ(fig.GetModifiedCount(), 0u);
    EXPECT_EQ(fig.GetFigInt()->RefFigCtrl()->LCID, lcid);
    // A path with no file behind it makes Load fail, and LoadTemplate passes the 0 on.
    EXPECT_EQ(fig.LoadTemplate((folder.path() + "/none.fig").c_str()), 0);
}

TEST(Fig, LinkedFilesNameTheAttributeFileOfAnSxfDrawing) {
    platform::files::TestFolder folder("qo_fig");
    // The stream is a temporary, so the file is written and closed by the end of this statement
    // and exists before it is looked for.
    std::ofstream(folder.path() + "/plan.saf") << "attributes";
    CQoFig fig{-1, DefaultFigServices()};
    CStringArray files;
    fig.SetPathName((folder.path() + "/plan.SFC").c_str());
    EXPECT_EQ(fig.GetLinkedFiles(0, files), -1);
    ASSERT_EQ(files.GetSize(), 1);
    // One entry holds the path and a label, separated by a line feed. The path expected has its
    // extension in capitals, like the drawing's .SFC, although the file was made as plan.saf.
    EXPECT_EQ(std::string(files[0].GetString()), folder.path() + "/plan.SAF\nSXF属性");
    // The same base name with .fig gives no entry, even though the attribute file still lies
    // beside it.
    fig.SetPathName((folder.path() + "/plan.fig").c_str());
    CStringArray none;
    fig.GetLinkedFiles(0, none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(Fig, PreviewDrawsTheFigureThroughATemporaryView) {
    CQoFig fig{-1, DefaultFigServices()};
    // A layer in the shown state is needed, since the test looks at what is really drawn.
    ShowOnSheet(fig, DRect{{0, 0}, {100, 100}});
    fig.GetDtbCtrl()->Write(fig.GetDtbCtrl()->FindName(kStandardDtbName), 0, DtLine{{10, 10}, {90, 90}},
                            LinAttr{1, 1, 1, 0, 0, 0});
    const int views = fig.GetViewCtrl()->GetCount();
    // With no device to draw on, Preview returns 0.
    EXPECT_EQ(fig.Preview(nullptr, nullptr, 1, nullptr), 0);
    // The target is filled with one colour that is not expected in the drawing, so each pixel that
    // no longer has it was drawn.
    platform::gdi::testing::DibDc target(100, 100, 32, 0x123456);
    const platform::win::RECT box{0, 0, 100, 100};
    // Without background the drawing is all that changes the target.
    fig.Preview(target.dc, &box, static_cast<int>(0xA5A50000u | 0x1C | 1), nullptr);
    // The diagonal from 10 to 90 crosses about 80 of the 100 by 100 pixels. The limit of 20 leaves
    // room for differences in how it is placed and drawn.
    EXPECT_GT(100 * 100 - target.Count(0x123456), 20);
    EXPECT_EQ(fig.GetViewCtrl()->GetCount(), views);  // the temporary view is gone
    HBITMAP mono = fig.GetPreviewImage(nullptr, &box, 0);
    EXPECT_NE(mono, nullptr);
    // The bitmap belongs to the caller, who must delete it.
    if (mono != nullptr) DeleteObject(mono);
}

TEST(Fig, PreviewKeepsAnElementShrunkToAPointAsADot) {
    CQoFig fig{-1, DefaultFigServices()};
    ShowOnSheet(fig, DRect{{0, 0}, {100, 100}});
    // Both ends are the same point, so the line has no length and would leave no trace if it were
    // drawn as an ordinary line.
    fig.GetDtbCtrl()->Write(fig.GetDtbCtrl()->FindName(kStandardDtbName), 0, DtLine{{50, 50}, {50, 50}},
                            LinAttr{1, 1, 1, 0, 0, 0});
    platform::gdi::testing::DibDc target(100, 100, 32, 0x123456);
    const platform::win::RECT box{0, 0, 100, 100};
    fig.Preview(target.dc, &box, static_cast<int>(0xA5A50000u | 0x1C | 1), nullptr);
    EXPECT_GE(100 * 100 - target.Count(0x123456), 1);
    EXPECT_EQ(CQoGdi::GetMinimizePsetDraw(), 0);  // the switch is the caller's again
}

TEST(Fig, TempFolderIsTheFiguresOwnAndGoesWithIt) {
    std::string folder;
    {
        CQoFig fig(3, DefaultFigServices());
        // With 0 the folder is only asked for, and the answer is empty until one has been made.
        // With 1 it is created.
        EXPECT_EQ(fig.GetFigTempFolder(0), CString());
        folder = fig.GetFigTempFolder(1).GetString();
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(folder.find("$$Fig"), std::string::npos);
        EXPECT_EQ(folder.back(), '/');
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    // Checked after the inner block, because it is the figure's destructor that removes the
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace

namespace {

// New colours reach the drawing device of every open view.
TEST(Fig, NewColoursReachEveryView) {
    CQoFig fig(-1, DefaultFigServices());
    CQoViewCtrl* views = fig.GetViewCtrl();
    ASSERT_GE(views->Add(nullptr, 0), 0);
    ASSERT_GE(views->Add(nullptr, 1), 0);
    ColorInfo colours{};
    // Starts from the present colours, so that the entries not named below keep valid values.
    fig.GetFigInt()->GetColorInfo(&colours);
    colours.Palette[3] = RGB(1, 2, 3);
    colours.Palette[7] = RGB(70, 80, 90);
    // The background is given indirectly, as an index into the palette: pointing it at entry 7
    // makes RGB(70, 80, 90) the background expected below.
    colours.SysPen[0].SysPenIndex = 7;
    ASSERT_EQ(fig.GetFigInt()->SetColorInfo(&colours), 1);
    for (int no : {0, 1}) {
        const CQoGdi* gdi = views->GetView(no)->GetGdi();
        ASSERT_NE(gdi, nullptr);
        EXPECT_EQ(gdi->GetColor(3), RGB(1, 2, 3)) << no;
        EXPECT_EQ(gdi->GetBkColor(), RGB(70, 80, 90)) << no;
    }
}

}  // namespace

namespace {

// The points of an element array written into a figure: their own attribute with the
// own-attribute mark, the figure's current point attribute under any line attribute.
TEST(Fig, ElementArrayPointsTakeTheFiguresPointAttributeUnderALineAttribute) {
    CQoFig fig{-1, DefaultFigServices()};
    fig.GetFigInt()->SetUsedPenAndColor(1);
    const PntAttr current{3, 12, 4};
    ASSERT_EQ(fig.GetFigInt()->SetAttr(&current), 1);
    CQoElemArray elems;
    const DPoint p{1, 1};
    elems.AddDt(&p, 0x00000701);  // pen 1, colour 7, style 0
    const DtLine l{{0, 0}, {3, 4}};
    // Packed like the point above, this is pen 2 and colour 5. Neither shows up in the line read
    // at the end, where the given attribute wins.
    elems.AddDt(&l, 0x00000502);
    CQoDtbCtrl* ctrl = fig.GetDtbCtrl();
    const int no = ctrl->FindName(kStandardDtbName);
    // Uses EXPECT and not ASSERT because the lambda returns a value, and ASSERT works only in
    // functions returning void.
    const auto stored = [&](long n) {
        CQoDtbRecord rec;
        EXPECT_GE(ctrl->Read(no, static_cast<std::uint32_t>(n), &rec), 0) << n;
        return rec;
    };
    // Write returns the number of the first record written; the other elements follow it in order,
    // which is why the line is read at taken + 1 further down.
    const long own = ctrl->Write(no, 0, elems, kElemOwnAttr);
    ASSERT_GT(own, 0);
    EXPECT_EQ(stored(own).GetPen(), 1);
    EXPECT_EQ(stored(own).GetColorNo(), 7);
    // Pen 9 and colour 99 differ from the elements' own values and from the current point
    // attribute, so each result below names its source.
    const LinAttr given{9, 99, 1, 0, 0, 0};
    const long taken = ctrl->Write(no, 0, elems, &given);
    ASSERT_GT(taken, 0);
    const CQoDtbRecord point = stored(taken);
    ASSERT_TRUE(point.IsPointType());
    // The line attribute does not fit a point, so pen 3, colour 12 and style 4 come from the
    // figure's current point attribute.
    EXPECT_EQ(point.GetPen(), 3);
    EXPECT_EQ(point.GetColorNo(), 12);
    EXPECT_EQ(point.GetPointAttr()->Style, 4);
    const CQoDtbRecord line = stored(taken + 1);
    EXPECT_EQ(line.GetPen(), 9);
    EXPECT_EQ(line.GetColorNo(), 99);
}

}  // namespace
