// Reading a whole piece of a file through its descriptor.
#pragma once

#include <sys/types.h>

#include <cstddef>

// Reads size bytes into buffer, fewer only when the file ends first; retries
// interrupted reads. The count, or −1 on a read error (errno set).
ssize_t ReadFully(int fd, void* buffer, size_t size);
