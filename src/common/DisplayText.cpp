/*
 * Walks a string once from front to back and asks decode at each position whether a well-formed
 * UTF-8 sequence starts there. A good sequence is kept, blanked or replaced as a whole. A bad byte
 * costs one '?' and the walk resumes at the next byte, so sound text after the damage survives.
 */
#include "common/DisplayText.h"

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at `at` and its code point; 0 when none starts there.
std::size_t decode(const std::string& text, std::size_t at, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    }
    else
        return 0;
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(byte))
            return 0;
        // Each continuation byte adds six low bits: E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Bytes of the right shape can still encode a forbidden value: E0 80 80 gives 0, below the
    // 0x800 that three bytes must reach.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string printableText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        char32_t codePoint = 0;
        const std::size_t length = decode(text, at, codePoint);
        if (length == 0)
        {
            shown += '?';
            ++at;
            continue;
        }
        if (codePoint == '\n')
            shown += '\n';
        else if (codePoint == '\t' || codePoint == '\r')
            shown += ' ';
        else if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F))
            shown += '?';
        else
            shown.append(text, at, length);
        at += length;
    }
    return shown;
}
