#pragma once
// What the end-to-end tests use on a small game of their own: pictures put into it and read back from its
// screenshots, and a headless run of the real executable on it, to its end or watched while it runs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace Engine::Test
{

// A small PNG of one colour (0xAARRGGBB).
inline void WriteSolidPng(const std::string& iPath, uint32_t iColor)
{
    CBitmap bitmap(4, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            bitmap.SetColor(x, y, iColor);
    ASSERT_TRUE(CPictureLoader().SavePng(bitmap, iPath)) << iPath;
}

struct CSolidTexture
{
    const char* id;
    uint32_t color;
};

// A "textures.xml" in the assets folder naming one texture per entry, each a small PNG of its colour
// written to "Pictures/<id>.png".
inline void WriteSolidTextures(const CTempDir& iDir, const std::string& iAssets,
                               std::initializer_list<CSolidTexture> iTextures)
{
    std::string manifest = "<TEXTURES>";
    iDir.Write(iAssets + "/Pictures/.keep", "");
    for (const CSolidTexture& texture : iTextures)
    {
        const std::string path = std::string("Pictures/") + texture.id + ".png";
        manifest += "<TEXTURE ID='" + std::string(texture.id) + "' path='" + path + "'/>";
        WriteSolidPng(iDir / (iAssets + "/" + path), texture.color);
    }
    iDir.Write(iAssets + "/textures.xml", manifest + "</TEXTURES>");
}

// The picture in a PNG file, or none when the file is missing or unreadable.
inline std::unique_ptr<CBitmap> ReadPng(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    CMemoryStream stream(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return CPictureLoader().LoadPicture(stream);
}

// Runs the executable headless on the game in the folder's "game" (config.xml, Assets/), with the
// runtime and data folders inside the folder too. Sound goes to the audio library's null output unless
// the extra environment chooses another (ALSOFT_DRIVERS, ALSOFT_CONF).
inline std::unique_ptr<CProcess> StartGame(const CTempDir& iDir, const std::vector<std::string>& iArguments,
                                           const std::vector<std::string>& iEnvironment = {})
{
    std::vector<std::string> arguments = {"--headless", "--root", iDir / "game"};
    arguments.insert(arguments.end(), iArguments.begin(), iArguments.end());
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + iDir.Path(),
                                            "XDG_DATA_HOME=" + (iDir / "data"), "SDL_VIDEODRIVER=offscreen"};
    if (iEnvironment.empty())
        environment.push_back("ALSOFT_DRIVERS=null");
    environment.insert(environment.end(), iEnvironment.begin(), iEnvironment.end());
    return std::make_unique<CProcess>(CProcess::Executable(), arguments, environment);
}

inline CProcessResult RunGame(const CTempDir& iDir, const std::vector<std::string>& iArguments,
                              const std::vector<std::string>& iEnvironment = {})
{
    return StartGame(iDir, iArguments, iEnvironment)->Wait();
}

// Waits until a game started by StartGame has written iText (to standard error with iError, else to
// standard output) iCount times in all; false when it ends first or iSeconds pass.
inline bool WaitForOutput(CProcess& iGame, const std::string& iText, bool iError = false, size_t iCount = 1,
                          int iSeconds = 120)
{
    auto count = [&]
    {
        std::string output = iError ? iGame.ReadErr() : iGame.ReadOut();
        size_t found = 0;
        for (size_t at = output.find(iText); at != std::string::npos; at = output.find(iText, at + 1))
            ++found;
        return found;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (count() >= iCount)
            return true;
        // What it wrote just before it ended still counts.
        if (iGame.HasEnded())
            return count() >= iCount;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace Engine::Test
