#pragma once
// The record layouts of the zip format shared by the archive reader and writer: signatures, fixed sizes,
// field offsets and little-endian access to them.

#include <cstdint>
#include <string>

namespace Engine::Zip
{

constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;

constexpr uint32_t kLocalSize = 30;
constexpr uint32_t kCentralSize = 46;
constexpr uint32_t kEndSize = 22;
constexpr uint32_t kMaxComment = 65535;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

constexpr uint16_t kFlagEncrypted = 1 << 0;
constexpr uint16_t kFlagDescriptor = 1 << 3;
constexpr uint16_t kFlagUtf8 = 1 << 11;

// Names this long or longer are refused by the reader, so the writer never produces them.
constexpr uint32_t kMaxNameLength = 1024;

// Field offsets inside the local header.
constexpr uint32_t kLocalMethod = 8;
constexpr uint32_t kLocalNameLength = 26;
constexpr uint32_t kLocalExtraLength = 28;

// Field offsets inside the central directory header.
constexpr uint32_t kCentralFlags = 8;
constexpr uint32_t kCentralMethod = 10;
constexpr uint32_t kCentralCrc = 16;
constexpr uint32_t kCentralCompressedSize = 20;
constexpr uint32_t kCentralSize32 = 24;
constexpr uint32_t kCentralNameLength = 28;
constexpr uint32_t kCentralExtraLength = 30;
constexpr uint32_t kCentralCommentLength = 32;
constexpr uint32_t kCentralLocalOffset = 42;

// Field offsets inside the end of central directory record.
constexpr uint32_t kEndEntryCount = 10;
constexpr uint32_t kEndDirectorySize = 12;
constexpr uint32_t kEndDirectoryOffset = 16;
constexpr uint32_t kEndCommentLength = 20;

inline uint16_t Get16(const uint8_t* iBytes)
{
    return static_cast<uint16_t>(iBytes[0] | (iBytes[1] << 8));
}

inline uint32_t Get32(const uint8_t* iBytes)
{
    return uint32_t(iBytes[0]) | (uint32_t(iBytes[1]) << 8) | (uint32_t(iBytes[2]) << 16) |
           (uint32_t(iBytes[3]) << 24);
}

inline void Put16(std::string& oBytes, uint16_t iValue)
{
    oBytes.push_back(static_cast<char>(iValue & 0xFF));
    oBytes.push_back(static_cast<char>(iValue >> 8));
}

inline void Put32(std::string& oBytes, uint32_t iValue)
{
    for (int shift = 0; shift < 32; shift += 8)
        oBytes.push_back(static_cast<char>((iValue >> shift) & 0xFF));
}

} // namespace Engine::Zip
