#pragma once
// One rectangle of an atlas used as a texture of its own: its size, hit mask and texture-coordinate
// mapping come from the atlas's table, its device texture is the atlas's. It never reads a file: its
// state follows the atlas it is attached to.

#include <string>

#include "resources/ResourceListener.h"
#include "resources/Texture.h"

namespace Engine
{

class CAtlas;

class CAtlasTexture : public CTexture, public IResourceListener
{
public:
    CAtlasTexture();
    ~CAtlasTexture() override;

    CRenderTexture* GetRenderTexture() const override;
    CRectF MapTexRect(const CRectF& iRect) const override;

    // Sets itself up and loads when the atlas is there; otherwise asks the atlas to load.
    bool Load(bool iDeferred) override;
    // The atlas stays loaded: the budget check finds it unused once none of its rectangles is loaded.
    void Unload() override;
    uint64_t GetMemorySize() const override;
    void ClearDescription() override;
    // Also "atlas_id" and "entry_index"; refused when no atlas of that ID is known.
    bool ReadXml(const pugi::xml_node& iElement) override;
    bool LoadFromStream(CMemoryStream&) override { return false; }
    void FreeData() override {}
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override { return nullptr; }
    bool ApplyLoadTask(CBackgroundTask&) override { return false; }
    CResource* GetBackingResource() const override;

    // Leaves the current atlas (this texture becomes unloaded) and attaches to iAtlas, or to none.
    void SetAtlas(CAtlas* iAtlas);
    CAtlas* GetAtlas() const { return mAtlas; }
    const std::string& GetAtlasId() const { return mAtlasId; }
    int32_t GetEntryIndex() const { return mEntryIndex; }
    float GetUOffset() const { return mUOffset; }
    float GetVOffset() const { return mVOffset; }
    float GetUScale() const { return mUScale; }
    float GetVScale() const { return mVScale; }

    // The atlas's changes.
    void OnResourceDestroyed(CResource* iResource) override;
    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;
    void OnResourceLoadStarted(CResource* iResource) override;
    void OnResourceLoadStopped(CResource* iResource) override;

private:
    // Size, coordinates and mask from the atlas's entry; all zero when the atlas has no such entry.
    void SetupFromAtlas();
    void ClearSetup();

    std::string mAtlasId;
    int32_t mEntryIndex = 0;
    CAtlas* mAtlas = nullptr;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
    float mUScale = 0.0f;
    float mVScale = 0.0f;
};

} // namespace Engine
