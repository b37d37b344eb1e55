#pragma once
// Reads the rows of a spreadsheet saved as XML ("Workbook" > "Worksheet" > "Table" > "Row" > "Cell" >
// "Data"): the locale table and the credits are kept in this form.

#include <string>
#include <vector>

namespace Engine
{

class CStream;

class CSpreadsheetReader
{
public:
    enum CellType
    {
        CellOther = 0,
        CellString = 1,
        CellNumber = 2
    };

    struct CCell
    {
        // UTF-8, byte for byte as in the file; empty for a cell without data.
        std::string text;
        CellType type = CellOther;
    };
    using CRow = std::vector<CCell>;

    // Reads the first table of the first worksheet from the stream's bytes. On failure the rows are
    // empty and GetError tells why.
    bool Read(CStream* iStream);

    const std::vector<CRow>& GetRows() const { return mRows; }
    const std::string& GetError() const { return mError; }

private:
    bool Fail(const char* iError);

    std::vector<CRow> mRows;
    std::string mError;
};

} // namespace Engine
