#include "desktop/common/base/notify_list.h"

#include <gtest/gtest.h>

namespace {

class TFormA : public vcl::TObject {
public:
    TNotifyList* list = nullptr;
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void OnData(vcl::TObject*) { log->push_back(tag); }
    void OnDataOnce(vcl::TObject*) {
        log->push_back(tag + " once");
        list->Remove(this, vcl::TNotifyEvent::Bind<&TFormA::OnDataOnce>(this));
    }
    void OnFail(vcl::TObject*) { throw vcl::Exception("broken"); }
};

}  // namespace

TEST(NotifyList, HandlersRunLastRegisteredFirst) {
    std::vector<std::string> log;
    TNotifyList list;
    TFormA a, b;
    a.log = b.log = &log;
    a.tag = "a";
    b.tag = "b";
    list.Add(&a, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&a));
    list.Add(&b, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&b));
    list.Add(&a, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&a));
    EXPECT_EQ(list.Items.GetCount(), 2);
    EXPECT_EQ(list.Items.GetItem(0)->Name, "TFormA");
    list.Notify(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list.Current, nullptr);
}

TEST(NotifyList, RemovedEntriesLeaveOnTheNextNotify) {
    std::vector<std::string> log;
    TNotifyList list;
    TFormA a;
    a.list = &list;
    a.log = &log;
    a.tag = "a";
    auto handler = vcl::TNotifyEvent::Bind<&TFormA::OnData>(&a);
    list.Add(&a, vcl::TNotifyEvent::Bind<&TFormA::OnDataOnce>(&a));
    list.Notify(nullptr);
    EXPECT_EQ(list.Items.GetItem(0)->Name, "TFormA (Rmv)");
    list.Notify(nullptr);
    EXPECT_EQ(list.Items.GetCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a once"}));

    // A removed entry no longer matches its pair, so adding it again appends a new one.
    list.Add(&a, handler);
    list.Remove(&a, handler);
    list.Add(&a, handler);
    EXPECT_EQ(list.Items.GetCount(), 2);
    log.clear();
    list.Notify(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(list.Items.GetCount(), 1);
}

TEST(NotifyList, HandlerIdentityIgnoresTheBoundTarget) {
    TNotifyList list;
    TFormA a, b;
    list.Add(&a, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&b));
    EXPECT_EQ(list.Items.IndexOfHandler(&a, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&a)), 0);
    EXPECT_EQ(list.Items.IndexOfHandler(&a, vcl::TNotifyEvent::Bind<&TFormA::OnFail>(&a)), -1);
    EXPECT_EQ(list.Items.IndexOfHandler(&b, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&b)), -1);
    list.Add(nullptr, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&a));
    EXPECT_EQ(list.Items.GetItem(1)->Name, " (Rmv)");
}

TEST(NotifyList, AFailingHandlerStopsTheWalkWithItsName) {
    std::vector<std::string> log;
    TNotifyList list;
    TFormA early, failing;
    early.log = &log;
    early.tag = "early";
    list.Add(&early, vcl::TNotifyEvent::Bind<&TFormA::OnData>(&early));
    list.Add(&failing, vcl::TNotifyEvent::Bind<&TFormA::OnFail>(&failing));
    try {
        list.Notify(nullptr);
        FAIL();
    } catch (const ENLError& e) {
        EXPECT_EQ(e.Message, "ENLError - TFormA");
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Current, list.Items.GetItem(1));
}
