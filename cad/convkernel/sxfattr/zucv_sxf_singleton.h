// The guard of a process-wide rule object: makes it on first use and deletes it when the
// library unloads (the guard is a static object of the library).
#pragma once

template <class T>
class CZuCvSxfSingletonGuard {
public:
    constexpr CZuCvSxfSingletonGuard() = default;
    ~CZuCvSxfSingletonGuard() {
        delete m_pInstance;
        m_pInstance = nullptr;
    }
    CZuCvSxfSingletonGuard(const CZuCvSxfSingletonGuard&) = delete;
    CZuCvSxfSingletonGuard& operator=(const CZuCvSxfSingletonGuard&) = delete;

    T* Get() {
        if (m_pInstance == nullptr) m_pInstance = new T();
        return m_pInstance;
    }

private:
    T* m_pInstance = nullptr;
};
