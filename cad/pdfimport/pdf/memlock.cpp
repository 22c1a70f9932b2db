/*
 * Pairs a recursive mutex with an initialised flag: Init and Delete change only the flag, Lock and
 * Unlock only the mutex, and neither pair looks at the other.
 */
#include "cad/pdfimport/pdf/memlock.h"

#include "cad/pdfimport/common/comerr.h"

Ccomwin32memlock::Ccomwin32memlock() { Init(); }

Ccomwin32memlock::~Ccomwin32memlock() {
    if (m_initialized) m_initialized = 0;
}

int Ccomwin32memlock::Init() {
    m_initialized = 1;
    return 0;
}

int Ccomwin32memlock::Delete() {
    if (!m_initialized) {
        com_debughook();
        comerr_set(-200, nullptr, __LINE__);
        return -200;
    }
    m_initialized = 0;
    return 0;
}

int Ccomwin32memlock::Lock() {
    m_section.lock();
    return 0;
}

void Ccomwin32memlock::Unlock() { m_section.unlock(); }
