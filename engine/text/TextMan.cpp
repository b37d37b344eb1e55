/*
 * Fills the text tables from the assets and derives the window title from them. Construction runs
 * LoadTables once, and a later call replaces the earlier contents. The locale table has to come
 * before the title, which may be looked up in it.
 */
#include "text/TextMan.h"

#include "platform/Window.h"
#include "render/Renderer.h"

#include "app/ConfigMan.h"
#include "platform/TextConversion.h"
#include "storage/Store.h"
#include "text/LocaleMan.h"

namespace Engine
{

CTextMan::CTextMan()
{
    LoadTables();
}

std::unique_ptr<CMemoryStream> CTextMan::OpenLocalized(const std::u16string& iName)
{
    CStore* store = CStore::Instance();
    CSource* assets = store ? store->GetAssetsSource() : nullptr;
    if (!assets)
        return nullptr;
    CLocaleMan* locales = CLocaleMan::Instance();
    if (locales && !locales->GetLocalePrefix().empty())
    {
        // Prefix and name are joined with nothing between them, so a separator has to be part of
        // the prefix.
        std::unique_ptr<CMemoryStream> localized =
            assets->Open(u"Locale/" + ToWide(locales->GetLocalePrefix()) + iName);
        // An empty localized file counts as missing and falls through to the base file.
        if (localized && localized->GetSize() > 0)
            return localized;
    }
    return assets->Open(u"Locale/" + iName);
}

void CTextMan::LoadTables()
{
    // A missing file leaves its table empty, silently; a broken one is reported by the table itself.
    if (std::unique_ptr<CMemoryStream> table = OpenLocalized(u"localeTable.xml"))
        mLocaleTable.Load(table.get());
    else
        mLocaleTable.Clear();

    CStore* store = CStore::Instance();
    CSource* assets = store ? store->GetAssetsSource() : nullptr;
    std::unique_ptr<CMemoryStream> styles = assets ? assets->Open(u"Text/TextStyles.xml") : nullptr;
    // The stream may be null here: the table then just drops its old styles.
    mTextStyles.Load(styles.get());

    if (std::unique_ptr<CMemoryStream> credits = OpenLocalized(u"credits.xml"))
        mCredits.Load(credits.get());
    else
        mCredits.Clear();

    mWindowTitle.clear();
    // A title ID takes precedence over the plain title; an ID the locale table lacks gives an
    // empty title.
    if (CConfigMan* config = CConfigMan::Instance())
        mWindowTitle = config->titleId.GetValue().empty() ? config->title.GetValue()
                                                          : GetText(config->titleId.GetValue());
    if (CRenderer* renderer = CRenderer::Instance())
        if (CWindow* window = renderer->GetWindow())
            window->SetTitle(mWindowTitle);
}

} // namespace Engine
