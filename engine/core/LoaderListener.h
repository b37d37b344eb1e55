#pragma once
// Told once per pack a manager restores from a saved state, so the loader screen can show progress.

namespace Engine
{

class ILoaderListener
{
public:
    virtual ~ILoaderListener() = default;
    virtual void OnLoadProgress() = 0;
};

} // namespace Engine
