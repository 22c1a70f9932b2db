#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/dtb/qo_sub_entity_proc.h"

namespace {

CObject* MakeProc() {
    return new CQoSubEntityProc;
}
CObject* MakeMainProc() {
    return new CQoEntityProc;
}
// Fails the first time it is asked, as a class that cannot be made yet.
int g_lateAsked = 0;
CObject* MakeLateProc() {
    return ++g_lateAsked == 1 ? nullptr : new CQoSubEntityProc;
}

// Classes made at run time, each with a name of its own, registered in a registry of the
// test's own so that the process's registry stays as it was.
struct NamedProcs {
    std::vector<std::string> names;
    std::vector<CRuntimeClass> classes;
    std::vector<std::unique_ptr<CQoEntityProcRuntime>> entries;

    // makers[i] makes the process of names[i]; a plain sub-entity process past their end.
    NamedProcs(std::vector<std::string> all, CQoEntityProcRegistry& own, std::vector<CObject* (*)()> makers = {})
        : names(std::move(all)) {
        classes.reserve(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
            classes.push_back(CRuntimeClass{names[i].c_str(), sizeof(CQoSubEntityProc), 0xFFFF,
                                            i < makers.size() ? makers[i] : &MakeProc,
                                            VT_RUNTIME_CLASS(CQoSubEntityProc)});
        for (const CRuntimeClass& cls : classes) {
            entries.push_back(std::make_unique<CQoEntityProcRuntime>(&cls));
            qoGetEntityProcRegistry().Remove(entries.back().get());
            own.Add(entries.back().get());
        }
    }
};

// Process names share long heads and differ in one byte anywhere after them; a record
// holds 32 bytes of a name, and longer names are registered too.
TEST(EntityProcNames, EveryNameFindsItsOwnEntryWhateverItsLengthAndHead) {
    const std::string head = "CZuCvEntityProcNameSharedHeadPadPadPad";  // 38 bytes
    std::vector<std::string> names;
    for (const std::size_t length : {5u, 20u, 29u, 30u, 31u, 32u, 33u, 36u}) {
        for (const char last : {'A', 'B', 'z'}) names.push_back(head.substr(0, length - 1) + last);
    }
    for (int i = 0; i < 40; ++i) names.push_back("CQoNumberedProc" + std::to_string(i));
    // Bytes of CP932 lead bytes and 01, which a search for the end of a name could take
    // for its end.
    names.push_back("CQo\x81\x01\x80\xFFProc");
    names.push_back("\x01\x01\x01\x01\x01\x01\x01\x01\x01");
    CQoEntityProcRegistry own;
    NamedProcs procs(names, own);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(own.GetSubEntityProc(names[i].c_str()), procs.entries[i]->GetEntityProc()) << names[i];
    }
    // Heads, tails and neighbours of registered names are not registered names.
    for (const std::string& other : {head.substr(0, 31), head.substr(0, 32), head.substr(0, 19) + "C",
                                     std::string("CQoNumberedProc40"), std::string("CQoNumberedProc"),
                                     head.substr(0, 35) + "A" + "x", std::string()}) {
        EXPECT_EQ(own.GetSubEntityProc(other.c_str()), nullptr) << other;
    }
    // As a record holds them: 32 bytes, anything after the NUL that ends a shorter name.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > 32) continue;
        char stored[32];
        std::memset(stored, 1, sizeof stored);  // bytes of 01 past the end: the hardest to tell from it
        std::memcpy(stored, names[i].data(), names[i].size());
        if (names[i].size() < 32) stored[names[i].size()] = 0;
        EXPECT_EQ(own.GetStoredSubEntityProc(stored), procs.entries[i]->GetEntityProc()) << names[i];
    }
    // Switched off by name or pattern as the names a caller gives are, whatever follows
    // the stored name's end, and a name of the whole 32 bytes too.
    const std::string whole = head.substr(0, 31) + "A";
    const struct {
        const char* pattern;
        std::string name;
        bool silent;
    } patterns[] = {
        {"CQoNumbered*", "CQoNumberedProc7", true},     {"CQoNumberedProc7", "CQoNumberedProc7", true},
        {"CQoNumberedProc", "CQoNumberedProc7", false}, {"CQoNumberedProc77", "CQoNumberedProc7", false},
        {"*Proc7", "CQoNumberedProc7", true},           {"?QoNumbered*", "CQoNumberedProc7", true},
        {"CQoNumberedProc7*", "CQoNumberedProc7", true}, {"", "CQoNumberedProc7", false},
        {"CQoNumberedProc7\x01", "CQoNumberedProc7", false}, {whole.c_str(), whole, true},
        {"CZuCvEntity*A", whole, true},                  {"CZuCvEntity*B", whole, false},
    };
    for (const auto& c : patterns) {
        char stored[32];
        std::memset(stored, 1, sizeof stored);
        std::memcpy(stored, c.name.data(), c.name.size());
        if (c.name.size() < 32) stored[c.name.size()] = 0;
        own.GetDisabledList().AddTail(CString(c.pattern));
        EXPECT_EQ(own.GetStoredSubEntityProc(stored) == nullptr, c.silent) << c.pattern;
        EXPECT_EQ(own.GetSubEntityProc(c.name.c_str()) == nullptr, c.silent) << c.pattern;
        own.GetDisabledList().RemoveAll();
        EXPECT_NE(own.GetStoredSubEntityProc(stored), nullptr) << c.pattern;
    }
    // Withdrawing every second entry leaves the others found.
    for (std::size_t i = 0; i < names.size(); i += 2) own.Remove(procs.entries[i].get());
    for (std::size_t i = 0; i < names.size(); ++i) {
        CQoSubEntityProc* want = i % 2 == 0 ? nullptr : procs.entries[i]->GetEntityProc();
        EXPECT_EQ(own.GetSubEntityProc(names[i].c_str()), want) << names[i];
    }
    // A name registered again after its withdrawal is found again.
    own.Add(procs.entries[0].get());
    EXPECT_EQ(own.GetSubEntityProc(names[0].c_str()), procs.entries[0]->GetEntityProc());
    EXPECT_EQ(qoGetEntityProcRegistry().GetSubEntityProc(names[1].c_str()), nullptr);
}

// A name as a record holds it: 32 bytes, `tail` after the NUL that ends a shorter name.
std::string Stored(const std::string& name, char tail) {
    std::string stored(32, tail);
    stored.replace(0, std::min<std::size_t>(name.size(), 32), name.substr(0, 32));
    if (name.size() < 32) stored[name.size()] = 0;
    return stored;
}

// A caller's memory of look-ups answers as the registry does, name after name and round
// after round, through every change of the registry and of its disabled list.
TEST(EntityProcNames, RememberedLookUpsAnswerAsTheRegistry) {
    std::vector<std::string> names = {"CQoMainProc", "CQoLateProc", "CZuCvDataEntity",
                                      "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"};
    for (int i = 0; i < 70; ++i) names.push_back("CQoNumberedProc" + std::to_string(i));
    CQoEntityProcRegistry own;
    g_lateAsked = 0;
    NamedProcs procs(names, own, {&MakeMainProc, &MakeLateProc});
    std::vector<std::string> asked;
    for (const std::string& name : names) {
        asked.push_back(Stored(name, 0));
        asked.push_back(Stored(name, '\x01'));  // the same name, other bytes after its end
    }
    asked.push_back(Stored("CQoNotRegistered", 0));
    asked.push_back(Stored("CQoNumberedProc", 0));
    StoredNameLookups lookups;
    const auto agree = [&](const char* when) {
        for (int round = 0; round < 3; ++round) {
            for (const std::string& stored : asked) {
                CQoSubEntityProc* sub = own.GetStoredSubEntityProc(stored.data());
                CQoEntityProc* main = own.GetStoredEntityProc(stored.data());
                EXPECT_EQ(own.GetStoredSubEntityProc(stored.data(), &lookups), sub) << when << " " << stored;
                EXPECT_EQ(own.GetStoredEntityProc(stored.data(), &lookups), main) << when << " " << stored;
            }
        }
    };
    // The late class gives no process the first time it is asked, through the memory:
    // the next look-up asks again instead of answering the remembered null.
    EXPECT_EQ(own.GetStoredSubEntityProc(asked[2].data(), &lookups), nullptr);
    EXPECT_NE(own.GetStoredSubEntityProc(asked[2].data(), &lookups), nullptr);
    ASSERT_NE(own.GetStoredEntityProc(asked[0].data(), &lookups), nullptr);
    EXPECT_EQ(own.GetStoredEntityProc(asked[4].data(), &lookups), nullptr);  // a sub-entity process alone
    agree("at first");
    own.GetDisabledList().AddTail(CString("CQoNumbered*"));
    agree("while disabled");
    EXPECT_EQ(own.GetStoredSubEntityProc(Stored("CQoNumberedProc3", 0).data(), &lookups), nullptr);
    own.GetDisabledList().RemoveAll();
    agree("enabled again");
    for (std::size_t i = 0; i < names.size(); i += 3) own.Remove(procs.entries[i].get());
    agree("after withdrawals");
    EXPECT_EQ(own.GetStoredSubEntityProc(asked[0].data(), &lookups), nullptr);
    own.Add(procs.entries[0].get());
    agree("registered again");
    EXPECT_NE(own.GetStoredSubEntityProc(asked[0].data(), &lookups), nullptr);
    // One memory serves two registries: each answers from its own table.
    CQoEntityProcRegistry other;
    EXPECT_EQ(other.GetStoredSubEntityProc(asked[0].data(), &lookups), nullptr);
    EXPECT_NE(own.GetStoredSubEntityProc(asked[0].data(), &lookups), nullptr);
}

}  // namespace
