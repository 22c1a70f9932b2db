/*
 * Exercises the subjects, observers and notifier through probes that write their calls into a log
 * owned by each test. Comparing the whole log checks the calls made, their order and, for event
 * probes, the moment of destruction. The log is declared first in each test, so it outlives the
 * subject and the probes which the subject deletes on its way out.
 */
#include "cad/convkernel/base/mvc_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Observers that record their calls in a shared log; their destruction is logged too.
struct EventProbe : CMVCEventObserver {
    EventProbe(std::vector<std::string>& log, const char* name, int answer, int autoDelete = 1)
        : CMVCEventObserver(autoDelete), log_(log), name_(name), answer_(answer) {}
    // Logging from the destructor lets a test tell an observer that was merely detached from one
    // that was destroyed.
    ~EventProbe() override { log_.push_back(name_ + " deleted"); }
    int OnEvent(std::uint32_t code, std::int32_t param) override {
        log_.push_back(name_ + " " + std::to_string(code) + "/" + std::to_string(param));
        return answer_;
    }
    std::vector<std::string>& log_;
    std::string name_;
    int answer_;
};

struct UpdateProbe : CMVCObserver {
    UpdateProbe(std::vector<std::string>& log, int autoDelete) : CMVCObserver(autoDelete), log_(log) {}
    void OnUpdate() override { log_.push_back("update"); }
    void Init() override { log_.push_back("init"); }
    std::vector<std::string>& log_;
};

// An observer that detaches itself while it is notified.
struct LeavingProbe : CMVCObserver {
    // The flag is 0 because the probe lives on the stack, and because Detach would otherwise
    // delete it while its own OnUpdate is still running.
    explicit LeavingProbe(CMVCCustomSubject& subject) : CMVCObserver(0), subject_(subject) {}
    void OnUpdate() override { subject_.Detach(this); }
    CMVCCustomSubject& subject_;
};

// The using declarations in these three types make the protected sending methods callable from the
// tests.
struct Subject : CMVCSubject {
    using CMVCSubject::Notify;
};
struct EventSubject : CMVCEventSubject {
    using CMVCEventSubject::OnZuCvSubjectEvent;
};
struct Notifier : CMVCEventSubjectNotifier {
    using CMVCEventSubjectNotifier::CMVCEventSubjectNotifier;
    using CMVCEventSubjectNotifier::OnZuCvSubjectEvent;
};

TEST(Observers, AnEventReachesEveryObserverAndTheAnswersCombine) {
    std::vector<std::string> log;
    EventSubject subject;
    EXPECT_EQ(subject.OnZuCvSubjectEvent(1, 2), 0);
    subject.Attach(new EventProbe(log, "yes", 1));
    subject.Attach(new EventProbe(log, "no", 0));
    // The answers 1 and 0 combine to 1, and the log shows that the second probe was asked although
    // the first had already said yes.
    EXPECT_EQ(subject.OnZuCvSubjectEvent(7, -3), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"yes 7/-3", "no 7/-3"}));
}

TEST(Observers, DetachDestroysOnlyAutoDeleteObservers) {
    std::vector<std::string> log;
    EventProbe kept(log, "kept", 0, 0);
    auto* owned = new EventProbe(log, "owned", 0);
    {
        EventSubject subject;
        subject.Attach(&kept);
        subject.Attach(owned);
        subject.Attach(&kept);  // twice in the list
        EventProbe stranger(log, "stranger", 0, 0);
        // The stranger was never attached, so Detach returns 0 and leaves the list as it was.
        EXPECT_EQ(subject.Detach(&stranger), 0);
        EXPECT_EQ(subject.Detach(owned), 1);
        EXPECT_EQ(log, (std::vector<std::string>{"owned deleted"}));
        // Removes only the first of the two entries for this observer, which is why the event sent
        // next still reaches it once.
        EXPECT_EQ(subject.Detach(&kept), 1);
        EXPECT_EQ(subject.OnZuCvSubjectEvent(1, 0), 0);
        EXPECT_EQ(log.back(), "kept 1/0");  // the second entry is still there
        // Cleared so that the final check sees only what happens while the block is being left.
        log.clear();
    }  // the subject detaches the rest, destroying nothing it does not own
    // Locals die in reverse order: the stranger logs its end first, then the subject drops its
    // remaining entry without deleting it. The kept probe is still alive here.
    EXPECT_EQ(log, (std::vector<std::string>{"stranger deleted"}));
}

TEST(Observers, NotifyCallsUpdateOrInitAndAnObserverMayLeaveMeanwhile) {
    std::vector<std::string> log;
    Subject subject;
    LeavingProbe leaving(subject);
    subject.Attach(&leaving);
    subject.Attach(new UpdateProbe(log, 1));
    // The leaving probe removes itself during this round, and the update probe behind it must
    // still be reached.
    subject.Notify(CMVCSubject::Update);
    subject.Notify(CMVCSubject::Initialize);
    // A value outside the enumeration must add nothing to the log.
    subject.Notify(static_cast<CMVCSubject::NotifyType>(5));
    EXPECT_EQ(log, (std::vector<std::string>{"update", "init"}));
    // An event observer in a plain subject is skipped.
    subject.Attach(new EventProbe(log, "event", 1));
    subject.Notify(CMVCSubject::Update);
    EXPECT_EQ(log.back(), "update");
}

TEST(Observers, ANotifierForwardsToItsSubject) {
    std::vector<std::string> log;
    EventSubject subject;
    subject.Attach(new EventProbe(log, "o", 4));
    Notifier lone;
    EXPECT_EQ(lone.IsAttach(), 0);
    EXPECT_EQ(lone.OnZuCvSubjectEvent(1, 1), 0);
    lone.Attach(&subject);
    EXPECT_EQ(lone.IsAttach(), 1);
    // The observer answers 4, which the notifier reduces to 1.
    EXPECT_EQ(lone.OnZuCvSubjectEvent(3, 9), 1);  // any non-zero answer is 1
    lone.Attach(&subject);  // a second attach is only reported
    EXPECT_EQ(lone.IsAttach(), 1);
    lone.Detach();
    EXPECT_EQ(lone.OnZuCvSubjectEvent(3, 9), 0);
    // One entry proves that the calls made before attaching and after detaching never reached the
    // observer.
    EXPECT_EQ(log, (std::vector<std::string>{"o 3/9"}));
}

}  // namespace
