#include "desktop/inspector/model/observers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/inspector/model/inspect_state.h"
#include "desktop/inspector/model/pov_nodes.h"

namespace {

// Records the observers it is told of, in order.
struct Journal {
    std::vector<const void*> calls;
    void Notified(TNotifyObserver* observer) { calls.push_back(observer); }
    void Changed(TPovDocument* document) { calls.push_back(document); }
};

std::unique_ptr<TPovNotifyObserver> NewObserver(Journal& journal) {
    auto observer = std::make_unique<TPovNotifyObserver>();
    observer->OnNotify = vcl::TEvent<TNotifyObserver*>::Bind<&Journal::Notified>(&journal);
    return observer;
}

TEST(Observers, SubjectListsAndUpdatesInOrder) {
    Journal journal;
    TSubject subject;
    subject.Notify();  // no observers: nothing to call
    EXPECT_TRUE(journal.calls.empty());

    TNotifyObserver a, b, silent;
    a.OnNotify = vcl::TEvent<TNotifyObserver*>::Bind<&Journal::Notified>(&journal);
    b.OnNotify = a.OnNotify;
    EXPECT_EQ(subject.Attach(&a), 0);
    EXPECT_EQ(subject.Attach(&silent), 1);  // without OnNotify: skipped quietly
    EXPECT_EQ(subject.Attach(&b), 2);
    EXPECT_EQ(subject.Attach(&a), 3);  // twice: listed and updated twice
    subject.Observers.insert(subject.Observers.begin() + 1, nullptr);
    subject.Notify();
    EXPECT_EQ(journal.calls, (std::vector<const void*>{&a, &b, &a}));

    // Each Detach removes the first occurrence only; an unlisted observer changes nothing.
    subject.Detach(&a);
    subject.Detach(&a);
    subject.Detach(&a);
    EXPECT_EQ(subject.Observers, (std::vector<TObserver*>{nullptr, &silent, &b}));
}

// An observer that detaches itself while it is notified.
struct Leaving : TNotifyObserver {
    TSubject* subject = nullptr;
    int updates = 0;
    void Update() override {
        ++updates;
        subject->Detach(this);
    }
};

TEST(Observers, NotifyWalksTheCountTakenFirst) {
    Journal journal;
    TSubject subject;
    TNotifyObserver late;
    late.OnNotify = vcl::TEvent<TNotifyObserver*>::Bind<&Journal::Notified>(&journal);
    // An observer attached from inside Update is not reached by that notification.
    struct Attaching : TNotifyObserver {
        TSubject* subject;
        TObserver* other;
        void Update() override { subject->Attach(other); }
    } attaching;
    attaching.subject = &subject;
    attaching.other = &late;
    subject.Attach(&attaching);
    subject.Notify();
    EXPECT_TRUE(journal.calls.empty());
    EXPECT_EQ(subject.GetObserverCount(), 2);

    // One that leaves during the walk shortens the list; the walk stays inside it.
    Leaving leaving;
    leaving.subject = &subject;
    subject.Observers.insert(subject.Observers.begin(), &leaving);
    subject.Notify();
    EXPECT_EQ(leaving.updates, 1);
    EXPECT_EQ(subject.IndexOf(&leaving), -1);
}

TEST(Observers, EitherSideMayGoFirst) {
    Journal journal;
    std::vector<std::unique_ptr<TPovNotifyObserver>> observers;
    for (int i = 0; i < 3; ++i) observers.push_back(NewObserver(journal));
    {
        TCustomPovSubject subject;
        for (auto& observer : observers) subject.Attach(observer.get());
        EXPECT_EQ(observers[1]->GetSubject(), &subject);

        // A freed observer leaves its subject and is not called any more.
        observers[1].reset();
        EXPECT_EQ(subject.GetObserverCount(), 2);
        subject.Notify();
        EXPECT_EQ(journal.calls,
                  (std::vector<const void*>{observers[0].get(), observers[2].get()}));
    }
    // The freed subject unlinked the others, which live on; freeing them is safe.
    EXPECT_EQ(observers[0]->GetSubject(), nullptr);
    EXPECT_EQ(observers[2]->GetSubject(), nullptr);
    observers.clear();
}

TEST(Observers, AnObserverIsLinkedToOneSubjectOnly) {
    auto observer = std::make_unique<TPovNotifyObserver>();
    TCustomPovSubject first, second;
    // Attached twice: freeing the observer takes both entries away.
    first.Attach(observer.get());
    first.Attach(observer.get());
    // Attached to another subject: it leaves the first, so only its one subject knows it.
    second.Attach(observer.get());
    EXPECT_EQ(first.GetObserverCount(), 0);
    EXPECT_EQ(observer->GetSubject(), &second);
    second.Attach(observer.get());
    observer.reset();
    EXPECT_EQ(second.GetObserverCount(), 0);
    second.Notify();

    // SetSubject only links: the subject's list is not touched.
    TPovNotifyObserver linked;
    linked.SetSubject(&first);
    EXPECT_EQ(first.GetObserverCount(), 0);
    linked.SetSubject(nullptr);
}

TEST(Observers, DetachedFromTheSubjectSide) {
    auto observer = std::make_unique<TPovNotifyObserver>();
    {
        TCustomPovSubject subject;
        subject.Attach(observer.get());
        subject.Attach(observer.get());
        // Still listed once: still linked.
        subject.Detach(observer.get());
        EXPECT_EQ(observer->GetSubject(), &subject);
        // Listed no more: the link goes too, so the subject may be freed first.
        subject.Detach(observer.get());
        EXPECT_EQ(observer->GetSubject(), nullptr);
    }
    observer.reset();  // must not reach the freed subject

    // Freeing an observer detached and attached again leaves nothing behind.
    TCustomPovSubject subject;
    auto again = std::make_unique<TPovNotifyObserver>();
    subject.Attach(again.get());
    subject.Detach(again.get());
    subject.Attach(again.get());
    EXPECT_EQ(again->GetSubject(), &subject);
    again.reset();
    EXPECT_EQ(subject.GetObserverCount(), 0);
}

// ---- The interface-based mechanism ----

struct Listener : IObserver {
    std::vector<std::pair<vcl::TObject*, std::int32_t>> updates;
    void Update(vcl::TObject* Sender, std::int32_t Code) override {
        updates.emplace_back(Sender, Code);
    }
    HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
    std::int32_t AddRef() override { return -1; }
    std::int32_t Release() override { return -1; }
};

TEST(Observers, InterfaceSubject) {
    TObservers observers;
    struct Row {
        const TGUID* iid;
        HRESULT result;
        void* object;
    };
    const Row rows[] = {
        {&IID_ISubject, S_OK, static_cast<ISubject*>(&observers)},
        {&IID_IUnknown, S_OK, static_cast<IUnknown*>(&observers)},
        {&IID_IObserver, E_NOINTERFACE, nullptr},
    };
    for (const Row& row : rows) {
        void* object = &observers;
        EXPECT_EQ(observers.QueryInterface(*row.iid, &object), row.result);
        EXPECT_EQ(object, row.object);
    }
    EXPECT_EQ(observers.AddRef(), -1);
    EXPECT_EQ(observers.Release(), -1);

    Listener a, b;
    ISubject& subject = observers;
    subject.Attach(&a);
    subject.Attach(&b);
    subject.Attach(&a);
    subject.Detach(&a);  // the first occurrence
    EXPECT_EQ(observers.GetObserver(0), &b);
    EXPECT_EQ(observers.GetObserver(1), &a);
    TObservers sender;
    observers.Notify(&sender, 0);
    EXPECT_EQ(a.updates, (std::vector<std::pair<vcl::TObject*, std::int32_t>>{{&sender, 0}}));
    EXPECT_EQ(b.updates, a.updates);
    subject.Clear();
    observers.Notify(&sender, 0);
    EXPECT_EQ(a.updates.size(), 1u);
}

// ---- Inspection states ----

// What the opened deliverable does with a document's state change: the subject's
// current document becomes the document, then the subject notifies.
struct StateOwner {
    TInspectStateSubject* subject;
    void DocumentStateChanged(TPovDocument* document) {
        subject->CurrentDocument = document;
        subject->Notify();
    }
};

TEST(InspectState, ChangesReachTheObserversInOrder) {
    Journal journal;
    auto subject = std::make_unique<TInspectStateSubject>();
    EXPECT_EQ(subject->CurrentDocument, nullptr);
    TInspectStateObserver a, b, unset;
    auto* record = &journal;
    a.OnChange = vcl::TEvent<TPovDocument*>::Bind<&Journal::Changed>(record);
    b.OnChange = a.OnChange;
    subject->Attach(&a);
    subject->Attach(&unset);  // without OnChange: skipped
    subject->Attach(&b);
    EXPECT_EQ(a.Subject, subject.get());

    StateOwner owner{subject.get()};
    TPovDocument first, second;
    for (TPovDocument* document : {&first, &second}) {
        document->OnStateChanged =
            vcl::TEvent<TPovDocument*>::Bind<&StateOwner::DocumentStateChanged>(&owner);
    }
    first.SetInspectState(kStateFlagged);
    second.Comments.Add("要確認");
    EXPECT_EQ(journal.calls, (std::vector<const void*>{&first, &first, &second, &second}));

    // A view that outlives the subject is left detached.
    subject.reset();
    EXPECT_EQ(a.Subject, nullptr);
    journal.calls.clear();
    a.Update();
    EXPECT_TRUE(journal.calls.empty());
}

}  // namespace
