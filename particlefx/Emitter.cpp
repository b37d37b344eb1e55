/*
 * Simulates an emitter over time. Update cuts the elapsed time into small steps; each Step ages
 * and moves the living particles through Integrate, then advances the run's clock while Emit finds
 * the births due and Spawn creates them. Particle turns the stored state into what is drawn and
 * changes nothing. SetClock is the way to jump in time, because it keeps the emission counters in
 * agreement with the clock. Setters store a corrected value and hand the setting on to the inner
 * emitters, which run their own clocks and particles.
 */
#include "Emitter.h"

#include <algorithm>
#include <cmath>

#include "EffectFormat.h"

namespace ParticleFx
{
namespace
{

// Particles move in steps no longer than this, so curves over their lives are followed closely.
constexpr double kStep = 10;
// A long update is cut into at most this many steps, following curves more coarsely rather than costing
// without bound.
constexpr double kMostSteps = 1000;
constexpr double kShortestRun = 1;
constexpr double kPi = 3.14159265358979323846;

double Radians(double iDegrees)
{
    return iDegrees * kPi / 180;
}

// Rounds to the nearest whole number, so 127.5 gives 128, and a curve value of 300 ends as 255
// instead of spilling into the neighbouring colour byte.
uint32_t Channel(float iValue)
{
    return uint32_t(std::lround(std::clamp(iValue, 0.0f, 255.0f)));
}

} // namespace

CEmitter::CEmitter(std::shared_ptr<const CEmitterDesc> iDesc) : mDesc(std::move(iDesc))
{
    const CEmitterDesc& desc = *mDesc;
    mTypes.resize(desc.types.size());
    // A container's settings hold for its inner emitters, which bring only their offsets, durations,
    // seeds and particle types: the setters below pass every setting on, as they do when called later.
    for (const auto& inner : desc.inner)
        mInner.push_back(std::make_unique<CEmitter>(inner));
    // Written directly, as there are no particles yet to carry along; PlaceInner below passes the
    // placement on.
    mState.x = desc.x;
    mState.y = desc.y;
    mState.direction = desc.direction;
    mState.random.Seed(desc.seed);
    SetScale(desc.scale);
    SetPositionMode(desc.positionMode);
    SetDirectionMode(desc.directionMode);
    SetRandomMode(desc.randomMode);
    SetLoopMode(int(desc.loopMode));
    SetColorMode(int(desc.colorMode));
    SetTint(desc.tint);
    SetTintStrength(desc.tintStrength);
    SetInterval1(desc.interval1);
    SetInterval2(desc.interval2);
    PlaceInner();
    // Comes last because the start of the run and the counters depend on the intervals and the
    // loop mode set above.
    SetClock(RunStart());
}

// The description is shared, as it is constant, but the inner emitters are cloned one by one, so
// that the copy runs independently.
CEmitter::CEmitter(const CEmitter& iOther) : mDesc(iOther.mDesc), mTypes(iOther.mTypes), mState(iOther.mState)
{
    for (const auto& inner : iOther.mInner)
        mInner.push_back(inner->Clone());
}

std::unique_ptr<CEmitter> CEmitter::Clone() const
{
    // The copy constructor is private, which rules out make_unique here.
    return std::unique_ptr<CEmitter>(new CEmitter(*this));
}

// A run lasts at least a millisecond (interval 1 stays a millisecond short of the duration, and an
// interval 2 closer to it than that is not used), so a step crosses only a bounded number of runs.
double CEmitter::RunEnd() const
{
    // With a duration of 1000, intervals 200 and 600 run from 200 to 600, while 200 and 200.5 run
    // from 200 to 1000. Leaving interval 2 at 0 therefore means running to the duration.
    return mState.interval2 >= mState.interval1 + kShortestRun ? mState.interval2 : mDesc->duration;
}

bool CEmitter::Alive() const
{
    if (mState.stopped)
        return false;
    // A container has no life of its own: it lasts as long as one of its inner emitters does.
    if (IsContainer())
    {
        for (const auto& inner : mInner)
            if (inner->Alive())
                return true;
        return false;
    }
    // Only the once mode ends by itself; a holding emitter stays alive after its run is done. An
    // interrupted one lasts until its last particle dies.
    if (!mState.interrupted && (mState.loopMode != MAGIC_LOOP_ONCE || !mState.runDone))
        return true;
    for (const STypeState& type : mTypes)
        if (!type.particles.empty())
            return true;
    return false;
}

// Puts the run's clock at iTime and lines the emission counters up with it: steady emissions and bursts
// before iTime count as done.
void CEmitter::SetClock(double iTime)
{
    // In repeat mode the end of the run is the start of the next, so the clock never rests there.
    // In the other modes reaching it marks the run as done.
    double time = std::clamp(iTime, 0.0, RunEnd());
    if (time >= RunEnd() && mState.loopMode == MAGIC_LOOP_REPEAT)
        time = RunStart();
    mState.runTime = time;
    mState.runDone = time >= RunEnd();
    for (size_t i = 0; i < mTypes.size(); ++i)
    {
        const CParticleTypeDesc& type = Type(i);
        STypeState& state = mTypes[i];
        // Rounding up gives the first emission not before the given time. At 10 per second, 250 ms
        // into the run gives 3, the one due at 300; exactly 200 ms gives 2, which is still to
        // come.
        state.nextEmission = time <= RunStart() || type.rate <= 0
                                 ? 0
                                 : uint64_t(std::ceil((time - RunStart()) * type.rate / 1000));
        state.nextBurst = 0;
        while (state.nextBurst < type.bursts.size() && type.bursts[state.nextBurst].time < time)
            ++state.nextBurst;
    }
}

bool CEmitter::Update(double iTime)
{
    if (mState.stopped)
        return false;
    double time = iTime > 0 ? iTime : 0; // also turns not-a-number into nothing
    double longest = 0;
    for (const auto& type : mDesc->types)
        longest = std::max(longest, type->lifetime + type->lifetimeVariation);
    // Whatever is born earlier than the longest life before the end is dead by then: skip that time
    // without simulating it, so a huge step costs no more than a long life.
    const double window = longest + 2 * kStep;
    // With a longest life of 500 the window is 520, so an update of 5000 skips 4480 ms and
    // simulates the rest. Particles alive now would die during the skip, so they are dropped at
    // once.
    if (time > window)
    {
        double skipped = time - window;
        for (STypeState& type : mTypes)
            type.particles.clear();
        // When nothing is being emitted, only the clock moves on, and it stops at the end of the
        // run.
        if (mState.interrupted || mState.runDone)
            mState.runTime = std::min(mState.runTime + skipped, RunEnd());
        else if (mState.loopMode == MAGIC_LOOP_REPEAT)
            SetClock(RunStart() + std::fmod(mState.runTime - RunStart() + skipped, RunEnd() - RunStart()));
        else
            SetClock(mState.runTime + skipped);
        time = window;
    }
    // Updates of up to 10 seconds use 10 ms steps; 30 seconds, if lives are long enough to need
    // them, use 30 ms steps.
    const double longestStep = std::max(kStep, time / kMostSteps);
    while (time > 0)
    {
        double step = std::min(time, longestStep);
        Step(step);
        time -= step;
    }
    // Inner emitters get the full time, not the shortened one, since each skips according to its
    // own particle lives.
    for (auto& inner : mInner)
        inner->Update(iTime);
    return Alive();
}

void CEmitter::Step(double iTime)
{
    // Existing particles move before new ones are born. Spawn already moves a newborn by its own
    // age, so the other order would move it twice.
    for (size_t i = 0; i < mTypes.size(); ++i)
    {
        const CParticleTypeDesc& type = Type(i);
        std::vector<SParticle>& particles = mTypes[i].particles;
        size_t kept = 0;
        for (SParticle& particle : particles)
        {
            if (particle.age + iTime >= particle.life)
                continue;
            Integrate(type, particle, iTime);
            // Survivors slide down over the dead within the same vector, which keeps their order
            // without allocating.
            particles[kept++] = particle;
        }
        particles.resize(kept);
    }

    if (mState.interrupted || mState.runDone)
    {
        mState.runTime = std::min(mState.runTime + iTime, RunEnd());
        return;
    }
    double left = iTime;
    // A step may cross the end of the run. With a run from 0 to 1000, clock 994 and a step of 10,
    // a birth at 995 is 9 ms old at the end of the step; the remaining 4 ms belong to the next
    // run, where a birth at 0 is 4 ms old.
    while (left > 0)
    {
        const double end = RunEnd();
        const double toEnd = std::max(0.0, end - mState.runTime);
        if (left < toEnd)
        {
            Emit(mState.runTime, mState.runTime + left, left);
            mState.runTime += left;
            break;
        }
        Emit(mState.runTime, end, left);
        left -= toEnd;
        mState.runTime = end;
        if (mState.loopMode != MAGIC_LOOP_REPEAT)
        {
            mState.runTime = end;
            mState.runDone = true;
            break;
        }
        // Also resets the counters, so that the next run emits its bursts and steady particles
        // again.
        SetClock(RunStart());
    }
}

// Emits everything due in [iFrom, iTo) of the run; a particle born at run time t has lived
// iAgeAtFrom - (t - iFrom) by the end of the step.
void CEmitter::Emit(double iFrom, double iTo, double iAgeAtFrom)
{
    for (size_t i = 0; i < mTypes.size(); ++i)
    {
        const CParticleTypeDesc& type = Type(i);
        STypeState& state = mTypes[i];
        if (type.rate > 0)
        {
            const double interval = 1000 / double(type.rate);
            // Each time is computed from the index, not by adding intervals, so rounding errors do
            // not pile up. At 40 per second, index 4 is due 100 ms after the run starts.
            for (double at = RunStart() + double(state.nextEmission) * interval; at < iTo;
                 at = RunStart() + double(state.nextEmission) * interval)
            {
                Spawn(i, iAgeAtFrom - (at - iFrom));
                // Counts even when Spawn had no room: a full type loses that birth instead of
                // making up for it later.
                ++state.nextEmission;
            }
        }
        // Stops at the first burst not yet due, so bursts must be sorted by time. Each is counted
        // as done however many particles it could place.
        while (state.nextBurst < type.bursts.size() && type.bursts[state.nextBurst].time < iTo)
        {
            const CParticleTypeDesc::SBurst& burst = type.bursts[state.nextBurst++];
            // Only as many as there is room for: a burst into a full type costs nothing.
            const size_t room =
                type.maxParticles - std::min<size_t>(type.maxParticles, state.particles.size());
            for (size_t k = 0; k < std::min<size_t>(burst.count, room); ++k)
                Spawn(i, iAgeAtFrom - (burst.time - iFrom));
        }
    }
}

void CEmitter::Spawn(size_t iType, double iAge)
{
    const CParticleTypeDesc& type = Type(iType);
    std::vector<SParticle>& particles = mTypes[iType].particles;
    // A full type returns before drawing, so refused births leave the random sequence where it
    // was.
    if (particles.size() >= type.maxParticles)
        return;
    // Three draws for every particle, whatever its type uses, so that types share one steady sequence.
    const float lifeDraw = mState.random.Unit();
    const float headingDraw = mState.random.Unit();
    const float frameDraw = mState.random.Unit();
    SParticle particle;
    // Lifetime 1000 with variation 200 and a draw of 0.25 gives 1000 + 200 * -0.5 = 900. The floor
    // of 1 ms keeps the later divisions by life away from zero.
    particle.life = std::max(1.0, type.lifetime + type.lifetimeVariation * (2.0 * lifeDraw - 1.0));
    const double age = std::max(iAge, 0.0);
    // Born and dead within the same step. The draws are already used up, so later particles do not
    // depend on this.
    if (age >= particle.life)
        return;
    particle.x = mState.x;
    particle.y = mState.y;
    // The spread is the full width of the fan: 90 degrees reaches 45 to either side.
    particle.heading = mState.direction + type.direction + type.spread * (headingDraw - 0.5f);
    // Four frames and a draw of 0.6 give 2.4, so frame 2. The upper limit keeps a product that
    // reaches the frame count within the list.
    if (type.frameMode == CParticleTypeDesc::FrameRandom && !type.frames.empty())
        particle.frame =
            std::min(uint32_t(frameDraw * float(type.frames.size())), uint32_t(type.frames.size() - 1));
    Integrate(type, particle, age);
    particles.push_back(particle);
}

void CEmitter::Integrate(const CParticleTypeDesc& iType, SParticle& ioParticle, double iTime) const
{
    if (iTime <= 0)
        return;
    // Curves are read at the middle of the step, which follows a changing value better than its
    // start would. A step of 10 ms at birth in a life of 1000 reads them at 0.005.
    const float middle = float((ioParticle.age + iTime / 2) / ioParticle.life);
    // Speed is per second: 200 at scale 1 moves a particle 2 units in 10 ms. The scale of the
    // moment counts, so changing it later does not alter the path already travelled.
    const double distance = double(iType.speed.Evaluate(middle)) * mState.scale * iTime / 1000;
    // The turn curve is an offset from the heading at birth and does not add up from step to step,
    // unlike spin below, which is a rate per second.
    const double heading = Radians(double(ioParticle.heading) + iType.turn.Evaluate(middle));
    ioParticle.x += float(std::cos(heading) * distance);
    // Subtracted because y points down: heading 90 moves up the screen.
    ioParticle.y -= float(std::sin(heading) * distance);
    ioParticle.angle += float(iType.spin.Evaluate(middle) * iTime / 1000);
    ioParticle.age += iTime;
}

// Both indices must be in range, as neither is checked.
MAGIC_PARTICLE CEmitter::Particle(size_t iType, size_t iIndex) const
{
    const CParticleTypeDesc& type = Type(iType);
    const SParticle& particle = mTypes[iType].particles[iIndex];
    const float life = float(std::clamp(particle.age / particle.life, 0.0, 1.0));

    float channels[3] = {type.red.Evaluate(life), type.green.Evaluate(life), type.blue.Evaluate(life)};
    const float strength = mState.tintStrength;
    for (int c = 0; c < 3; ++c)
    {
        // The tint holds red in its lowest byte, while the colour put together below has blue
        // there.
        const float tint = float(mState.tint >> (8 * c) & 0xFF);
        float& value = channels[c];
        value = std::clamp(value, 0.0f, 255.0f);
        // For a channel of 200, a tint of 128 and strength 0.5, modulating aims at about 100 and
        // gives 150; blending aims at 128 and gives 164.
        const float target = mState.colorMode == MAGIC_COLOR_MODULATE ? value * tint / 255 : tint;
        value += (target - value) * strength;
    }

    MAGIC_PARTICLE out{};
    out.color = Channel(type.alpha.Evaluate(life)) << 24 | Channel(channels[0]) << 16 |
                Channel(channels[1]) << 8 | Channel(channels[2]);
    const uint32_t frames = uint32_t(type.frames.size());
    // At the very end of a life the product equals the frame count, hence the limit to the last
    // frame.
    if (type.frameMode == CParticleTypeDesc::FrameAnimate && frames > 0)
        out.frame = std::min(uint32_t(life * float(frames)), frames - 1);
    else if (type.frameMode == CParticleTypeDesc::FrameRandom)
        out.frame = particle.frame;
    out.x = particle.x;
    out.y = particle.y;
    out.size = std::fabs(type.size.Evaluate(life) * mState.scale);
    out.angle = particle.angle;
    return out;
}

void CEmitter::Restart()
{
    for (STypeState& type : mTypes)
        type.particles.clear();
    mState.stopped = false;
    mState.interrupted = false;
    // Reseeding makes each restart draw the same numbers again; in random mode the sequence goes
    // on from where it is.
    if (!mState.randomMode)
        mState.random.Seed(mDesc->seed);
    SetClock(RunStart());
    for (auto& inner : mInner)
        inner->Restart();
}

void CEmitter::Stop()
{
    for (STypeState& type : mTypes)
        type.particles.clear();
    // Update returns at once from now on, until Restart clears this.
    mState.stopped = true;
    for (auto& inner : mInner)
        inner->Stop();
}

void CEmitter::SetInterrupt(bool iInterrupt)
{
    // Holds back births only: living particles go on to the end of their lives.
    mState.interrupted = iInterrupt;
    for (auto& inner : mInner)
        inner->SetInterrupt(iInterrupt);
}

void CEmitter::SetPosition(double iTime)
{
    if (!std::isfinite(iTime))
        return;
    // Moves the clock without touching living particles, and can reopen a run that was done.
    SetClock(iTime);
    for (auto& inner : mInner)
        inner->SetPosition(iTime);
}

void CEmitter::SetInterval1(double iTime)
{
    if (!std::isfinite(iTime))
        return;
    // A run must not be empty: it starts at least a millisecond before the duration ends.
    mState.interval1 = std::clamp(iTime, 0.0, std::max(0.0, mDesc->duration - kShortestRun));
    if (mState.runTime > RunEnd() || mState.runTime < RunStart())
        SetClock(mState.runTime);
    // The value as given is passed on, because each inner emitter limits it by its own duration.
    // If 1500 is asked for, a container of 1000 keeps 999 while an inner emitter of 2000 takes
    // 1500.
    for (auto& inner : mInner)
        inner->SetInterval1(iTime);
}

void CEmitter::SetInterval2(double iTime)
{
    if (!std::isfinite(iTime))
        return;
    mState.interval2 = std::clamp(iTime, 0.0, mDesc->duration);
    // A shortened run may leave the clock past its end; this wraps it to the start or marks the
    // run as done, depending on the loop mode.
    if (mState.runTime > RunEnd())
        SetClock(mState.runTime);
    for (auto& inner : mInner)
        inner->SetInterval2(iTime);
}

void CEmitter::SetScale(float iScale)
{
    if (std::isnan(iScale))
        return;
    mState.scale = std::clamp(iScale, 0.0f, Format::kMaxScale);
    for (auto& inner : mInner)
        inner->SetScale(mState.scale);
    // Offsets of inner emitters grow with the scale, so they have to be placed again.
    PlaceInner();
}

void CEmitter::SetPositionMode(bool iTogether)
{
    mState.positionMode = iTogether;
    for (auto& inner : mInner)
        inner->SetPositionMode(iTogether);
}

void CEmitter::SetDirectionMode(bool iTogether)
{
    mState.directionMode = iTogether;
    for (auto& inner : mInner)
        inner->SetDirectionMode(iTogether);
}

void CEmitter::SetRandomMode(bool iRandom)
{
    mState.randomMode = iRandom;
    for (auto& inner : mInner)
        inner->SetRandomMode(iRandom);
}

void CEmitter::SetLoopMode(int iMode)
{
    // An unknown mode counts as once.
    mState.loopMode = iMode == MAGIC_LOOP_REPEAT || iMode == MAGIC_LOOP_HOLD ? iMode : MAGIC_LOOP_ONCE;
    for (auto& inner : mInner)
        inner->SetLoopMode(iMode);
}

void CEmitter::SetColorMode(int iMode)
{
    mState.colorMode = iMode == MAGIC_COLOR_MODULATE ? iMode : MAGIC_COLOR_BLEND;
    for (auto& inner : mInner)
        inner->SetColorMode(iMode);
}

void CEmitter::SetTint(uint32_t iTint)
{
    mState.tint = iTint & 0xFFFFFF;
    for (auto& inner : mInner)
        inner->SetTint(iTint);
}

void CEmitter::SetTintStrength(float iStrength)
{
    if (std::isnan(iStrength))
        return;
    mState.tintStrength = std::clamp(iStrength, 0.0f, 1.0f);
    for (auto& inner : mInner)
        inner->SetTintStrength(iStrength);
}

void CEmitter::SetEmitterPosition(float iX, float iY)
{
    if (!std::isfinite(iX) || !std::isfinite(iY))
        return;
    // Without this mode living particles stay where they are and only new ones start at the new
    // place.
    if (mState.positionMode)
    {
        const float dx = iX - mState.x, dy = iY - mState.y;
        for (STypeState& type : mTypes)
            for (SParticle& particle : type.particles)
            {
                particle.x += dx;
                particle.y += dy;
            }
    }
    mState.x = iX;
    mState.y = iY;
    PlaceInner();
}

void CEmitter::SetEmitterDirection(float iAngle)
{
    // A transform scaled to nothing has no direction; the last one stands rather than a not-a-number.
    if (!std::isfinite(iAngle))
        return;
    const float turn = iAngle - mState.direction;
    if (mState.directionMode && turn != 0)
    {
        // Turns the particles around the emitter. One 10 units to its right, turned by 90 degrees,
        // ends 10 units above it. The heading turns too, so that it keeps moving along the turned
        // path.
        const double c = std::cos(Radians(turn)), s = std::sin(Radians(turn));
        for (STypeState& type : mTypes)
            for (SParticle& particle : type.particles)
            {
                // Counter-clockwise on screen with y pointing down.
                const double dx = particle.x - mState.x, dy = particle.y - mState.y;
                particle.x = float(mState.x + dx * c + dy * s);
                particle.y = float(mState.y - dx * s + dy * c);
                particle.heading += turn;
            }
    }
    mState.direction = iAngle;
    PlaceInner();
}

// Inner emitters keep their offsets and directions relative to the container, scaled with it.
void CEmitter::PlaceInner()
{
    if (mInner.empty())
        return;
    const double c = std::cos(Radians(mState.direction)), s = std::sin(Radians(mState.direction));
    for (auto& inner : mInner)
    {
        // Starts from the offset in the description, not from the current place, so repeated calls
        // do not add up. An offset of (10, 0) at scale 2 and direction 90 lands 20 units above the
        // container.
        const CEmitterDesc& offset = inner->Desc();
        const double ox = double(offset.x) * mState.scale, oy = double(offset.y) * mState.scale;
        inner->SetEmitterPosition(float(mState.x + ox * c + oy * s), float(mState.y - ox * s + oy * c));
        inner->SetEmitterDirection(mState.direction + offset.direction);
    }
}

} // namespace ParticleFx
