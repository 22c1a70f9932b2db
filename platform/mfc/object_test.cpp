#include "platform/mfc/object.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

class CRegistryBase : public CObject {
    VT_DECLARE_DYNAMIC(CRegistryBase)
};
VT_IMPLEMENT_DYNAMIC(CRegistryBase, CObject)

class CRegistryDerived : public CRegistryBase {
    VT_DECLARE_DYNCREATE(CRegistryDerived)
};
VT_IMPLEMENT_DYNCREATE(CRegistryDerived, CRegistryBase)

TEST(RuntimeClass, NamesBasesAndCreation) {
    const CRuntimeClass* derived = CRuntimeClass::FromName("CRegistryDerived");
    ASSERT_EQ(derived, VT_RUNTIME_CLASS(CRegistryDerived));
    EXPECT_STREQ(derived->m_lpszClassName, "CRegistryDerived");
    EXPECT_EQ(derived->m_wSchema, 0xFFFFu);
    EXPECT_EQ(derived->m_pBaseClass, VT_RUNTIME_CLASS(CRegistryBase));

    std::unique_ptr<CObject> made(derived->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), derived);
    EXPECT_TRUE(made->IsKindOf(VT_RUNTIME_CLASS(CRegistryBase)));
    EXPECT_TRUE(made->IsKindOf(VT_RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(made->IsSerializable());

    // A class with run-time information only is found but cannot be created.
    const CRuntimeClass* base = CRuntimeClass::FromName("CRegistryBase");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->CreateObject(), nullptr);
    EXPECT_FALSE(base->IsDerivedFrom(derived));

    // Names are compared exactly.
    EXPECT_EQ(CRuntimeClass::FromName("cregistryderived"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CRegistry"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(RuntimeClass, AnotherModuleKeepsItsOwnNamesAndCannotTakeOurs) {
    testing::internal::CaptureStderr();
    void* module = dlopen(VT_MFC_REGISTRY_MODULE, RTLD_NOW | RTLD_NODELETE);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(module, nullptr) << dlerror();

    // The module's class of its own is registered, with the module's creator.
    const CRuntimeClass* own = CRuntimeClass::FromName("CModuleOnlyClass");
    ASSERT_NE(own, nullptr);
    std::unique_ptr<CObject> made(own->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), own);

    // Its second class repeats a name of this program: refused, logged, and ours stays.
    using ClassOf = const CRuntimeClass* (*)();
    auto theirs = reinterpret_cast<ClassOf>(dlsym(module, "RegistryModuleDerivedClass"));
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs(), VT_RUNTIME_CLASS(CRegistryDerived));
    EXPECT_EQ(CRuntimeClass::FromName("CRegistryDerived"), VT_RUNTIME_CLASS(CRegistryDerived));
    // The line names the module of each record: the refused one before the module had a
    // class in the registry, and again once its own class made it known.
    const std::string line = std::string("class registry: \"CRegistryDerived\" of ") + VT_MFC_REGISTRY_MODULE +
                             " refused: already registered by " + program_invocation_name + "\n";
    EXPECT_EQ(log, line);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::mfc::RegisterRuntimeClass(theirs()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
}

TEST(RuntimeClass, AnUnloadedModuleTakesItsNamesAlong) {
    for (int round = 0; round < 2; ++round) {
        void* module = dlopen(VT_MFC_UNLOADING_MODULE, RTLD_NOW);
        ASSERT_NE(module, nullptr) << dlerror();
        const CRuntimeClass* loaded = CRuntimeClass::FromName("CUnloadingClass");
        ASSERT_NE(loaded, nullptr) << "round " << round;
        std::unique_ptr<CObject> made(loaded->CreateObject());
        EXPECT_NE(made, nullptr);
        made.reset();
        ASSERT_EQ(dlclose(module), 0);
        // The name lay in the unloaded library: looking it up must not touch it.
        EXPECT_EQ(CRuntimeClass::FromName("CUnloadingClass"), nullptr) << "round " << round;
    }
    // A class of the same name registers afterwards, and registration still works.
    static const CRuntimeClass later = {"CUnloadingClass", static_cast<int>(sizeof(CObject)), 0xFFFFu, nullptr,
                                        VT_RUNTIME_CLASS(CObject)};
    EXPECT_TRUE(platform::mfc::RegisterRuntimeClass(&later));
    EXPECT_EQ(CRuntimeClass::FromName("CUnloadingClass"), &later);
    platform::mfc::UnregisterRuntimeClass(&later);
    EXPECT_EQ(CRuntimeClass::FromName("CUnloadingClass"), nullptr);
}

TEST(RuntimeClass, ARecordRegisteredAgainIsKept) {
    EXPECT_TRUE(platform::mfc::RegisterRuntimeClass(VT_RUNTIME_CLASS(CRegistryBase)));
    EXPECT_EQ(CRuntimeClass::FromName("CRegistryBase"), VT_RUNTIME_CLASS(CRegistryBase));
}

}  // namespace
