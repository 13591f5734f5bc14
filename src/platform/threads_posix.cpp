/*
 * Counts the processors this process may run on and starts threads that inherit a mask blocking
 * every signal, so breaks are delivered only to threads that were already running.
 */
#include "platform/threads.h"

#include <algorithm>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

int processor_count() {
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(std::min<long>(online, 1 << 20)) : 1;
}

int start_quiet_thread(pthread_t& thread, void* (*run)(void*), void* arg, std::size_t stack_bytes) {
    // pthread_create gives the new thread the caller's mask at that moment, so the caller's own
    // mask is put back afterwards, whether or not the start succeeded.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_attr_t attr;
    const bool have_attr = ::pthread_attr_init(&attr) == 0;
    if (have_attr) ::pthread_attr_setstacksize(&attr, stack_bytes);
    const int error = ::pthread_create(&thread, have_attr ? &attr : nullptr, run, arg);
    if (have_attr) ::pthread_attr_destroy(&attr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}
