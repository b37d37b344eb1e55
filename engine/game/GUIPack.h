#pragma once
// A pack whose root is a GUI desktop with its controls and scripts ("GUI/<name>").

#include "game/Pack.h"

namespace Engine
{

class CGUIDesktop;

class CGUIPack : public CPack
{
public:
    void DropRoot() override;
    CGUIDesktop* GetDesktop() const;

protected:
    const char* GetDescriptionName() const override { return "gui.xml"; }
    const char* GetTopFolder() const override { return "GUI"; }
    const char* GetKindName() const override { return "GUI pack"; }
    std::unique_ptr<CGameObject> ReadRoot(const pugi::xml_node& iRoot) override;
};

} // namespace Engine
