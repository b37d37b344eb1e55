#pragma once
// Told by a material implementation that it changed or goes away; the material listens to its own.

namespace Engine
{

class CMaterialImp;

class IMaterialImpListener
{
public:
    virtual void OnMaterialImpDestroyed(CMaterialImp* iImp) = 0;
    virtual void OnMaterialImpChanged(CMaterialImp* iImp) = 0;

protected:
    ~IMaterialImpListener() = default;
};

} // namespace Engine
