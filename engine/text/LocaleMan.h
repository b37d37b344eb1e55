#pragma once
// The supported locales and the current one. Each locale has a short file-name prefix that picks the
// localized variants of data files and resources; changing the locale reloads the texts and tells the
// listeners.

#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "text/LocaleManListener.h"

namespace Engine
{

class CLocaleMan : public CSingletonOf<CLocaleMan>
{
public:
    struct CLocale
    {
        const char* name;
        const char* prefix;
    };

    // Starts with the application's current locale ("en" without an application).
    CLocaleMan();

    // An unknown name selects the first locale, "en". Selecting the current locale again does nothing.
    void SetLocale(const std::string& iName);
    const std::string& GetLocaleName() const { return mLocaleName; }
    // Empty for the base locale.
    const std::string& GetLocalePrefix() const { return mLocalePrefix; }
    // Whether iText starts with the prefix of a locale other than the base one ("ru_x" does, "en_x" not).
    bool IsLocalePrefix(std::string_view iText) const;
    const std::vector<CLocale>& GetLocales() const { return mLocales; }

    // Listeners are not owned; they are told in the order they were added.
    void AddListener(ILocaleManListener* iListener);
    void RemoveListener(ILocaleManListener* iListener);

private:
    std::string mLocaleName;
    std::string mLocalePrefix;
    std::vector<CLocale> mLocales;
    std::vector<ILocaleManListener*> mListeners;
};

} // namespace Engine
