/*
 * Parses an XML effect description with pugixml into a tree of folders, emitters and particle
 * types, and loads the PNG frames it names. Load checks the root element and hands it to one
 * CDescriptionReader, whose methods descend recursively, each filling the struct passed in by its
 * caller. An optional attribute that is absent leaves a default in place, while a malformed one
 * stops the walk. Failure travels up as false, with the message kept in the reader, and the
 * caller's folder is replaced only after the whole tree has been read.
 */
#include "EffectDescription.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "EffectReader.h"

namespace ParticleFx
{
namespace
{

// Serves a single walk: the error is never cleared, and the picture cache lasts as long as the
// reader, so frames are shared across all emitters of one description.
class CDescriptionReader
{
public:
    explicit CDescriptionReader(std::filesystem::path iFolder) : mFolder(std::move(iFolder)) {}

    const std::string& Error() const { return mError; }

    // Does not read a name from iNode itself, so the root element stays unnamed; nested folders
    // get theirs from the Name call below.
    bool Folder(const pugi::xml_node& iNode, CFolderDesc& oFolder)
    {
        for (pugi::xml_node child = iNode.first_child(); child; child = child.next_sibling())
        {
            // Text and other non-element nodes are passed over, not reported as unknown elements.
            if (child.type() != pugi::node_element)
                continue;
            const std::string tag = child.name();
            if (tag == "FOLDER")
            {
                oFolder.folders.emplace_back();
                // The reference stays valid through the recursion, which appends to folder.folders
                // and not to the container that holds folder.
                CFolderDesc& folder = oFolder.folders.back();
                if (!Name(child, folder.name) || !Folder(child, folder))
                    return false;
            }
            else if (tag == "EMITTER")
            {
                auto emitter = std::make_shared<CEmitterDesc>();
                if (!Emitter(child, *emitter, false))
                    return false;
                oFolder.emitters.push_back(std::move(emitter));
            }
            else
                return Fail(child, "unknown element");
        }
        return true;
    }

private:
    // Keeps the first message and returns false in every case, so callers can write "return
    // Fail(...)" or "test || Fail(...)". A bad tint on an emitter named Smoke reads "EMITTER
    // 'Smoke': bad tint".
    bool Fail(const pugi::xml_node& iNode, const std::string& iWhy)
    {
        if (mError.empty())
        {
            std::string name = iNode.attribute("name").as_string();
            mError = std::string(iNode.name()) + (name.empty() ? "" : " '" + name + "'") + ": " + iWhy;
        }
        return false;
    }

    bool Name(const pugi::xml_node& iNode, std::string& oName)
    {
        // as_string gives "" for a missing attribute, so a missing name and an empty one fail
        // alike.
        oName = iNode.attribute("name").as_string();
        return !oName.empty() || Fail(iNode, "no name");
    }

    // A missing attribute counts as success and leaves ioValue as it was. Only the syntax is
    // checked here; a caller that needs a range has to test it afterwards.
    template <typename T> bool Number(const pugi::xml_node& iNode, const char* iAttribute, T& ioValue)
    {
        pugi::xml_attribute attribute = iNode.attribute(iAttribute);
        if (!attribute)
            return true;
        return ParseNumber(attribute.value(), ioValue) ||
               Fail(iNode, std::string("bad ") + iAttribute + " '" + attribute.value() + "'");
    }

    // Accepts the text only if all of it is one number, and writes oValue only then. " 12 " gives
    // 12, while "12px", "" and, for an unsigned T, "-1" fail. from_chars ignores the locale, and
    // reports a value too large for T as an error.
    template <typename T> static bool ParseNumber(std::string_view iText, T& oValue)
    {
        // from_chars does not skip leading blanks, and trailing ones would fail the test that the
        // whole text was used.
        while (!iText.empty() && iText.front() == ' ')
            iText.remove_prefix(1);
        while (!iText.empty() && iText.back() == ' ')
            iText.remove_suffix(1);
        T value{};
        auto [end, error] = std::from_chars(iText.data(), iText.data() + iText.size(), value);
        if (error != std::errc() || end != iText.data() + iText.size() || iText.empty())
            return false;
        // from_chars also reads "inf" and "nan" as floating-point values, which are refused here.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(value))
                return false;
        oValue = value;
        return true;
    }

    bool Flag(const pugi::xml_node& iNode, const char* iAttribute, bool& ioValue)
    {
        // Goes through Number, so "0" and "1" are the accepted values and "true" is an error. With
        // no attribute the current value makes the round trip unchanged.
        uint32_t value = ioValue ? 1 : 0;
        if (!Number(iNode, iAttribute, value))
            return false;
        if (value > 1)
            return Fail(iNode, std::string("bad ") + iAttribute);
        ioValue = value != 0;
        return true;
    }

    // "WORD" from iWords (its index) or the number itself.
    bool Choice(const pugi::xml_node& iNode, const char* iAttribute,
                std::initializer_list<const char*> iWords, uint32_t& ioValue)
    {
        pugi::xml_attribute attribute = iNode.attribute(iAttribute);
        if (!attribute)
            return true;
        // With the words once, repeat, hold, both "repeat" and "1" give 1, and "3" fails because
        // the highest index is 2. The comparison is case-sensitive.
        uint32_t index = 0;
        for (const char* word : iWords)
        {
            if (std::strcmp(word, attribute.value()) == 0)
            {
                ioValue = index;
                return true;
            }
            ++index;
        }
        if (!ParseNumber(std::string_view(attribute.value()), ioValue) || ioValue >= iWords.size())
            return Fail(iNode, std::string("bad ") + iAttribute + " '" + attribute.value() + "'");
        return true;
    }

    // "X;Y" pairs and "R;G;B" triples, "." as the decimal point whatever the locale.
    template <size_t N> bool Tuple(const pugi::xml_node& iNode, const char* iAttribute, float (&oValues)[N])
    {
        pugi::xml_attribute attribute = iNode.attribute(iAttribute);
        if (!attribute)
            return true;
        std::string_view text = attribute.value();
        for (size_t i = 0; i < N; ++i)
        {
            // Each part but the last ends at the next ";", and the last takes all that remains.
            // For N = 2, "10;20" parses "10", drops three characters and parses "20". "10" fails
            // for want of a ";", and "10;20;30" fails because "20;30" is not a number.
            size_t end = i + 1 < N ? text.find(';') : text.size();
            if (end == std::string_view::npos || !ParseNumber(text.substr(0, end), oValues[i]))
                return Fail(iNode, std::string("bad ") + iAttribute + " '" + attribute.value() + "'");
            // After the last part end + 1 is past the end of the text, and remove_prefix must not
            // be given more than the size.
            text.remove_prefix(std::min(text.size(), end + 1));
        }
        return true;
    }

    // Keys "AT:VALUE" separated by spaces; colours as "AT:R;G;B" into three curves.
    bool Curves(const pugi::xml_node& iNode, const char* iAttribute, std::initializer_list<CCurve*> oCurves)
    {
        pugi::xml_attribute attribute = iNode.attribute(iAttribute);
        if (!attribute)
            return true;
        // One key list per curve, filled aside so that a bad key leaves the target curves
        // untouched.
        std::vector<std::vector<CCurve::SKey>> keys(oCurves.size());
        std::istringstream words{std::string(attribute.value())};
        std::string word;
        // Splits at white space, so a key cannot contain any: "0: 1" yields the word "0:", which
        // fails for its empty value.
        while (words >> word)
        {
            size_t colon = word.find(':');
            float at = 0;
            std::string_view values =
                colon == std::string::npos ? "" : std::string_view(word).substr(colon + 1);
            bool ok = colon != std::string::npos &&
                      ParseNumber(std::string_view(word).substr(0, colon), at) && at >= 0 && at <= 1;
            // Adds one key per curve at the same position: "0.5:255;128;0" with three curves gives
            // 255, 128 and 0, each at 0.5. With a single curve the whole remainder must be one
            // number.
            for (size_t c = 0; ok && c < oCurves.size(); ++c)
            {
                size_t end = c + 1 < oCurves.size() ? values.find(';') : values.size();
                float value = 0;
                ok = end != std::string_view::npos && ParseNumber(values.substr(0, end), value);
                keys[c].push_back({at, value});
                // If no ";" was found, end is npos and end + 1 wraps to 0, so nothing is removed;
                // ok is already false and ends the loop.
                values.remove_prefix(std::min(values.size(), end + 1));
            }
            // The new key is already in the list, so size - 2 is the one before it. Checking the
            // first curve is enough, as all share their positions. Equal positions pass and make a
            // step: "0:1 0.5:3 0.5:0" is accepted, "0.5:1 0.2:2" is not.
            if (!ok || (keys[0].size() > 1 && at < keys[0][keys[0].size() - 2].at))
                return Fail(iNode, std::string("bad key '") + word + "' in " + iAttribute);
        }
        // An attribute that is present but blank is an error; leaving it out is the way to keep
        // the default curve.
        if (keys[0].empty())
            return Fail(iNode, std::string("no keys in ") + iAttribute);
        size_t c = 0;
        for (CCurve* curve : oCurves)
            *curve = CCurve(std::move(keys[c++]));
        return true;
    }

    // iInner is true for an emitter found inside another. An EMITTER child then falls through to
    // the unknown-element error, which limits nesting to one level.
    bool Emitter(const pugi::xml_node& iNode, CEmitterDesc& oEmitter, bool iInner)
    {
        // Without their attributes, position becomes the origin and tint white, whatever the
        // struct held before.
        float position[2] = {0, 0};
        float tint[3] = {255, 255, 255};
        bool ok = Name(iNode, oEmitter.name) && Number(iNode, "duration", oEmitter.duration) &&
                  Choice(iNode, "loop", {"once", "repeat", "hold"}, oEmitter.loopMode) &&
                  Tuple(iNode, "position", position) && Number(iNode, "direction", oEmitter.direction) &&
                  Number(iNode, "scale", oEmitter.scale) && Number(iNode, "interval1", oEmitter.interval1) &&
                  Number(iNode, "interval2", oEmitter.interval2) &&
                  Flag(iNode, "random", oEmitter.randomMode) &&
                  Flag(iNode, "move_together", oEmitter.positionMode) &&
                  Flag(iNode, "rotate_together", oEmitter.directionMode) && Tuple(iNode, "tint", tint) &&
                  Number(iNode, "tint_strength", oEmitter.tintStrength) &&
                  Choice(iNode, "color_mode", {"blend", "modulate"}, oEmitter.colorMode) &&
                  Number(iNode, "seed", oEmitter.seed);
        if (!ok)
            return false;
        oEmitter.x = position[0];
        oEmitter.y = position[1];
        // Checked before the conversion below, because turning a float outside the range of
        // uint32_t into one is undefined.
        for (float channel : tint)
            if (channel < 0 || channel > 255)
                return Fail(iNode, "bad tint");
        // Red goes in the lowest byte and fractions are cut off: "255;128;0" becomes 0x0080FF.
        oEmitter.tint = uint32_t(tint[2]) << 16 | uint32_t(tint[1]) << 8 | uint32_t(tint[0]);

        for (pugi::xml_node child = iNode.first_child(); child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element)
                continue;
            const std::string tag = child.name();
            if (tag == "TYPE")
            {
                auto type = std::make_shared<CParticleTypeDesc>();
                if (!Type(child, *type))
                    return false;
                oEmitter.types.push_back(std::move(type));
            }
            else if (tag == "EMITTER" && !iInner)
            {
                auto inner = std::make_shared<CEmitterDesc>();
                if (!Emitter(child, *inner, true))
                    return false;
                oEmitter.inner.push_back(std::move(inner));
            }
            else
                return Fail(child, "unknown element in an emitter");
        }
        // Tested after the loop, so the two kinds of children are refused in either order. An
        // emitter with neither is accepted.
        if (!oEmitter.types.empty() && !oEmitter.inner.empty())
            return Fail(iNode, "both particle types and inner emitters");
        return true;
    }

    bool Type(const pugi::xml_node& iNode, CParticleTypeDesc& oType)
    {
        // Unlike an emitter's name, this one may be missing or empty.
        oType.name = iNode.attribute("name").as_string();
        bool ok = Flag(iNode, "intensive", oType.intensive) &&
                  Choice(iNode, "frames", {"first", "animate", "random"}, oType.frameMode) &&
                  Number(iNode, "lifetime", oType.lifetime) &&
                  Number(iNode, "lifetime_variation", oType.lifetimeVariation) &&
                  Number(iNode, "rate", oType.rate) && Number(iNode, "max_particles", oType.maxParticles) &&
                  Number(iNode, "direction", oType.direction) && Number(iNode, "spread", oType.spread) &&
                  Curves(iNode, "size", {&oType.size}) &&
                  Curves(iNode, "color", {&oType.red, &oType.green, &oType.blue}) &&
                  Curves(iNode, "alpha", {&oType.alpha}) && Curves(iNode, "speed", {&oType.speed}) &&
                  Curves(iNode, "spin", {&oType.spin}) && Curves(iNode, "turn", {&oType.turn});
        if (!ok)
            return false;
        for (pugi::xml_node child = iNode.first_child(); child; child = child.next_sibling())
        {
            if (child.type() != pugi::node_element)
                continue;
            const std::string tag = child.name();
            if (tag == "BURST")
            {
                CParticleTypeDesc::SBurst burst;
                if (!Number(child, "time", burst.time) || !Number(child, "count", burst.count))
                    return false;
                // Bursts must be written in ascending time, as they are not sorted here; equal
                // times pass.
                if (!oType.bursts.empty() && burst.time < oType.bursts.back().time)
                    return Fail(child, "bursts out of order");
                oType.bursts.push_back(burst);
            }
            else if (tag == "FRAME")
            {
                CPictureRef picture;
                if (!Picture(child, picture))
                    return false;
                oType.frames.push_back(std::move(picture));
            }
            else
                return Fail(child, "unknown element in a particle type");
        }
        return true;
    }

    // Loads each file once per reader and hands the same CPicture to every frame that names it.
    bool Picture(const pugi::xml_node& iNode, CPictureRef& oPicture)
    {
        const std::string file = iNode.attribute("file").as_string();
        if (file.empty())
            return Fail(iNode, "no file");
        // Normalising the text of the path makes "a/../smoke.png" and "smoke.png" one cache key.
        const std::filesystem::path path = (mFolder / file).lexically_normal();
        auto known = mPictures.find(path.string());
        if (known != mPictures.end())
        {
            oPicture = known->second;
            return true;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The iterators read the stream buffer directly and do not set the stream's own state, so
        // this catches a file that could not be opened.
        if (!in && !in.eof())
            return Fail(iNode, "cannot read " + path.string());
        int32_t width = 0, height = 0;
        // Looks at the start of the PNG for its signature and size; the image data is not decoded.
        if (bytes.empty() || !CEffectReader::CheckPicture(bytes, width, height))
            return Fail(iNode, path.string() + " is not a PNG file");
        oPicture = std::make_shared<CPicture>(std::move(bytes), width, height);
        mPictures.emplace(path.string(), oPicture);
        return true;
    }

    std::filesystem::path mFolder;
    std::map<std::string, CPictureRef> mPictures;
    std::string mError;
};

} // namespace

// On failure oRoot keeps its old content and oError starts with the path of the description.
bool CEffectDescription::Load(const std::filesystem::path& iPath, CFolderDesc& oRoot, std::string& oError)
{
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_file(iPath.c_str());
    if (!parsed)
    {
        oError = iPath.string() + ": " + parsed.description();
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "EFFECT") != 0)
    {
        oError = iPath.string() + ": the root element is not EFFECT";
        return false;
    }
    // Frame files are looked up from the folder of the description, not from the working
    // directory.
    CDescriptionReader reader(iPath.parent_path());
    CFolderDesc folder;
    if (!reader.Folder(root, folder))
    {
        oError = iPath.string() + ": " + reader.Error();
        return false;
    }
    oRoot = std::move(folder);
    return true;
}

} // namespace ParticleFx
