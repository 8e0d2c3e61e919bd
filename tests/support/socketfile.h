#pragma once

#ifndef _WIN32
#include <algorithm>
#include <filesystem>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Makes a Unix socket at the path, as a server would, and closes it again:
// the node stays, neither a file nor a folder. False when the path is too
// long for a socket's address or the system refuses.
inline bool MakeSocketFile(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path)
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    std::copy(path.native().begin(), path.native().end(), address.sun_path);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}
#endif
