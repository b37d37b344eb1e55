#pragma once
// Owns the loaded text tables of the current locale (the locale table, the text styles and the credits)
// and the window title, reloads them when the locale changes and answers lookups by string ID.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "storage/MemoryStream.h"
#include "text/CreditsMan.h"
#include "text/LocaleTable.h"
#include "text/TextStyleTable.h"

namespace Engine
{

class CTextMan : public CSingletonOf<CTextMan>
{
public:
    // Loads the tables of the current locale from the assets.
    CTextMan();

    // Reads the tables of the current locale again, each from its localized file when the locale has
    // one, else from the base file, and recomputes the window title.
    void LoadTables();

    // Empty for an unknown ID.
    const std::u16string& GetText(std::string_view iId) const { return mLocaleTable.GetText(iId); }
    const std::vector<CCreditsRow>& GetCredits() const { return mCredits.GetCredits(); }
    // The text the main window shows in its title bar.
    const std::u16string& GetWindowTitle() const { return mWindowTitle; }
    const CLocaleTable& GetLocaleTable() const { return mLocaleTable; }
    // The style of a name, or none.
    const CTextStyle* GetTextStyle(std::string_view iName) const { return mTextStyles.Find(iName); }
    const CTextStyleTable& GetTextStyles() const { return mTextStyles; }

private:
    // "Locale/<prefix><iName>", else "Locale/<iName>"; none when neither can be read.
    static std::unique_ptr<CMemoryStream> OpenLocalized(const std::u16string& iName);

    CLocaleTable mLocaleTable;
    CTextStyleTable mTextStyles;
    CCreditsMan mCredits;
    std::u16string mWindowTitle;
};

} // namespace Engine
