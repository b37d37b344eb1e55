// Damaged or hand-made data fails with a message, leaves the stack as it was, and never crashes.

#include "PersistFixture.h"

#include <cstring>
#include <random>

namespace Engine::Test
{
namespace
{

// Tables, strings, shared references, numbers and permanents: no bytecode, so flipped bits that get
// past a recomputed checksum exercise the reader itself.
constexpr const char* kPlainValue = R"(
    local shared = {name = "shared", list = {1, 2.5, -0.0, "x\0y"}}
    local root = {a = shared, b = shared, lib = string, flags = {true, false}}
    root.self = root
    return setmetatable(root, {__index = shared}))";

// "inc" and "get" share the upvalue n, which has to stay shared after loading, and "scoped" runs
// in an environment of its own. This brings bytecode, upvalues and environments into the data.
constexpr const char* kValueWithClosures = R"(
    local n = 1
    local env = setmetatable({}, {__index = _G})
    return {inc = function() n = n + 1 end, get = function() return n end,
            scoped = setfenv(function() return print end, env), data = {1, 2, {3}}})";

class CCorruptionTest : public CPersistFixture
{
protected:
    // Builds the value in the source state and returns its bytes, header included. The value is
    // popped again, so tests can call this without minding the stack.
    std::string Persisted(const char* iBuild)
    {
        Run(mSource, iBuild);
        std::string bytes, error;
        EXPECT_TRUE(PersistTop(bytes, error)) << error;
        lua_pop(mSource, 1);
        return bytes;
    }

    // Unpersists into the target; the stack must come back to where it was either way.
    bool Load(const std::string& iBytes, std::string& oError)
    {
        // A success leaves one value, which is popped; a failure may leave nothing, not even
        // half-built tables. This check therefore runs for each damaged input in the tests below.
        const int top = lua_gettop(mTarget);
        const bool ok = UnpersistIntoTarget(iBytes, oError);
        if (ok)
            lua_pop(mTarget, 1);
        EXPECT_EQ(lua_gettop(mTarget), top);
        return ok;
    }
};

TEST_F(CCorruptionTest, TruncationAtEveryLengthFails)
{
    const std::string bytes = Persisted(kValueWithClosures);
    std::string error;
    // The undamaged bytes have to load first, otherwise the failures below would prove nothing
    // about the cuts.
    ASSERT_TRUE(Load(bytes, error)) << error;
    // Starts at 0, the empty string, and stops one byte short of the full length.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        EXPECT_FALSE(Load(bytes.substr(0, length), error)) << "length " << length;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(CCorruptionTest, TruncatedBodyUnderAValidHeaderFails)
{
    // The header is rebuilt for each cut, so the reader's own bounds checks are what stops it.
    const std::string body = Persisted(kValueWithClosures).substr(16);
    std::string error;
    ASSERT_TRUE(Load(Blob(body), error)) << error;
    for (size_t length = 0; length < body.size(); ++length)
    {
        EXPECT_FALSE(Load(Blob(body.substr(0, length)), error)) << "length " << length;
        // The message has to come from the reader of the body; an error about the header would
        // mean that the cut never got that far.
        EXPECT_NE(error.find("corrupt data at byte"), std::string::npos) << error;
    }
}

TEST_F(CCorruptionTest, EveryFlippedBitIsCaughtByTheChecksum)
{
    const std::string bytes = Persisted(kValueWithClosures);
    std::string error;
    // The flips run over the header as well as the body, so damage to the length or the checksum
    // itself has to be refused too.
    for (size_t i = 0; i < bytes.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string damaged = bytes;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            EXPECT_FALSE(Load(damaged, error)) << "byte " << i << " bit " << bit;
        }
}

TEST_F(CCorruptionTest, DamagePastTheChecksumFailsCleanlyOrLoads)
{
    // The plain value is used because damaged bytecode could pass the reader and then be run by
    // nobody's rules; tables and strings stay in the reader's own hands.
    const std::string body = Persisted(kPlainValue).substr(16);
    std::string error;
    ASSERT_TRUE(Load(Blob(body), error)) << error;
    size_t failures = 0;
    for (size_t i = 0; i < body.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
        {
            std::string damaged = body;
            damaged[i] = static_cast<char>(damaged[i] ^ (1 << bit));
            // Either outcome is allowed: a flipped bit inside a string or a number only gives
            // another valid value. A failure has to say why, and Load() checks the stack in both
            // cases.
            if (!Load(Blob(damaged), error))
            {
                ++failures;
                EXPECT_FALSE(error.empty());
            }
        }
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round)
    {
        std::string damaged = body;
        // Up to four bytes change per round; the same place may be hit twice, or a byte may get
        // the value it already had.
        for (int n = 0; n < 4; ++n)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        if (!Load(Blob(damaged), error))
            ++failures;
    }
    // If nothing failed, the damage would not have been reaching the reader at all.
    EXPECT_GT(failures, 0u);
}

// One body that has to be refused. mError is only a part of the expected message, and mName tells
// the cases apart when a check fails. The body is a std::string because it may contain zero bytes.
struct SBadBody
{
    const char* mName;
    std::string mBody;
    const char* mError;
};

// The eight bytes of the double as they lie in memory, without the tag that goes in front of a
// number.
std::string NumberBytes(double iValue)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &iValue, 8);
    return bytes;
}

// A string record: tag 4, the length, then the text without a closing zero. String("return 1") is
// tag 4, length 8 and eight characters.
std::string String(const std::string& iText)
{
    return "\x04" + Varint(static_cast<uint32_t>(iText.size())) + iText;
}

TEST_F(CCorruptionTest, HandMadeBodiesFailWithTheirReason)
{
    // Bytecode of a function with one upvalue and of one without, to build function records by hand.
    std::string withUpvalue, without;
    for (auto [code, target] : {std::pair{"local x return function() return x end", &withUpvalue},
                                std::pair{"return function() return 1 end", &without}})
    {
        Run(mSource, code);
        // lua_dump hands over the bytecode in pieces, so the writer appends; returning 0 tells it
        // to go on.
        lua_dump(
            mSource,
            [](lua_State*, const void* iData, size_t iSize, void* iTarget)
            {
                static_cast<std::string*>(iTarget)->append(static_cast<const char*>(iData), iSize);
                return 0;
            },
            target);
        lua_pop(mSource, 1);
    }
    // Each round opens a table with one array element and no pairs, and the next table is that
    // element. At 1100 levels the limit of 1000 is passed before the missing end of the data is
    // reached.
    std::string deep;
    for (int i = 0; i < 1100; ++i)
        deep += "\x05\x01" + U32(0);

    const std::string nan = NumberBytes(std::nan(""));
    // A table is tag 5, the array count, a four-byte pair count, the elements, the pairs and then
    // the metatable. Zero bytes are added as std::string(1, '\0'), since a plain literal would end
    // at them. In "reference ahead" the position 24 is the header's 16 bytes plus six for the
    // table's start and two for the reference; the table itself is the one object read.
    const SBadBody bodies[] = {
        {"4 GiB string", "\x04" + Varint(0xFFFFFFFFu), "length 4294967295 exceeds the 0 bytes left"},
        {"overlong varint", std::string("\x04\xff\xff\xff\xff\x7f", 6), "number out of range"},
        {"huge array", "\x05" + Varint(0x7FFFFFFF) + U32(0), "table size exceeds the data left"},
        {"huge pair count", "\x05" + Varint(0) + U32(0xFFFFFFFF), "table size exceeds the data left"},
        {"reference zero", std::string("\x07\x00", 2), "reference 0 to an object not read yet (0 read)"},
        {"reference ahead", "\x05\x01" + U32(0) + "\x07\x05" + std::string(1, '\0'),
         "[1]: corrupt data at byte 24: reference 5 to an object not read yet (1 read)"},
        {"unknown tag", "\x63", "unknown tag 99"},
        {"bytes after the value", std::string(2, '\0'), "1 bytes left after the value"},
        {"nil key",
         "\x05" + std::string(1, '\0') + U32(1) + std::string(1, '\0') + "\x02" + std::string(1, '\0'),
         "table key is nil or NaN"},
        {"NaN key", "\x05" + std::string(1, '\0') + U32(1) + "\x03" + nan + "\x02" + std::string(1, '\0'),
         "table key is nil or NaN"},
        {"metatable not a table", "\x05" + std::string(1, '\0') + U32(0) + "\x02",
         "metatable is not a table"},
        {"bytecode not a string", "\x06\x02", "function bytecode is not a string"},
        {"source text as bytecode", "\x06" + String("return 1"), "function is not LuaJIT bytecode"},
        {"bytecode of another version", "\x06" + String(std::string("\x1bLJ\x7f\x00junk", 9)),
         "bytecode refused:"},
        {"upvalue count differs", "\x06" + String(withUpvalue) + std::string(1, '\0'),
         "function has 1 upvalues, the data gives 0"},
        {"shared upvalue not read", "\x06" + String(withUpvalue) + "\x01\x05",
         "shared upvalue 5 not read yet"},
        {"environment not a table", "\x06" + String(without) + std::string(1, '\0') + "\x02",
         "function environment is not a table"},
        {"permanent name a table", "\x08\x05" + std::string(1, '\0') + U32(0) + std::string(1, '\0'),
         "permanent name is not a string, number or boolean"},
        {"unknown permanent", "\x08" + String("nosuchglobal"),
         R"(<root>: permanent "nosuchglobal" is not among the permanents of this state)"},
        {"nesting past the limit", deep, "nested deeper than 1000 levels"},
    };
    for (const SBadBody& bad : bodies)
    {
        std::string error;
        EXPECT_FALSE(Load(Blob(bad.mBody), error)) << bad.mName;
        // Only a part is looked for, because the message also carries a position or path that
        // differs from case to case.
        EXPECT_NE(error.find(bad.mError), std::string::npos) << bad.mName << ": " << error;
    }
}

TEST_F(CCorruptionTest, HeaderProblemsAreNamed)
{
    // A single zero byte is a complete body, the value nil, which makes this the smallest valid
    // blob: 17 bytes.
    const std::string good = Blob(std::string(1, '\0'));
    std::string error;
    ASSERT_TRUE(Load(good, error)) << error;

    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string badVersion = good;
    // The version is at byte 4 and the flags at byte 6, after the four bytes of the magic. Each
    // copy changes one field only, so the message can be traced to it.
    badVersion[4] = 2;
    std::string badFlags = good;
    badFlags[6] = 1;
    // 15 bytes is one short of a whole header. The added "x" makes the body 2 bytes long while the
    // header still says 1.
    const std::pair<std::string, const char*> cases[] = {
        {"", "too short"},
        {good.substr(0, 15), "too short"},
        {badMagic, "bad magic"},
        {badVersion, "unsupported persisted Lua value version 2"},
        {badFlags, "unsupported persisted Lua value version 1 (flags 1)"},
        {good + "x", "is 2 bytes long, its header says 1"},
    };
    for (const auto& [bytes, message] : cases)
    {
        EXPECT_FALSE(Load(bytes, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
} // namespace Engine::Test
