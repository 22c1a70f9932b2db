/*
 * Runs the verifiers through the facade, first with no version selected to show which texts are
 * decided by length alone, then with version 6 loaded to show how codes are split.
 */
#include "desktop/codemasters/corins_data_facade.h"

#include <gtest/gtest.h>

#include "desktop/codemasters/test_masters.h"

namespace {

TEST(CorinsVerifiers, TheLengthComesBeforeTheMasters) {
    TTestLibrary lib;
    // Without a version: a wrong length is false without touching a master.
    EXPECT_FALSE(lib.Facade.VerifyOrderedOrganCode("102"));
    EXPECT_FALSE(lib.Facade.VerifyAutonomyCode("1310"));
    EXPECT_TRUE(lib.Facade.VerifyAutonomyCode("99999"));
    // Eight bytes pass the length test, so the lookup reaches the storage, which raises.
    EXPECT_THROW(lib.Facade.VerifyOrderedOrganCode("10201001"), ECorinsDataStorageException);
    EXPECT_THROW(lib.Facade.VerifyAutonomyCode("13101"), ECorinsDataStorageException);
    EXPECT_THROW(lib.Facade.VerifyWorkMethod("掘削工"), ECorinsDataStorageException);
}

TEST(CorinsVerifiers, CodesSplitByBytes) {
    TTestLibrary lib(6);
    EXPECT_TRUE(lib.Facade.VerifyAutonomyCode("13000"));
    EXPECT_TRUE(lib.Facade.VerifyAutonomyCode("27127"));
    EXPECT_FALSE(lib.Facade.VerifyAutonomyCode("27000"));
    EXPECT_TRUE(lib.Facade.VerifyOrderedOrganCode("10201001"));
    // Four full-width digits of two bytes each make 8 bytes, so the false comes from the lookup
    // and not from the length.
    EXPECT_FALSE(lib.Facade.VerifyOrderedOrganCode("１０２０"));
    EXPECT_EQ(std::string("１０２０").size(), 8u);
    // A method valid under any work item passes.
    EXPECT_TRUE(lib.Facade.VerifyWorkMethod("築堤工"));
    EXPECT_EQ(lib.Facade.GetCorinsVersion(), 6);
}

}  // namespace
