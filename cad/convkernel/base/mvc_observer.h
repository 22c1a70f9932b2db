// The subject and observer framework through which the converter kernel's data classes
// report changes: a plain subject sends an update or an initialise notification, an
// event subject sends numbered events with a parameter and collects a yes/no answer, and
// a notifier forwards the events of a data object to the event subject it belongs to.
// The event codes belong to the classes that send them; observers are made by hosts.
//
// A subject owns the observers whose auto-delete flag is set from attach until detach;
// others stay their creator's, who detaches them before destroying them. Unexpected
// entries and a second attach are only passed to DebugAssert; processing goes on.
#pragma once

#include <cstdint>

#include "platform/mfc/list.h"
#include "platform/mfc/object.h"

class CMVCCustomObserver : public CObject {
    VT_DECLARE_DYNAMIC(CMVCCustomObserver)

public:
    // A non-zero flag: the subject destroys the observer when it detaches it.
    explicit CMVCCustomObserver(std::int32_t autoDelete = 1) : m_bAutoDelete(autoDelete) {}
    std::int32_t IsAutoDelete() const { return m_bAutoDelete; }

private:
    std::int32_t m_bAutoDelete;
};

class CMVCObserver : public CMVCCustomObserver {
    VT_DECLARE_DYNAMIC(CMVCObserver)

public:
    explicit CMVCObserver(std::int32_t autoDelete = 1) : CMVCCustomObserver(autoDelete) {}
    // The update notification.
    virtual void OnUpdate() = 0;
    // The initialise notification; nothing by default.
    virtual void Init() {}
};

class CMVCEventObserver : public CMVCCustomObserver {
    VT_DECLARE_DYNAMIC(CMVCEventObserver)

public:
    explicit CMVCEventObserver(std::int32_t autoDelete = 1) : CMVCCustomObserver(autoDelete) {}
    // The observer's answer to one event; non-zero means yes.
    virtual int OnEvent(std::uint32_t code, std::int32_t param) = 0;
};

class CMVCCustomSubject : public CObject {
    VT_DECLARE_DYNAMIC(CMVCCustomSubject)

public:
    CMVCCustomSubject() = default;
    // Detaches every observer first (DetachAll).
    ~CMVCCustomSubject() override;
    CMVCCustomSubject(const CMVCCustomSubject&) = delete;
    CMVCCustomSubject& operator=(const CMVCCustomSubject&) = delete;

    // Appends the observer; one attached twice is in the list twice.
    void Attach(CMVCCustomObserver* observer);
    // Removes the first entry of the observer and destroys it when its auto-delete flag
    // is set: 1; 0 when it is not in the list (nothing is destroyed).
    int Detach(CMVCCustomObserver* observer);
    // Removes every entry that is an observer, destroying those with the flag set;
    // entries of other classes stay.
    void DetachAll();

protected:
    CObList m_observers;  // in attach order
};

class CMVCSubject : public CMVCCustomSubject {
    VT_DECLARE_DYNAMIC(CMVCSubject)

public:
    enum NotifyType { Update = 0, Initialize = 1 };

protected:
    // Calls OnUpdate (0) or Init (1) of every observer, head to tail; an observer may
    // detach itself meanwhile.
    virtual void Notify(CMVCSubject::NotifyType type);
};

class CMVCEventSubject : public CMVCCustomSubject {
    VT_DECLARE_DYNAMIC(CMVCEventSubject)

    friend class CMVCEventSubjectNotifier;

protected:
    // Sends the event to every observer, whatever the earlier answers, and gives the
    // bitwise or of their answers (0 for none).
    virtual int OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param);
};

// The base of data objects that belong to an event subject (not owned).
class CMVCEventSubjectNotifier : public CObject {
public:
    explicit CMVCEventSubjectNotifier(CMVCEventSubject* subject = nullptr) : m_pSubject(subject) {}

    virtual void Attach(CMVCEventSubject* subject);
    virtual void Detach() { m_pSubject = nullptr; }
    virtual int IsAttach() const { return m_pSubject != nullptr ? 1 : 0; }

protected:
    // 1 when a subject is set and answers the event with non-zero, else 0.
    virtual int OnZuCvSubjectEvent(std::uint32_t code, std::int32_t param);

private:
    CMVCEventSubject* m_pSubject;
};
