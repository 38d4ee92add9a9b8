/*
 * Stores and reads a fixed-size EDID name field that is always terminated. Storing truncates the
 * name to one less than the field size and zero-fills the rest.
 */
#include "input/EdidName.h"

#include <cstring>

void StoreEdidName(EdidName& field, const char* name)
{
    // Through a copy: the name may be this very field.
    EdidName copy = {};
    if (name)
        std::memcpy(copy, name, strnlen(name, sizeof copy - 1));
    std::memcpy(field, copy, sizeof copy);
}

eSysErrors CopyEdidName(const EdidName& field, char* out, std::size_t size)
{
    if (!out || size == 0)
        return eERR_POINTER_INVALID;
    const std::size_t len = strnlen(field, sizeof(EdidName) - 1);
    // Example: a 10-character name read into a buffer of size 4 copies 3 characters and returns
    // eERR_BUFFER_OVERFLOW.
    const std::size_t n = len < size ? len : size - 1;
    std::memcpy(out, field, n);
    out[n] = '\0';
    return n == len ? eERR_OK : eERR_BUFFER_OVERFLOW;
}
