/*
 * Checks the error record that comerr_set starts, the comerr_add calls extend with bracketed
 * details and comerr_getmessage turns into text. The record is shared by the whole process, so a
 * test that reads it sets its own code first, which drops the code and details left by another
 * test.
 */
#include "cad/pdfimport/common/comerr.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The text is copied into a std::string before out is destroyed, so the result does not depend on
// where the returned pointer leads.
std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

TEST(ErrorRecord, MessagesOfCodesAndPairs) {
    struct Case {
        int code;
        const char* expected;
    } cases[] = {
        {0, "[0]:Successful completion"},
        {-40, "[40]:unknown error"},
        {20, "[20]:File open error"},
        {-9999, "[9999]:Unknown error"},
        {-201, "[201]:Memory error"},
        {-22, "[22]:File Write error"},
    };
    for (const Case& c : cases) {
        comerr_set(c.code, nullptr, 1);
        EXPECT_EQ(Message(), c.expected) << c.code;
    }
    comerr_set(-20, nullptr, 10);
    comerr_addstr("Filename", "c:\\a.pdf");
    EXPECT_EQ(Message(), "[20]:File open error[Filename:c:\\a.pdf]");

    comerr_set(-31, "source.cpp", 12);
    comerr_addstr("API", "DeleteFile");
    comerr_addstr("Filename", "x.tmp");
    // A system error adds its text alone in brackets, without a tag; 2 is ENOENT.
    comerr_addsyserr(2);
    EXPECT_EQ(Message(), "[31]:System call error[API:DeleteFile][Filename:x.tmp][No such file or directory]");
}

TEST(ErrorRecord, DetailFormsAndNulls) {
    comerr_set(-23, nullptr, 1);
    // A null value is written as null, while a null tag leaves the value alone in its brackets,
    // without a colon.
    comerr_addstr("Filename", nullptr);
    comerr_addstr(nullptr, "x");
    // Only the low 16 bits are written, so 0x12345 gives 0x2345.
    comerr_addhexword("Code", 0x12345);
    comerr_addhexbyte("B", 0x0A);
    comerr_addint("N", -7);
    comerr_adddouble("D", 2.50);
    EXPECT_EQ(Message(), "[23]:Invalid data[Filename:null][x][Code:0x2345][B:0x0a][N:-7][D:2.5]");
}

TEST(ErrorRecord, RecordingReplacesAndSuspensionHolds) {
    comerr_set(-11, nullptr, 1);
    comerr_addstr("a", "b");
    comerr_set(-20, nullptr, 2);
    EXPECT_EQ(comerr_getno(), -20);
    EXPECT_EQ(Message(), "[20]:File open error");

    // While suspended, neither a new code, a detail nor a copy goes through: the record stays at
    // -20 and the target keeps its own -5.
    comerr_setsuspended(1);
    comerr_set(-30, nullptr, 3);
    EXPECT_EQ(comerr_addstr("t", "v"), 0);
    Ccomerrlow copy;
    copy.Set(-5, nullptr, 0);
    comerr_copyto(&copy);
    comerr_setsuspended(0);
    EXPECT_EQ(comerr_getno(), -20);
    EXPECT_EQ(Message(), "[20]:File open error");
    EXPECT_EQ(copy.GetCode(), -5);

    comerr_addstr("Filename", "f");
    comerr_copyto(&copy);
    Cwstring text;
    EXPECT_STREQ(copy.GetMessage(&text), "[20]:File open error[Filename:f]");
    comerr_set(0, nullptr, 0);
    EXPECT_EQ(comerr_getno(), 0);
}

TEST(ErrorRecord, TextOfCodes) {
    Cwstring out;
    com_geterrortext(-27, &out, 1);
    EXPECT_STREQ(out.GetStr(), "Password error");
    com_geterrortext(-27, &out, 0);
    EXPECT_STREQ(out.GetStr(), "[27]:Password error");
    // The catalogue's overrides come before the built-in table.
    com_getmsgcatalogue()->GetOverrides().Add("27", "Own text");
    com_geterrortext(-27, &out, 0);
    EXPECT_STREQ(out.GetStr(), "[27]:Own text");
    // The catalogue outlives the test, so an override left in it would change the text of -27 for
    // tests run after it.
    com_getmsgcatalogue()->GetOverrides().Clear();
}

// Two threads record and build messages at once; each message is whole and one of the
// two threads' forms (the record is shared, so which one is not fixed).
TEST(ErrorRecord, TwoThreadsRecordAndBuildMessagesAtOnce) {
    auto work = [](int code, const char* tag, bool* ok) {
        for (int i = 0; i < 3000; ++i) {
            comerr_set(code, nullptr, i);
            comerr_addstr(tag, "value");
            comerr_addint("i", i);
            Cwstring out;
            const std::string message = comerr_getmessage(&out);
            // Only the start is compared, because the other thread may set its code or add details
            // between this thread's calls.
            if (message.rfind("[20]:File open error", 0) != 0 && message.rfind("[21]:File read error", 0) != 0)
                *ok = false;
            Ccomerrlow copy;
            comerr_copyto(&copy);
            Cwstring copied;
            copy.GetMessage(&copied);
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread a(work, -20, "A", &ok1);
    std::thread b(work, -21, "B", &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

}  // namespace
