#pragma once
// Base of the kinds' load tasks: reads a resource's file through the loading thread's own assets source
// and decodes it there; the resource takes the result over on the main thread.

#include <memory>
#include <string>

#include "resources/BackgroundTask.h"

namespace Engine
{

class CMemoryStream;
class CSource;

class CResourceLoadTask : public CBackgroundTask
{
public:
    // Made on the main thread: reads through the resource manager's background assets source.
    explicit CResourceLoadTask(std::u16string iPath);
    // iSource belongs to the loading thread from now on.
    CResourceLoadTask(std::u16string iPath, CSource* iSource);

    // Drops any earlier result, then opens and decodes the file; a failed decode leaves no result.
    void Run() override;

    const std::u16string& GetPath() const { return mPath; }

    // How the last run went: whether the file was there and whether it could be decoded.
    enum class Outcome
    {
        NotRun,
        Missing,
        Refused,
        Read
    };
    Outcome GetOutcome() const { return mOutcome; }

protected:
    virtual bool Decode(CMemoryStream& iStream) = 0;
    virtual void DropResult() = 0;

private:
    std::u16string mPath;
    CSource* mSource;
    Outcome mOutcome = Outcome::NotRun;
};

} // namespace Engine
