#include "common/XmlFileText.h"

#include <cstdio>

bool readXmlFileText(const std::string& path, std::vector<char>& buffer)
{
    buffer.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // Whole blocks at a time: a line at a time costs more than the parse of a large save.
    constexpr std::size_t BLOCK = 1u << 16;
    std::size_t used = 0;
    for (;;)
    {
        buffer.resize(used + BLOCK);
        const std::size_t got = std::fread(buffer.data() + used, 1, BLOCK, file);
        used += got;
        if (got < BLOCK)
            break;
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
