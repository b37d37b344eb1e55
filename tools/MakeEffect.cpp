// Builds an effect file from its readable description (XML) and the PNG frames it names:
//   MakeEffect DESCRIPTION.xml OUT.effect
// The written bytes are read back with the library's own reader before the file is kept, so a
// description beyond the format's limits fails here rather than in the game.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "EffectDescription.h"
#include "EffectReader.h"
#include "EffectWriter.h"

namespace
{

struct CTally
{
    size_t folders = 0, emitters = 0, types = 0, frames = 0;
    std::set<const ParticleFx::CPicture*> pictures;

    void Count(const ParticleFx::CEmitterDesc& iEmitter)
    {
        ++emitters;
        for (const auto& type : iEmitter.types)
        {
            ++types;
            frames += type->frames.size();
            for (const auto& frame : type->frames)
                pictures.insert(frame.get());
        }
        for (const auto& inner : iEmitter.inner)
            Count(*inner);
    }

    void Count(const ParticleFx::CFolderDesc& iFolder)
    {
        for (const auto& folder : iFolder.folders)
        {
            ++folders;
            Count(folder);
        }
        for (const auto& emitter : iFolder.emitters)
            Count(*emitter);
    }
};

} // namespace

int main(int iArgc, char** iArgv)
{
    if (iArgc != 3)
    {
        std::fprintf(stderr, "usage: MakeEffect DESCRIPTION.xml OUT.effect\n");
        return 2;
    }
    ParticleFx::CFolderDesc root;
    std::string error;
    if (!ParticleFx::CEffectDescription::Load(iArgv[1], root, error))
    {
        std::fprintf(stderr, "MakeEffect: %s\n", error.c_str());
        return 1;
    }
    const std::string bytes = ParticleFx::CEffectWriter::Write(root);
    ParticleFx::CFolderDesc check;
    if (!ParticleFx::CEffectReader::Read(bytes.data(), bytes.size(), check, error))
    {
        std::fprintf(stderr, "MakeEffect: %s: the effect is beyond the format's limits: %s\n", iArgv[1],
                     error.c_str());
        return 1;
    }

    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    const std::filesystem::path out = iArgv[2];
    const std::filesystem::path temporary = out.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.flush();
        if (!file)
        {
            std::fprintf(stderr, "MakeEffect: cannot write %s\n", temporary.c_str());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return 1;
        }
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, out, renamed);
    if (renamed)
    {
        std::fprintf(stderr, "MakeEffect: cannot write %s: %s\n", out.c_str(), renamed.message().c_str());
        return 1;
    }

    CTally tally;
    tally.Count(check);
    std::printf("%s: %zu folders, %zu emitters, %zu particle types, %zu frames (%zu pictures), %zu bytes\n",
                out.c_str(), tally.folders, tally.emitters, tally.types, tally.frames, tally.pictures.size(),
                bytes.size());
    return 0;
}
