#pragma once
// Decodes the pictures that a description is about to ask for, with the loading thread and the main
// thread together, before its objects ask for them one at a time. The loading thread takes the queue
// from the front while the main thread takes tasks back from the end and runs them itself; each result
// is uploaded on the main thread as it comes in. A picture that does not decode is left alone: its
// normal load then tries it and reports what is wrong, as it would have without the prefetch.

#include <vector>

#include "resources/BackgroundTaskListener.h"
#include "resources/Resource.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CTexturePrefetch : public IBackgroundTaskListener
{
public:
    // Loads every simple texture among iTextures that is not loaded or loading yet. Returns when each
    // has been tried. Without a loading thread it does nothing: the textures load when asked for.
    static void Load(const std::vector<CSharedPtr<CResource>>& iTextures);

    void OnTaskComplete(CBackgroundTask* iTask) override;
    void OnTaskReleased(CBackgroundTask* iTask) override;

private:
    struct CEntry
    {
        CSharedPtr<CResource> texture;
        CBackgroundTask* task = nullptr;
        bool done = false;
    };

    CTexturePrefetch() = default;
    ~CTexturePrefetch() = default;
    CEntry* Find(const CBackgroundTask* iTask);
    void Apply(CEntry& ioEntry, CBackgroundTask& iTask);
    bool IsDone() const;

    std::vector<CEntry> mEntries;
};

} // namespace Engine
