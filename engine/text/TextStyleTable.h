#pragma once
// The text styles of "Text/TextStyles.xml" by the CRC-32 of their names; the first style of a name wins.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "text/TextStyle.h"

namespace Engine
{

class CMemoryStream;

class CTextStyleTable
{
public:
    // Replaces the styles with those of the file; a missing or unparsable file leaves none.
    void Load(const CMemoryStream* iStream);
    // Replaces the styles with those of a parsed file's root.
    void ReadXml(const pugi::xml_node& iRoot);
    void Clear() { mStyles.clear(); }

    // None for an unknown name.
    const CTextStyle* Find(std::string_view iName) const;
    size_t GetCount() const { return mStyles.size(); }
    const std::map<uint32_t, std::unique_ptr<CTextStyle>>& GetStyles() const { return mStyles; }

private:
    std::map<uint32_t, std::unique_ptr<CTextStyle>> mStyles;
};

} // namespace Engine
