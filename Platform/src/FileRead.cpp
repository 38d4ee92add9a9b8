/*
 * Reads until size bytes have arrived, the file ends or an error occurs, retrying reads a signal
 * interrupts. Returns the byte count, which is short only at end of file, or -1 on an error; bytes
 * already read are then not reported.
 */
#include "platform/FileRead.h"

#include <unistd.h>

#include <cerrno>

ssize_t ReadFully(int fd, void* buffer, size_t size)
{
    char* at = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < size)
    {
        const ssize_t n = ::read(fd, at + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}
