// run_vorel on Windows: vorel.exe started by CreateProcessW with pipes for
// its standard streams, fed and drained on threads of their own.
//
// The tests compare text with "\n" line ends; vorel.exe ends its lines in
// CR LF, so each CR LF of its output (and of the files a test reads back)
// reads as "\n" here, and an LF without its CR is a failure of its own.
#include "support/run_vorel.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace {

std::wstring wide(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// One argument as CommandLineToArgvW and the C runtime split it back.
void append_quoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t slashes = 0;
        while (i < arg.size() && arg[i] == L'\\') ++i, ++slashes;
        if (i == arg.size()) {
            line.append(slashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') line.append(slashes * 2 + 1, L'\\');
        else line.append(slashes, L'\\');
        line += arg[i];
    }
    line += L'"';
}

// The program, by a full path with its drive: a test may run it in a
// folder on another drive.
const std::wstring& program() {
    static const std::wstring path = [] {
        const std::wstring given = wide(VOREL_BINARY);
        wchar_t full[4096];
        const DWORD n = GetFullPathNameW(given.c_str(), 4096, full, nullptr);
        return n > 0 && n < 4096 ? std::wstring(full, n) : given;
    }();
    return path;
}

// The environment of this process with `extra` NAME=value entries in
// place of those of the same name, as a block for CreateProcessW.
std::wstring environment_with(const std::vector<std::string>& extra) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) entries.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    for (const std::string& e : extra) {
        const std::wstring w = wide(e);
        const std::wstring key = w.substr(0, w.find(L'=') + 1);
        std::erase_if(entries, [&](const std::wstring& x) {
            return x.size() >= key.size() && _wcsnicmp(x.c_str(), key.c_str(), key.size()) == 0;
        });
        entries.push_back(w);
    }
    std::wstring block;
    for (const std::wstring& e : entries) block += e + L'\0';
    block += L'\0';
    return block;
}

std::string drain(HANDLE h) {
    std::string got;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) got.append(buf, n);
    return got;
}

// CR LF as "\n"; an LF without its CR fails the test that ran it.
std::string as_lf(const std::string& text, const char* what) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ADD_FAILURE() << what << ": a line end without its CR at byte " << i;
        out += text[i];
    }
    return out;
}

}  // namespace

RunOutput run_vorel(const std::vector<std::string>& args, const RunOptions& opt) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in_read, in_write, out_read, out_write, err_read, err_write;
    if (!CreatePipe(&in_read, &in_write, &inherit, 0) || !CreatePipe(&out_read, &out_write, &inherit, 0) ||
        !CreatePipe(&err_read, &err_write, &inherit, 0))
        return {};
    for (HANDLE ours : {in_write, out_read, err_read}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    std::wstring line;
    append_quoted(line, program());
    for (const std::string& a : args) {
        line += L' ';
        append_quoted(line, wide(a));
    }
    std::wstring env = environment_with(opt.env);
    const std::wstring cwd = wide(opt.cwd);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_read;
    si.hStdOutput = out_write;
    si.hStdError = err_write;
    PROCESS_INFORMATION pi{};
    // Under wine with many tests at once, a start now and then fails with
    // ERROR_INTERNAL_ERROR and works when asked again.
    BOOL started = FALSE;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) Sleep(50);
        started = CreateProcessW(program().c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                 env.data(), cwd.empty() ? nullptr : cwd.c_str(), &si, &pi);
        if (!started && GetLastError() != ERROR_INTERNAL_ERROR) break;
    }
    const DWORD start_error = started ? 0 : GetLastError();
    CloseHandle(in_read);
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (!started) {
        ADD_FAILURE() << "cannot start vorel.exe: error " << start_error;
        for (HANDLE h : {in_write, out_read, err_read}) CloseHandle(h);
        return {};
    }
    std::thread feed([&] {
        std::size_t at = 0;
        DWORD n = 0;
        while (at < opt.input.size() &&
               WriteFile(in_write, opt.input.data() + at, static_cast<DWORD>(opt.input.size() - at), &n, nullptr))
            at += n;
        CloseHandle(in_write);
    });
    std::string err;
    std::thread errors([&] { err = drain(err_read); });
    RunOutput r;
    const std::string out = drain(out_read);
    errors.join();
    feed.join();
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(out_read);
    CloseHandle(err_read);
    r.out = as_lf(out, "standard output");
    r.err = as_lf(err, "standard error");
    r.status = static_cast<int>(status);
    return r;
}

TempDir::TempDir() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && !ec; ++attempt) {
        const std::filesystem::path p = base / ("vorel-test-" + std::to_string(seed()));
        if (std::filesystem::create_directory(p, ec)) {
            path = p.generic_string();
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder";
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream f(file(name), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    // A file that vorel wrote has CR LF line ends; the tests' text has "\n".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}
