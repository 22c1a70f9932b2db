/*
 * Checks the reading of optional content, once on a generated file with three groups and once on
 * small documents that differ only in their default configuration. The fixture covers names,
 * intents, usage, locks and the /Order tree; the small documents cover how the base state and the
 * two lists combine.
 */
#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/pdf/pdfdoc_testing.h"

namespace {

TEST(PdfOptionalContent, GroupsStatesAndOrderOfTheFixture) {
    const std::vector<std::string> files = MakeFixtures();
    std::string path;
    for (const std::string& f : files)
        if (f.find("/layers.pdf") != std::string::npos) path = f;
    // The fixture is made with an outside tool, so the test is skipped where that is not
    // installed.
    if (path.empty()) GTEST_SKIP() << "mutool is not installed";
    TestPdfFile doc;
    ASSERT_EQ(doc.OpenAll(path.c_str()), 0);
    const Cocprop* oc = doc.GetOCProperties();
    ASSERT_NE(oc, nullptr);
    const Cocconfig& config = oc->m_config;
    ASSERT_EQ(config.m_groups.GetCount(), 3);
    const Cocgroup* walls = config.m_groups.GetAt(0);
    const Cocgroup* doors = config.m_groups.GetAt(1);
    const Cocgroup* notes = config.m_groups.GetAt(2);
    EXPECT_STREQ(walls->m_groupname.GetStr(), "Walls");
    EXPECT_STREQ(doors->m_groupname.GetStr(), "Doors");  // a UTF-16 name
    EXPECT_STREQ(notes->m_groupname.GetStr(), "Notes");
    EXPECT_EQ(walls->m_seqno, 1);
    EXPECT_EQ(notes->m_seqno, 3);
    // An intent array and an intent name of a later version are accepted.
    EXPECT_EQ(doors->m_intent, 0);
    EXPECT_EQ(notes->m_intent, 0);
    EXPECT_EQ(walls->m_ocstate, 0);
    EXPECT_EQ(doors->m_ocstate, 1);
    // Notes is on here although its usage gives 1 for viewing below: the usage states are kept
    // apart and do not change the state of the group.
    EXPECT_EQ(notes->m_ocstate, 0);
    EXPECT_EQ(notes->m_locked, 1);
    EXPECT_EQ(walls->m_locked, 0);
    EXPECT_EQ(notes->m_usage.m_viewstate, 1);
    EXPECT_EQ(notes->m_usage.m_printstate, 0);
    EXPECT_EQ(notes->m_usage.m_exportstate, 2);
    EXPECT_STREQ(config.m_configname.GetStr(), "Default");
    // /Order [(Building) [walls doors]]: notes is not listed.
    EXPECT_EQ(walls->m_listed, 1);
    EXPECT_EQ(doors->m_listed, 1);
    EXPECT_EQ(notes->m_listed, 0);
    ASSERT_EQ(config.m_ordered.GetCount(), 2);
    ASSERT_NE(config.m_order, nullptr);
    // The root has the outer array as its single child; the label and the nested array are one
    // level further down.
    ASSERT_EQ(config.m_order->m_children.size(), 1u);
    const Cocordertree* top = config.m_order->m_children[0].get();
    ASSERT_EQ(top->m_children.size(), 2u);
    EXPECT_EQ(top->m_children[0]->m_kind, 0);
    EXPECT_EQ(top->m_children[0]->m_label, "Building");
    const Cocordertree* nested = top->m_children[1].get();
    ASSERT_EQ(nested->m_children.size(), 2u);
    EXPECT_EQ(nested->m_children[0]->m_group, walls);
    EXPECT_EQ(nested->m_children[1]->m_group, doors);
    EXPECT_EQ(doc.GetPageCount(), 3);
}

TEST(PdfOptionalContent, BaseStatesAndLists) {
    // The states expected for objects 5 and 6. In the fourth case object 5 is in both lists and
    // ends off, since /OFF applies last under the base state on; object 9 matches no group.
    struct Case {
        const char* config;
        int first, second;
    } cases[] = {
        {"<< /BaseState /OFF /ON [6 0 R] >>", 1, 0},
        {"<< /OFF [5 0 R] >>", 1, 0},
        {"<< /BaseState /Unchanged >>", 2, 2},
        {"<< /ON [5 0 R] /OFF [5 0 R 9 0 R] >>", 1, 0},
        {nullptr, 2, 2},
    };
    for (const Case& c : cases) {
        // A null configuration leaves out /D altogether, which gives 2 and not the default base
        // state.
        const std::string d = c.config != nullptr ? std::string(" /D ") + c.config : "";
        TestPdfDocument doc(BuildPdf({{1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 7 0 R 6 0 R]" + d + " >> >>"},
                                      {2, "<< /Type /Pages /Kids [] >>"},
                                      {5, "<< /Type /OCG /Name (A) >>"},
                                      {6, "<< /Type /OCG /Name (B) >>"}}));
        ASSERT_EQ(doc.OpenAll(), 0) << d;
        const Cocconfig& config = doc.GetOCProperties()->m_config;
        ASSERT_EQ(config.m_groups.GetCount(), 2) << d;  // the free group 7 is skipped
        // Object 6 is third in /OCGs but gets 2, because numbers go only to groups that were read.
        EXPECT_EQ(config.m_groups.GetAt(1)->m_seqno, 2);
        EXPECT_EQ(config.m_groups.GetAt(0)->m_ocstate, c.first) << d;
        EXPECT_EQ(config.m_groups.GetAt(1)->m_ocstate, c.second) << d;
    }
}

}  // namespace
