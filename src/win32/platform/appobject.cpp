#include "platform/appobject.h"

SingleInstance::SingleInstance(std::wstring_view name)
{
    const std::wstring mutexName(name);
    m_mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    // A mutex that cannot be created at all must not keep the program from
    // starting; one that exists already belongs to the running instance.
    m_previous = m_mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance()
{
    if (m_mutex)
        CloseHandle(m_mutex);
}
