// The critical-section lock of the library: the base of its lock objects (Ccommemlock).
// The owning thread may enter it again while it holds it.
#pragma once

#include <mutex>

class Ccomwin32memlock {
public:
    Ccomwin32memlock();
    virtual ~Ccomwin32memlock();
    Ccomwin32memlock(const Ccomwin32memlock&) = delete;
    Ccomwin32memlock& operator=(const Ccomwin32memlock&) = delete;

    // Makes the section usable (again); 0.
    int Init();
    // Retires the section: 0, or -200 recorded when it was not initialised.
    int Delete();
    // Enters the section; 0.
    int Lock();
    void Unlock();

private:
    std::recursive_mutex m_section;
    int m_initialized = 0;
};
