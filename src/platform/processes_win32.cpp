// Processes on Windows: the parent from a Toolhelp32 snapshot, the start
// time from GetProcessTimes, the owner from the process token, the
// program from QueryFullProcessImageNameW, and another process's
// environment read from its process parameters (64-bit processes).
#include "platform/processes.h"

#include <cerrno>
#include <cstring>
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include "platform/win32_support.h"

namespace {

DWORD pid_of(int pid) { return pid == 0 ? ::GetCurrentProcessId() : static_cast<DWORD>(pid); }

// The snapshot's entry of the process; false when it is gone.
bool find_entry(DWORD pid, PROCESSENTRY32W& entry, int& error) {
    const HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) {
        error = last_errno();
        return false;
    }
    entry = PROCESSENTRY32W{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = ::Process32FirstW(snap, &entry); more && !found; more = ::Process32NextW(snap, &entry))
        found = entry.th32ProcessID == pid;
    ::CloseHandle(snap);
    error = found ? 0 : ESRCH;
    return found;
}

// A handle that closes itself.
struct Handle {
    HANDLE h = nullptr;
    explicit Handle(HANDLE handle) : h(handle) {}
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    explicit operator bool() const { return h && h != INVALID_HANDLE_VALUE; }
};

HANDLE open_process(int pid, DWORD access) {
    if (pid == 0) return ::OpenProcess(access, FALSE, ::GetCurrentProcessId());
    return ::OpenProcess(access, FALSE, static_cast<DWORD>(pid));
}

// The user a process token runs as, copied into `sid` (room for any SID).
bool token_user(HANDLE process, unsigned char* sid, DWORD room) {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw)) return false;
    Handle token(raw);
    unsigned char buf[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    DWORD got = 0;
    if (!::GetTokenInformation(token.h, TokenUser, buf, sizeof buf, &got)) return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(buf)->User.Sid;
    return ::CopySid(room, sid, user) != 0;
}

bool read_memory(HANDLE process, uintptr_t at, void* out, std::size_t n) {
    SIZE_T got = 0;
    return ::ReadProcessMemory(process, reinterpret_cast<LPCVOID>(at), out, n, &got) && got == n;
}

// Where the process's parameters keep the environment block and its size:
// RTL_USER_PROCESS_PARAMETERS of a 64-bit process (not in the public
// headers; the offsets are the ones the system has used since Vista).
constexpr uintptr_t peb_parameters = 0x20;
constexpr uintptr_t parameters_environment = 0x80;
constexpr uintptr_t parameters_environment_size = 0x3F0;

using QueryProcess = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// The environment block of another process, as UTF-16.
int other_environment(int pid, std::wstring& block, std::size_t limit) {
    static_assert(sizeof(void*) == 8, "the process parameters' offsets are those of 64-bit processes");
    Handle process(open_process(pid, PROCESS_QUERY_INFORMATION | PROCESS_VM_READ));
    if (!process) return last_errno();
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll ? reinterpret_cast<QueryProcess>(
                                   reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtQueryInformationProcess")))
                             : nullptr;
    if (!query) return ENOSYS;
    PROCESS_BASIC_INFORMATION basic{};
    ULONG got = 0;
    if (query(process.h, ProcessBasicInformation, &basic, sizeof basic, &got) < 0 || !basic.PebBaseAddress)
        return EACCES;
    uintptr_t parameters = 0, environment = 0;
    SIZE_T size = 0;
    if (!read_memory(process.h, reinterpret_cast<uintptr_t>(basic.PebBaseAddress) + peb_parameters, &parameters,
                     sizeof parameters) ||
        !read_memory(process.h, parameters + parameters_environment, &environment, sizeof environment) ||
        !read_memory(process.h, parameters + parameters_environment_size, &size, sizeof size))
        return last_errno();
    if (size / sizeof(wchar_t) > 2 * limit + 2) return E2BIG;
    block.assign(size / sizeof(wchar_t), L'\0');
    if (!block.empty() && !read_memory(process.h, environment, block.data(), block.size() * sizeof(wchar_t)))
        return last_errno();
    return 0;
}

}  // namespace

int process_self_id() { return static_cast<int>(::GetCurrentProcessId()); }

int process_info(int pid, ProcessInfo& info) {
    PROCESSENTRY32W entry;
    int error = 0;
    if (!find_entry(pid_of(pid), entry, error)) return error;
    Handle process(open_process(pid, PROCESS_QUERY_LIMITED_INFORMATION));
    if (!process) return last_errno();
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process.h, &created, &exited, &kernel, &user)) return last_errno();
    info = ProcessInfo{};
    info.pid = static_cast<int>(entry.th32ProcessID);
    info.ppid = static_cast<int>(entry.th32ParentProcessID);
    info.sid = 0;  // Windows sessions have no leading process
    info.start = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    return 0;
}

int process_same_user(int pid, bool& same) {
    same = false;
    Handle other(open_process(pid, PROCESS_QUERY_LIMITED_INFORMATION));
    if (!other) return last_errno();
    unsigned char mine[SECURITY_MAX_SID_SIZE], theirs[SECURITY_MAX_SID_SIZE];
    if (!token_user(::GetCurrentProcess(), mine, sizeof mine)) return last_errno();
    // A token that cannot be read belongs to someone else.
    if (!token_user(other.h, theirs, sizeof theirs)) return 0;
    same = ::EqualSid(mine, theirs) != 0;
    return 0;
}

std::string process_program_path(int pid) {
    Handle process(open_process(pid, PROCESS_QUERY_LIMITED_INFORMATION));
    if (!process) return {};
    wchar_t buf[32768];
    DWORD n = sizeof buf / sizeof buf[0];
    if (!::QueryFullProcessImageNameW(process.h, 0, buf, &n)) return {};
    return utf8_from_wide(std::wstring_view(buf, n));
}

int process_name(int pid, std::string& out, std::size_t limit) {
    PROCESSENTRY32W entry;
    int error = 0;
    if (!find_entry(pid_of(pid), entry, error)) return error;
    out = utf8_from_wide(entry.szExeFile);
    return out.size() > limit ? E2BIG : 0;
}

int process_environment(int pid, std::string& out, std::size_t limit) {
    out.clear();
    std::wstring block;
    if (pid == 0 || static_cast<DWORD>(pid) == ::GetCurrentProcessId()) {
        wchar_t* own = ::GetEnvironmentStringsW();
        if (!own) return ENOMEM;
        const wchar_t* end = own;
        while (*end) end += std::wcslen(end) + 1;
        block.assign(own, static_cast<std::size_t>(end - own));
        ::FreeEnvironmentStringsW(own);
    } else if (const int error = other_environment(pid, block, limit); error != 0) {
        return error;
    }
    // "NAME=value\0" entries up to the empty one that ends the block. The
    // system's own entries for drive folders ("=C:=C:\dir") are left out,
    // as no program sees them in its environment.
    std::size_t at = 0;
    while (at < block.size() && block[at] != L'\0') {
        std::size_t end = block.find(L'\0', at);
        if (end == std::wstring::npos) end = block.size();
        if (block[at] != L'=') {
            out += utf8_from_wide(std::wstring_view(block).substr(at, end - at));
            out.push_back('\0');
            if (out.size() > limit) return E2BIG;
        }
        at = end + 1;
    }
    return 0;
}
