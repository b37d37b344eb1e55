/*
 * Turns a spreadsheet into credits rows, the first cell as style and the second as text. Old rows
 * go before reading starts.
 */
#include "text/CreditsMan.h"

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "text/SpreadsheetReader.h"

namespace Engine
{

void CCreditsMan::Load(CStream* iStream)
{
    mRows.clear();
    CSpreadsheetReader reader;
    if (!reader.Read(iStream))
    {
        Panic(Format("Error loading credits table, %s", reader.GetError().c_str()), "CreditsMan", __LINE__);
        return;
    }
    for (const CSpreadsheetReader::CRow& cells : reader.GetRows())
    {
        // A row without a style is dropped even if it has text.
        if (cells.empty() || cells[0].text.empty())
            continue;
        mRows.push_back({cells[0].text, cells.size() > 1 ? ToWide(cells[1].text) : std::u16string()});
    }
}

} // namespace Engine
