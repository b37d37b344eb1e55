/*
 * Fills the table from the first two cells of each spreadsheet row and looks texts up by ID. Load
 * and the public queries share Find, which narrows by CRC and then compares the ID itself.
 */
#include "text/LocaleTable.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "core/Crc32.h"
#include "platform/TextConversion.h"
#include "text/SpreadsheetReader.h"

namespace Engine
{

void CLocaleTable::Load(CStream* iStream)
{
    mTexts.clear();
    CSpreadsheetReader reader;
    if (!reader.Read(iStream))
    {
        // The old texts are already gone, so a failed read leaves the table empty.
        Panic(Format("Error loading locale table, %s", reader.GetError().c_str()), "LocaleTable", __LINE__);
        return;
    }
    std::string duplicates;
    const std::vector<CSpreadsheetReader::CRow>& rows = reader.GetRows();
    for (size_t row = 0; row < rows.size(); ++row)
    {
        const CSpreadsheetReader::CRow& cells = rows[row];
        if (cells.size() < 2)
            continue;
        const std::string& id = cells[0].text;
        std::u16string text = ToWide(cells[1].text);
        // Rows lacking an ID or a text are dropped before the duplicate check, so an ID with an
        // empty text can still get one from a later row.
        if (id.empty() || text.empty())
            continue;
        // The multimap would accept a second entry for the same ID, so this check is what makes
        // the first one win. The reported row counts from 0.
        if (Find(id))
        {
            duplicates +=
                Format("Dublicate id in locale table (row %u): %s\n", static_cast<unsigned>(row), id.c_str());
            continue;
        }
        mTexts.emplace(Crc32(id), CEntry{id, std::move(text)});
    }
    // One report for the whole file, after all of it was read.
    if (!duplicates.empty())
        Panic(duplicates, "LocaleTable", __LINE__);
}

const CLocaleTable::CEntry* CLocaleTable::Find(std::string_view iId) const
{
    for (auto [it, last] = mTexts.equal_range(Crc32(iId)); it != last; ++it)
        if (it->second.id == iId)
            return &it->second;
    return nullptr;
}

const std::u16string& CLocaleTable::GetText(std::string_view iId) const
{
    const CEntry* entry = Find(iId);
    // Both results are members of the table, so the reference outlives the call; an entry's text
    // lasts until the next Load or Clear.
    return entry ? entry->text : mEmptyText;
}

bool CLocaleTable::HasText(std::string_view iId) const
{
    return Find(iId) != nullptr;
}

} // namespace Engine
