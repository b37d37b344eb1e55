#pragma once
// The credits: rows of (text style name, text) read from a spreadsheet, shown in file order.

#include <string>
#include <vector>

namespace Engine
{

class CStream;

struct CCreditsRow
{
    std::string style;
    std::u16string text;
};

class CCreditsMan
{
public:
    // Replaces the rows with those of the spreadsheet in iStream; a file that cannot be read is reported
    // and leaves no rows.
    void Load(CStream* iStream);
    void Clear() { mRows.clear(); }

    const std::vector<CCreditsRow>& GetCredits() const { return mRows; }

private:
    std::vector<CCreditsRow> mRows;
};

} // namespace Engine
