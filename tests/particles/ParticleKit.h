#pragma once
// Effect files for the engine's particle tests, written with the particle library's own writer from
// pictures of one colour, and a picture loader to decode them.

#include <memory>
#include <string>
#include <vector>

#include "EffectWriter.h"
#include "particles/ParticleCall.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{

class CParticleKit
{
public:
    CParticleKit()
    {
        if (!CPictureLoader::Instance())
        {
            mLoader = std::make_unique<CPictureLoader>();
            CPictureLoader::SetInstance(mLoader.get());
        }
    }
    ~CParticleKit()
    {
        if (mLoader)
            CPictureLoader::SetInstance(nullptr);
    }
    CParticleKit(const CParticleKit&) = delete;
    CParticleKit& operator=(const CParticleKit&) = delete;

    // A PNG of iWidth × iHeight in one colour (0xAARRGGBB).
    std::string Png(int32_t iWidth, int32_t iHeight, uint32_t iColor = 0xFFFFFFFF) const
    {
        CBitmap picture(iWidth, iHeight);
        for (int32_t y = 0; y < iHeight; ++y)
            for (int32_t x = 0; x < iWidth; ++x)
                picture.SetColor(x, y, iColor);
        std::unique_ptr<CMemoryStream> stream =
            CPictureLoader::Instance()->SavePicture(picture, CPictureLoader::Png);
        return std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize());
    }
    ParticleFx::CPictureRef Picture(int32_t iWidth, int32_t iHeight, uint32_t iColor = 0xFFFFFFFF) const
    {
        return std::make_shared<ParticleFx::CPicture>(Png(iWidth, iHeight, iColor), iWidth, iHeight);
    }
    // A particle type showing the pictures; by default one particle a second that lives long and stays put.
    static std::shared_ptr<ParticleFx::CParticleTypeDesc> Type(std::vector<ParticleFx::CPictureRef> iFrames)
    {
        auto type = std::make_shared<ParticleFx::CParticleTypeDesc>();
        type->name = "type";
        type->frames = std::move(iFrames);
        return type;
    }
    static std::shared_ptr<ParticleFx::CEmitterDesc>
    Emitter(const std::string& iName,
            std::vector<std::shared_ptr<const ParticleFx::CParticleTypeDesc>> iTypes)
    {
        auto emitter = std::make_shared<ParticleFx::CEmitterDesc>();
        emitter->name = iName;
        emitter->types = std::move(iTypes);
        return emitter;
    }
    static std::string Write(const ParticleFx::CFolderDesc& iRoot)
    {
        return ParticleFx::CEffectWriter::Write(iRoot);
    }

private:
    std::unique_ptr<CPictureLoader> mLoader;
};

} // namespace Engine::Test
