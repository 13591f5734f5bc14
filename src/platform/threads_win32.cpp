/*
 * Counts the processors in the process's affinity mask, or else all of the system's, and starts
 * threads through the pthread layer with the requested stack size; no signal mask is set here.
 */
#include "platform/threads.h"

#include <windows.h>

#include <bit>

int processor_count() {
    DWORD_PTR mine = 0, system = 0;
    // A mask of zero is not used; the system's processor count is taken instead.
    if (GetProcessAffinityMask(GetCurrentProcess(), &mine, &system) && mine != 0)
        return std::popcount(static_cast<unsigned long long>(mine));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

int start_quiet_thread(pthread_t& thread, void* (*run)(void*), void* arg, std::size_t stack_bytes) {
    pthread_attr_t attr;
    const bool have_attr = ::pthread_attr_init(&attr) == 0;
    if (have_attr) ::pthread_attr_setstacksize(&attr, stack_bytes);
    const int error = ::pthread_create(&thread, have_attr ? &attr : nullptr, run, arg);
    if (have_attr) ::pthread_attr_destroy(&attr);
    return error;
}
