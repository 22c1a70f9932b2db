// The SXF member's attribute steps on records whose figure tags the test keeps in the
// records themselves ("id|kind|name").
#include "cad/convkernel/sxfattr/testdata/zucv_sxf_record_tags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cad/converters/front/fig_conv_sxf.h"
#include "cad/converters/front/front_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_testing.h"
#include "platform/files/test_folder.h"

namespace {

using front_testing::NewFigure;

// The steps are protected in the member; naming them here makes them public. They are static, so
// the tests call them on single records without a converter object or a whole conversion.
struct Probe : CZuCvFigConvSXF {
    using CZuCvFigConvSXF::ExchangeFigureTagKind;
    using CZuCvFigConvSXF::TagPictureRecord;
    using CZuCvFigConvSXF::TranslateSxfATRFSpecialAttr;
};

// A record's tag with "$$$" attributes as well: "id|kind|name|a;b|count", the attributes
// named a and b valued "$$$" among count attributes.
struct SpecialTag : RecordFigureTag {
    // The declaration, with its counterpart below the class, gives the runtime class that a test
    // hands to the manager, which then works with tags of this kind in place of the plain ones.
    VT_DECLARE_DYNCREATE(SpecialTag)
    std::vector<std::unique_ptr<RecordAttrTag>> special;
    // All attributes of the tag, the "$$$" ones included: "a;b|3" means two special attributes and
    // one other.
    int items = 0;

    int ReadFromRecord(const CQoDtbRecord* rec) override {
        const auto* data = static_cast<const char*>(rec->GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
        if (data == nullptr) return 0;
        std::vector<std::string> fields;
        std::string text = data;
        // The field is stored before the loop ends, so an empty last one counts too: "F1|0|" gives
        // three fields, the third empty, and passes the test for three below.
        for (std::size_t at = 0;;) {
            const std::size_t bar = text.find('|', at);
            fields.push_back(text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        if (fields.size() < 3) return 0;
        id = fields[0];
        kind = std::atoi(fields[1].c_str());
        own.name = fields[2];
        // The object may have been read before, so what it held from another record goes first.
        // With fewer than five fields it then stays without special attributes and with a count of
        // 0.
        special.clear();
        items = 0;
        if (fields.size() >= 5) {
            for (std::size_t at = 0; at < fields[3].size();) {
                // The last name has no semicolon after it; the minimum then takes the end of the
                // text. For "a;b" the first round ends at 1 and gives a, the second ends at 3 and
                // gives b, and at becomes 4, which stops the loop.
                const std::size_t semi = std::min(fields[3].find(';', at), fields[3].size());
                special.push_back(std::make_unique<RecordAttrTag>());
                special.back()->name = fields[3].substr(at, semi - at);
                at = semi + 1;
            }
            items = std::atoi(fields[4].c_str());
        }
        dtb = rec->GetDtbNo();
        elems = {rec->GetElemNo()};
        return 1;
    }
    // The counterpart of ReadFromRecord. The last two fields are written only while special
    // attributes are left, so a tag that has lost them returns to three fields, such as "F1|2|a".
    // The length includes the closing zero, because the reader takes the data as a C string.
    int WriteToRecord(CQoDtbRecord* rec) override {
        std::string text = id + "|" + std::to_string(kind) + "|" + own.name;
        if (!special.empty()) {
            text += "|";
            for (std::size_t i = 0; i < special.size(); ++i) text += (i > 0 ? ";" : "") + special[i]->name;
            text += "|" + std::to_string(items);
        }
        return rec->SetSubExAttr(kQoSxfFigureTag, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
    int HasExtraCharAttr() override { return special.empty() ? 0 : 1; }
    // The pointers handed out still belong to this tag and end with the next removal or read.
    int GetExtraCharAttrs(CObArray* out) override {
        for (const auto& a : special) out->Add(a.get());
        return static_cast<int>(special.size());
    }
    int GetItemCount() override { return items; }
    // The count is lowered before the list is cleared, as it needs the list's size: three
    // attributes with two special ones leave 1. The other way round it would stay at 3.
    int RemoveExtraCharAttrs(int) override {
        items -= static_cast<int>(special.size());
        special.clear();
        return 1;
    }
    void RemoveAllAttributeSets() override {
        special.clear();
        items = 0;
    }
    // The text for F3 is "ATRF$$F3", which the last test finds again at the end of the outer
    // union's name.
    int MakeGroupName(CString& out) const override {
        out = CString("ATRF$$") + id.c_str();
        return 1;
    }
};
VT_IMPLEMENT_DYNCREATE(SpecialTag, CZuCvSxfFigureTag)

class SxfAttr : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtimes are set before a record is touched, so the tags go into the records
        // themselves from the start. The manager outlives the test, which is why TearDown has to
        // take them out again.
        UseRecordSxfTags();
        ZuCvFig(fig_.get())->InitZuCvFig();
        ctrl_ = fig_->GetDtbCtrl();
        paper_ = ctrl_->FindName("STANDARD DTB");
    }
    void TearDown() override {
        GetZuCvSxfAttrManager()->SetFigureTagRuntime(nullptr);
        GetZuCvSxfAttrManager()->SetAttributeXMLTagRuntime(nullptr);
    }
    // Writes a line that carries the tag, closing zero included, and gives its record number for
    // Read and TagOf.
    std::uint32_t Tagged(const std::string& tag) {
        CQoDtbRecord rec;
        DtLine line{{0, 0}, {1, 1}};
        rec.SetDtLine(&line);
        rec.SetSubExAttr(kQoSxfFigureTag, tag.c_str(), static_cast<std::uint32_t>(tag.size() + 1));
        return static_cast<std::uint32_t>(ctrl_->Write(paper_, rec));
    }
    // Reads the record from the database again, so a step passes only if it has stored its change
    // and not merely altered the record in memory. The two texts in brackets cannot be mistaken
    // for a tag.
    std::string TagOf(std::uint32_t no) {
        CQoDtbRecord rec;
        if (ctrl_->Read(paper_, no, &rec) < 0) return "(unread)";
        const auto* data = static_cast<const char*>(rec.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
        return data != nullptr ? data : "(none)";
    }
    std::unique_ptr<CQoFig> fig_ = NewFigure();
    CQoDtbCtrl* ctrl_ = nullptr;
    int paper_ = -1;
};

// Only a tag that carries nothing but its id and kind changes kind: ATRF to ATRU for
// Ver3, ATRU to ATRF for Ver3.1.
TEST_F(SxfAttr, BareTagsChangeKindForTheOutputVersion) {
    const struct {
        const char* tag;
        int ver31;
        const char* after;
    } cases[] = {{"F1|0|", 0, "F1|1|"}, {"U1|1|", 1, "U1|0|"}, {"U2|1|", 0, "U2|1|"},
                 {"F2|0|", 1, "F2|0|"}, {"F3|0|名前", 0, "F3|0|名前"}};
    // F1 and U1 change; U2 and F2 already have the kind that the output version wants, and F3
    // keeps its kind 0 because it carries a name.
    for (const auto& c : cases) {
        const std::uint32_t no = Tagged(c.tag);
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
        Probe::ExchangeFigureTagKind(rec, c.ver31);
        EXPECT_EQ(TagOf(no), c.after) << c.tag << " " << c.ver31;
    }
}

// A picture without an SXF attribute gets the ATRU "画像"; one with an attribute keeps it.
TEST_F(SxfAttr, PicturesWithoutAnAttributeAreTaggedAsPictures) {
    platform::files::TestFolder folder{"trevane-attr"};
    const std::string image = folder.path() + "/P.jpg";
    ASSERT_TRUE(cad::image::testing::SaveBitmap(cad::image::testing::MakeBitmap(8, 8, 24), image));
    std::uint32_t numbers[2] = {};
    for (int i = 0; i < 2; ++i) {
        CQoPicture pic;
        cad::image::testing::Place(pic, 0, 0, 8, 8);
        // The two calls report success differently: Load with 0, Write with the number of the new
        // record, which is above 0.
        ASSERT_EQ(pic.Load(image.c_str(), 0, 1), 0);
        numbers[i] = static_cast<std::uint32_t>(pic.Write(ctrl_, paper_, 0));
        ASSERT_GT(numbers[i], 0u);
    }
    CQoDtbRecord owned;
    // Only the second picture gets a tag of its own. Update stores it, since the step below works
    // on a record read afresh.
    ASSERT_GE(ctrl_->Read(paper_, numbers[1], &owned), 0);
    const std::string tag = "P9|1|撮影";
    owned.SetSubExAttr(kQoSxfFigureTag, tag.c_str(), static_cast<std::uint32_t>(tag.size() + 1));
    ctrl_->Update(owned);
    for (std::uint32_t no : numbers) {
        CQoDtbRecord rec;
        ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
        Probe::TagPictureRecord(rec);
    }
    const std::string tagged = TagOf(numbers[0]);
    // Only kind and name are compared, because the id in front of them is made by the step and the
    // test does not know it.
    EXPECT_NE(tagged.find("|1|画像"), std::string::npos) << tagged;
    EXPECT_EQ(TagOf(numbers[1]), "P9|1|撮影");
}

// Ver3 output: a single "$$$" attribute becomes the record's ATRS; two of two put the
// record under a union that carries the first, the record carrying the second.
TEST_F(SxfAttr, SpecialValuesBecomeAtrsAndAUnionNode) {
    // Replaces the runtime chosen in SetUp, whose tags know no "$$$" attributes; TearDown clears
    // this one too.
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(SpecialTag));
    const std::uint32_t single = Tagged("F1|0||a|1");
    CQoDtbRecord rec;
    ASSERT_GE(ctrl_->Read(paper_, single, &rec), 0);
    Probe::TranslateSxfATRFSpecialAttr(rec);
    // The attribute's name has moved into the tag's name and the kind is now 2. The missing fourth
    // and fifth fields show that the special attribute was removed from the tag.
    EXPECT_EQ(TagOf(single), "F1|2|a");

    // Both attributes are special and the count is 2, so nothing of the figure is left beside them
    // and one union is enough.
    const std::uint32_t both = Tagged("F2|0||a;b|2");
    ASSERT_GE(ctrl_->Read(paper_, both, &rec), 0);
    Probe::TranslateSxfATRFSpecialAttr(rec);
    // The record moved under the union: it is found as the union's only child.
    std::vector<std::string> unions;
    ctrl_->LoopRead(paper_, 0x100, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (!r->IsNodeType() || r->GetDtNode() == nullptr) return 0;
        const std::string name = r->GetDtNode();
        // Searching from position 0 only makes this a test for the beginning of the name; other
        // nodes are passed over.
        if (name.rfind("BaseModule::Union::", 0) != 0) return 0;
        std::string children;
        r->LoopChildLink(0x500, [](std::uint32_t, CQoDtbRecord* child, long out) {
            // The child walk hands records without their attribute blocks.
            CQoDtbRecord c;
            child->GetDtbCtrl()->Read(child->GetDtbNo(), child->GetElemNo(), &c);
            const auto* tag = static_cast<const char*>(c.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
            *reinterpret_cast<std::string*>(out) += std::string(tag != nullptr ? tag : "-") + ";";
            return 0;
        }, reinterpret_cast<long>(&children));
        reinterpret_cast<std::vector<std::string>*>(d)->push_back(name + " > " + children);
        return 0;
    }, reinterpret_cast<long>(&unions));
    ASSERT_EQ(unions.size(), 1u);
    // The part before " > " is the union's own name, which ends in the figure's id and the first
    // attribute. What follows are its children's tags, each closed by a semicolon, so "|2|b;" also
    // shows that no field comes after the name.
    EXPECT_EQ(unions[0].substr(0, unions[0].find(" > ")), "BaseModule::Union::[#A]_$$ATRS$$F2$$a");
    EXPECT_NE(unions[0].find("|2|b;"), std::string::npos) << unions[0];
    // The union carries the figure's id with the first attribute.
    CQoDtbRecord node;
    ctrl_->LoopRead(paper_, 0x100, [](std::uint32_t, CQoDtbRecord* r, long d) {
        // Each node found is read over the one before, so the last one met stays in the variable.
        if (r->IsNodeType()) r->GetDtbCtrl()->Read(r->GetDtbNo(), r->GetElemNo(), reinterpret_cast<CQoDtbRecord*>(d));
        return 0;
    }, reinterpret_cast<long>(&node));
    const auto* tag = static_cast<const char*>(node.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
    EXPECT_STREQ(tag, "F2|2|a");
}

// Two "$$$" attributes among three: the union carries the figure without them, and the
// union of the first "$$$" attribute lies inside it beside the record, which carries
// the second.
TEST_F(SxfAttr, SpecialValuesAmongOthersNestInsideTheFiguresUnion) {
    GetZuCvSxfAttrManager()->SetFigureTagRuntime(VT_RUNTIME_CLASS(SpecialTag));
    // The count of 3 against two special attributes leaves one ordinary attribute, and this is
    // what makes the outer union necessary.
    const std::uint32_t no = Tagged("F3|0||a;b|3");
    CQoDtbRecord rec;
    ASSERT_GE(ctrl_->Read(paper_, no, &rec), 0);
    Probe::TranslateSxfATRFSpecialAttr(rec);
    // Top-level unions with the node names or figure tags of their children.
    std::vector<std::string> top;
    ctrl_->LoopRead(paper_, 0x500, [](std::uint32_t, CQoDtbRecord* r, long d) {
        if (!r->IsNodeType() || r->GetDtNode() == nullptr) return 0;
        std::string line = std::string(r->GetDtNode()) + " >";
        r->LoopChildLink(0x500, [](std::uint32_t, CQoDtbRecord* child, long out) {
            // A child is described by its node name if it is a node, else by its tag, else by "-".
            // So the nested union and the record can be told apart in one line of text.
            CQoDtbRecord c;
            child->GetDtbCtrl()->Read(child->GetDtbNo(), child->GetElemNo(), &c);
            const auto* tag = static_cast<const char*>(c.GetSubExAttr(kQoSxfFigureTag, static_cast<std::uint32_t*>(nullptr)));
            *reinterpret_cast<std::string*>(out) +=
                " " + std::string(c.IsNodeType() && c.GetDtNode() != nullptr ? c.GetDtNode() : tag != nullptr ? tag : "-");
            return 0;
        }, reinterpret_cast<long>(&line));
        reinterpret_cast<std::vector<std::string>*>(d)->push_back(line);
        return 0;
    }, reinterpret_cast<long>(&top));
    // The inner union must not appear in this list as well, or it would lie beside the figure's
    // union and not inside it.
    ASSERT_EQ(top.size(), 1u) << ::testing::PrintToString(top);
    // The name ends directly after F3, so the outer union carries the figure alone, without either
    // special attribute.
    EXPECT_EQ(top[0].rfind("BaseModule::Union::[#A]_$$ATRF$$F3 >", 0), 0u) << top[0];
    // The space in front marks a child's entry, as the outer name stands at the beginning of the
    // line.
    EXPECT_NE(top[0].find(" BaseModule::Union::[#A]_$$ATRS$$"), std::string::npos) << top[0];
    EXPECT_NE(top[0].find("$$a"), std::string::npos) << top[0];
    EXPECT_NE(top[0].find("|2|b"), std::string::npos) << top[0];
}

}  // namespace
