#pragma once
// Told about a resource's requests, state changes and end; everyone that shows a resource listens.

namespace Engine
{

class CResource;

class IResourceListener
{
public:
    virtual void OnResourceDestroyed(CResource*) {}
    // Load was asked of a resource that is not loaded, before anything else happens.
    virtual void OnResourceRequest(CResource*) {}
    virtual void OnResourceLoaded(CResource* iResource) = 0;
    // After every listener heard OnResourceLoaded.
    virtual void OnResourceAfterLoad(CResource*) {}
    virtual void OnResourceUnloaded(CResource* iResource) = 0;
    virtual void OnResourceLoadStarted(CResource*) {}
    // The background load ended: loaded, failed or cancelled.
    virtual void OnResourceLoadStopped(CResource*) {}

protected:
    ~IResourceListener() = default;
};

} // namespace Engine
