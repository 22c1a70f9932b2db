// Damaged photos: every offset, length and count read from the photo is checked against
// the buffer, so each of these gives a result code and reads nothing beyond it.
#include "desktop/photoauth/cressel/jpeg_tamper_check.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/photoauth/cressel/test_photos.h"
#include "platform/files/test_folder.h"

namespace cressel {
namespace {

using namespace cressel::testing;

// Makes one intact dated photo and its expected digests before each test. The helpers return
// changed copies, so jpeg_ stays as made and the cases do not affect one another.
class DamagedPhotos : public ::testing::Test {
protected:
    void SetUp() override {
        jpeg_ = ReadBytes(MakeDatedJpeg(folder_.path(), "d", options_));
        image_ = ScanDigest(jpeg_);
        date_ = DateDigest(options_);
    }
    // The photo with a metadata segment of the given records.
    std::string WithRecords(const std::string& records, unsigned count = 2) const {
        // The segment goes in right behind the two bytes of the start-of-image marker, which is
        // why the test below takes 2 as its offset.
        return InsertAfterStart(jpeg_, MetadataSegment({}, count, records));
    }
    std::string Good() const {
        return WithRecords(ItemRecords({{kImageItemName, image_}, {kDateItemName, date_}}));
    }
    // The photo with the bytes of its DateTimeOriginal entry (after tag and type) replaced.
    std::string WithDateEntry(const std::string& countAndOffset) const {
        std::string bytes = Good();
        // 90 03 is the big-endian tag 0x9003 and 00 02 the type for ASCII text; four bytes of
        // count and four of offset follow. A replacement of four bytes changes the count alone,
        // one of eight changes both.
        std::string head("\x90\x03\x00\x02", 4);
        std::size_t at = bytes.find(head);
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at + 4, countAndOffset.size(), countAndOffset);
        return bytes;
    }

    platform::files::TestFolder folder_{"damaged"};
    PhotoOptions options_;
    std::string jpeg_, image_, date_;
};

TEST_F(DamagedPhotos, GiveResultCodes) {
    // The zeros are added as single characters because a zero inside a literal would end the C
    // string there.
    std::string names = std::string(kImageItemName) + '\0' + kDateItemName + '\0';
    std::string values = image_ + '\0' + date_ + '\0';
    std::string good = Good();
    std::size_t app5 = 2, sos = good.find("\xFF\xDA");
    const struct {
        const char* what;
        std::string photo;
        int code;
    } cases[] = {
        {"intact", good, kTamperOk},
        {"record size 0", WithRecords(Be16(1) + Be16(0) + names + Record(18, values)),
         kMetadataUnusable},
        {"record size 1", WithRecords(Be16(1) + Be16(1) + names + Record(18, values)),
         kMetadataUnusable},
        {"record beyond the photo", WithRecords(Record(1, names) + Be16(18) + Be16(0xFFF0)),
         kMetadataUnusable},
        {"two name records", WithRecords(Record(1, names) + Record(1, names) + Record(18, values)),
         kMetadataUnusable},
        {"unterminated names",
         WithRecords(Record(1, names.substr(0, names.size() - 1)) + Record(18, values)),
         kMetadataUnusable},
        {"fewer names than counted", WithRecords(ItemRecords({{"x", image_}}), 3),
         kMetadataUnusable},
        {"unterminated value", WithRecords(Record(1, names) + Record(18, image_ + '\0' + date_)),
         kValuesMissing},
        {"no item names", WithRecords(ItemRecords({{"a", image_}, {"b", date_}})), kValuesMissing},
        {"metadata segment cut", good.substr(0, app5 + 40), kMetadataUnusable},
        {"segment beyond the photo", good.substr(0, good.find("\xFF\xE1") + 10), kBrokenJpeg},
        {"cut in the scan", good.substr(0, sos + 40), kBrokenJpeg},
        {"no start of image", good.substr(2), kBrokenJpeg},
        {"date count above 20", WithDateEntry(std::string("\x00\x00\x00\x15", 4)),
         kNoDateTimeOriginal},
        {"date offset beyond the photo",
         WithDateEntry(std::string("\x00\x00\x00\x14\x7F\xFF\xFF\x00", 8)), kNoDateTimeOriginal},
        {"date count beyond the photo",
         WithDateEntry(std::string("\x00\x00\x00\x14\x00\x00\xFF\xF0", 8)), kNoDateTimeOriginal},
    };
    // Some codes come from a later step than the damage suggests. A date count of 0x15 is 21,
    // above the limit of 20, and makes ReadExifValues give kBrokenJpeg, but ReadExifDateText walks
    // on and reports kNoDateTimeOriginal at the image part. An unterminated value is malformed to
    // NthText, which ParseRecords turns into kValuesMissing.
    for (const auto& c : cases)
        EXPECT_EQ(VerifyJpegTamperValues(AsPhoto(c.photo)), c.code) << c.what;
    // Every cut of the photo gives a code and reads nothing beyond the cut.
    for (std::size_t n = 0; n < sos + 64; ++n) {
        // A cut of 0 bytes has a non-null pointer and ends as kEmptyBuffer. The longest cut keeps
        // 63 bytes from the scan marker on, so the test needs a photo whose scan runs longer than
        // that.
        std::string cut = good.substr(0, n);
        int code = VerifyJpegTamperValues(AsPhoto(cut));
        EXPECT_NE(code, kTamperOk) << n;
    }
}

TEST_F(DamagedPhotos, DateTextIsBothExifTextsWithTheirZeros) {
    std::string text;
    ASSERT_EQ(ReadExifDateText(AsPhoto(jpeg_), &text), kTamperOk);
    // The literal is split after the first zero because "\0123" would be read as the octal escape
    // \012 and a 3. The length counts 19 + 1 characters of the date and 3 + 1 of the fraction, 24
    // in all.
    EXPECT_EQ(text, std::string("2024:05:01 10:20:30\0"
                                "123\0",
                                24));
    PhotoOptions noSubSecond;
    noSubSecond.subSecond = "";
    std::string plain = ReadBytes(MakeDatedJpeg(folder_.path(), "n", noSubSecond));
    ASSERT_EQ(ReadExifDateText(AsPhoto(plain), &text), kTamperOk);
    // text still held the 24 bytes of the first photo, so this also shows that the result replaces
    // the old text instead of being added to it.
    EXPECT_EQ(text, std::string("2024:05:01 10:20:30\0", 20));
    std::string image, date;
    EXPECT_EQ(VerifyJpegTamperValues(AsPhoto(Good()), &image, &date), kTamperOk);
    EXPECT_EQ(image, image_);
    EXPECT_EQ(date, date_);
    // A default PhotoBytes has null data as well as size 0; the pointer is tested first, so the
    // code is not kEmptyBuffer.
    EXPECT_EQ(VerifyJpegTamperValues({}), kNoBufferOrTooShort);
}

}  // namespace
}  // namespace cressel
