/*
 * Builds the styles from XML and finds them by name. Load parses the stream and hands the root to
 * ReadXml, which also works alone and so clears the map itself.
 */
#include "text/TextStyleTable.h"

#include "core/Crc32.h"
#include "core/XmlAttribute.h"
#include "storage/MemoryStream.h"

namespace Engine
{

void CTextStyleTable::Load(const CMemoryStream* iStream)
{
    mStyles.clear();
    pugi::xml_document document;
    if (!iStream || !iStream->GetData() || !ParseXml(document, iStream->GetData(), iStream->GetSize()))
        return;
    ReadXml(document.document_element());
}

void CTextStyleTable::ReadXml(const pugi::xml_node& iRoot)
{
    mStyles.clear();
    for (pugi::xml_node element = iRoot.first_child(); element; element = element.next_sibling())
    {
        // Comments and stray text between elements are skipped; the element's tag isn't checked.
        if (element.type() != pugi::node_element)
            continue;
        auto style = std::make_unique<CTextStyle>();
        style->ReadXml(element);
        uint32_t key = Crc32(style->GetName());
        // With two styles named "title", the second is destroyed at the end of its iteration.
        if (mStyles.count(key) == 0)
            mStyles[key] = std::move(style);
    }
}

const CTextStyle* CTextStyleTable::Find(std::string_view iName) const
{
    auto found = mStyles.find(Crc32(iName));
    return found != mStyles.end() ? found->second.get() : nullptr;
}

} // namespace Engine
