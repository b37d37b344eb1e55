#pragma once
// Told by a material that what it draws changed (the owner rebuilds or re-measures its geometry).

namespace Engine
{

class CMaterial;

class IMaterialListener
{
public:
    virtual void OnMaterialChanged(CMaterial* iMaterial) = 0;

protected:
    ~IMaterialListener() = default;
};

} // namespace Engine
