/*
 * Checks class names, the error of a refused Assign, the order in which owned components are
 * destroyed, and how bound events compare and call. TProbe's destructor writes its name to a log
 * that outlives the components, so the order of destruction can be compared as a list. Target
 * counts its calls with different steps, so one total shows which handlers ran.
 */
#include "platform/vcl/rtl/object.h"

#include <gtest/gtest.h>

namespace vcl = platform::vcl;

namespace {

class TSample : public vcl::TPersistent {};

class TValue : public vcl::TPersistent {
public:
    int value = 0;
    void Assign(vcl::TPersistent* Source) override {
        // The cast gives null both for another class and for a null Source, so both cases reach
        // the base, which raises the error.
        if (auto* other = dynamic_cast<TValue*>(Source)) {
            value = other->value;
            return;
        }
        vcl::TPersistent::Assign(Source);
    }
};

class TProbe : public vcl::TComponent {
public:
    TProbe(vcl::TComponent* owner, std::vector<std::string>* log, std::string name)
        : TComponent(owner), log_(log) {
        Name = std::move(name);
    }
    // Name still exists here, because the base part of the object is destroyed only after this
    // body.
    ~TProbe() override { log_->push_back(Name); }

private:
    std::vector<std::string>* log_;
};

struct Target {
    int hits = 0;
    vcl::TObject* sender = nullptr;
    void First(vcl::TObject* s) {
        ++hits;
        sender = s;
    }
    void Second(vcl::TObject*) { hits += 10; }
};

}  // namespace

TEST(Object, ClassNameAndAssignErrors) {
    TSample sample;
    EXPECT_EQ(sample.ClassName(), "TSample");
    TValue a, b;
    b.value = 5;
    a.Assign(&b);
    EXPECT_EQ(a.value, 5);
    try {
        a.Assign(&sample);
        FAIL();
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TSample to a TValue");
    }
    EXPECT_THROW(a.Assign(nullptr), vcl::EConvertError);
}

TEST(Object, OwnerDestroysItsComponentsLastFirst) {
    std::vector<std::string> log;
    {
        TProbe owner(nullptr, &log, "owner");
        new TProbe(&owner, &log, "first");
        auto* second = new TProbe(&owner, &log, "second");
        new TProbe(second, &log, "grandchild");
        auto* gone = new TProbe(&owner, &log, "gone");
        delete gone;
        // This leaves first and second: gone left the owner's list when it was deleted, and
        // grandchild counts for second, not for owner.
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(second->GetOwner(), &owner);
    }
    // Each destructor's own body runs before the components it owns go.
    EXPECT_EQ(log, (std::vector<std::string>{"gone", "owner", "second", "grandchild", "first"}));
}

TEST(Object, EventsCompareByFunctionAndTarget) {
    Target t1, t2;
    auto e1 = vcl::TNotifyEvent::Bind<&Target::First>(&t1);
    auto e2 = vcl::TNotifyEvent::Bind<&Target::First>(&t2);
    auto e3 = vcl::TNotifyEvent::Bind<&Target::Second>(&t1);
    // The same member function on the same class gives the same Thunk instantiation, so the
    // targets alone tell e1 and e2 apart.
    EXPECT_EQ(e1.Code, e2.Code);
    EXPECT_NE(e1.Code, e3.Code);
    EXPECT_FALSE(e1 == e2);
    EXPECT_TRUE(e1 == vcl::TNotifyEvent::Bind<&Target::First>(&t1));
    EXPECT_FALSE(vcl::TNotifyEvent());
    TSample sender;
    e1(&sender);
    e3(&sender);
    // First adds 1 and Second adds 10.
    EXPECT_EQ(t1.hits, 11);
    EXPECT_EQ(t1.sender, &sender);
}
