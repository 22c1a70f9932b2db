// The converter kernel's extra-data blocks: their byte layouts, the getters and setters,
// the upgrades of older blocks, short and oversized blocks as a file brings them, and a
// figure file round trip.
#include "cad/convkernel/model/zucv_extra_data.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "platform/files/test_folder.h"

namespace {

// Returns a copy, so a result taken earlier can be compared after the block has changed or gone.
// An empty block gives an empty vector.
std::vector<std::uint8_t> BytesOf(CZuCvExtraData* block) {
    return {block->Bytes(), block->Bytes() + block->Size()};
}

// A block of the name holding exactly these bytes, as a figure file could bring it.
CZuCvExtraData* Stored(CZuCvExtraDataCtrl& ctrl, const char* name, const std::vector<std::uint8_t>& bytes) {
    // A name already in the list gives its existing block, which then takes exactly the new bytes
    // and size; a test can call this twice to swap a block's content.
    auto* block = ZuCvCast<CZuCvExtraData>(ctrl, ctrl.GetDataEx(name));
    block->Assign(bytes.data(), bytes.size());
    return block;
}

// Copies the four bytes out because packed fields can lie at odd offsets, such as 521, where a
// direct int32 read would be misaligned.
std::int32_t I32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The sizes and names are written out as literals, so a change to a record or a name constant,
// which would break existing files, shows up here.
TEST(ZuCvExtraData, TypedGettersMakeTheirBlocksWithTheirSizes) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    const struct {
        CZuCvExtraData* block;
        const char* name;
        std::size_t size;
    } cases[] = {
        {ctrl.GetZuCvHeaderDataEx(), "ZUCVFileHeader", 68},
        {ctrl.GetZuCvFigInfoExtraData(), "ZuCvFigInfoData", 581},
        {ctrl.GetZuCvFrameDataEx(), "ZuCvFrameData", 76},
        {ctrl.GetZuCvStdDataEx(), "ZuCvStdData", 548},
        {ctrl.GetZuCvRoadSettingDataEx(), "ZuCvRoadSettingData", 84},
        {ctrl.GetZuCvGrayDispDataEx(), "ZuCvGrayDispData", 36},
        {ctrl.GetZuCvPrintDataEx(), "ZUCVPrintData", 1164},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.block, nullptr) << c.name;
        EXPECT_EQ(c.block->GetName().str(), c.name);
        EXPECT_EQ(c.block->Size(), c.size) << c.name;
        // The same pointer proves that the lookup finds the block the getter made, not a second
        // one of that name.
        EXPECT_EQ(ctrl.GetZuCvData(c.name), c.block);
    }
    EXPECT_EQ(ctrl.IsZuCvHeaderDataExist(), 1);
    EXPECT_NE(ctrl.DeleteZuCvHeaderData(), 0);
    EXPECT_EQ(ctrl.IsZuCvHeaderDataExist(), 0);
    // The name is gone after the first deletion, so the second has nothing to remove and answers
    // 0.
    EXPECT_EQ(ctrl.DeleteZuCvHeaderData(), 0);
    // The own CAD format's blocks are only found, never made.
    EXPECT_EQ(ctrl.GetZuCadFileVersionData(), nullptr);
    EXPECT_EQ(ctrl.GetZuCadFrameDataExtraData(), nullptr);
    EXPECT_EQ(ctrl.GetZuCadSendExtraData(), nullptr);
}

TEST(ZuCvExtraData, ExistingBlocksKeepTheirSizeAndShortOnesGrowForTheirBytes) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    Stored(ctrl, "Other", std::vector<std::uint8_t>(10, 7));
    // The 40 applies only to a new block; the stored one stays at 10 bytes.
    EXPECT_EQ(ctrl.GetZuCvDataEx("Other", 40)->Size(), 10u);

    const std::uint8_t four[4] = {1, 2, 3, 4};
    EXPECT_EQ(ctrl.SetZuCvExtraData("Other", four, 4), 1);
    // Four bytes go over the front and the six sevens behind them stay, since a shorter write does
    // not cut the block.
    EXPECT_EQ(BytesOf(ctrl.GetZuCvData("Other")), (std::vector<std::uint8_t>{1, 2, 3, 4, 7, 7, 7, 7, 7, 7}));
    // More bytes than the block holds: it grows instead of being written past.
    const std::vector<std::uint8_t> twelve(12, 9);
    EXPECT_EQ(ctrl.SetZuCvExtraData("Other", twelve.data(), twelve.size()), 1);
    EXPECT_EQ(BytesOf(ctrl.GetZuCvData("Other")), twelve);
    EXPECT_EQ(ctrl.SetZuCvExtraData("New", four, 4), 1);
    EXPECT_EQ(ctrl.GetZuCvData("New")->Size(), 4u);

    // The copy-out never writes more than the caller's room, and zero-fills what the
    // block lacks.
    std::uint8_t out[16];
    // The 0xAA pattern tells bytes that were written from bytes that were not. Asking for 8 bytes
    // of a 4-byte block must give four values and four zeros, with out[8] still 0xAA.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(ctrl.GetZuCvExtraData("New", out, 8), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9), (std::vector<std::uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0xAA}));
    EXPECT_EQ(ctrl.GetZuCvExtraData("Other", out, 3), 1);
    // The fourth byte is the 4 left by the copy before, which shows that exactly three bytes were
    // written.
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{9, 9, 9, 4}));
    EXPECT_EQ(ctrl.GetZuCvExtraData("Missing", out, 8), 0);
    EXPECT_EQ(ctrl.GetZuCvExtraData("New", nullptr, 8), 0);
    // This overload answers with a pointer, so a missing block is null here where the copying one
    // answers 0.
    EXPECT_EQ(ctrl.GetZuCvExtraData("Missing"), nullptr);
}

TEST(ZuCvExtraData, FigureInformationTexts) {
    CZuCvFig fig;
    CZuCvFigInfoExtraData* info = fig.GetZuCvExtraDataCtrl()->GetZuCvFigInfoExtraData();
    // Set before the name on purpose: this value lies directly behind the SummaryName field, so a
    // text written too far would change it.
    info->SetDispAreaCtrl(0x11223344);
    info->SetSummaryName(std::string(300, 'a').c_str());
    EXPECT_EQ(std::string(info->GetSummaryName()), std::string(256, 'a'));
    // 516 is the last byte of SummaryName, 260 + 256, and has to stay the terminating zero.
    EXPECT_EQ(BytesOf(info)[516], 0);
    EXPECT_EQ(info->GetDispAreaCtrl(), 0x11223344);
    // A double-byte character that would straddle the limit is left out whole.
    info->SetSummaryName((std::string(255, 'b') + "表").c_str());
    // After 255 single bytes one place is left, too little for both bytes of the last character,
    // so the text ends at 255.
    EXPECT_EQ(std::string(info->GetSummaryName()), std::string(255, 'b'));

    info->SetPathName("/data/図面.qvx");
    info->SetResolveSxfAttrNode(1);
    EXPECT_STREQ(info->GetPathName(), "/data/図面.qvx");
    // Reads the raw offset instead of the getter, which pins where the value lies in the file
    // format.
    EXPECT_EQ(I32(BytesOf(info), 521), 1);
    info->SetPathName(nullptr);
    info->SetSummaryName(nullptr);
    const std::vector<std::uint8_t> bytes = BytesOf(info);
    // The first 517 bytes are the two text fields, 260 + 257; a null text must clear each to its
    // end, not just its first byte.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 517), std::vector<std::uint8_t>(517, 0));
}

TEST(ZuCvExtraData, RoadSettings) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    // A block without bytes: getters answer 0, setters write nothing.
    CZuCvRoadSettingExtraData* empty = Stored(ctrl, "ZuCvRoadSettingData", {});
    empty->SetLatitudeMax(351234);
    // The field setter finds no record to change and must not make one, so the size stays 0.
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(empty->GetLatitudeMax(), 0);
    EXPECT_EQ(empty->GetStartDate().wYear, 0);

    ZuCvRoadSettingData data{};
    data.Version = 25000;
    // Unlike the field setters, SetData fills an empty block. From here on it holds a whole record
    // and the single-field setters take effect.
    empty->SetData(&data);
    platform::win::SYSTEMTIME day{};
    day.wYear = 2024;
    day.wMonth = 3;
    day.wDay = 9;
    // The hour is given so that the read-back can show it is dropped: the packed date has no place
    // for it.
    day.wHour = 5;
    empty->SetStartDate(day);
    empty->SetLongitudeMin(1353045);
    // StartDate lies at 44: KoukiEnd takes 16 bytes from 12, and four int32 angles follow from 28.
    EXPECT_EQ(I32(BytesOf(empty), 44), 20240309);
    const platform::win::SYSTEMTIME back = empty->GetStartDate();
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 3);
    EXPECT_EQ(back.wDay, 9);
    EXPECT_EQ(back.wHour, 0);
    EXPECT_EQ(empty->GetLongitudeMin(), 1353045);
    EXPECT_EQ(CZuCvExtraData::IntToDblCoord(1353045), 135 * 3600.0 + 30 * 60 + 45);
    int d, m, s;
    CZuCvExtraData::DivideCoord(1353045, &d, &m, &s);
    // Putting the three parts together again must give the packed angle, so no digit is lost or
    // counted twice.
    EXPECT_EQ(d * 10000 + m * 100 + s, 1353045);
}

TEST(ZuCvExtraData, OldRoadSettingsBecomeTheCurrentLayout) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    std::vector<std::uint8_t> old(60);
    // Each byte gets its own value, so a copy shifted by even one byte would be noticed. The first
    // four are then replaced by a version below 25000, which makes the block due for conversion.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i + 1);
    const std::int32_t version = 20000;
    std::memcpy(old.data(), &version, 4);
    Stored(ctrl, "ZuCvRoadSettingData", old);
    ctrl.ConvertVer_Under250000();
    const std::vector<std::uint8_t> now = BytesOf(ctrl.GetZuCvData("ZuCvRoadSettingData"));
    ASSERT_EQ(now.size(), 84u);
    EXPECT_EQ(I32(now, 0), 25000);
    // Everything behind the version is carried over unchanged, up to the old end at 60.
    EXPECT_EQ(std::vector<std::uint8_t>(now.begin() + 4, now.begin() + 60),
              std::vector<std::uint8_t>(old.begin() + 4, old.end()));
    // The 24 bytes between the old length 60 and the new length 84 must be zero.
    EXPECT_EQ(std::vector<std::uint8_t>(now.begin() + 60, now.end()), std::vector<std::uint8_t>(24, 0));
    // Current blocks stay as they are.
    ctrl.ConvertVer_Under250000();
    EXPECT_EQ(BytesOf(ctrl.GetZuCvData("ZuCvRoadSettingData")), now);
}

TEST(ZuCvExtraData, PrintSettingsDefaultsAndUpgrades) {
    ZUCVPrintData def;
    CZuCvExtraDataCtrl::MakeDefaultPrintData(&def);
    // The expected block is built from plain offsets and not from the struct, so a moved field
    // cannot hide by moving in both places.
    std::vector<std::uint8_t> expected(1164, 0);
    std::memset(expected.data() + 4, 0xFF, 1024);
    // The four bytes at 32 are the exception inside the 0xFF area, which runs from 4 to 1028.
    std::memset(expected.data() + 32, 0, 4);
    for (int i = 0; i < 16; ++i) {
        const float minusOne = -1.0f;
        std::memcpy(expected.data() + 1028 + 4 * i, &minusOne, 4);
    }
    EXPECT_EQ(std::vector<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&def),
                                        reinterpret_cast<std::uint8_t*>(&def) + sizeof def),
              expected);

    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    // A drawing without the block gets the plain defaults, with the flag at 1092 still 0.
    EXPECT_EQ(BytesOf(ctrl.GetZuCvPrintDataEx()), expected);

    // A 1000-byte block whose first int32 is 0: its first 936 bytes over the defaults and
    // the flag at 1092 set.
    ctrl.Remove(-1);
    Stored(ctrl, "ZUCVPrintData", std::vector<std::uint8_t>(1000, 0));
    std::vector<std::uint8_t> upgraded = expected;
    // 1000 - 64 = 936 bytes are taken over. The old zeros replace the 0xFF defaults up to there,
    // and the defaults remain behind them.
    std::memset(upgraded.data(), 0, 936);
    upgraded[1092] = 1;
    EXPECT_EQ(BytesOf(ctrl.GetZuCvPrintDataEx()), upgraded);

    // Blocks of 64 bytes or less take nothing over (the old rule copied size - 64 bytes,
    // a negative count).
    for (std::size_t size : {0u, 20u, 64u}) {
        ctrl.Remove(-1);
        // 0x5A occurs nowhere in the defaults, so any byte wrongly taken over would show.
        Stored(ctrl, "ZUCVPrintData", std::vector<std::uint8_t>(size, 0x5A));
        std::vector<std::uint8_t> fresh = expected;
        // With nothing taken over, the first int32 is the default 0, and an upgraded block then
        // carries flag 1. This is its only difference from a newly made block.
        fresh[1092] = 1;
        EXPECT_EQ(BytesOf(ctrl.GetZuCvPrintDataEx()), fresh) << size;
    }
}

TEST(ZuCvExtraData, ShortAndOversizedBlocksFromAFile) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    // A 10-byte frame block: the getter zero-fills the rest of the record.
    CZuCvFrameExtraData* frame = Stored(ctrl, "ZuCvFrameData", std::vector<std::uint8_t>(10, 0x33));
    ZuCvFrameLineData info;
    // Filled with 0xEE so that the zeros checked below must come from the getter and not from the
    // record's start value.
    std::memset(&info, 0xEE, sizeof info);
    EXPECT_EQ(frame->GetFrameInfo(&info), 1);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&info);
    EXPECT_EQ(raw[9], 0x33);
    // 66 is what the 76-byte record lacks after the 10 stored bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(raw + 10, raw + 76), std::vector<std::uint8_t>(66, 0));
    // An oversized standard block gives only the record's bytes.
    CZuCvStdExtraData* std_ = Stored(ctrl, "ZuCvStdData", std::vector<std::uint8_t>(2000, 'x'));
    ZuCvStdData sel;
    EXPECT_EQ(std_->GetSelectStd(&sel), 1);
    // The record's last byte is filled from the block. The record lies on the stack, so copying
    // all 2000 bytes would run past its end.
    EXPECT_EQ(sel.Reserve[31], 'x');
    // A short figure-information block reads as its bytes and zeros.
    CZuCvFigInfoExtraData* figInfo = Stored(ctrl, "ZuCvFigInfoData", {'a', 'b'});
    // The two stored letters have no terminator of their own; the zeros added when the block is
    // brought to 581 bytes end the text.
    EXPECT_STREQ(figInfo->GetPathName(), "ab");
    EXPECT_EQ(figInfo->GetDispAreaCtrl(), 0);
    CZuCvExtraData* header = Stored(ctrl, "ZUCVFileHeader", {7});
    // The one stored byte becomes the lowest of the int32 and the other three are read as zero.
    EXPECT_EQ(header->GetFileVersion(), 7);
}

TEST(ZuCvExtraData, OwnCadFormatBlocks) {
    CZuCvFig fig;
    CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
    std::vector<std::uint8_t> old(24, 1);
    Stored(ctrl, "ZUCADFrameData", old);
    ZuCadFrameData data{};
    // This byte lies at 29, between Byte28 and Word31. It marks a place that neither the 24 copied
    // bytes nor the defaults for an older block may touch.
    data.Pad2[0] = 0x44;
    EXPECT_EQ(ctrl.GetZuCadFrameDataExtraData()->GetZuFrameData(&data), 1);
    EXPECT_EQ(data.Values[5], 0x01010101);
    EXPECT_EQ(data.Byte28, 7);
    EXPECT_EQ(data.Word31, 0);
    EXPECT_EQ(data.Pad2[0], 0x44);  // bytes past the stored ones stay the caller's
    std::vector<std::uint8_t> newer(36, 2);
    Stored(ctrl, "ZUCADFrameData", newer);
    EXPECT_EQ(ctrl.GetZuCadFrameDataExtraData()->GetZuFrameData(&data), 1);
    // At 36 bytes the stored values count, so the default 7 set by the read before must be
    // replaced by 2.
    EXPECT_EQ(data.Byte28, 2);
    EXPECT_EQ(data.Word34, 0x0202);

    Stored(ctrl, "ZuCadSendData", {5, 0, 0, 0});
    Stored(ctrl, "ZUFileVersion", {0x10, 0x27, 0, 0});
    std::int32_t send = 0;
    EXPECT_EQ(ctrl.GetZuCadSendExtraData()->GetZuSendData(&send), 1);
    EXPECT_EQ(send, 5);
    // The bytes 0x10 0x27 are 0x2710, lowest byte first, which is 10000.
    EXPECT_EQ(ctrl.GetZuCadFileVersionData()->GetFileVersion(), 10000);
    ctrl.DeleteZuCadExtraData();
    // Only the three blocks of the own CAD format were stored, so the list has to be empty after
    // they are deleted.
    EXPECT_EQ(ctrl.GetCount(), 0);
}

TEST(ZuCvExtraData, BlocksKeepTheirBytesThroughTheFigureFile) {
    platform::files::TestFolder folder("zucv-extra");
    const std::string path = folder.path() + "/blocks.qvx";
    std::vector<std::uint8_t> frame, road;
    {
        // The first figure lives only in this scope, so what is compared later comes from the file
        // and from the copied bytes.
        CZuCvFig fig;
        CZuCvExtraDataCtrl& ctrl = *fig.GetZuCvExtraDataCtrl();
        ctrl.GetZuCvHeaderDataEx()->SetFileVersion(kZuCvFileVersion);
        ZuCvFrameLineData info{};
        info.Version = kZuCvFrameVersion;
        info.Left = 20;
        info.Draw = 1;
        ctrl.GetZuCvFrameDataEx()->SetFrameInfo(&info);
        ZuCvRoadSettingData data{};
        data.Version = kZuCvRoadSettingVersion;
        data.KoukiEnd.wYear = 2030;
        ctrl.GetZuCvRoadSettingDataEx()->SetData(&data);
        frame = BytesOf(ctrl.GetZuCvData("ZuCvFrameData"));
        road = BytesOf(ctrl.GetZuCvData("ZuCvRoadSettingData"));
        ASSERT_EQ(fig.Save(path.c_str(), 0, nullptr), 1);
    }
    CZuCvFig back;
    ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
    CZuCvExtraDataCtrl& ctrl = *back.GetZuCvExtraDataCtrl();
    // The getter would make a zeroed header if the file had brought none, and the version would
    // then read 0; 350130 therefore shows that the stored block arrived.
    EXPECT_EQ(ctrl.GetZuCvHeaderDataEx()->GetFileVersion(), 350130);
    EXPECT_EQ(BytesOf(ctrl.GetZuCvData("ZuCvFrameData")), frame);
    EXPECT_EQ(BytesOf(ctrl.GetZuCvData("ZuCvRoadSettingData")), road);
    EXPECT_EQ(ctrl.GetZuCvRoadSettingDataEx()->GetKoukiEnd().wYear, 2030);
}

}  // namespace
