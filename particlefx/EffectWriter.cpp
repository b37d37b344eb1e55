/*
 * Turns a folder tree into one byte string: a header, then the tree, then the pictures.
 * CTreeWriter walks the tree depth first and numbers each picture when a frame first mentions it,
 * so its picture list is complete only after the root folder has been written.
 * CEffectWriter::Write relies on that order: it writes the tree, builds the picture section from
 * the list, and only then knows the lengths and offsets the header needs.
 */
#include "EffectWriter.h"

#include <cstring>
#include <map>
#include <vector>

#include "EffectFormat.h"

namespace ParticleFx
{
namespace
{

class CByteWriter
{
public:
    // Numbers go out low byte first whatever the machine's own order, so 0x0102 becomes the bytes
    // 02 01.
    void U16(uint16_t iValue)
    {
        mBytes += char(iValue & 0xFF);
        mBytes += char(iValue >> 8);
    }
    void U32(uint32_t iValue)
    {
        for (int shift = 0; shift < 32; shift += 8)
            mBytes += char(iValue >> shift & 0xFF);
    }
    void U64(uint64_t iValue)
    {
        U32(uint32_t(iValue));
        U32(uint32_t(iValue >> 32));
    }
    void F32(float iValue)
    {
        // The bit pattern is copied, not the value converted: 1.0f goes out as 0x3F800000.
        uint32_t bits;
        std::memcpy(&bits, &iValue, 4);
        U32(bits);
    }
    void F64(double iValue)
    {
        uint64_t bits;
        std::memcpy(&bits, &iValue, 8);
        U64(bits);
    }
    void Text(const std::string& iText)
    {
        // The length counts bytes and no terminator follows, so an empty text is four zero bytes.
        U32(uint32_t(iText.size()));
        mBytes += iText;
    }
    void Raw(const std::string& iBytes) { mBytes += iBytes; }
    std::string& Bytes() { return mBytes; }

private:
    std::string mBytes;
};

class CTreeWriter
{
public:
    void Folder(const CFolderDesc& iFolder)
    {
        // The order of these calls is the file's layout. Each list is preceded by its count, since
        // nothing marks where it ends.
        mOut.Text(iFolder.name);
        mOut.U32(uint32_t(iFolder.folders.size()));
        for (const CFolderDesc& folder : iFolder.folders)
            Folder(folder);
        mOut.U32(uint32_t(iFolder.emitters.size()));
        for (const auto& emitter : iFolder.emitters)
            Emitter(*emitter);
    }

    std::string& Tree() { return mOut.Bytes(); }
    const std::vector<const CPicture*>& Pictures() const { return mPictures; }

private:
    void Emitter(const CEmitterDesc& iEmitter)
    {
        mOut.Text(iEmitter.name);
        mOut.F64(iEmitter.duration);
        mOut.U32(iEmitter.loopMode);
        mOut.F32(iEmitter.x);
        mOut.F32(iEmitter.y);
        mOut.F32(iEmitter.direction);
        mOut.F32(iEmitter.scale);
        mOut.F64(iEmitter.interval1);
        mOut.F64(iEmitter.interval2);
        // One bit for each switch: random and direction modes without position mode give 1 + 4 =
        // 5.
        mOut.U32((iEmitter.randomMode ? 1u : 0u) | (iEmitter.positionMode ? 2u : 0u) |
                 (iEmitter.directionMode ? 4u : 0u));
        mOut.U32(iEmitter.tint);
        mOut.F32(iEmitter.tintStrength);
        mOut.U32(iEmitter.colorMode);
        mOut.U32(iEmitter.seed);
        mOut.U32(uint32_t(iEmitter.types.size()));
        for (const auto& type : iEmitter.types)
            Type(*type);
        mOut.U32(uint32_t(iEmitter.inner.size()));
        for (const auto& inner : iEmitter.inner)
            Emitter(*inner);
    }

    void Type(const CParticleTypeDesc& iType)
    {
        mOut.Text(iType.name);
        mOut.U32(iType.intensive ? 1 : 0);
        mOut.U32(iType.frameMode);
        mOut.F64(iType.lifetime);
        mOut.F64(iType.lifetimeVariation);
        mOut.F32(iType.rate);
        mOut.U32(iType.maxParticles);
        mOut.F32(iType.direction);
        mOut.F32(iType.spread);
        mOut.U32(uint32_t(iType.bursts.size()));
        for (const auto& burst : iType.bursts)
        {
            mOut.F64(burst.time);
            mOut.U32(burst.count);
        }
        // The curves carry no tag and are told apart by their place alone, so this order is part
        // of the format. A curve without keys still writes its zero count.
        for (const CCurve* curve : {&iType.size, &iType.red, &iType.green, &iType.blue, &iType.alpha,
                                    &iType.speed, &iType.spin, &iType.turn})
        {
            mOut.U32(uint32_t(curve->Keys().size()));
            for (const CCurve::SKey& key : curve->Keys())
            {
                mOut.F32(key.at);
                mOut.F32(key.value);
            }
        }
        mOut.U32(uint32_t(iType.frames.size()));
        for (const CPictureRef& frame : iType.frames)
            mOut.U32(PictureIndex(frame.get()));
    }

    uint32_t PictureIndex(const CPicture* iPicture)
    {
        // Pictures are matched by address, not by content. Frames showing A, B, A get 0, 1, 0: the
        // size passed in is the place push_back will fill, and it is ignored when the picture is
        // already known.
        auto [at, added] = mIndex.try_emplace(iPicture, uint32_t(mPictures.size()));
        if (added)
            mPictures.push_back(iPicture);
        return at->second;
    }

    CByteWriter mOut;
    std::map<const CPicture*, uint32_t> mIndex;
    std::vector<const CPicture*> mPictures;
};

} // namespace

std::string CEffectWriter::Write(const CFolderDesc& iRoot)
{
    CTreeWriter tree;
    tree.Folder(iRoot);

    CByteWriter pictures;
    const auto& list = tree.Pictures();
    pictures.U32(uint32_t(list.size()));
    // Offsets count from the start of the picture section, past the count and an 8-byte entry for
    // each picture. Two pictures of 100 and 50 bytes start at 4 + 16 = 20 and at 120.
    uint32_t at = uint32_t(4 + list.size() * 8);
    for (const CPicture* picture : list)
    {
        pictures.U32(at);
        pictures.U32(uint32_t(picture->Bytes().size()));
        at += uint32_t(picture->Bytes().size());
    }
    for (const CPicture* picture : list)
        pictures.Raw(picture->Bytes());

    const uint32_t treeOffset = Format::kHeaderSize;
    const uint32_t treeLength = uint32_t(tree.Tree().size());
    const uint32_t picturesOffset = treeOffset + treeLength;
    const uint32_t picturesLength = uint32_t(pictures.Bytes().size());

    // The fields up to the tree come to 4 + 2 + 2 + 6 * 4 = 32 bytes; the tree offset holds only
    // while kHeaderSize equals that sum.
    CByteWriter file;
    file.Raw(std::string(Format::kMagic, 4));
    file.U16(Format::kVersion);
    file.U16(uint16_t(Format::kHeaderSize));
    file.U32(picturesOffset + picturesLength);
    file.U32(treeOffset);
    file.U32(treeLength);
    file.U32(picturesOffset);
    file.U32(picturesLength);
    file.U32(0);
    file.Raw(tree.Tree());
    file.Raw(pictures.Bytes());
    // Bytes() returns a reference, so without the move the whole file would be copied.
    return std::move(file.Bytes());
}

} // namespace ParticleFx
