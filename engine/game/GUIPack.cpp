/*
 * Builds the desktop of a GUI pack from its parsed description and gives access to it by type.
 * ReadRoot accepts only a GUI element whose first child element is DESKTOP, and passes it with two
 * loading flags to the pack's common reader.
 */
#include "game/GUIPack.h"
#include "core/XmlAttribute.h"

#include <cstring>

#include "core/PropertyTraits.h"
#include "gui/GUIDesktop.h"

namespace Engine
{

namespace
{

bool ReadFlag(const pugi::xml_node& iElement, const char* iName, bool iDefault)
{
    bool value = iDefault;
    pugi::xml_attribute attribute = FindAttribute(iElement, iName);
    // Set back to the default, so a failed conversion cannot leave another value behind.
    if (attribute && !CPropertyTraits<bool>::FromText(attribute.value(), value))
        value = iDefault;
    return value;
}

} // namespace

void CGUIPack::DropRoot()
{
    CPack::DropRoot();
    mScripts.clear();
}

CGUIDesktop* CGUIPack::GetDesktop() const
{
    // The kind is compared first because the static cast itself checks nothing.
    return mRoot && mRoot->GetKind() == CGUIDesktop::kKind ? static_cast<CGUIDesktop*>(mRoot.get()) : nullptr;
}

std::unique_ptr<CGameObject> CGUIPack::ReadRoot(const pugi::xml_node& iRoot)
{
    pugi::xml_node gui = FindChild(iRoot, "GUI");
    pugi::xml_node element = gui ? gui.first_child() : pugi::xml_node();
    // Steps over comments and text; only the first real element is considered.
    while (element && element.type() != pugi::node_element)
        element = element.next_sibling();
    if (!element || std::strcmp(element.name(), "DESKTOP") != 0)
        return nullptr;
    auto desktop = std::make_unique<CGUIDesktop>();
    if (!ReadRootElement(*desktop, element, ReadFlag(element, "load_resources", true),
                         ReadFlag(element, "deferred_resource_loading", false)))
        return nullptr;
    return desktop;
}

} // namespace Engine
