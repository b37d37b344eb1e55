/*
 * Holds the locale table and switches between its entries. SetLocale stores the new name and
 * prefix, has the text manager reload its tables, and then calls the listeners, so they find the
 * new texts in place. The constructor goes through the same path, with no listeners yet.
 */
#include "text/LocaleMan.h"

#include <algorithm>

#include "app/Application.h"
#include "text/TextMan.h"

namespace Engine
{

CLocaleMan::CLocaleMan()
    : mLocales{{"en", ""},    {"ru", "ru_"}, {"de", "de_"}, {"fr", "fr_"}, {"es", "es_"},
               {"ja", "ja_"}, {"nl", "nl_"}, {"it", "it_"}, {"pt", "pt_"}}
{
    CApplication* application = CApplication::Instance();
    // The stored name is still empty here, so even "en" counts as a change and loads the tables.
    SetLocale(application ? application->GetLocale() : std::string("en"));
}

void CLocaleMan::SetLocale(const std::string& iName)
{
    auto found = std::find_if(mLocales.begin(), mLocales.end(),
                              [&](const CLocale& iLocale) { return iName == iLocale.name; });
    const CLocale& locale = found != mLocales.end() ? *found : mLocales.front();
    if (mLocaleName == locale.name && mLocalePrefix == locale.prefix)
        return;
    // Set before the reload, so code that asks for the locale or prefix during it gets the new
    // one.
    mLocaleName = locale.name;
    mLocalePrefix = locale.prefix;
    if (CTextMan* text = CTextMan::Instance())
        text->LoadTables();
    // A listener may remove itself or another one while being told; removed ones are skipped.
    std::vector<ILocaleManListener*> listeners = mListeners;
    // The copy keeps the iteration valid while the real list changes; a listener added meanwhile
    // is not in this round.
    for (ILocaleManListener* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->OnLocaleChanged();
}

bool CLocaleMan::IsLocalePrefix(std::string_view iText) const
{
    std::string_view head = iText.substr(0, 3);
    // The non-empty prefixes are three characters long, so "ru" alone does not match. The base
    // locale's empty prefix is skipped because it would match an empty text.
    for (const CLocale& locale : mLocales)
        if (*locale.prefix && head == locale.prefix)
            return true;
    return false;
}

void CLocaleMan::AddListener(ILocaleManListener* iListener)
{
    if (iListener && std::find(mListeners.begin(), mListeners.end(), iListener) == mListeners.end())
        mListeners.push_back(iListener);
}

void CLocaleMan::RemoveListener(ILocaleManListener* iListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), iListener), mListeners.end());
}

} // namespace Engine
