#pragma once
// Spreadsheet XML for text tests: each row a list of cells; a null cell is written as a cell without data.

#include <optional>
#include <string>
#include <vector>

namespace Engine::Test
{

using CSheetRow = std::vector<std::optional<std::string>>;

inline std::string MakeSpreadsheet(const std::vector<CSheetRow>& iRows, const char* iType = "String")
{
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      " <Worksheet ss:Name=\"Texts\">\n  <Table ss:ExpandedColumnCount=\"3\">\n";
    for (const CSheetRow& row : iRows)
    {
        xml += "   <Row>";
        for (const std::optional<std::string>& cell : row)
            xml += cell ? "<Cell><Data ss:Type=\"" + std::string(iType) + "\">" + *cell + "</Data></Cell>"
                        : std::string("<Cell/>");
        xml += "</Row>\n";
    }
    return xml + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

} // namespace Engine::Test
