#pragma once

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

// Holds a file open with no sharing, as another program may on Windows, so
// that nobody else can open, replace or delete it until release(). Elsewhere
// there is no such lock and hold() reports false.
class HeldFile {
public:
    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { release(); }

    bool hold(const std::filesystem::path& path)
    {
        release();
#ifdef _WIN32
        m_handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        return m_handle != INVALID_HANDLE_VALUE;
#else
        (void)path;
        return false;
#endif
    }

    void release()
    {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
#endif
    }

    // The one holder a table of cases shares: a row's setup holds, the test
    // releases when it is done.
    static HeldFile& shared()
    {
        static HeldFile holder;
        return holder;
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#endif
};
