/*
 * Parses a whole stream as XML and flattens its first table into rows of typed text cells. Read
 * walks down to the table, leaving through Fail at the first missing level, and collects rows once
 * the structure is known to be there.
 */
#include "text/SpreadsheetReader.h"

#include <cstring>

#include "core/XmlAttribute.h"
#include "storage/MemoryStream.h"

namespace Engine
{

bool CSpreadsheetReader::Fail(const char* iError)
{
    // Returns false so that Read can set the error and leave in one statement.
    mRows.clear();
    mError = iError;
    return false;
}

bool CSpreadsheetReader::Read(CStream* iStream)
{
    mRows.clear();
    if (!iStream)
        return Fail("Stream null");

    // A stream that is not OK counts as empty: the read is skipped and the parser gets zero bytes.
    std::string bytes(iStream->IsOk() ? iStream->GetSize() : 0, '\0');
    iStream->Seek(0, 0);
    pugi::xml_document document;
    if ((!bytes.empty() && !iStream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) ||
        !ParseXml(document, bytes.data(), bytes.size()))
        return Fail("Error parsing xml");

    pugi::xml_node workbook = document.child("Workbook");
    if (!workbook)
        return Fail("<Workbook> not found");
    pugi::xml_node worksheet = workbook.child("Worksheet");
    if (!worksheet)
        return Fail("<WorkSheet> not found");
    pugi::xml_node table = worksheet.child("Table");
    if (!table)
        return Fail("<Table> not found");

    // Cells are taken in order; positions are never read from index attributes.
    for (pugi::xml_node row = table.child("Row"); row; row = row.next_sibling("Row"))
    {
        // Rows without cells are kept too, so row indices follow the order of the Row elements.
        CRow& cells = mRows.emplace_back();
        for (pugi::xml_node cell = row.child("Cell"); cell; cell = cell.next_sibling("Cell"))
        {
            // Added before the data is looked for, so an empty cell holds its column: in A, blank,
            // C the last stays at index 2.
            CCell& value = cells.emplace_back();
            pugi::xml_node data = cell.child("Data");
            if (!data)
                continue;
            value.text = data.child_value();
            // pugixml gives an empty string for a missing attribute, not null, so the comparisons
            // hold and the type becomes CellOther.
            const char* type = data.attribute("ss:Type").value();
            value.type = std::strcmp(type, "String") == 0   ? CellString
                         : std::strcmp(type, "Number") == 0 ? CellNumber
                                                            : CellOther;
        }
    }
    // Clears the message a previous failed Read may have left.
    mError.clear();
    return true;
}

} // namespace Engine
