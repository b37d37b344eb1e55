/*
 * Carries the player's settings between the running engine, an XML stream and other CSettings
 * objects. Each setting is a member registered with the property set by AddAll, and reading,
 * writing, copying and resetting go through that set. CaptureSettings and ApplySettings instead
 * name the members one by one, so a new setting needs a place there as well as in AddAll.
 */
#include "app/Settings.h"

#include <sstream>

#include "core/XmlAttribute.h"
#include "gui/GUIMan.h"
#include "render/Renderer.h"
#include "sound/SoundMan.h"

namespace Engine
{

CSettings::CSettings()
{
    AddAll();
}

// The base is built empty instead of copied, because the set is filled with the addresses of
// members: this object has to register its own before the values are copied.
CSettings::CSettings(const CSettings& iOther) : CPropertySet()
{
    AddAll();
    CopyFrom(iOther);
}

CSettings& CSettings::operator=(const CSettings& iOther)
{
    CopyFrom(iOther);
    return *this;
}

void CSettings::AddAll()
{
    Add(&fullscreen);
    Add(&xres);
    Add(&yres);
    Add(&soundVolume);
    Add(&musicVolume);
    Add(&useSystemCursor);
}

bool CSettings::ReadSettingsStream(CStream& iStream)
{
    // Resetting comes first, so a stream that cannot be read or parsed leaves the defaults, not
    // the earlier values.
    ResetAll();
    if (!iStream.IsOk())
        return false;
    std::string bytes(iStream.GetSize(), '\0');
    iStream.Seek(0, 0);
    if (!bytes.empty() && !iStream.Read(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    pugi::xml_document document;
    if (!ParseXml(document, bytes.data(), bytes.size()))
        return false;
    ReadXml(document.document_element());
    return true;
}

std::unique_ptr<CMemoryStream> CSettings::WriteSettingsStream() const
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SETTINGS");
    WriteXml(root);
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    std::string bytes = text.str();
    auto stream = std::make_unique<CMemoryStream>(1024);
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return stream;
}

void CSettings::CaptureSettings()
{
    // A manager that does not exist leaves its settings at the values they already have.
    if (CRenderer* renderer = CRenderer::Instance())
    {
        xres.SetValue(renderer->GetVideoSize().width);
        yres.SetValue(renderer->GetVideoSize().height);
        fullscreen.SetValue(renderer->IsFullscreen());
    }
    if (CSoundMan* sounds = CSoundMan::Instance())
    {
        soundVolume.SetValue(sounds->GetSoundVolume());
        musicVolume.SetValue(sounds->GetMusicVolume());
    }
    if (CGUIMan* gui = CGUIMan::Instance())
        useSystemCursor.SetValue(gui->GetCursorMan().GetPrimary().IsUseSystemCursor());
}

void CSettings::ApplySettings() const
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->ChangeVideoMode({xres.GetValue(), yres.GetValue()}, fullscreen.GetValue());
    if (CSoundMan* sounds = CSoundMan::Instance())
    {
        sounds->SetSoundVolume(soundVolume.GetValue());
        sounds->SetMusicVolume(musicVolume.GetValue());
    }
    if (CGUIMan* gui = CGUIMan::Instance())
        gui->GetCursorMan().GetPrimary().SetUseSystemCursor(useSystemCursor.GetValue());
}

} // namespace Engine
