/*
 * Checks that settings survive being written to an XML stream and read back, and that reading does
 * not build on earlier values. WriteSettingsStream leaves out values equal to their defaults, so
 * ReadSettingsStream has to set those defaults itself for whatever the text does not name. The
 * tests therefore fill the target with other values before they read.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Settings.h"

using namespace Engine;

namespace
{

// The length is passed along because the stream's bytes need not end in a zero.
std::string Text(const CMemoryStream& iStream)
{
    return std::string(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize());
}

bool Read(CSettings& ioSettings, const std::string& iText)
{
    CMemoryStream stream(1024, iText.data(), static_cast<uint32_t>(iText.size()));
    return ioSettings.ReadSettingsStream(stream);
}

} // namespace

TEST(SettingsStream, ReadsTheWholeStreamWhateverItsPosition)
{
    CSettings written;
    written.fullscreen.StoreValue(false);
    written.xres.StoreValue(1280);
    written.soundVolume.StoreValue(0.25f);
    written.useSystemCursor.StoreValue(true);
    std::unique_ptr<CMemoryStream> stream = written.WriteSettingsStream();
    const std::string text = Text(*stream);
    // Only what differs from the defaults is written.
    EXPECT_EQ(text.find("yres"), std::string::npos) << text;
    EXPECT_EQ(text.find("music_volume"), std::string::npos) << text;

    CSettings read;
    // Not the default, so finding 768 later shows that reading has reset it.
    read.yres.StoreValue(1);
    // Moves to the end of the stream, where a read from the current position would find nothing.
    stream->Seek(0, 2);
    ASSERT_TRUE(read.ReadSettingsStream(*stream));
    EXPECT_FALSE(read.fullscreen.GetValue());
    EXPECT_EQ(read.xres.GetValue(), 1280);
    EXPECT_EQ(read.yres.GetValue(), 768);
    EXPECT_EQ(read.soundVolume.GetValue(), 0.25f);
    EXPECT_EQ(read.musicVolume.GetValue(), 1.0f);
    EXPECT_TRUE(read.useSystemCursor.GetValue());

    CSettings copy(read);
    EXPECT_EQ(copy.xres.GetValue(), 1280);
    EXPECT_EQ(copy.soundVolume.GetValue(), 0.25f);
}

TEST(SettingsStream, ReadingStartsFromTheDefaults)
{
    // A bad attribute costs only its own value: "wide" gives the default 1024 while fullscreen="0"
    // beside it is still taken. An unfinished tag fails as a whole, and its 800 is not kept.
    const struct
    {
        const char* text;
        bool read;
        int32_t xres;
        int32_t yres;
        bool fullscreen;
    } cases[] = {
        {"<SETTINGS xres=\"800\" yres=\"600\"/>", true, 800, 600, true},
        // The root's name is not checked.
        {"<OTHER xres=\"640\"/>", true, 640, 768, true},
        {"<SETTINGS xres=\"wide\" fullscreen=\"0\"/>", true, 1024, 768, false},
        {"<SETTINGS xres=\"800\"", false, 1024, 768, true},
        {"", false, 1024, 768, true},
        {"<!-- only a comment -->", false, 1024, 768, true},
    };
    for (const auto& c : cases)
    {
        CSettings settings;
        settings.xres.StoreValue(1);
        settings.yres.StoreValue(2);
        settings.fullscreen.StoreValue(false);
        settings.soundVolume.StoreValue(0.0f);
        EXPECT_EQ(Read(settings, c.text), c.read) << c.text;
        EXPECT_EQ(settings.xres.GetValue(), c.xres) << c.text;
        EXPECT_EQ(settings.yres.GetValue(), c.yres) << c.text;
        EXPECT_EQ(settings.fullscreen.GetValue(), c.fullscreen) << c.text;
        // No case names the sound volume, so 1 instead of the 0 stored above shows the reset, even
        // where reading fails.
        EXPECT_EQ(settings.soundVolume.GetValue(), 1.0f) << c.text;
    }
}
