#include "common/XmlFileText.h"

#include <cstdio>

bool readXmlFileText(const std::string& path, std::vector<char>& buffer)
{
    buffer.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // One read into a buffer of the file's size: a line at a time, or a buffer grown as it fills, costs
    // more than the parse of a large save. A file that cannot tell its size is read in blocks.
    std::size_t used = 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // A folder opens too and tells no size worth believing.
    constexpr long LARGEST_BELIEVED = 1L << 30;
    if (size < 0 || size > LARGEST_BELIEVED || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::clearerr(file);
        size = 0;
    }
    constexpr std::size_t BLOCK = 1u << 16;
    // One more than the size, so that a file which has grown since is still read to its end.
    std::size_t capacity = static_cast<std::size_t>(size) + 1;
    for (;;)
    {
        buffer.resize(capacity);
        used += std::fread(buffer.data() + used, 1, capacity - used, file);
        if (used < capacity)
            break;
        capacity += BLOCK;
    }
    std::fclose(file);
    // Line breaks go, and a CR only where it ends a line, as a line-by-line read leaves the text.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used; ++i)
    {
        const char c = buffer[i];
        if (c == '\n' || (c == '\r' && (i + 1 == used || buffer[i + 1] == '\n')))
            continue;
        buffer[kept++] = c;
    }
    buffer.resize(kept);
    buffer.push_back('\0');
    return true;
}
