/*
 * Decodes and validates a binary effect file held in memory. Read checks the header, loads the
 * picture section and then walks the folder tree, in that order because frames refer to pictures
 * by index. The tree's fields carry no tags, so the order of the read calls is the file layout
 * itself. They all go through one CSectionReader, which holds the position and the first fault,
 * while CTreeReader adds the rules between fields and the totals over the whole tree. The caller's
 * folder is replaced only when the tree has been read to its last byte.
 */
#include "EffectReader.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "EffectFormat.h"

namespace ParticleFx
{
namespace
{

// Building the value from bytes works on any host byte order and at unaligned addresses: 01 02 00
// 00 gives 513. Each byte is widened to unsigned before the shift, since a promoted int could
// overflow at 24 bits.
uint32_t Little32(const uint8_t* iAt)
{
    return uint32_t(iAt[0]) | uint32_t(iAt[1]) << 8 | uint32_t(iAt[2]) << 16 | uint32_t(iAt[3]) << 24;
}

// PNG stores its integers with the highest byte first: 00 00 00 0D is 13.
uint32_t Big32(const uint8_t* iAt)
{
    return uint32_t(iAt[0]) << 24 | uint32_t(iAt[1]) << 16 | uint32_t(iAt[2]) << 8 | uint32_t(iAt[3]);
}

// Bounded little-endian reading over one section; the first fault is kept and every later read fails.
class CSectionReader
{
public:
    CSectionReader(const uint8_t* iData, size_t iSize) : mData(iData), mSize(iSize) {}

    // Cannot wrap below zero, because mAt moves only after a check that the bytes are there.
    size_t Left() const { return mSize - mAt; }
    const std::string& Error() const { return mError; }
    bool Fail(const std::string& iWhy)
    {
        if (mError.empty())
            mError = iWhy;
        return false;
    }

    // The other reads get their integers here, so this one test of mError is what makes them all
    // fail after a fault.
    bool U32(uint32_t& oValue, const char* iWhat)
    {
        if (!mError.empty())
            return false;
        if (Left() < 4)
            return Fail(std::string("truncated at ") + iWhat);
        oValue = Little32(mData + mAt);
        mAt += 4;
        return true;
    }

    // A count whose records take at least iMinBytes each, checked against what is left and a limit.
    bool Count(uint32_t& oCount, uint32_t iLimit, uint32_t iMinBytes, const char* iWhat)
    {
        if (!U32(oCount, iWhat))
            return false;
        if (oCount > iLimit)
            return Fail(std::string("too many ") + iWhat);
        // Stops a count that the section cannot hold before the caller allocates or loops. 64
        // curve keys of 8 bytes need 512 bytes, so with 500 left the count fails. Records may be
        // longer than the minimum, so the later reads still check their own bounds.
        if (uint64_t(oCount) * iMinBytes > Left())
            return Fail(std::string("count of ") + iWhat + " exceeds the bytes left");
        return true;
    }

    bool F32(float& oValue, float iLow, float iHigh, const char* iWhat)
    {
        uint32_t bits;
        if (!U32(bits, iWhat))
            return false;
        // Copying the bits reinterprets them without breaking the aliasing rules. oValue is
        // already overwritten if the range test then fails.
        std::memcpy(&oValue, &bits, 4);
        // NaN compares false with both limits and would pass them, hence the separate finite test.
        if (!std::isfinite(oValue) || oValue < iLow || oValue > iHigh)
            return Fail(std::string("bad ") + iWhat);
        return true;
    }

    bool F64(double& oValue, double iLow, double iHigh, const char* iWhat)
    {
        uint32_t low, high;
        // A double is stored as two words, the low one first.
        if (!U32(low, iWhat) || !U32(high, iWhat))
            return false;
        uint64_t bits = uint64_t(high) << 32 | low;
        std::memcpy(&oValue, &bits, 8);
        if (!std::isfinite(oValue) || oValue < iLow || oValue > iHigh)
            return Fail(std::string("bad ") + iWhat);
        return true;
    }

    // iHighest is itself allowed. Also used for flag sets, where 7 admits any mix of the three
    // lowest bits, and for plain numbers with an upper limit.
    bool Enum(uint32_t& oValue, uint32_t iHighest, const char* iWhat)
    {
        if (!U32(oValue, iWhat))
            return false;
        return oValue <= iHighest || Fail(std::string("bad ") + iWhat);
    }

    // Names are what folder navigation and look-ups match: no separators, no control characters, not
    // "." or "..", empty only where iMayBeEmpty.
    bool Name(std::string& oName, bool iMayBeEmpty, const char* iWhat)
    {
        uint32_t length;
        if (!U32(length, iWhat))
            return false;
        // Tested before the bytes are touched, so the copy below stays inside the section.
        if (length > Format::kMaxNameLength || length > Left())
            return Fail(std::string("bad length of ") + iWhat);
        oName.assign(reinterpret_cast<const char*>(mData + mAt), length);
        mAt += length;
        if (oName.empty() && !iMayBeEmpty)
            return Fail(std::string("empty ") + iWhat);
        if (oName == "." || oName == "..")
            return Fail(std::string("reserved ") + iWhat);
        // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, pass; as signed char
        // they would be negative and count as below 0x20.
        for (unsigned char c : oName)
            if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
                return Fail(std::string("bad character in ") + iWhat);
        return true;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
    std::string mError;
};

// Keeps references to the section reader and the picture list, so both must outlive it. The two
// counters run over the whole tree, whereas the limits given to Count hold for a single list.
class CTreeReader
{
public:
    CTreeReader(CSectionReader& iIn, const std::vector<CPictureRef>& iPictures)
        : mIn(iIn), mPictures(iPictures)
    {
    }

    // Reads the name, then the subfolders with all their content, then the emitters. iDepth is 0
    // for the root alone, which must have an empty name while every other folder needs one.
    bool Folder(CFolderDesc& oFolder, uint32_t iDepth)
    {
        // Bounds the recursion: with a limit of 16, sixteen levels below the root are accepted and
        // the next one fails.
        if (iDepth > Format::kMaxDepth)
            return mIn.Fail("folders nested too deep");
        // The root is counted too, so a limit of 1024 leaves room for 1023 folders below it.
        if (++mFolders > Format::kMaxFolders)
            return mIn.Fail("too many folders");
        if (!mIn.Name(oFolder.name, iDepth == 0, "folder name"))
            return false;
        if (iDepth == 0 && !oFolder.name.empty())
            return mIn.Fail("root folder has a name");
        uint32_t count;
        if (!mIn.Count(count, Format::kMaxFolders, Format::kMinFolderBytes, "folders"))
            return false;
        std::set<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
        {
            oFolder.folders.emplace_back();
            if (!Folder(oFolder.folders.back(), iDepth + 1))
                return false;
            // Siblings must differ in name, compared byte for byte, so names that differ in case
            // are distinct. The test comes after the subfolder's whole content has been read.
            if (!names.insert(oFolder.folders.back().name).second)
                return mIn.Fail("two folders named " + oFolder.folders.back().name);
        }
        if (!mIn.Count(count, Format::kMaxEmitters, Format::kMinEmitterBytes, "emitters"))
            return false;
        // Starting afresh lets an emitter have the same name as a folder beside it.
        names.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            auto emitter = std::make_shared<CEmitterDesc>();
            if (!Emitter(*emitter, false))
                return false;
            if (!names.insert(emitter->name).second)
                return mIn.Fail("two emitters named " + emitter->name);
            oFolder.emitters.push_back(std::move(emitter));
        }
        return true;
    }

private:
    bool Emitter(CEmitterDesc& oEmitter, bool iInner)
    {
        // Runs for inner emitters as well, through the recursion below, so they use up the same
        // total.
        if (++mEmitters > Format::kMaxEmitters)
            return mIn.Fail("too many emitters");
        uint32_t flags = 0;
        // The && chain reads strictly from left to right, so moving a line would misread the file.
        // Duration must also come before the intervals because it is their upper limit: with a
        // duration of 2000, an interval of 2500 fails.
        bool ok = mIn.Name(oEmitter.name, false, "emitter name") &&
                  mIn.F64(oEmitter.duration, 1, Format::kMaxDuration, "duration") &&
                  mIn.Enum(oEmitter.loopMode, 2, "loop mode") &&
                  mIn.F32(oEmitter.x, -1e7f, 1e7f, "position") &&
                  mIn.F32(oEmitter.y, -1e7f, 1e7f, "position") &&
                  mIn.F32(oEmitter.direction, -36000, 36000, "direction") &&
                  mIn.F32(oEmitter.scale, 0, Format::kMaxScale, "scale") &&
                  mIn.F64(oEmitter.interval1, 0, oEmitter.duration, "interval 1") &&
                  mIn.F64(oEmitter.interval2, 0, oEmitter.duration, "interval 2") &&
                  mIn.Enum(flags, 7, "emitter flags") && mIn.Enum(oEmitter.tint, 0xFFFFFF, "tint") &&
                  mIn.F32(oEmitter.tintStrength, 0, 1, "tint strength") &&
                  mIn.Enum(oEmitter.colorMode, 1, "colour mode") && mIn.U32(oEmitter.seed, "seed");
        if (!ok)
            return false;
        // Each flag is one bit: 5 turns on randomMode and directionMode and leaves positionMode
        // off.
        oEmitter.randomMode = flags & 1;
        oEmitter.positionMode = flags & 2;
        oEmitter.directionMode = flags & 4;

        uint32_t count;
        if (!mIn.Count(count, Format::kMaxTypes, Format::kMinTypeBytes, "particle types"))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            auto type = std::make_shared<CParticleTypeDesc>();
            if (!Type(*type))
                return false;
            oEmitter.types.push_back(std::move(type));
        }
        // This count is present in every emitter record, also in an inner one, where it has to be
        // 0.
        if (!mIn.Count(count, Format::kMaxInner, Format::kMinEmitterBytes, "inner emitters"))
            return false;
        // Keeps the recursion to one level of inner emitters.
        if (count > 0 && iInner)
            return mIn.Fail("inner emitter " + oEmitter.name + " has inner emitters");
        if (count > 0 && !oEmitter.types.empty())
            return mIn.Fail("emitter " + oEmitter.name + " has both particle types and inner emitters");
        for (uint32_t i = 0; i < count; ++i)
        {
            auto inner = std::make_shared<CEmitterDesc>();
            if (!Emitter(*inner, true))
                return false;
            oEmitter.inner.push_back(std::move(inner));
        }
        return true;
    }

    bool Type(CParticleTypeDesc& oType)
    {
        uint32_t flags = 0;
        // As with the emitter, the order is the layout, and lifetime is read first because it
        // limits lifetimeVariation.
        bool ok = mIn.Name(oType.name, true, "particle type name") &&
                  mIn.Enum(flags, 1, "particle type flags") && mIn.Enum(oType.frameMode, 2, "frame mode") &&
                  mIn.F64(oType.lifetime, 1, Format::kMaxLifetime, "lifetime") &&
                  mIn.F64(oType.lifetimeVariation, 0, oType.lifetime, "lifetime variation") &&
                  mIn.F32(oType.rate, 0, Format::kMaxRate, "rate") &&
                  mIn.Enum(oType.maxParticles, Format::kMaxParticles, "particle limit") &&
                  mIn.F32(oType.direction, -36000, 36000, "type direction") &&
                  mIn.F32(oType.spread, 0, 360, "spread");
        if (!ok)
            return false;
        oType.intensive = flags & 1;

        uint32_t count;
        // 12 bytes are one burst: an 8-byte time and a 4-byte count.
        if (!mIn.Count(count, Format::kMaxBursts, 12, "bursts"))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            CParticleTypeDesc::SBurst burst;
            if (!mIn.F64(burst.time, 0, Format::kMaxDuration, "burst time") ||
                !mIn.Enum(burst.count, Format::kMaxBurstCount, "burst count"))
                return false;
            // Equal times are allowed; going back in time is not.
            if (!oType.bursts.empty() && burst.time < oType.bursts.back().time)
                return mIn.Fail("bursts out of order");
            oType.bursts.push_back(burst);
        }
        // The curves have no count or label in the file, so this order alone decides which is
        // which, and it has to agree with whatever writes the file.
        for (CCurve* curve : {&oType.size, &oType.red, &oType.green, &oType.blue, &oType.alpha, &oType.speed,
                              &oType.spin, &oType.turn})
            if (!Curve(*curve))
                return false;
        if (!mIn.Count(count, Format::kMaxFrames, 4, "frames"))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t index;
            if (!mIn.U32(index, "frame"))
                return false;
            // The picture list is complete by now, so an index of 3 needs at least four pictures.
            // Frames with the same index share one CPicture.
            if (index >= mPictures.size())
                return mIn.Fail("frame names a missing picture");
            oType.frames.push_back(mPictures[index]);
        }
        return true;
    }

    bool Curve(CCurve& oCurve)
    {
        uint32_t count;
        if (!mIn.Count(count, Format::kMaxKeys, 8, "curve keys"))
            return false;
        // Guarantees at least one key, so CCurve::Evaluate does not fall back to 0 for a curve
        // read here.
        if (count == 0)
            return mIn.Fail("curve without keys");
        std::vector<CCurve::SKey> keys(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!mIn.F32(keys[i].at, 0, 1, "curve key position") ||
                !mIn.F32(keys[i].value, -Format::kMaxCurveValue, Format::kMaxCurveValue, "curve value"))
                return false;
            // Evaluate searches forward and relies on ascending positions. Two keys at the same
            // position are kept and make a step.
            if (i > 0 && keys[i].at < keys[i - 1].at)
                return mIn.Fail("curve keys out of order");
        }
        oCurve = CCurve(std::move(keys));
        return true;
    }

    CSectionReader& mIn;
    const std::vector<CPictureRef>& mPictures;
    uint32_t mFolders = 0;
    uint32_t mEmitters = 0;
};

// The section starts with a count and a table of offset and length pairs, with offsets measured
// from the start of the section. Pictures are appended in table order, which gives them the index
// that frames use.
bool ReadPictures(const uint8_t* iSection, uint32_t iLength, std::vector<CPictureRef>& oPictures,
                  std::string& oError)
{
    CSectionReader in(iSection, iLength);
    uint32_t count;
    if (!in.Count(count, Format::kMaxPictures, 8, "pictures"))
    {
        oError = in.Error();
        return false;
    }
    // First offset past the table: for 3 pictures 4 + 24 = 28, so a picture may not start before
    // byte 28.
    const uint64_t tableEnd = 4 + uint64_t(count) * 8;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t offset, length;
        // The results of these two reads can be ignored: Count has already made sure that 8 bytes
        // per picture are left.
        in.U32(offset, "picture offset");
        in.U32(length, "picture length");
        // Added in 64 bits, as 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass.
        if (offset < tableEnd || uint64_t(offset) + length > iLength)
        {
            oError = "picture " + std::to_string(i) + " lies outside the picture section";
            return false;
        }
        // A copy, so the pictures do not depend on the caller's buffer after Read returns.
        std::string bytes(reinterpret_cast<const char*>(iSection + offset), length);
        int32_t width, height;
        if (!CEffectReader::CheckPicture(bytes, width, height))
        {
            oError = "picture " + std::to_string(i) + " is not a PNG file";
            return false;
        }
        oPictures.push_back(std::make_shared<CPicture>(std::move(bytes), width, height));
    }
    return true;
}

} // namespace

// Also used by CDescriptionReader, so both sources of pictures obey the same rules. The outputs
// are written only on success.
bool CEffectReader::CheckPicture(const std::string& iBytes, int32_t& oWidth, int32_t& oHeight)
{
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Signature, then the IHDR chunk: length 13, type, width, height, ...
    if (iBytes.size() < 8 + 8 + 13 + 4 || std::memcmp(iBytes.data(), kSignature, 8) != 0)
        return false;
    // The minimum of 33 bytes tested above covers the signature, the chunk's length and type, its
    // 13 data bytes and its checksum, so the reads up to chunk + 15 stay in bounds.
    const uint8_t* chunk = reinterpret_cast<const uint8_t*>(iBytes.data()) + 8;
    if (Big32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return false;
    uint32_t width = Big32(chunk + 8);
    uint32_t height = Big32(chunk + 12);
    // Compared while still unsigned; a value above the int32_t range would turn negative if it
    // were converted first.
    if (width == 0 || height == 0 || width > uint32_t(Format::kMaxPictureSide) ||
        height > uint32_t(Format::kMaxPictureSide))
        return false;
    oWidth = int32_t(width);
    oHeight = int32_t(height);
    return true;
}

// The checks build on one another: the size test makes the fixed header offsets readable, and the
// length test lets total stand for iSize in the section bounds. On failure oRoot is left as it
// was.
bool CEffectReader::Read(const void* iData, size_t iSize, CFolderDesc& oRoot, std::string& oError)
{
    const uint8_t* data = static_cast<const uint8_t*>(iData);
    if (!data || iSize < Format::kHeaderSize)
    {
        oError = "shorter than the header";
        return false;
    }
    if (std::memcmp(data, Format::kMagic, 4) != 0)
    {
        oError = "not an effect file";
        return false;
    }
    const uint32_t version = uint32_t(data[4]) | uint32_t(data[5]) << 8;
    const uint32_t headerSize = uint32_t(data[6]) | uint32_t(data[7]) << 8;
    if (version != Format::kVersion || headerSize != Format::kHeaderSize)
    {
        oError = "unknown version " + std::to_string(version);
        return false;
    }
    const uint32_t total = Little32(data + 8);
    // The length in the header must equal the size given, so a cut-off file and one with extra
    // bytes at the end both fail here.
    if (total != iSize || total > Format::kMaxFileSize)
    {
        oError = "length " + std::to_string(total) + " does not match the " + std::to_string(iSize) +
                 " bytes given";
        return false;
    }
    const uint32_t treeOffset = Little32(data + 12), treeLength = Little32(data + 16);
    const uint32_t picturesOffset = Little32(data + 20), picturesLength = Little32(data + 24);
    // A section may not start inside the header, and the sum is taken in 64 bits so that it cannot
    // wrap.
    auto inside = [&](uint32_t iOffset, uint32_t iLength)
    { return iOffset >= Format::kHeaderSize && uint64_t(iOffset) + iLength <= total; };
    if (!inside(treeOffset, treeLength) || !inside(picturesOffset, picturesLength) ||
        Little32(data + 28) != 0)
    {
        oError = "sections lie outside the file";
        return false;
    }
    // Either section may come first, and they may touch: a tree at 32 with 100 bytes and pictures
    // at 132 are apart.
    const bool apart = uint64_t(treeOffset) + treeLength <= picturesOffset ||
                       uint64_t(picturesOffset) + picturesLength <= treeOffset;
    if (!apart)
    {
        oError = "sections overlap";
        return false;
    }

    std::vector<CPictureRef> pictures;
    if (!ReadPictures(data + picturesOffset, picturesLength, pictures, oError))
        return false;

    CSectionReader in(data + treeOffset, treeLength);
    CTreeReader tree(in, pictures);
    CFolderDesc root;
    if (!tree.Folder(root, 0))
    {
        oError = in.Error();
        return false;
    }
    // Bytes left over mean that the section length and the tree's own counts disagree.
    if (in.Left() != 0)
    {
        oError = "bytes after the folder tree";
        return false;
    }
    oRoot = std::move(root);
    return true;
}

} // namespace ParticleFx
