// Binary object state: a property set on its own (the settings' layout), and a game object tree as a
// saved level holds it, each object made by the factory from its recorded kind, with its declared and
// attached animations. A tree read back runs a few frames of game time, so restored animations play,
// before it is written again.

#include "GameKit.h"
#include "app/Settings.h"
#include "core/Serializable.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize < 1)
        return 0;
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData + 1, iSize - 1);
    if (iData[0] & 1)
    {
        CSettings settings;
        DeserializeObject(settings, *stream);
        return 0;
    }
    CDestroyQueue queue;
    CDestroyQueue::SetInstance(&queue);
    // Declared before the tree, so the tree goes first: its animations leave the manager as they go.
    Fuzz::CTextureKit textures;
    Fuzz::CAnimationKit animations;
    uint32_t kind;
    if (stream->ReadValue(kind) && kind <= static_cast<uint32_t>(INT32_MAX))
        if (std::unique_ptr<CGameObject> root = CreateObjectByKind(static_cast<int32_t>(kind), ""))
        {
            if (DeserializeObject(*root, *stream))
            {
                // What a restored object is asked first: its transform and bounds, its path, a hit test.
                root->UpdateWorldTransform();
                root->GetPath();
                root->HitTest({1.0f, 1.0f});
                // Two thirds of a second of play: the shortest animations end within it, looping ones wrap.
                Fuzz::RunFrames(animations, *root, 40);
                // The tree must write back as it was read.
                CMemoryStream again;
                if (!SerializeObject(*root, again))
                    __builtin_trap();
            }
            root.reset();
        }
    queue.Flush();
    CDestroyQueue::SetInstance(nullptr);
    return 0;
}
