// Writes the seed corpus of every harness: small valid inputs made with the engine's own writers (archive,
// atlas, Lua state persistence, object and level state, sound files) and sample texts, one folder per
// harness. Usage: MakeSeeds OUT_DIR (writes OUT_DIR/<harness>/<seed>).

#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "EffectWriter.h"
#include "Format.h"
#include "GameKit.h"
#include "Persist.h"
#include "PersistKit.h"
#include "SavedStateKit.h"
#include "animation/Animation.h"
#include "app/Settings.h"
#include "core/Serializable.h"
#include "core/XmlAttribute.h"
#include "game/LocationPack.h"
#include "game/ObjectTransitionAlpha.h"
#include "game/ObjectTransitionMove.h"
#include "game/ProfileMan.h"
#include "gui/GUILayoutWindow.h"
#include "gui/GUIListBox.h"
#include "render/FadePostEffect.h"
#include "render/PictureFixtures.h"
#include "resources/AtlasWriter.h"
#include "resources/CursorFileKit.h"
#include "resources/CursorFileReader.h"
#include "resources/PictureLoader.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "sound/SoundDataKit.h"
#include "storage/ZipWriter.h"
#include "text/FontWriter.h"
#include "text/FreeTypeMan.h"

using namespace Engine;

namespace
{

// Root of the corpus. main sets it before the first seed function runs; with an empty path the
// harness folders would land in the working directory.
std::filesystem::path gOut;
// Number of failed expectations so far. A failure doesn't stop the run, so one broken writer still
// leaves the other harnesses with seeds, and main turns a non-zero count into the exit status.
int gFailures = 0;

// Harness folders are made on demand, and create_directories accepts one that already exists, so
// many seeds can share it. A seed of the same name is replaced, but files from earlier runs under
// other names stay in the folder.
void Write(const std::string& iHarness, const std::string& iName, const std::string& iBytes)
{
    std::filesystem::path folder = gOut / iHarness;
    std::filesystem::create_directories(folder);
    // Binary mode keeps line endings as given, and inserting a std::string writes its full length,
    // so seeds may hold zero bytes anywhere.
    std::ofstream(folder / iName, std::ios::binary | std::ios::trunc) << iBytes;
}

// The explicit size matters: the stream is binary, and building the string from a bare pointer
// would end it at the first zero byte.
void Write(const std::string& iHarness, const std::string& iName, const CMemoryStream& iStream)
{
    Write(iHarness, iName, std::string(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize()));
}

// Records a failed step under a short label and lets the caller go on. It neither throws nor
// exits, so a caller that needs the checked value must test it again itself, as the null checks
// after many calls do.
void Expect(bool iOk, const char* iWhat)
{
    if (!iOk)
    {
        std::fprintf(stderr, "MakeSeeds: %s failed\n", iWhat);
        ++gFailures;
    }
}

// Three archives that differ in structure: one with folders, plain and deflated entries, one with
// an archive comment, and one with no entries. Finish comes last for each writer, once every entry
// and the comment are in.
void ZipSeeds()
{
    const std::string text = "hello, archive\n";
    // 600 equal bytes give deflate a long run to shrink, so the packed and unpacked sizes of that
    // entry differ clearly.
    const std::string repeated(600, 'q');
    CZipWriter plain;
    Expect(plain.AddFile("readme.txt", text.data(), uint32_t(text.size())), "zip add");
    Expect(plain.AddFile("Levels/", nullptr, 0), "zip folder");
    Expect(plain.AddFile("Levels/town/level.xml", repeated.data(), uint32_t(repeated.size()), true),
           "zip deflate");
    // Deflate is asked for with no input at all: the packed and unpacked sizes of an entry are
    // separate fields, and this is the edge case where the unpacked one is zero.
    Expect(plain.AddFile("Locations/square/empty.txt", nullptr, 0, true), "zip empty deflate");
    Write("fuzz_zip", "folders", *plain.Finish());

    CZipWriter commented;
    Expect(commented.AddFile("a", text.data(), uint32_t(text.size())), "zip add");
    // PK 05 06 is the signature of the ZIP end record. A reader that searches backwards from the
    // end of the file meets this copy inside the comment before the real record, so it has to tell
    // the two apart.
    Expect(commented.SetComment("PK\x05\x06 inside a comment"), "zip comment");
    Write("fuzz_zip", "comment", *commented.Finish());

    CZipWriter empty;
    Write("fuzz_zip", "empty", *empty.Finish());
}

// Test picture whose pixels differ, so that a swapped row or column shows. With iHoles every pixel
// whose x + y divides by 3 is fully transparent; the others are opaque.
CBitmap Checker(int32_t iWidth, int32_t iHeight, bool iHoles)
{
    CBitmap bitmap(iWidth, iHeight);
    // The colour is x * 40 + y under an alpha of FF. Pixel (8, 5) of a 9 by 6 picture has the sum
    // 13, not a multiple of 3, and gets 325, so FF000145. Colours stay distinct while the height
    // is at most 40, and small sizes keep the value out of the alpha byte.
    for (int32_t y = 0; y < iHeight; ++y)
        for (int32_t x = 0; x < iWidth; ++x)
            bitmap.SetColor(x, y,
                            iHoles && (x + y) % 3 == 0 ? 0x00000000u : 0xFF000000u | uint32_t(x * 40 + y));
    return bitmap;
}

// Packs three small pictures of different shapes into one atlas, then reuses the result for the
// other picture formats. Pack must succeed first, because the joined picture and the entry table
// used below both come from it.
void AtlasSeeds()
{
    CPictureLoader loader;
    CAtlasWriter writer;
    writer.AddPicture(Checker(5, 4, true));
    writer.AddPicture(Checker(3, 6, false));
    writer.AddPicture(Checker(2, 2, true));
    Expect(writer.Pack(64), "atlas pack");
    std::unique_ptr<CMemoryStream> file = writer.WriteAtlasFile(loader);
    Expect(file != nullptr, "atlas write");
    if (file)
        Write("fuzz_atlas", "three", *file);

    // The same table around the other picture types the loader accepts.
    for (auto [type, name] : {std::pair{CPictureLoader::Bmp, "bmp"},
                              {CPictureLoader::Tga, "tga"},
                              {CPictureLoader::Jpeg, "jpeg"}})
    {
        // Encodes the already packed picture again. Its size doesn't change with the format, so
        // the entry table from the one Pack call fits each of these files.
        std::unique_ptr<CMemoryStream> picture = loader.SavePicture(writer.GetPicture(), type);
        Expect(picture != nullptr, "atlas picture");
        if (picture)
            Write("fuzz_atlas", name, *CAtlasWriter::WriteAtlasFile(*picture, writer.GetEntries()));
    }
}

// Pictures of every accepted type as the engine writes them, and layouts it never writes: PNG colour
// types and interlacing, progressive JPEG, palette and run-length BMP, colour-mapped run-length TGA.
void PictureSeeds()
{
    CPictureLoader loader;
    // The holes give the formats that store alpha both clear and opaque pixels to encode.
    const CBitmap picture = Checker(9, 6, true);
    for (auto [type, name] : {std::pair{CPictureLoader::Png, "saved.png"},
                              {CPictureLoader::Jpeg, "saved.jpg"},
                              {CPictureLoader::Bmp, "saved.bmp"},
                              {CPictureLoader::Tga, "saved.tga"}})
    {
        std::unique_ptr<CMemoryStream> file = loader.SavePicture(picture, type);
        Expect(file != nullptr, "picture save");
        if (file)
            Write("fuzz_picture", name, *file);
    }

    // Each tuple is colour type, bits per sample and interlacing. In PNG terms these are a 4-bit
    // palette picture, 16-bit grey, and 8-bit grey with alpha.
    for (auto [colorType, bits, interlaced] : {std::tuple{3, 4, true}, {0, 16, false}, {4, 8, true}})
    {
        Test::CPngPlan png;
        png.width = 9;
        png.height = 6;
        png.colorType = colorType;
        png.bitDepth = bits;
        png.interlaced = interlaced;
        const int channels = Test::PngChannels(colorType);
        // Scatters the samples without a random source, so each run gives the same bytes. The
        // product wraps as unsigned arithmetic and the remainder keeps it in range: at 8 bits, i =
        // 1 gives 177 and i = 2 gives 98. At 4 bits it reduces to i % 16, so all 16 palette
        // entries are used.
        for (int i = 0; i < png.width * png.height * channels; ++i)
            png.samples.push_back(uint16_t(i * 2654435761u % (1u << bits)));
        if (colorType == 3)
        {
            // Three bytes for each colour: 3 << 4 is 48 bytes, a full palette of 16 entries. With
            // fewer entries some 4-bit samples would point past its end.
            png.palette = std::string(3 << bits, '\x40');
            png.transparency = "\x00\x80\xff";
        }
        // The name is built from the tuple, so the first picture becomes type3_4.png. Two tuples
        // with the same type and depth would overwrite each other, even if their interlacing
        // differed.
        Write("fuzz_picture", "type" + std::to_string(colorType) + "_" + std::to_string(bits) + ".png",
              Test::WritePng(png));
    }

    // Neither 17 nor 9 is a multiple of 8, so the blocks at the right and bottom edges are only
    // partly covered by the picture, which a decoder has to crop.
    Test::CJpegPlan jpeg;
    jpeg.width = 17;
    jpeg.height = 9;
    jpeg.progressive = true;
    jpeg.subsampled = true;
    jpeg.quality = 80;
    // The last index is 152, and 152 * 40503 is 6156456, below 2^24, so the colour never reaches
    // the alpha byte.
    for (int i = 0; i < jpeg.width * jpeg.height; ++i)
        jpeg.pixels.push_back(0xFF000000u | uint32_t(i * 40503u));
    Write("fuzz_picture", "progressive.jpg", Test::WriteJpeg(jpeg));

    // Compression 1 with 8 bits is the run-length form of BMP, where the pixels come from
    // runLength and not from plain values.
    Test::CBmpPlan bmp;
    bmp.width = 5;
    bmp.height = 3;
    bmp.bitCount = 8;
    bmp.compression = 1;
    bmp.palette = {0x102030, 0xFF0000, 0x00FF00};
    // The length is given because the codes contain zero bytes. They read as a run of three pixels
    // of colour 1, a literal group 2, 0, 1 with a padding byte, an end of line, a jump by one
    // column and one row, and the end of the picture.
    bmp.runLength = std::string("\x03\x01\x00\x03\x02\x00\x01\x00\x00\x00\x00\x02\x01\x01\x00\x01", 16);
    Write("fuzz_picture", "runlength.bmp", Test::WriteBmp(bmp));
    // The same plan is reused for a second file, so what belonged to the palette version has to be
    // replaced or cleared here. Compression 3 means that the colour masks are stored in the file.
    bmp.compression = 3;
    bmp.bitCount = 16;
    bmp.topDown = true;
    // Five bits of red, six of green and five of blue. The pixel value 0x1234 used below splits
    // into red 2, green 17 and blue 20, so a reader that mixes up the masks gives a visibly
    // different colour.
    bmp.masks = {0xF800, 0x07E0, 0x001F};
    bmp.palette.clear();
    // One value for each pixel: 5 * 3 is 15. Change this count together with the size set above.
    bmp.values.assign(15, 0x1234);
    Write("fuzz_picture", "masks.bmp", Test::WriteBmp(bmp));

    // Type 9 is the run-length, colour-mapped form of TGA: pixels are 8-bit indexes into a map of
    // 16-bit colours. Bit 0x20 of the descriptor says that rows start at the top.
    Test::CTgaPlan tga;
    tga.width = 5;
    tga.height = 3;
    tga.type = 9;
    tga.pixelBits = 8;
    tga.descriptor = 0x20;
    tga.mapBits = 16;
    // Three little-endian entries, 0x001F, 0x03E0 and 0x7C00, which are pure blue, green and red
    // at five bits each. The length is explicit because two of the bytes are zero.
    tga.map = std::string("\x1f\x00\xe0\x03\x00\x7c", 6);
    // Three rows of five indexes, each below the map's three entries. Equal neighbours and single
    // values alternate, and the five 2s in a row cross from the second row into the third, where
    // run-length coders tend to differ.
    tga.values = {0, 0, 0, 1, 2, 2, 1, 0, 1, 2, 2, 2, 2, 2, 0};
    Write("fuzz_picture", "colormapped.tga", Test::WriteTga(tga));
}

// Cursors with a bitmap of each depth and its mask, a PNG image, several sizes to choose from, and an icon.
void CursorSeeds()
{
    // Builds the image part of a cursor entry: a square bitmap of the given depth together with
    // its one-bit mask.
    auto bitmap = [](uint16_t iBits, int iSide)
    {
        Test::CBmpPlan plan;
        plan.width = plan.height = iSide;
        plan.bitCount = iBits;
        // Only depths up to 8 bits use a palette, and it is filled completely: two colours at 1
        // bit, 256 at 8 bits. Entry 2, for example, is 0x02060A.
        if (iBits <= 8)
            for (uint32_t i = 0; i < (1u << iBits); ++i)
                plan.palette.push_back(i * 0x010305u);
        // Palette depths cycle through all their indexes, so a 1-bit image alternates 0 and 1. For
        // deeper images the top byte is 0x80, a half-transparent alpha at 32 bits; at 24 bits
        // there is no room for it. The product stays below that byte: the largest side here is 9,
        // and 80 * 40503 is under 2^24.
        for (int i = 0; i < iSide * iSide; ++i)
            plan.values.push_back(iBits <= 8 ? uint32_t(i) % (1u << iBits)
                                             : 0x80000000u | uint32_t(i * 40503u));
        // One flag for each pixel, set on every third one, so the mask has the same number of
        // elements as the image and doesn't simply follow its colours.
        std::vector<bool> mask;
        for (int i = 0; i < iSide * iSide; ++i)
            mask.push_back(i % 3 == 0);
        return Test::WriteCursorDib(plan, mask);
    };
    // Wraps an image in its directory entry. The side is narrowed to one byte, as the format
    // stores it, so it must stay below 256. The hotspot is the middle, rounded down: side 5 gives
    // 2, side 9 gives 4.
    auto entry = [](int iSide, std::string iImage)
    {
        Test::CCursorEntryPlan plan;
        plan.width = plan.height = uint8_t(iSide);
        plan.hotspotX = plan.hotspotY = uint16_t(iSide / 2);
        plan.image = std::move(iImage);
        return plan;
    };
    // Seeds the reader refuses would only teach the fuzzer its first checks.
    auto write = [](const std::string& iName, const std::string& iFile)
    {
        // Reads the file back with the engine's own reader before storing it. The decoded image
        // and the reason are dropped; only the verdict counts, and a refusal makes the whole run
        // end with status 1.
        CCursorImage image;
        std::string reason;
        Expect(CCursorFileReader::Read(reinterpret_cast<const uint8_t*>(iFile.data()), uint32_t(iFile.size()),
                                       image, reason),
               "cursor read");
        Write("fuzz_cursor", iName, iFile);
    };
    // A side of 5 makes row padding matter, since bitmap rows fill up to four bytes: at 24 bits a
    // row is 15 bytes and takes 16, and at 1 bit its five pixels still take four bytes.
    for (uint16_t bits : {1, 4, 8, 24, 32})
        write("depth" + std::to_string(bits) + ".cur", Test::WriteCursorFile({entry(5, bitmap(bits, 5))}));
    write("png.cur", Test::WriteCursorFile({entry(6, Test::WriteCursorPng(Checker(6, 6, true)))}));
    // Three entries of different side and encoding, not sorted by size, so choosing one can't rely
    // on the order in the directory.
    write("sizes.cur", Test::WriteCursorFile({entry(4, bitmap(8, 4)), entry(9, bitmap(24, 9)),
                                              entry(7, Test::WriteCursorPng(Checker(7, 7, false)))}));
    // The icon and cursor formats share one layout and differ in a type field, where 1 stands for
    // an icon.
    write("icon.ico", Test::WriteCursorFile({entry(3, bitmap(1, 3))}, 1));
}

// Values as a saved game holds them, persisted with the globals as permanents.
void PersistSeeds()
{
    // Each chunk returns one value. In turn they cover a number, a string with a zero byte, mixed
    // keys and a hole, a table that is its own value, key and metatable index, tables shared by
    // two fields, closures sharing the variable n, a function that refers to itself, and library
    // values next to a function with its own environment.
    const char* values[] = {
        "return 42",
        "return 'text with \\0 a zero'",
        "return {1, 2, nil, 4, name = 'x', [2.5] = true, [false] = -0.0, nested = {inf = math.huge}}",
        "local t = {} t.self = t t[t] = 'key' return setmetatable(t, {__index = t})",
        "local shared = {} return {a = shared, b = shared, c = 'same', d = 'same'}",
        ("local n = 0 local function inc() n = n + 1 return n end local function get() return n end "
         "return {inc = inc, get = get, again = inc}"),
        "local function fact(k) if k < 2 then return 1 end return k * fact(k - 1) end return fact",
        "return {print = print, string = string, env = setfenv(function() return x end, {x = 1})}",
    };
    // Advances only for values that were written, so the names have no gaps; if one chunk fails,
    // the later ones move down by one number.
    int index = 0;
    for (const char* code : values)
    {
        // A new state for each value keeps globals and leftovers of one chunk out of the next
        // seed.
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        // This has to come first on the empty stack: the permanents sit at index 1, and the
        // chunk's single result then lands at index 2, which are the two positions passed to
        // Persist below.
        Fuzz::PushGlobals(state, false);
        // The chunk is compiled and then called for exactly one result. If either step fails,
        // index 2 holds Lua's error message instead.
        bool ok = luaL_loadstring(state, code) == 0 && lua_pcall(state, 0, 1, 0) == 0;
        std::string bytes, error;
        // The short circuit keeps that error message from being persisted as if it were the value.
        ok = ok && Persist::Persist(state, 1, 2, bytes, error);
        Expect(ok, code);
        // Closed before the early continue, so the state is freed on both paths. The bytes are a
        // separate std::string and outlive it.
        lua_close(state);
        if (!ok)
            continue;
        const std::string name = "value" + std::to_string(index++);
        Write("fuzz_persist", name, bytes);
        // The second harness gets the same value without the header, so its inputs start directly
        // at the body.
        Write("fuzz_persist_body", name, bytes.substr(Persist::kHeaderSize));
    }
}

// Writes the object tree as a saved level holds it, after the harness's mode byte and the root's kind.
void WriteObjectSeed(const std::string& iName, CGameObject& iRoot)
{
    // The order of the writes is the format: mode, kind, then the object's own record. The
    // settings seed in ObjectSeeds shares the folder but uses mode 1 and has no kind.
    CMemoryStream stream;
    uint8_t mode = 0;
    stream.WriteValue(mode);
    // Cast to a fixed 32-bit type, so the stored width doesn't depend on the enum's declaration.
    uint32_t kind = static_cast<uint32_t>(iRoot.GetKind());
    stream.WriteValue(kind);
    Expect(SerializeObject(iRoot, stream), iName.c_str());
    Write("fuzz_object_state", iName, stream);
}

// A sprite declaring animations of every kind, some of them started and attached (by start_playing, a
// script's play and resume), with a child running one of its own, saved part-way through.
void AnimatedObjectSeeds()
{
    // Both kits are declared before the sprite and so are destroyed after it, which keeps them
    // alive for as long as the sprite exists.
    Fuzz::CTextureKit textures;
    Fuzz::CAnimationKit animations;
    const std::string text = std::string("<SPRITE name='actor' position='300;200' size='64;64'>") +
                             Fuzz::kAnimations +
                             "<OBJECT name='shadow'><ANIMATIONS><FLOAT_PROPERTY name='spin' property='angle' "
                             "duration='1' loop='1' start_playing='1'><KEYS><KEY time='0' value='0'/><KEY "
                             "time='1' value='6.28'/></KEYS></FLOAT_PROPERTY></ANIMATIONS></OBJECT></SPRITE>";
    pugi::xml_document document;
    Expect(ParseXml(document, text.data(), text.size()), "animated sprite text");
    // Created without a name, because the description read next carries its own name attribute.
    std::unique_ptr<CGameObject> sprite = CreateObjectByName("SPRITE", "");
    Expect(sprite && sprite->ReadXml(document.document_element()), "animated sprite");
    // Only a null sprite ends the function. A description that was refused is counted, and the
    // object is still saved as far as it was read.
    if (!sprite)
        return;
    // Taken before any frame has run, so this seed shows the state straight after loading.
    WriteObjectSeed("animated_loaded", *sprite);

    CAnimationSet& declared = sprite->GetAnimations();
    // These go through Play and the one below through Resume, so both ways of starting an
    // animation by hand end up in the record. A name no longer in the shared description is
    // reported by that name.
    for (const char* name : {"flicker", "fade", "spin"})
    {
        CAnimation* animation = declared.FindByName(name);
        Expect(animation != nullptr, name);
        if (animation)
            animation->Play();
    }
    if (CAnimation* grow = declared.FindByName("grow"))
        grow->Resume();
    // Checks that enough is running before the later seeds are taken. Without it, a change to the
    // shared description could leave them almost idle and nobody would notice.
    Expect(sprite->GetAttachedAnimations().GetCount() >= 6, "attached animations");
    // Frame counts add up on the same sprite: this seed is taken after 20 frames and the next
    // after 100.
    Fuzz::RunFrames(animations, *sprite, 20);
    WriteObjectSeed("animated_running", *sprite);
    // Later, with the hop ended and the walk's second move current.
    Fuzz::RunFrames(animations, *sprite, 80);
    WriteObjectSeed("animated_later", *sprite);
}

// A desktop holding a scrollable window scrolled part-way, and a layout window with items copied from
// both ID spaces, one of them with a child added afterwards, so the record carries the item bookkeeping.
void WindowObjectSeeds()
{
    std::unique_ptr<CGameObject> desktop = CreateObjectByName("DESKTOP", "hud");
    std::unique_ptr<CGameObject> scrollable = CreateObjectByName("SCROLLABLEWINDOW", "view");
    std::unique_ptr<CGameObject> layout = CreateObjectByName("LAYOUTWINDOW", "bag");
    // A dynamic_cast of a null pointer gives null, so the single check below covers both an object
    // that wasn't created and one of another class. These raw pointers stay usable after release,
    // as the desktop then owns the objects.
    auto* window = dynamic_cast<CGUIScrollableWindow*>(scrollable.get());
    auto* bag = dynamic_cast<CGUILayoutWindow*>(layout.get());
    Expect(desktop && window && bag, "windows");
    if (!desktop || !window || !bag)
        return;
    // The content is given its size before the scroll position, which lies inside it at 20;50 of
    // 400;300.
    window->mContentSize.SetValue({400, 300});
    window->mScrollPosition.SetValue({20, 50});
    auto picture = CreateObjectByName("IMAGE", "picture");
    Expect(picture && window->AttachKeepingWorld(picture.get()), "scrollable content");
    // Ownership passes only if the picture really got a parent. If attaching failed, the
    // unique_ptr still deletes it; releasing without this test would leak it.
    if (picture && picture->GetParent())
        picture.release();
    // The originals stay owned by this vector and are freed at the end of the function, as the
    // layout window is handed plain pointers and nothing is released to it.
    std::vector<std::unique_ptr<CGameObject>> sources;
    for (const char* name : {"card", "gem", "badge"})
    {
        sources.push_back(CreateObjectByName("IMAGE", name));
        // The size is read after push_back, so card gets 11, gem 12 and badge 13.
        sources.back()->SetId(int32_t(sources.size()) + 10);
    }
    // The flag differs between the two calls so that each ID space gets one item.
    Expect(bag->AddItem(sources[0].get(), false) && bag->AddItem(sources[1].get(), true), "layout items");
    // 11 is the ID that the loop gave to card, the first item added, so changing the numbering
    // there means changing it here.
    Expect(bag->AddChild(sources[2].get(), 11, false, true), "layout child");
    bag->mOnItemClick.SetValue("note({0})");
    // The desktop takes ownership of both windows through release, so saving the desktop alone
    // covers the whole tree.
    Expect(desktop->GetChildren().Add(scrollable.release()), "add scrollable");
    Expect(desktop->GetChildren().Add(layout.release()), "add layout");
    WriteObjectSeed("desktop_windows", *desktop);
}

// A list box read from a description whose content holds labels and an image, with one item added
// afterwards, two selected and the content scrolled, so the record carries the items and selected names.
void ListBoxObjectSeeds()
{
    // multiselect='1' is needed for the two selections made below. The size of 60 with an
    // item_height of 20 shows three rows at a time.
    const std::string text =
        "<LISTBOX name='list' size='200;60' item_height='20' multiselect='1' "
        "item_material_color='255;255;0;0' "
        "selitem_material_color='255;0;255;0'><INTERNAL><WINDOW name='content'><LABEL name='first' "
        "text='alpha'/><IMAGE name='picture'/><LABEL name='second' text='beta'/></WINDOW><SCROLLBAR "
        "name='scroll' btn_size='12'/></INTERNAL></LISTBOX>";
    pugi::xml_document document;
    Expect(ParseXml(document, text.data(), text.size()), "list box text");
    std::unique_ptr<CGameObject> object = CreateObjectByName("LISTBOX", "");
    // The list box stays owned by object; box is the same object seen as its own class, and null
    // if the factory gave something else.
    auto* box = dynamic_cast<CGUIListBox*>(object.get());
    Expect(box && box->ReadXml(document.document_element()), "list box");
    if (!box)
        return;
    // The steps depend on their order: the new item is added before anything is selected, and the
    // first refusal skips the rest.
    Expect(box->AddItem(u"gamma") && box->SelectItem(0) && box->SelectItem(2), "list box items");
    // 20 equals item_height, so the content is scrolled by exactly one row.
    box->mScrollPosition.SetValue(20);
    WriteObjectSeed("listbox_selected", *box);
}

// Saves a set of small trees built from a table, then the richer objects made by the functions
// above, and last the settings under their own mode.
void ObjectSeeds()
{
    // A location with a layer of objects, GUI desktops with a progress bar and a scroll bar, a particle
    // system, and a lone object.
    struct CTree
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> path; // type, name, each inside the previous
    };
    // Each path is a single chain from the root down, not a list of siblings: in the first tree
    // the cat is inside the fountain, which is inside the layer.
    const CTree trees[] = {
        {"location", {{"LOCATION", "square"}, {"LAYER", "layer"}, {"SPRITE", "fountain"}, {"OBJECT", "cat"}}},
        {"desktop", {{"DESKTOP", "hud"}, {"PROGRESSBAR", "bar"}}},
        {"desktop_scrollbar", {{"DESKTOP", "hud"}, {"SCROLLBAR", "scroll"}}},
        {"desktop_listbox", {{"DESKTOP", "hud"}, {"LISTBOX", "list"}}},
        {"location_particles", {{"LOCATION", "square"}, {"LAYER", "layer"}, {"PARTICLE_SYSTEM", "smoke"}}},
        {"object", {{"OBJECT", "alone"}, {"CAMERA", "camera"}}},
    };
    for (const CTree& tree : trees)
    {
        // The first pair of a path makes the root, so no path may be empty. The remaining pairs
        // are handled by the inner loop, which starts at 1.
        std::unique_ptr<CGameObject> root = CreateObjectByName(tree.path[0].first, tree.path[0].second);
        Expect(root != nullptr, tree.name);
        if (!root)
            continue;
        // Position, click script and hint are set to visible values so that the record of each
        // root holds more than defaults.
        root->mPosition.SetValue({10, 20});
        root->mOnClick.SetValue("note('click')");
        root->mHintTextProperty.SetValue(u"hint");
        CGameObject* parent = root.get();
        for (size_t i = 1; i < tree.path.size(); ++i)
        {
            std::unique_ptr<CGameObject> child = CreateObjectByName(tree.path[i].first, tree.path[i].second);
            // Fallback for a type that the lookup by name doesn't create. The type must then be in
            // the table of kinds, because the result of FindObjectKind is used directly.
            if (!child)
                child = CreateObjectByKind(FindObjectKind(tree.path[i].first)->kind, tree.path[i].second);
            Expect(child != nullptr, tree.path[i].first);
            // Ends only this chain; the part of the tree built so far is still saved below, and
            // the failure is counted.
            if (!child)
                break;
            // The angle shows the depth in the tree: in the location tree the layer gets 15, the
            // fountain 30 and the cat 45, so the records of different levels can be told apart.
            child->mAngle.SetValue(float(i) * 15.0f);
            // The plain pointer is taken before release empties the unique_ptr. It becomes the
            // parent of the next object, which is what makes the path a chain.
            CGameObject* added = child.get();
            Expect(parent->GetChildren().Add(child.release()), "add child");
            parent = added;
        }
        WriteObjectSeed(tree.name, *root);
    }

    AnimatedObjectSeeds();
    WindowObjectSeeds();
    ListBoxObjectSeeds();

    CSettings settings;
    settings.xres.SetValue(800);
    settings.musicVolume.SetValue(0.25f);
    settings.fullscreen.SetValue(false);
    CMemoryStream stream;
    // Mode 1 is followed directly by the settings record, with no kind in between. The mode has to
    // be written before the record.
    uint8_t mode = 1;
    stream.WriteValue(mode);
    Expect(SerializeObject(settings, stream), "settings");
    Write("fuzz_object_state", "settings", stream);
}

// Writes one font for each kind from a face found on the system. Without that face the function
// counts a failure and returns, so the run ends with status 1 but the other harnesses still get
// their seeds.
void FontSeeds()
{
    // Small fonts of each kind made by the engine's font writer; the kinds over a face leave it out (a
    // face is too large a seed), one variant keeps a small face-less layout with the outline kernel.
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The whole face is read into memory once and used for all three fonts.
    std::string face((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Expect(!face.empty(), "DejaVu Sans (fonts-dejavu-core)");
    if (face.empty())
        return;
    CFreeTypeMan freeType;
    CPictureLoader pictures;
    std::vector<char32_t> digits;
    std::string error;
    // The ranges are code points: the space, the digits 0 to 9 and the letters A to F, so 17
    // characters in all, which keeps the seeds small.
    Expect(CFontWriter::ParseRanges("32,48-57,65-70", digits, error), "font characters");
    for (int32_t kind : {0, 1, 2})
    {
        CFontWriter::COptions options;
        options.kind = kind;
        options.pixelSize = 8;
        // The face is still passed to the writer as the source of the glyphs; this only keeps its
        // bytes out of the font file.
        options.embedFace = false;
        // The other two kinds keep the kernel of a default COptions.
        if (kind == 2)
            CFontWriter::MakeRoundKernel(1, options.kernel);
        CFontWriter writer;
        std::string bytes = writer.Write(freeType, pictures, face, digits, options, error);
        Expect(!bytes.empty(), "font write");
        Write("fuzz_font", "kind" + std::to_string(kind), bytes);
    }
}

// Saves the level in several situations. Each block builds its own kit and destroys it at the
// closing brace, before the next one starts, so no loaded pack or effect carries over from one
// seed to another.
void LevelSeeds()
{
    // The kits below load hud, town and square by name, so the small game has to be written before
    // the first of them is built.
    Fuzz::WriteSmallGame();
    {
        Fuzz::CGameKit kit;
        Expect(kit.GUI().LoadPack("hud"), "gui pack");
        Expect(kit.Level().LoadLevel("Levels/town", ""), "level");
        // Comes after LoadLevel, since the pack is looked up by name among those the level holds
        // by then.
        Expect(kit.Level().SetCurrentPack(kit.Level().FindPackByName("inn")), "current pack");
        CMemoryStream stream;
        Expect(SerializeObject(kit.Level(), stream), "level state");
        Write("fuzz_level_state", "town", stream);
    }
    {
        Fuzz::CGameKit kit;
        Expect(kit.Level().LoadLocationPack("square"), "location pack");
        CMemoryStream stream;
        Expect(SerializeObject(kit.Level(), stream), "level state");
        Write("fuzz_level_state", "square", stream);
    }
    {
        // A fade out under way, which goes when it is done.
        Fuzz::CGameKit kit;
        Expect(kit.Level().LoadLocationPack("square"), "location pack");
        auto fade = std::make_unique<CFadePostEffect>();
        fade->SetColors(CRGBA(0, 0, 0, 255), CRGBA(0, 0, 0, 0));
        // The flag is part of what this seed should show, so it is set before the state is saved,
        // while the effect is still in place.
        kit.Level().SetRemovePostEffectWhenDone(true);
        kit.Level().SetPostEffect(std::move(fade), 2.0f);
        CMemoryStream stream;
        Expect(SerializeObject(kit.Level(), stream), "level state");
        Write("fuzz_level_state", "square_fading", stream);
    }
    {
        // A cross-fade and a slide, the slide running backwards, each saved in the middle of its run.
        auto save = [](const char* iName, std::unique_ptr<CObjectTransition> iTransition, bool iBackward)
        {
            Fuzz::CGameKit kit;
            Expect(kit.Level().LoadLocationPack("square"), "location pack");
            CRegistry& objects = kit.Level().GetObjectRegistry();
            // Objects are found by their path of location, layer and object name. Renaming any of
            // these in the small game breaks both transition seeds.
            iTransition->SetObjects(objects.FindByName<CGameObject>("square/layer/fountain"),
                                    objects.FindByName<CGameObject>("square/layer/bench"));
            iTransition->SetDuration(2.0f);
            // Taken before the move, because iTransition is empty afterwards. The level owns the
            // transition from then on, and this pointer is used only while the kit lives.
            CObjectTransition* transition = iTransition.get();
            Expect(kit.Level().SetTransition(std::move(iTransition), iBackward), "transition");
            // Half of the two seconds set above, applied once the level has the transition, so the
            // state is saved at the midpoint.
            transition->SetElapsed(1.0f);
            CMemoryStream stream;
            Expect(SerializeObject(kit.Level(), stream), "level state");
            Write("fuzz_level_state", iName, stream);
        };
        save("square_crossfading", std::make_unique<CObjectTransitionAlpha>(), false);
        // Built outside the lambda because SetPath is called on the concrete class, while save
        // takes any transition through its base class.
        auto slide = std::make_unique<CObjectTransitionMove>();
        slide->SetPath({0, 0}, {100, 0}, {-100, 0}, {0, 0});
        save("square_sliding", std::move(slide), true);
    }
}

// Hand-written texts for the harnesses whose input is plain text. Each group pairs ordinary input
// with odd but meaningful cases such as blank lines, mixed line endings and repeated names.
void TextSeeds()
{
    // Every line starts with a number, then the event and its arguments. The set includes a
    // negative coordinate, a key name with a space, text beyond ASCII, an empty line and, at the
    // end, the largest 32-bit number with a CRLF line ending.
    Write("fuzz_input_replay", "all",
          "# every event\n1 move 10 20\n2 down left 10 20\n2 up left 10 20\n3 click right -5 7\n"
          "4 click middle 0 0\n5 keydown Escape\n5 keyup Left Shift\n6 text héllo wörld\n\n"
          "4294967295 keydown M\r\n");
    // Nearly nothing to replay: several kinds of white space, an empty comment, and a text event
    // with no text after it.
    Write("fuzz_input_replay", "blank", " \t\n#\n\v\f\n7 text\n");

    Write("fuzz_script_notes", "notes",
          "# Notes\npreface\n## object\nLocation objects.\n### object.getName\n\n`object.getName(id)` -> "
          "name\n\n"
          "The name.\n### cursor.primary.lock\nLocks it.\r\n");
    // Headings in the wrong shape: one with no text under it, the same one a second time, and a
    // name that begins with a dot.
    Write("fuzz_script_notes", "errors",
          "### object.getName\n\n### object.nothing\nx\n### object.getName\ny\n## no such\nz\n### .x\n");

    // Four forms of link: a web address with a query, a mail address inside white space, a local
    // program, and two addresses in one input.
    Write("fuzz_link", "web", "https://example.org/quillmere?from=game\n");
    Write("fuzz_link", "mail", "  mailto:someone@example.org \r\n");
    Write("fuzz_link", "program", "file:///usr/bin/xterm");
    Write("fuzz_link", "two", "http://a.example http://b.example");

    // Opening shared by both spreadsheets. It leaves Workbook, Worksheet and Table open, so each
    // text appended to it has to close all three.
    const std::string sheet =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n<Worksheet ss:Name=\"Texts\">"
        "<Table>\n";
    // Covers an escaped ampersand, a letter beyond ASCII, an empty cell, a number, the key
    // greeting used twice, and a second sheet whose elements have no attributes.
    Write(
        "fuzz_spreadsheet", "locale",
        sheet +
            "<Row><Cell><Data ss:Type=\"String\">greeting</Data></Cell><Cell><Data ss:Type=\"String\">Hello "
            "&amp; "
            "wëlcome</Data></Cell></Row>\n<Row><Cell/><Cell><Data "
            "ss:Type=\"Number\">12.5</Data></Cell></Row>\n"
            "<Row><Cell><Data ss:Type=\"String\">greeting</Data></Cell></Row>\n</Table></Worksheet>"
            "<Worksheet><Table><Row><Cell><Data>second</Data></Cell></Row></Table></Worksheet></Workbook>\n");
    // One row has two cells and the other only one, so a reader can't count on a second column.
    Write(
        "fuzz_spreadsheet", "credits",
        sheet +
            "<Row><Cell><Data ss:Type=\"String\">title</Data></Cell><Cell><Data ss:Type=\"String\">Quillmere"
            "</Data></Cell></Row>\n<Row><Cell><Data ss:Type=\"String\">name</Data></Cell></Row>\n</Table>"
            "</Worksheet></Workbook>\n");

    // Here the settings stand beside the configuration under a common root; in the next seed
    // SETTINGS is the root itself.
    Write("fuzz_config", "config",
          "<QUILLMERE><CONFIG title='Quillmere' start_level='village' show_console='1' logo_duration='1.5' "
          "assets_path='Assets' personal_folder_name='Larkspindle' res_mem_limit='256' locale='en'/>"
          "<SETTINGS fullscreen='0' xres='1024' yres='768' sound_volume='0.5'/></QUILLMERE>");
    Write("fuzz_config", "settings",
          "<SETTINGS fullscreen='1' xres='1920' yres='1080' sound_volume='0.75' music_volume='0.1' "
          "use_system_cursor='1'/>");
}

// fuzz_check: the first byte picks the small game's file that the rest replaces.
void CheckSeeds()
{
    // The first byte is added as a counted string because it may be zero: put in front as part of
    // a C string, it would end the text at once.
    auto put = [](const char* iName, char iFile, const std::string& iText)
    { Write("fuzz_check", iName, std::string(1, iFile) + iText); };
    // Holds a misspelled element and attribute, a click script that breaks off, two sprites named
    // b, and a script name that is meant not to resolve.
    put("location_mistakes", '\0',
        "<PACK><LOCATION name='square'><LAYER name='layer'><SPRIT name='a'/><SPRITE name='b' "
        "defualt_texture='x' "
        "on_click='if {0} then'/><SPRITE name='b' cursor='arrow' hint_text_id='NONE'/></LAYER></LOCATION>"
        "<SCRIPTS><SCRIPT name='gone.lua'/></SCRIPTS></PACK>");
    put("gui_font", '\1',
        "<PACK><GUI><DESKTOP name='hud'><LABEL name='t' font='sans' "
        "text_id='TITLE'/></DESKTOP></GUI></PACK>");
    // The start location isn't among the level's locations, and two of the names contain path
    // separators.
    put("level_names", '\2',
        "<LEVEL name='town' start_location='nowhere' loader_screen='loading'><LOCATIONS><LOCATION "
        "name='../square'/></LOCATIONS><GUIS><GUI name='gone'/></GUIS><SCRIPTS><SCRIPT "
        "name='a/b.lua'/></SCRIPTS>"
        "</LEVEL>");
    put("application_screens", '\3',
        "<APPLICATION on_exit='x ='><LOADER_SCREENS><SCREEN name='a' guipack='nope'/><SCREEN name='a' "
        "guipack='hud'/></LOADER_SCREENS></APPLICATION>");
    // The ID stone is used twice, one path climbs out of its folder, and the atlas index is
    // negative.
    put("textures_atlas", '\4',
        "<TEXTURES><TEXTURE ID='stone' path='Textures/stone.png'/><TEXTURE ID='stone' path='../x.png'/>"
        "<ATLAS_TEXTURE ID='key' atlas_id='items' entry_index='-3'/></TEXTURES>");
    put("cursors", '\5',
        "<CURSORS default_cursor='gone' default_system_cursor='../x.cur'><LAYER><SPRITE "
        "name='hand' system_cursor='hand.cur'/></LAYER></CURSORS>");
    // The offset refers to n while the composite's only part is m, so the name can't be resolved.
    put("library_composite", '\6',
        "<LIBRARY><ANIMATIONS><COMPOSITE name='c' duration='1'><INTERNAL><ANIMATIONS><MOVE name='m' "
        "property='position' duration='1'/></ANIMATIONS><ANIM_OFFSETS><OFFSET animation='n' offset='0'/>"
        "</ANIM_OFFSETS></INTERNAL></COMPOSITE></ANIMATIONS></LIBRARY>");
    // Lua text that ends inside both a table and a parameter list, so it can't compile.
    put("script_error", '\7', "square = {\nfunction square.enter(\n");
    // Well-formed tags that are never closed, which stops at the XML parser, before any check of
    // the contents.
    put("not_xml", '\0', "<PACK><LOCATION name='square'>");
}

void DescriptionSeeds()
{
    // The first byte picks the kind of description: 0 application, 1 level, 2 location, 3 GUI, 4
    // animation library. The seeds added to this folder by PolyObjectSeeds and PathAnimationSeeds
    // use the same numbers.
    auto put = [](const char* iName, char iMode, const std::string& iText)
    { Write("fuzz_descriptions", iName, std::string(1, iMode) + iText); };
    put("application", '\0',
        "<APPLICATION on_load=\"print('loaded')\" on_finish='f = 1'><SCRIPTS><SCRIPT "
        "name='common.lua'/></SCRIPTS>"
        "<LOADER_SCREENS><LOADER_SCREEN name='loader' guipack='hud' progressbar='hud/bar'/></LOADER_SCREENS>"
        "</APPLICATION>");
    put("level", '\1',
        "<LEVEL name='fuzz' start_location='square' loader_screen='loader' on_init='a = 1' on_load='b = 2' "
        "on_update='u = 1' on_saving_state='s = 1' on_load_state='l = 1'><LOCATIONS><LOCATION name='square'/>"
        "<LOCATION name='inn'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS><SCRIPTS><SCRIPT name='level.lua'/>"
        "</SCRIPTS></LEVEL>");
    // The shared animation text is wrapped in a std::string here so that the neighbouring literals
    // can be joined to it with +.
    put("location", '\2',
        "<PACK><LOCATION name='fuzz' size='1024;768' pivot='-512;-384' on_setcurrent='c = 1'>"
        "<LAYER name='layer' load_resources='1' deferred_resource_loading='0'><SPRITE name='s' "
        "position='1;2' "
        "angle='30' scale='2;2' size='10;10' visible='1' default_texture='wall'/><OBJECT name='o' "
        "near_than_parent='1' box_boundary='1' click_always='1'><OBJECT name='child' "
        "hint_text='hi'/></OBJECT><SPRITE name='actor' position='300;200'>" +
            std::string(Fuzz::kAnimations) +
            "</SPRITE></LAYER></LOCATION><SCRIPTS><SCRIPT name='location.lua'/></SCRIPTS></PACK>");
    put("gui", '\3',
        "<PACK><GUI><DESKTOP name='fuzz'><CONTROL name='c' enabled='1'><PROGRESSBAR name='bar' min='0' "
        "max='10' "
        "progress='5' vertical='0'/></CONTROL></DESKTOP></GUI></PACK>");
    // The value 10 lies inside the range 0 to 50. One of the three inner buttons has an attribute
    // of its own and the other two are bare.
    put("gui_scrollbar", '\3',
        "<PACK><GUI><DESKTOP name='fuzz'><SCROLLBAR name='s' size='200;16' min='0' max='50' value='10' "
        "large_change='5' small_change='1' btn_size='12' on_value_changed='v = {0}'><INTERNAL>"
        "<BUTTON name='btnleft' default_color='255;255;0;0'/><BUTTON name='btnslider'/>"
        "<BUTTON name='btnright'/></INTERNAL></SCROLLBAR></DESKTOP></GUI></PACK>");
    put("gui_listbox", '\3',
        "<PACK><GUI><DESKTOP name='fuzz'><LISTBOX name='list' size='200;100' item_height='20' "
        "scroll_width='12' "
        "scroll_btn_size='14' scroll_position='10' multiselect='1' item_font='sans' selitem_font='serif' "
        "item_text_color='255;1;2;3' selitem_text_color='255;4;5;6' item_material_color='255;255;0;0' "
        "selitem_material_texture='wall' on_selection_changed='s = 1'><INTERNAL><SCROLLBAR name='scroll' "
        "default_color='255;0;0;255'><INTERNAL><BUTTON name='btnslider'/></INTERNAL></SCROLLBAR>"
        "<WINDOW name='content'><LABEL name='a' text='one'/><IMAGE name='pic'/><INPUT name='b' text='two'/>"
        "</WINDOW><BUTTON name='other'/></INTERNAL></LISTBOX></DESKTOP></GUI></PACK>");
    put("gui_windows", '\3',
        "<PACK><GUI><DESKTOP name='fuzz'><SCROLLABLEWINDOW name='view' size='200;100' content_size='400;300' "
        "scroll_position='20;50' scroll_width='12' scroll_btn_size='14'><INTERNAL><SCROLLBAR name='hscroll' "
        "default_color='255;255;0;0'/><SCROLLBAR name='vscroll' visible='0'/><WINDOW name='content'>"
        "<IMAGE name='pic' position='10;-10'/></WINDOW></INTERNAL></SCROLLABLEWINDOW>"
        "<LAYOUTWINDOW name='bag' size='300;200' vertical='1' row_size='3' item_size='50;50' "
        "item_offset='5;5' content_offset='2;2' on_item_click='c = {0}' on_item_mouse_down='d = {0}' "
        "on_item_mouse_up='u = {0}'><INTERNAL><WINDOW name='content'><IMAGE name='a'/><IMAGE name='b'/>"
        "</WINDOW></INTERNAL></LAYOUTWINDOW></DESKTOP></GUI></PACK>");

    // The global animation library: every kind, composites nested in composites with offsets past, into
    // and between their parts (a looping part holds after its interval), and an empty one.
    put("library", '\4', std::string("<LIBRARY>") + Fuzz::kAnimations + "</LIBRARY>");
    // Offsets count from the start of the enclosing composite. The part inner begins at 0.5 and
    // lasts 2, so it ends at 2.5, when the first rise starts. Inside it, core runs from 0.5 to 1.5
    // and slide starts at 1.5. The second rise starts at -1 and is over at 0. The OFFSET for turn
    // gives no offset, and missing names no part.
    put("library_nested", '\4',
        "<LIBRARY><ANIMATIONS><COMPOSITE name='outer' duration='4' loop='1'><INTERNAL><ANIMATIONS>"
        "<COMPOSITE name='inner' duration='2'><INTERNAL><ANIMATIONS>"
        "<COMPOSITE name='core' duration='1'><INTERNAL><ANIMATIONS><FLOAT_PROPERTY name='turn' "
        "property='angle' duration='1'><KEYS><KEY time='0' value='0'/><KEY time='1' value='90'/></KEYS>"
        "</FLOAT_PROPERTY></ANIMATIONS><ANIM_OFFSETS><OFFSET animation='turn'/></ANIM_OFFSETS></INTERNAL>"
        "</COMPOSITE><MOVE name='slide' property='position' duration='0.5' loop='1'><KEYS>"
        "<KEY time='0' value='0;0'/><KEY time='0.5' value='10;0'/></KEYS></MOVE></ANIMATIONS><ANIM_OFFSETS>"
        "<OFFSET animation='core' offset='0'/><OFFSET animation='slide' offset='1'/></ANIM_OFFSETS>"
        "</INTERNAL></COMPOSITE>"
        "<MOVE name='drop' property='position' duration='1'><KEYS><KEY time='0' value='0;0'/>"
        "<KEY time='1' value='0;40'/></KEYS></MOVE><MOVE name='rise' property='position' duration='1'><KEYS>"
        "<KEY time='0' value='0;0'/><KEY time='1' value='0;-40'/></KEYS></MOVE></ANIMATIONS><ANIM_OFFSETS>"
        "<OFFSET animation='inner' offset='0.5'/><OFFSET animation='drop' offset='0'/>"
        "<OFFSET animation='rise' offset='2.5'/><OFFSET animation='rise' offset='-1'/>"
        "<OFFSET animation='missing' offset='1'/></ANIM_OFFSETS></INTERNAL></COMPOSITE>"
        "</ANIMATIONS></LIBRARY>");
    put("library_empty", '\4', "<LIBRARY><ANIMATIONS/></LIBRARY>");
}

// WAV files are put together chunk by chunk to get unusual layouts, while the Ogg files come from
// a real encoder.
void SoundSeeds()
{
    using namespace Engine::Test;
    Write("fuzz_sound", "wav-8bit-mono", PcmWav(1, 11025, 8, PcmPattern(64)));
    // The two extra bytes make the format chunk longer than the basic 16. The LIST text is 11
    // bytes, an odd length that RIFF pads to an even one, so a reader that ignores the padding
    // misses the data chunk. The 256 data bytes are 64 stereo frames of 16 bits.
    Write("fuzz_sound", "wav-16bit-stereo-list",
          WavFile(WavChunk("fmt ", WavFormat(1, 2, 22050, 16, std::string(2, '\0'))) +
                  WavChunk("LIST", "INFOISFTabc") + WavChunk("data", PcmPattern(256))));
    // The samples come before the format that explains them. Their 33 bytes are 16 whole 16-bit
    // samples and one byte over.
    Write("fuzz_sound", "wav-data-first",
          WavFile(WavChunk("data", PcmPattern(33)) + WavChunk("fmt ", WavFormat(1, 1, 8000, 16))));
    const std::string mono = OggTone(1, 8000, 3000, 0.0f, true);
    const std::string stereo = OggTone(2, 11025, 2000);
    // An empty string is how a failed encoding shows up here.
    Expect(!mono.empty() && !stereo.empty(), "Ogg Vorbis encoding");
    Write("fuzz_sound", "ogg-mono-small-pages", mono);
    Write("fuzz_sound", "ogg-stereo", stereo);
}

// The profile files as the manager writes them, behind the byte that picks the harness's mode: 0 the list,
// 1 the values, 2 the list loaded by a manager whose folder holds prof_0 and prof_1.
void ProfileSeeds()
{
    // Takes ownership of the stream and adds the mode byte in front. A writer that returned
    // nothing is counted under the seed's name, and no file is written for it.
    auto put = [](const char* iName, char iMode, std::unique_ptr<CMemoryStream> iStream)
    {
        Expect(iStream != nullptr, iName);
        if (iStream)
            Write("fuzz_profiles", iName,
                  std::string(1, iMode) +
                      std::string(reinterpret_cast<const char*>(iStream->GetData()), iStream->GetSize()));
    };
    // Pairs of folder and shown name. The second name ends in a character outside the 16-bit
    // range, which takes two UTF-16 units, so that name has six units for five characters.
    const std::vector<CProfileMan::CEntry> two{{u"prof_0", u"Anna"}, {u"prof_1", u"Zo\u00eb \U0001F600"}};
    put("list", '\0', CProfileMan::WriteProfileList(two, u"Anna"));
    put("list-empty", '\0', CProfileMan::WriteProfileList({}, u""));
    put("loaded", '\2', CProfileMan::WriteProfileList(two, u"Zo\u00eb \U0001F600"));
    // The folders come in another order than on disk, two entries share a shown name, one folder
    // is a path leading upwards, and the selected profile is the one whose folder prof_7 doesn't
    // exist.
    put("loaded-strangers", '\2',
        CProfileMan::WriteProfileList({{u"keep", u"Keep"},
                                       {u"prof_1", u"Anna"},
                                       {u"prof_0", u"Anna"},
                                       {u"../personal", u"Up"},
                                       {u"prof_7", u"Gone"}},
                                      u"Gone"));
    CProfileValues values;
    // Written before the first Set, so this seed is the form with no values; the same object is
    // then filled for the next one.
    put("values-empty", '\1', values.Write());
    values.Set("level", "3");
    values.Set("inventory", "key;lamp;coin");
    // An empty key and a value with a zero byte in the middle. The length of 7 is needed, as the
    // text would otherwise stop after bin.
    values.Set("", std::string("bin\0ary", 7));
    put("values", '\1', values.Write());
}

// A running game's saved state, behind the byte that picks the harness's mode: odd, the blocks after the
// script state; even, the whole file.
void SavedStateSeeds()
{
    // Declared before the kit so that it is destroyed after it and still covers the kit's own
    // clean-up.
    Fuzz::CForeignLeaksIgnored ignored;
    Fuzz::CSavedStateKit kit;
    Expect(kit.IsReady(), "saved-state game");
    if (!kit.IsReady())
        return;
    // Both seeds hold the same blocks, here on their own and below wrapped into a complete file.
    Write("fuzz_saved_state", "blocks", std::string(1, '\1') + kit.Blocks());
    Write("fuzz_saved_state", "file", std::string(1, '\0') + kit.File(kit.Blocks()));
}

} // namespace

// The kinds made of points: a layer holding a polygon, a polyline, a textured polyline and a spline, as a
// saved level holds them and as a location describes them.
void PolyObjectSeeds()
{
    // One text serves both uses: placed inside a location for the description harness, and read on
    // its own to build the layer saved at the end. The last spline point leaves out its two
    // handles.
    const std::string layer =
        "<LAYER name='shapes'>"
        "<POLYGON name='door' position='400;300' pivot='5;5' fill='1' back_color='128;255;0;0' "
        "on_click=\"note('door')\"><INTERNAL><P position='0;0'/><P position='60;0'/><P position='60;120'/>"
        "<P position='0;120'/></INTERNAL></POLYGON>"
        "<POLYLINE name='fence' color='255;0;255;0'><INTERNAL><P position='0;0'/><P position='50;10'/>"
        "<P position='100;0'/></INTERNAL></POLYLINE>"
        "<TEXTURED_POLYLINE name='rope' width='8' texture='wall' texrect='0;0;1;1' color='255;255;255;255'>"
        "<INTERNAL><P position='0;0'/><P position='0;40'/><P position='40;40'/><P "
        "position='41;0'/></INTERNAL>"
        "</TEXTURED_POLYLINE>"
        "<BEZIER_SPLINE_OBJECT name='path' spline_segments='12' color='255;0;0;255'><INTERNAL><BEZIER_SPLINE>"
        "<POINT pos='0;0' left_pos='-20;0' right_pos='20;40'/><POINT pos='200;0' left_pos='-20;40' "
        "right_pos='20;0'/><POINT pos='300;100'/></BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>"
        "</LAYER>";
    Write("fuzz_descriptions", "location_shapes",
          std::string(1, '\2') + "<PACK><LOCATION name='fuzz' size='1024;768' pivot='-512;-384'>" + layer +
              "</LOCATION></PACK>");
    // space_path spells out location, layer and object, and so points to the holder that contains
    // the particle system. Renaming any of the three means changing the path too.
    Write("fuzz_descriptions", "location_particles",
          std::string(1, '\2') +
              "<PACK><LOCATION name='fuzz' size='1024;768' pivot='-512;-384'><LAYER name='layer'>"
              "<OBJECT name='holder'><PARTICLE_SYSTEM name='smoke' particle_system='smoke' emitter='puff' "
              "space_path='fuzz/layer/holder' start_playing='1' use_random_delay='1' random_delay_min='0.5' "
              "random_delay_max='2' loop='1' tint='255;200;100;50' on_start='a = 1'/></OBJECT>"
              "</LAYER></LOCATION></PACK>");

    // Has to exist before the layer is read, as the rope names a texture, and is destroyed only
    // after the layer.
    Fuzz::CTextureKit textures;
    pugi::xml_document document;
    Expect(ParseXml(document, layer.data(), layer.size()), "shapes text");
    std::unique_ptr<CGameObject> root = CreateObjectByName("LAYER", "");
    Expect(root && root->ReadXml(document.document_element()), "shapes layer");
    if (!root)
        return;
    // Polygon, polyline, textured polyline and spline make four. A shape dropped while reading
    // would otherwise go unnoticed, since the seed would still be valid, only smaller.
    Expect(root->GetChildren().GetCount() == 4, "every shape read");
    WriteObjectSeed("shapes", *root);
}

// An object following a turned spline with its direction, as the global library and a location describe
// it, and saved part-way along the path.
void PathAnimationSeeds()
{
    // The same animation text goes into the library seed and into the object below, so both
    // harnesses see an identical path. The spline is moved, turned and unevenly scaled, so its own
    // transform affects the route.
    const std::string path =
        "<BEZIER_PATH name='route' duration='3' loop='1' start_playing='1' follow_direction='1' "
        "angle_offset='1.57'><INTERNAL><BEZIER_SPLINE_OBJECT name='track' position='50;40' angle='0.3' "
        "scale='2;1'><INTERNAL><BEZIER_SPLINE><POINT pos='0;0' left_pos='-10;0' right_pos='30;-40'/>"
        "<POINT pos='120;20' left_pos='-30;-10' right_pos='30;10'/><POINT pos='200;150'/></BEZIER_SPLINE>"
        "</INTERNAL></BEZIER_SPLINE_OBJECT></INTERNAL></BEZIER_PATH>";
    // The mode byte can be part of the literal here because it isn't zero, and the octal escape
    // ends at the < that follows.
    Write("fuzz_descriptions", "library_path", "\4<LIBRARY><ANIMATIONS>" + path + "</ANIMATIONS></LIBRARY>");

    Fuzz::CAnimationKit animations;
    const std::string text =
        "<OBJECT name='walker' position='10;10'><ANIMATIONS>" + path + "</ANIMATIONS></OBJECT>";
    pugi::xml_document document;
    Expect(ParseXml(document, text.data(), text.size()), "path walker text");
    std::unique_ptr<CGameObject> walker = CreateObjectByName("OBJECT", "");
    Expect(walker && walker->ReadXml(document.document_element()), "path walker");
    if (!walker)
        return;
    // No call to Play is needed: the description has start_playing='1', and loop='1' keeps the
    // animation from ending however long the frames run.
    Fuzz::RunFrames(animations, *walker, 50);
    WriteObjectSeed("path_running", *walker);
}

// Effect files: one emitter with an animated picture sequence and a burst; a folder tree holding a
// container of two emitters that share a picture.
void EffectSeeds()
{
    // A square picture of one value throughout. PNG colour type 6 has four samples a pixel, so
    // side 2 needs 16 of them. It is returned as a shared pointer so that several particle types
    // can refer to one picture.
    auto picture = [](int iSide)
    {
        Test::CPngPlan plan;
        plan.width = plan.height = iSide;
        plan.colorType = 6;
        plan.samples.assign(size_t(iSide) * iSide * 4, 180);
        return std::make_shared<ParticleFx::CPicture>(Test::WritePng(plan), iSide, iSide);
    };
    // Common base for the particle types, which callers then extend with frames and bursts. Both
    // curves fall from start to end: speed from 50 to 10 and alpha from 255 to 0.
    auto type = [&](float iRate)
    {
        auto made = std::make_shared<ParticleFx::CParticleTypeDesc>();
        made->rate = iRate;
        made->lifetime = 300;
        made->speed = ParticleFx::CCurve({{0, 50}, {1, 10}});
        made->alpha = ParticleFx::CCurve({{0, 255}, {1, 0}});
        return made;
    };

    auto spark = std::make_shared<ParticleFx::CEmitterDesc>();
    spark->name = "spark";
    auto sparkType = type(40);
    sparkType->frameMode = ParticleFx::CParticleTypeDesc::FrameAnimate;
    // The frames differ in size, 2 by 2 and 3 by 3, so a reader can't assume one size for a whole
    // sequence.
    sparkType->frames = {picture(2), picture(3)};
    sparkType->bursts = {{0, 3}};
    spark->types.push_back(sparkType);
    ParticleFx::CFolderDesc single;
    single.emitters.push_back(spark);
    Write("fuzz_effect_file", "single", ParticleFx::CEffectWriter::Write(single));

    // Made once and kept, because the point of the second file is one picture reached from two
    // emitters.
    auto shared = picture(2);
    auto left = std::make_shared<ParticleFx::CEmitterDesc>();
    left->name = "left";
    left->x = -5;
    auto leftType = type(10);
    leftType->frames = {shared};
    left->types.push_back(leftType);
    // A shallow copy: the list of types holds shared pointers, so both emitters refer to the same
    // type and through it to the same picture. Only the members set on the copy afterwards, name
    // and x, differ; a change to leftType would show in both.
    auto right = std::make_shared<ParticleFx::CEmitterDesc>(*left);
    right->name = "right";
    right->x = 5;
    auto pair = std::make_shared<ParticleFx::CEmitterDesc>();
    pair->name = "pair";
    pair->loopMode = 1;
    pair->inner = {left, right};
    ParticleFx::CFolderDesc tree;
    ParticleFx::CFolderDesc fire;
    fire.name = "fire";
    fire.emitters.push_back(pair);
    // A folder with nothing but a name, nested inside fire, so the tree has a level without
    // emitters.
    fire.folders.emplace_back().name = "empty";
    // Copies the folder by value, so fire must be complete at this point; later changes to it
    // wouldn't reach the tree.
    tree.folders.push_back(fire);
    tree.emitters.push_back(spark);
    Write("fuzz_effect_file", "tree", ParticleFx::CEffectWriter::Write(tree));
}

// Runs every group in turn. Status 2 means wrong usage with nothing written, 1 that at least one
// expectation failed, and 0 that all of them held.
int main(int iArgc, char** iArgv)
{
    if (iArgc != 2)
    {
        std::fprintf(stderr, "usage: MakeSeeds OUT_DIR\n");
        return 2;
    }
    // Must come before the first seed function, because every Write builds its path from it.
    gOut = iArgv[1];
    ZipSeeds();
    AtlasSeeds();
    FontSeeds();
    PictureSeeds();
    PersistSeeds();
    ObjectSeeds();
    LevelSeeds();
    TextSeeds();
    DescriptionSeeds();
    CheckSeeds();
    SoundSeeds();
    ProfileSeeds();
    SavedStateSeeds();
    CursorSeeds();
    PolyObjectSeeds();
    PathAnimationSeeds();
    EffectSeeds();
    return gFailures == 0 ? 0 : 1;
}
