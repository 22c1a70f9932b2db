// A data object that reports its changes to the event subject of the structure it
// belongs to, and that knows the object holding it (its parent notifier, not owned).
#pragma once

#include <cstdint>

#include "cad/convkernel/base/mvc_observer.h"

class CMVCEventChild : public CMVCEventSubjectNotifier {
public:
    CMVCEventChild(CMVCEventSubject* subject, CMVCEventSubjectNotifier* parent)
        : CMVCEventSubjectNotifier(subject), m_pEventSubject(subject), m_pParentNotifier(parent) {}

    void Attach(CMVCEventSubject* subject) override {
        CMVCEventSubjectNotifier::Attach(subject);
        m_pEventSubject = subject;
    }
    void Detach() override {
        CMVCEventSubjectNotifier::Detach();
        m_pEventSubject = nullptr;
    }
    CMVCEventSubject* GetEventSubject() const { return m_pEventSubject; }
    CMVCEventSubjectNotifier* GetParentNotifier() const { return m_pParentNotifier; }
    void SetParentNotifier(CMVCEventSubjectNotifier* parent) { m_pParentNotifier = parent; }

    // Reports one event to the subject: 1 when it answered with non-zero.
    int NotifyEvent(std::uint32_t code, std::int32_t param) { return OnZuCvSubjectEvent(code, param); }

private:
    CMVCEventSubject* m_pEventSubject;
    CMVCEventSubjectNotifier* m_pParentNotifier;
};
