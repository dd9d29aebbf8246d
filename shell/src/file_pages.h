#pragma once
// Read-only data that lives in a file the kernel can read again (the program's own read-only
// data): its pages may leave the process after use without losing anything.
#include <cstddef>
#include <span>
#include <string_view>

namespace vantor {

// Whether [data, data + size) lies in one private, read-only mapping of a file, judged from a
// listing in the format of /proc/self/maps (the process's own when none is given).
bool isReadOnlyFileData(const void* data, std::size_t size);
bool isReadOnlyFileData(const void* data, std::size_t size, std::string_view maps);

// Drops the whole pages of `bytes` from the process; the next read brings them back from the file.
// Only for data isReadOnlyFileData accepted: anywhere else the pages would come back as zeros.
void releaseFileData(std::span<const unsigned char> bytes);

}  // namespace vantor
