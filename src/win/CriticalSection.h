#pragma once
// Re-entrant lock over a Win32 critical section. The owning thread may take it
// again while holding it, which the list operations rely on when one calls another.
#include <windows.h>

class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(&section_); }
    void Leave() { LeaveCriticalSection(&section_); }

    // Holds the section for the lifetime of the guard.
    class Lock {
    public:
        explicit Lock(CriticalSection& section) : section_(section) { section_.Enter(); }
        ~Lock() { section_.Leave(); }

        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        CriticalSection& section_;
    };

private:
    CRITICAL_SECTION section_;
};
