// Font files of the three kinds: the header and the character table, the glyph records, the embedded
// picture (its size from its header, then decoded) and the FreeType face; a font that reads is then
// used to measure a text, which renders glyphs for the kind that makes them on demand.

#include "FuzzKit.h"
#include "resources/PictureLoader.h"
#include "text/CharImp.h"
#include "text/FontImp.h"
#include "text/FreeTypeMan.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    // Stateless once made (the face cache empties as each input's font goes); shared by every input.
    static CPictureLoader loader;
    CPictureLoader::SetInstance(&loader);
    static CFreeTypeMan freeType;
    CFreeTypeMan::SetInstance(&freeType);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    std::string error;
    // A small side keeps each decode cheap; the checks against it are the same as for a real device.
    std::unique_ptr<CFontImp> font = CFontImp::ReadFile(*stream, 256, error);
    if (!font)
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    CFontImp::CSize size = font->MeasureText(u"Quill mere\n\xD800\xDF00 \U00010300 \x7F\xFFFF");
    if (size.width < 0 || size.height < 0)
        __builtin_trap();
    for (char32_t character = 0; character < 128; ++character)
        if (const CFontImp::CEntry* entry = font->FindGlyph(character))
            if (entry->glyph->width < 0 || entry->glyph->height < 0)
                __builtin_trap();
    return 0;
}
