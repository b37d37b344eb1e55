#pragma once
// A pack whose root is a location: one screen of the game with its scripts ("Locations/<name>").

#include "game/Pack.h"

namespace Engine
{

class CLocation;

class CLocationPack : public CPack
{
public:
    void DropRoot() override;
    CLocation* GetLocation() const;

protected:
    const char* GetDescriptionName() const override { return "location.xml"; }
    const char* GetTopFolder() const override { return "Locations"; }
    const char* GetKindName() const override { return "location pack"; }
    std::unique_ptr<CGameObject> ReadRoot(const pugi::xml_node& iRoot) override;
};

} // namespace Engine
