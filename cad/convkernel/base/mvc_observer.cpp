/*
 * Keeps a list of observers for each subject and walks it from head to tail to deliver
 * notifications or events. Attaching only appends, so the class of an entry is checked on
 * delivery, just before the cast. Plain notifications return nothing, while events gather the
 * observers' answers into one integer. The notifier holds a pointer to an event subject and passes
 * events on to it.
 */
#include "cad/convkernel/base/mvc_observer.h"

#include "cad/convkernel/base/install_folders.h"

VT_IMPLEMENT_DYNAMIC(CMVCCustomObserver, CObject)
VT_IMPLEMENT_DYNAMIC(CMVCObserver, CMVCCustomObserver)
VT_IMPLEMENT_DYNAMIC(CMVCEventObserver, CMVCCustomObserver)
VT_IMPLEMENT_DYNAMIC(CMVCCustomSubject, CObject)
VT_IMPLEMENT_DYNAMIC(CMVCSubject, CMVCCustomSubject)
VT_IMPLEMENT_DYNAMIC(CMVCEventSubject, CMVCCustomSubject)

CMVCCustomSubject::~CMVCCustomSubject() {
    // Runs in the destructor body because the list member still exists here; it is destroyed only
    // after the body ends.
    DetachAll();
}

void CMVCCustomSubject::Attach(CMVCCustomObserver* observer) {
    m_observers.AddTail(observer);
}

int CMVCCustomSubject::Detach(CMVCCustomObserver* observer) {
    POSITION pos = m_observers.Find(observer);
    if (pos == nullptr) return 0;
    // The entry leaves the list before the observer is deleted, so the list does not hold this
    // entry while the observer's destructor runs.
    m_observers.RemoveAt(pos);
    if (observer != nullptr && observer->IsAutoDelete()) delete observer;
    return 1;
}

void CMVCCustomSubject::DetachAll() {
    POSITION pos = m_observers.GetHeadPosition();
    while (pos != nullptr) {
        // The position is kept because GetNext moves pos on to the following entry; removing
        // current then leaves pos usable for the next round.
        const POSITION current = pos;
        CObject* entry = m_observers.GetNext(pos);
        if (entry == nullptr || !entry->IsKindOf(VT_RUNTIME_CLASS(CMVCCustomObserver))) continue;
        m_observers.RemoveAt(current);
        auto* observer = static_cast<CMVCCustomObserver*>(entry);
        if (observer->IsAutoDelete()) delete observer;
    }
}

void CMVCSubject::Notify(CMVCSubject::NotifyType type) {
    POSITION pos = m_observers.GetHeadPosition();
    while (pos != nullptr) {
        // The next entry is read first: the observer may detach itself.
        CObject* entry = m_observers.GetNext(pos);
        if (entry == nullptr || !entry->IsKindOf(VT_RUNTIME_CLASS(CMVCObserver))) {
            DebugAssert(0, "CMVCSubject::Notify pObserverがNULL");
            continue;
        }
        auto* observer = static_cast<CMVCObserver*>(entry);
        // A type other than these two calls nothing, though the whole list is still walked.
        if (type == Update)
            observer->OnUpdate();
        else if (type == Initialize)
            observer->Init();
    }
}

int CMVCEventSubject::OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param) {
    int answer = 0;
    POSITION pos = m_observers.GetHeadPosition();
    while (pos != nullptr) {
        CObject* entry = m_observers.GetNext(pos);
        if (entry == nullptr || !entry->IsKindOf(VT_RUNTIME_CLASS(CMVCEventObserver))) {
            DebugAssert(0, "CMVCEventSubject::OnZuCvSubjectEvent pEventObserverがNULL");
            continue;
        }
        // The call stands on the right of |=, so an earlier yes does not cut the round short:
        // answers 1 and 4 give 5.
        answer |= static_cast<CMVCEventObserver*>(entry)->OnEvent(code, param);
    }
    return answer;
}

void CMVCEventSubjectNotifier::Attach(CMVCEventSubject* subject) {
    DebugAssert(m_pSubject == nullptr, "CMVCEventSubjectNotifier::Attach() 2重にAttachしている！！");
    // The assignment follows the assertion unconditionally, so a second attach replaces the
    // earlier subject.
    m_pSubject = subject;
}

int CMVCEventSubjectNotifier::OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param) {
    // Any non-zero combined answer becomes 1, so a subject's 5 is reported as 1; without a subject
    // the answer is 0 and nothing is sent.
    return m_pSubject != nullptr && m_pSubject->OnZuCvSubjectEvent(code, param) != 0 ? 1 : 0;
}
