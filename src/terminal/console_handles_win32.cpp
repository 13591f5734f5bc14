/*
 * Opens the console's own input and output once each and makes one manual-reset break event;
 * wait_or_break waits on that event together with an optional handle.
 */
#include "terminal/console_handles_win32.h"

#include "io/break_flag.h"

namespace {

HANDLE open_console(const wchar_t* name) {
    HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return h;
    DWORD mode = 0;
    // A handle that is no console counts as no console at all.
    if (!GetConsoleMode(h, &mode)) {
        CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

HANDLE console_input() {
    static const HANDLE h = open_console(L"CONIN$");
    return h;
}

HANDLE console_output() {
    static const HANDLE h = open_console(L"CONOUT$");
    return h;
}

HANDLE break_wake_event() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

WaitEnd wait_or_break(HANDLE handle, DWORD ms) {
    HANDLE handles[2];
    DWORD count = 0;
    const HANDLE event = break_wake_event();
    // The event comes first, so WaitForMultipleObjects, which reports the lowest signalled index,
    // lets a break win over a ready handle.
    if (event) handles[count++] = event;
    const bool has_handle = handle && handle != INVALID_HANDLE_VALUE;
    if (has_handle) handles[count++] = handle;
    // Neither an event nor a handle: a plain sleep, reported as a timeout.
    if (count == 0) {
        Sleep(ms);
        return WaitEnd::Timeout;
    }
    const DWORD r = WaitForMultipleObjects(count, handles, FALSE, ms);
    if (r == WAIT_TIMEOUT) return WaitEnd::Timeout;
    if (r == WAIT_OBJECT_0 && event) {
        check_break(true);
        // The event is manual-reset; without this reset every later wait would end at once.
        ResetEvent(event);
        return WaitEnd::Break;
    }
    // Any other index below count is the caller's handle; a failed or abandoned wait lands past
    // it.
    if (r < WAIT_OBJECT_0 + count) return WaitEnd::Ready;
    return WaitEnd::Failed;
}
