/*
 * Converts text between UTF-8 and UTF-16 one character at a time. Each public function decodes its
 * input into a 32-bit code and passes it to the append helper of the other encoding, which chooses
 * the number of units from the value; plain ASCII takes a short cut on the way to UTF-16.
 * Malformed input does not stop a conversion: the broken piece becomes a replacement character and
 * decoding goes on behind it.
 */
#include "platform/TextConversion.h"

namespace Engine
{

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& ioText, char32_t iCode)
{
    if (iCode >= 0x10000)
    {
        // The rest after subtracting 0x10000 has twenty bits, ten for each surrogate: U+1F600
        // leaves 0xF600, which gives 0xD83D and 0xDE00.
        iCode -= 0x10000;
        ioText += static_cast<char16_t>(0xD800 + (iCode >> 10));
        ioText += static_cast<char16_t>(0xDC00 + (iCode & 0x3FF));
    }
    else
    {
        ioText += static_cast<char16_t>(iCode);
    }
}

void AppendUtf8(std::string& ioText, char32_t iCode)
{
    if (iCode < 0x80)
    {
        ioText += static_cast<char>(iCode);
    }
    else if (iCode < 0x800)
    {
        ioText += static_cast<char>(0xC0 | (iCode >> 6));
        ioText += static_cast<char>(0x80 | (iCode & 0x3F));
    }
    else if (iCode < 0x10000)
    {
        ioText += static_cast<char>(0xE0 | (iCode >> 12));
        ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
        ioText += static_cast<char>(0x80 | (iCode & 0x3F));
    }
    else
    {
        ioText += static_cast<char>(0xF0 | (iCode >> 18));
        ioText += static_cast<char>(0x80 | ((iCode >> 12) & 0x3F));
        ioText += static_cast<char>(0x80 | ((iCode >> 6) & 0x3F));
        ioText += static_cast<char>(0x80 | (iCode & 0x3F));
    }
}
} // namespace

std::u16string ToWide(std::string_view iText)
{
    std::u16string result;
    result.reserve(iText.size());
    size_t i = 0;
    while (i < iText.size())
    {
        unsigned char lead = static_cast<unsigned char>(iText[i]);
        if (lead < 0x80)
        {
            result += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t length;
        char32_t code;
        char32_t minimum;
        // 0xC0 and 0xC1 could only start overlong forms and bytes above 0xF4 only codes past
        // U+10FFFF, so they end in the last branch with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07, minimum = 0x10000;
        else
        {
            result += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        size_t used = 1;
        bool valid = true;
        for (; used < length; ++used)
        {
            if (i + used >= iText.size())
            {
                valid = false;
                break;
            }
            unsigned char next = static_cast<unsigned char>(iText[i + used]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three
        // bytes must reach.
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid)
        {
            // One replacement for the broken sequence, then resume at the byte that broke it.
            result += static_cast<char16_t>(kReplacement);
            // For E2 82 41 the loop stops with used at 2, so the 41 is decoded next as a letter of
            // its own.
            i += used > 1 ? used : 1;
            continue;
        }
        AppendUtf16(result, code);
        i += length;
    }
    return result;
}

std::string ToNarrow(std::u16string_view iText)
{
    std::string result;
    result.reserve(iText.size());
    for (size_t i = 0; i < iText.size(); ++i)
    {
        char32_t unit = iText[i];
        if (unit >= 0xD800 && unit <= 0xDBFF)
        {
            // The bound is tested first, so a high surrogate that ends the text is replaced and
            // nothing past the end is read.
            if (i + 1 < iText.size() && iText[i + 1] >= 0xDC00 && iText[i + 1] <= 0xDFFF)
            {
                char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (iText[i + 1] - 0xDC00);
                AppendUtf8(result, code);
                ++i;
                continue;
            }
            AppendUtf8(result, kReplacement);
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
        {
            AppendUtf8(result, kReplacement);
            continue;
        }
        AppendUtf8(result, unit);
    }
    return result;
}

} // namespace Engine
