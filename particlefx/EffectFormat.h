// Constants of the effect-file format (FORMAT.md): header layout and the limits a reader enforces.
#pragma once

#include <cstdint>

namespace ParticleFx::Format
{

constexpr char kMagic[4] = {'Q', 'P', 'F', 'X'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kHeaderSize = 32;

constexpr uint32_t kMaxFileSize = 256u << 20;
constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kMaxDepth = 16;
constexpr uint32_t kMaxFolders = 1024;
constexpr uint32_t kMaxEmitters = 1024; // inner emitters included
constexpr uint32_t kMaxTypes = 64;      // per emitter
constexpr uint32_t kMaxInner = 64;      // per container
constexpr uint32_t kMaxBursts = 256;
constexpr uint32_t kMaxBurstCount = 10000;
constexpr uint32_t kMaxKeys = 64;
constexpr uint32_t kMaxFrames = 256;
constexpr uint32_t kMaxPictures = 4096;
constexpr uint32_t kMaxParticles = 10000; // live particles per type
constexpr float kMaxRate = 10000;
constexpr double kMaxDuration = 3600000; // one hour
constexpr double kMaxLifetime = 600000;  // ten minutes
constexpr float kMaxScale = 1000;
constexpr float kMaxCurveValue = 1e6f;
constexpr int32_t kMaxPictureSide = 16384;

constexpr uint32_t kCurvesPerType = 8; // size, red, green, blue, alpha, speed, spin, turn

// Smallest records, to weigh counts against the bytes left before anything is read.
constexpr uint32_t kMinFolderBytes = 12;
constexpr uint32_t kMinEmitterBytes = 4 + 8 + 4 + 16 + 16 + 4 + 4 + 4 + 4 + 4 + 4 + 4;
constexpr uint32_t kMinTypeBytes = 4 + 4 + 4 + 16 + 4 + 4 + 8 + 4 + kCurvesPerType * 12 + 4;

} // namespace ParticleFx::Format
