#pragma once
// Told when a sound data source has (re)opened its data or is going away; readers and samples listen.

namespace Engine
{

class CSoundDataSource;

class ISoundDataSourceListener
{
public:
    // The source has opened new data (or failed to): positions into the old data mean nothing now.
    virtual void OnSourceChanged(CSoundDataSource* iSource) = 0;
    // The source is being destroyed; it must not be used after this returns.
    virtual void OnSourceDestroyed(CSoundDataSource* iSource) = 0;

protected:
    ~ISoundDataSourceListener() = default;
};

} // namespace Engine
