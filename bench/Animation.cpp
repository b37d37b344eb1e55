// Keyframe animations advanced per frame: 10,000 plain objects, each with one started, attached, looping
// three-key "position" animation (and 10,000 sprites each animating "default_color"), game time stepping
// 1/60 s a frame through the time manager; what is timed is each object's attached set advancing, as an
// object's update does it after its on_update text. Beside each, in the same run, the floor: the same
// keys in a plain array of structs, progress found with fmod and the value interpolated into a plain
// array. Prints microseconds per frame per 1,000 animations of both and their ratio.
//
//   build-rel/bench/bench_Animation            (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "animation/AnimationMan.h"
#include "animation/SimplePropertyAnimation.h"
#include "app/TimeMan.h"
#include "core/SimpleProperty.h"
#include "scene/GameObject.h"
#include "scene/Sprite.h"
#include "support/StepClock.h"

using namespace Engine;

namespace
{

constexpr int kAnimations = 10000;
constexpr int kFrames = 600;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Seconds per timed frame, by benchmark name.
std::map<std::string, double> gFrameSeconds;

// Animation i's keys at 0, half its duration and its end; durations differ so that objects are out of step.
float Duration(int iAnimation)
{
    return 1.0f + float(iAnimation % 5) * 0.25f;
}

template <class T> struct CKeys
{
    float times[3];
    T values[3];
};

CKeys<CVector2> PositionKeys(int iAnimation)
{
    float d = Duration(iAnimation);
    CVector2 base(float(iAnimation * 37 % 1000), float(iAnimation * 53 % 744));
    return {{0.0f, d / 2.0f, d},
            {base, CVector2(base.x + 40.0f, base.y), CVector2(base.x + 40.0f, base.y + 30.0f)}};
}

CKeys<CRGBA> ColorKeys(int iAnimation)
{
    float d = Duration(iAnimation);
    uint8_t shade = uint8_t(iAnimation % 200);
    return {{0.0f, d / 2.0f, d},
            {CRGBA(255, shade, 0, 255), CRGBA(0, 255, shade, 128), CRGBA(shade, 0, 255, 255)}};
}

// The floor's interpolation, written the simplest way.
CVector2 Lerp(const CVector2& iFrom, const CVector2& iTo, float iT)
{
    return CVector2(iFrom.x + (iTo.x - iFrom.x) * iT, iFrom.y + (iTo.y - iFrom.y) * iT);
}

CRGBA Lerp(const CRGBA& iFrom, const CRGBA& iTo, float iT)
{
    auto channel = [iT](uint8_t iA, uint8_t iB) { return uint8_t(int(iA) + int((int(iB) - int(iA)) * iT)); };
    return CRGBA(channel(iFrom.r, iTo.r), channel(iFrom.g, iTo.g), channel(iFrom.b, iTo.b),
                 channel(iFrom.a, iTo.a));
}

template <class T> struct CPlainAnimation
{
    CKeys<T> keys;
    float progress;
};

template <class T> T PlainSample(CPlainAnimation<T>& ioAnimation, float iNow)
{
    const CKeys<T>& keys = ioAnimation.keys;
    ioAnimation.progress = std::fmod(iNow, keys.times[2]);
    int first = ioAnimation.progress < keys.times[1] ? 0 : 1;
    float t = (ioAnimation.progress - keys.times[first]) / (keys.times[first + 1] - keys.times[first]);
    return Lerp(keys.values[first], keys.values[first + 1], t);
}

bool Near(const CVector2& iA, const CVector2& iB)
{
    return std::fabs(iA.x - iB.x) < 0.01f && std::fabs(iA.y - iB.y) < 0.01f;
}

bool Near(const CRGBA& iA, const CRGBA& iB)
{
    return std::abs(iA.r - iB.r) <= 1 && std::abs(iA.g - iB.g) <= 1 && std::abs(iA.b - iB.b) <= 1 &&
           std::abs(iA.a - iB.a) <= 1;
}

// What each kind of object animates.
struct CPositionCase
{
    using Object = CGameObject;
    using Value = CVector2;
    static constexpr const char* kProperty = "position";
    static CKeys<CVector2> Keys(int iAnimation) { return PositionKeys(iAnimation); }
};

struct CColorCase
{
    using Object = CSprite;
    using Value = CRGBA;
    static constexpr const char* kProperty = "default_color";
    static CKeys<CRGBA> Keys(int iAnimation) { return ColorKeys(iAnimation); }
};

template <class Case> typename Case::Value CurrentValue(CGameObject& iObject)
{
    CProperty* property = iObject.FindProperty(Case::kProperty);
    return static_cast<CSimpleProperty<typename Case::Value>*>(property)->GetValue();
}

void RecordFrames(benchmark::State& ioState, const std::string& iName, double iSeconds)
{
    double frames = Bench::CBenchKit::Frames(ioState);
    gFrameSeconds[iName] = iSeconds / frames;
    ioState.counters["us_per_1000"] = iSeconds / frames * 1e6 / (kAnimations / 1000.0);
}

// The engine: objects with their animations registered with the manager, started and attached; each
// frame moves game time on one step, then every object's attached set advances.
template <class Case> void EngineFrames(benchmark::State& ioState, const std::string& iName)
{
    std::unique_ptr<CTimeMan> time;
    std::unique_ptr<CAnimationMan> animations;
    auto clock = std::make_unique<Test::CStepClock>(60);
    Test::CStepClock* steps = clock.get();
    Bench::Install(time, std::make_unique<CTimeMan>(std::move(clock)));
    Bench::Install(animations, std::make_unique<CAnimationMan>());
    time->Tick();

    std::vector<std::unique_ptr<CGameObject>> objects;
    objects.reserve(kAnimations);
    for (int i = 0; i < kAnimations; ++i)
    {
        objects.push_back(std::make_unique<typename Case::Object>("o" + std::to_string(i)));
        auto animation =
            std::make_unique<CSimplePropertyAnimation<typename Case::Value>>("a", objects.back().get());
        CKeys<typename Case::Value> keys = Case::Keys(i);
        for (int k = 0; k < 3; ++k)
            animation->AddKey(keys.times[k], keys.values[k]);
        animation->mPropertyName.SetValue(Case::kProperty);
        animation->mDuration.SetValue(keys.times[2]);
        animation->mLoop.SetValue(true);
        CAnimation* started = animation.get();
        objects.back()->GetAnimations().Add(std::move(animation));
        animations->Register(started);
        started->StartPlaying();
    }

    double seconds = 0.0;
    for (auto _ : ioState)
    {
        steps->Step();
        time->Tick();
        auto start = std::chrono::steady_clock::now();
        for (std::unique_ptr<CGameObject>& object : objects)
            object->GetAttachedAnimations().Update();
        double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(frame);
        seconds += frame;
    }

    // A benchmark whose animations did not run measures nothing: every object must show its keys' value
    // for the time reached.
    float now = float(time->GetGameTime());
    bool reached = true;
    for (int i = 0; i < kAnimations && reached; ++i)
    {
        CPlainAnimation<typename Case::Value> expected{Case::Keys(i), 0.0f};
        reached = objects[i]->GetAttachedAnimations().IsAnyPlaying() &&
                  Near(CurrentValue<Case>(*objects[i]), PlainSample(expected, now));
        if (!reached)
            ioState.SkipWithError(("animation " + std::to_string(i) + " did not reach its value").c_str());
    }
    if (reached)
        RecordFrames(ioState, iName, seconds);
    objects.clear();
    Bench::Uninstall(animations);
    Bench::Uninstall(time);
}

// The floor: the same keys and times in a plain array, interpolated into a plain array of values.
template <class Case> void PlainFrames(benchmark::State& ioState, const std::string& iName)
{
    using Value = typename Case::Value;
    std::vector<CPlainAnimation<Value>> plain;
    plain.reserve(kAnimations);
    for (int i = 0; i < kAnimations; ++i)
        plain.push_back({Case::Keys(i), 0.0f});
    std::vector<Value> values(kAnimations);
    uint64_t frame = 0;
    double seconds = 0.0;
    for (auto _ : ioState)
    {
        ++frame;
        float now = float(double(frame) * kFrameSeconds);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kAnimations; ++i)
            values[i] = PlainSample(plain[i], now);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    RecordFrames(ioState, iName, seconds);
}

template <class Case> void Register(const std::string& iName)
{
    benchmark::RegisterBenchmark(("Engine/" + iName).c_str(), [iName](benchmark::State& ioState)
                                 { EngineFrames<Case>(ioState, "engine " + iName); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(kFrames);
    benchmark::RegisterBenchmark(("Floor/" + iName).c_str(), [iName](benchmark::State& ioState)
                                 { PlainFrames<Case>(ioState, "floor " + iName); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(kFrames);
}

const char* const kCases[] = {"10000 position animations", "10000 sprite colour animations"};

} // namespace

int main(int argc, char** argv)
{
    Register<CPositionCase>(kCases[0]);
    Register<CColorCase>(kCases[1]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : kCases)
    {
        std::string engine = std::string("engine ") + name, floor = std::string("floor ") + name;
        if (!gFrameSeconds.count(engine) || !gFrameSeconds.count(floor) || gFrameSeconds[floor] <= 0)
            continue;
        double perThousand = 1e6 / (kAnimations / 1000.0);
        std::printf(
            "%s: engine %.2f us per frame per 1,000 animations, floor %.2f us: %.1f times the floor\n", name,
            gFrameSeconds[engine] * perThousand, gFrameSeconds[floor] * perThousand,
            gFrameSeconds[engine] / gFrameSeconds[floor]);
    }
    return 0;
}
