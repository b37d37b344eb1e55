#pragma once
// The locale table: the user-visible texts of the game by string ID, read from a spreadsheet whose first
// column holds the IDs and second the texts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Engine
{

class CStream;

class CLocaleTable
{
public:
    // Replaces the table with the rows of the spreadsheet in iStream. A file that cannot be read and
    // repeated IDs are reported; what could be read is kept, the first text of an ID wins.
    void Load(CStream* iStream);
    void Clear() { mTexts.clear(); }

    // The text of an ID, or an empty text for an unknown one.
    const std::u16string& GetText(std::string_view iId) const;
    bool HasText(std::string_view iId) const;
    size_t GetCount() const { return mTexts.size(); }

private:
    struct CEntry
    {
        std::string id;
        std::u16string text;
    };
    const CEntry* Find(std::string_view iId) const;

    // Keyed by the CRC-32 of the ID; the ID itself decides between IDs that share a key.
    std::multimap<uint32_t, CEntry> mTexts;
    std::u16string mEmptyText;
};

} // namespace Engine
