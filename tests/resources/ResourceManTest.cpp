// The manager's registries and manifests, locale-prefixed IDs, the load flags and the shared reference.

#include "ResourceTestKit.h"

#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

using ResourceManTest = CResourceFixture;

TEST(SharedPtrTest, CountsCopiesAndDestroysWithTheLastOne)
{
    // The pointer refers to a counter in the test, so destruction can still be seen after the
    // object is gone. The virtual destructor makes the type polymorphic, which a dynamic cast
    // needs.
    struct CCounted
    {
        int* alive;
        explicit CCounted(int* iAlive) : alive(iAlive) { ++*alive; }
        virtual ~CCounted() { --*alive; }
    };
    struct CDerived : CCounted
    {
        using CCounted::CCounted;
    };
    int alive = 0;
    CSharedPtr<CDerived> first(new CDerived(&alive));
    EXPECT_EQ(first.GetUseCount(), 1);
    {
        CSharedPtr<CCounted> base = first;
        CSharedPtr<CDerived> back = base.DynamicCast<CDerived>();
        // first, base and back share one count although their types differ. Moving takes over
        // back's reference instead of adding one, so the count stays 3 and back is empty; the end
        // of the block then drops base and moved.
        EXPECT_EQ(first.GetUseCount(), 3);
        EXPECT_EQ(back.Get(), first.Get());
        CSharedPtr<CDerived> moved = std::move(back);
        EXPECT_EQ(first.GetUseCount(), 3);
        EXPECT_FALSE(back);
    }
    EXPECT_EQ(first.GetUseCount(), 1);
    CSharedPtr<CDerived> other = first;
    first.Reset();
    EXPECT_EQ(alive, 1);
    other = CSharedPtr<CDerived>();
    EXPECT_EQ(alive, 0);
}

TEST_F(ResourceManTest, ReadsEveryManifestIntoItsRegistryInDocumentOrder)
{
    PutFile(u"atlases.xml", "<ATLASES><ATLAS ID=\"at\" path=\"at.bin\"/></ATLASES>");
    // The comment node makes no resource, and both element names land in the same registry in the
    // order they are written. A path may be absent, as in t2. The roots P and S below show that
    // the root's name does not matter.
    PutFile(u"textures.xml", "<TEXTURES><TEXTURE ID=\"t1\" path=\"1.png\"/><!-- note -->"
                             "<ATLAS_TEXTURE ID=\"t2\"/></TEXTURES>");
    PutFile(u"fonts.xml", "<FONTS><FONT ID=\"f\" path=\"f.fnt\"/></FONTS>");
    PutFile(u"particles.xml", "<P><EFFECT ID=\"p\" path=\"p.ptc\"/></P>");
    PutFile(u"sounds.xml", "<S><SOUND ID=\"s\" path=\"s.ogg\"/></S>");
    Start();
    const CResourceMan::RegistryIndex order[] = {
        CResourceMan::AtlasRegistry, CResourceMan::TextureRegistry, CResourceMan::FontRegistry,
        CResourceMan::ParticleSystemRegistry, CResourceMan::SoundDataRegistry};
    const std::vector<std::string> ids[] = {{"at"}, {"t1", "t2"}, {"f"}, {"p"}, {"s"}};
    ASSERT_EQ(mResources->GetRegistries().size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        CResourceRegistry* registry = mResources->GetRegistry(order[i]);
        EXPECT_EQ(mResources->GetRegistries()[i], registry);
        std::vector<std::string> found;
        // Taken by reference: a copy of the pointer in the loop would raise the use count to 2 and
        // fail the check for 1.
        for (const CSharedPtr<CResource>& resource : registry->GetResources())
        {
            found.push_back(resource->GetId());
            EXPECT_EQ(resource->GetRegistry(), registry);
            // Held by the registry alone until someone asks for it.
            EXPECT_EQ(resource.GetUseCount(), 1);
        }
        EXPECT_EQ(found, ids[i]) << i;
    }
    EXPECT_EQ(Texture("t1")->GetPath(), u"1.png");
    EXPECT_EQ(mResources->FindAtlas("at")->GetPath(), u"at.bin");
    EXPECT_EQ(mResources->GetSoundData("s")->GetKind(), CResource::KindSoundData);
}

TEST_F(ResourceManTest, ReloadingAFileLoadsAgainEveryLoadedResourceReadFromIt)
{
    // Two textures and a font from one file (one manifest separating folders with "\\"), a texture
    // from another file, and one from the same file that nobody has loaded.
    PutFile(u"textures.xml",
            "<TEXTURES><TEXTURE ID=\"a\" path=\"Pictures/a.txt\"/>"
            "<TEXTURE ID=\"b\" path=\"Pictures\\a.txt\"/><TEXTURE ID=\"c\" path=\"Pictures/c.txt\"/>"
            "<TEXTURE ID=\"idle\" path=\"Pictures/a.txt\"/></TEXTURES>");
    PutFile(u"fonts.xml", "<FONTS><FONT ID=\"f\" path=\"Pictures/a.txt\"/></FONTS>");
    // The number in a file becomes the size in megabytes of the resource loaded from it, so a
    // reload can be seen by the new number.
    PutFile(u"Pictures/a.txt", "3");
    PutFile(u"Pictures\\a.txt", "3");
    PutFile(u"Pictures/c.txt", "5");
    Start();
    CSharedPtr<CResource> a = mResources->GetTexture("a");
    CSharedPtr<CResource> b = mResources->GetTexture("b");
    CSharedPtr<CResource> c = mResources->GetTexture("c");
    CSharedPtr<CResource> f = mResources->GetFont("f");
    ASSERT_TRUE(a && b && c && f);
    ASSERT_TRUE(a->IsLoaded() && b->IsLoaded() && c->IsLoaded() && f->IsLoaded());
    CRecordingListener listener;
    a->AddListener(&listener);
    // 3 + 3 + 5 + 3 = 14 megabytes for a, b, c and f, shifted by 20 to give bytes; idle adds
    // nothing.
    EXPECT_EQ(mResources->GetTotalMemory(), uint64_t(3 + 3 + 5 + 3) << 20);

    PutFile(u"Pictures/a.txt", "7");
    PutFile(u"Pictures\\a.txt", "7");
    // c.txt changes as well, so that c still showing 5 proves the reload was limited to the named
    // file.
    PutFile(u"Pictures/c.txt", "9");
    // The 3 are a, b and f: b matches despite its backslash and f despite sitting in another
    // registry, while idle shares the path but is not loaded.
    EXPECT_EQ(mResources->ReloadFile(u"Pictures/a.txt"), 3u);
    EXPECT_EQ(static_cast<CTestResource*>(a.Get())->mSizeMb, 7u);
    EXPECT_EQ(static_cast<CTestResource*>(b.Get())->mSizeMb, 7u);
    EXPECT_EQ(static_cast<CTestResource*>(f.Get())->mSizeMb, 7u);
    // The other file stays as it was read; the resource nobody uses is left to load when asked.
    EXPECT_EQ(static_cast<CTestResource*>(c.Get())->mSizeMb, 5u);
    EXPECT_FALSE(Texture("idle")->IsLoaded());
    // Users hear the old data go and the new come; the budget charges the new sizes.
    EXPECT_EQ(listener.mLog, "unloaded request loaded afterload");
    EXPECT_EQ(mResources->GetTotalMemory(), uint64_t(7 + 7 + 5 + 7) << 20);
    EXPECT_EQ(mResources->ReloadFile(u"Pictures/none.txt"), 0u);
    // The listener is a local that dies before the resource, so it has to be taken off the list
    // while it still exists.
    a->RemoveListener(&listener);
}

TEST_F(ResourceManTest, DropsDuplicatesRejectedAndUnmadeElements)
{
    PutFile(u"textures.xml", "<TEXTURES>"
                             "<TEXTURE ID=\"a\" path=\"first\"/>"
                             "<TEXTURE ID=\"a\" path=\"second\"/>"
                             "<TEXTURE ID=\"b\" path=\"b\" reject=\"1\"/>"
                             "<SKIP ID=\"c\" path=\"c\"/>"
                             "<TEXTURE path=\"no-id\"/>"
                             "<TEXTURE ID=\"d\" path=\"d\"/>"
                             "</TEXTURES>");
    Start();
    CResourceRegistry* registry = mResources->GetRegistry(CResourceMan::TextureRegistry);
    // Six elements go in and three remain: the second a, the rejected b and the SKIP element, for
    // which nothing is made, are left out. Of two equal IDs the first wins.
    ASSERT_EQ(registry->GetCount(), 3u);
    EXPECT_EQ(Texture("a")->GetPath(), u"first");
    EXPECT_EQ(Texture("b"), nullptr);
    EXPECT_EQ(Texture("c"), nullptr);
    // A missing ID is the empty ID: it is kept once like any other.
    EXPECT_EQ(Texture("")->GetPath(), u"no-id");
    EXPECT_EQ(Texture("d")->GetPath(), u"d");
}

TEST_F(ResourceManTest, MissingOrBrokenManifestsGiveEmptyRegistries)
{
    CPanicCapture panics;
    // Three ways to have no usable manifest: textures is cut off inside a tag, fonts is empty and
    // the other three are not there at all.
    PutFile(u"textures.xml", "<TEXTURES><TEXTURE ID=\"a\"");
    PutFile(u"fonts.xml", "");
    Start();
    for (CResourceRegistry* registry : mResources->GetRegistries())
        EXPECT_EQ(registry->GetCount(), 0u);
    EXPECT_FALSE(mResources->GetTexture("a"));
    EXPECT_TRUE(panics.Messages().empty());

    // A registry given no document, or one without a root, is emptied and says so.
    CResourceRegistry* registry = mResources->GetRegistry(CResourceMan::TextureRegistry);
    EXPECT_FALSE(registry->LoadManifest(nullptr));
    pugi::xml_document empty;
    EXPECT_FALSE(registry->LoadManifest(&empty));
}

TEST_F(ResourceManTest, LocaleVariantsAreFoundFirstAndReportThePlainId)
{
    UseLocale("ru");
    PutFile(u"atlases.xml", "<A><ATLAS ID=\"ru_atlas\" path=\"a\"/></A>");
    PutFile(u"textures.xml",
            "<T><TEXTURE ID=\"ru_logo\" path=\"ru.txt\"/><TEXTURE ID=\"logo\" path=\"en.txt\"/>"
            "<TEXTURE ID=\"en_title\" path=\"t.txt\"/><TEXTURE ID=\"ru\" path=\"short\"/></T>");
    PutFile(u"sounds.xml",
            "<S><SOUND ID=\"de_voice\" path=\"de.ogg\"/><SOUND ID=\"voice\" path=\"v.ogg\"/></S>");
    Start();
    // The paths name files this test does not put in place; with loading switched off the lookups
    // can be tested without them.
    mResources->PushLoadOnRequest(false);

    CSharedPtr<CResource> logo = mResources->GetTexture("logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->GetPath(), u"ru.txt");
    EXPECT_EQ(logo->GetId(), "logo");
    EXPECT_EQ(Texture("logo")->GetId(), "logo");
    // The registry keeps the full ID as the key.
    EXPECT_EQ(Texture("ru_logo"), logo.Get());
    // Only real locale prefixes are stripped, and never from atlases.
    EXPECT_EQ(Texture("en_title")->GetId(), "en_title");
    EXPECT_EQ(Texture("ru")->GetId(), "ru");
    EXPECT_EQ(mResources->FindAtlas("ru_atlas")->GetId(), "ru_atlas");
    // No Russian variant: the plain ID.
    EXPECT_EQ(mResources->GetSoundData("voice")->GetPath(), u"v.ogg");
    // The prefix is left out of the reported ID even though de is not the current locale. The
    // request finds no ru variant of de_voice and falls back to the ID as given.
    EXPECT_EQ(mResources->GetSoundData("de_voice")->GetId(), "voice");

    // Another locale sees its own variant or the base one.
    mLocales->SetLocale("de");
    // The variant is chosen at the time of the request, so a new locale takes effect without
    // another Start. de has its own voice, but for logo just the plain entry fits.
    EXPECT_EQ(mResources->GetSoundData("voice")->GetPath(), u"de.ogg");
    EXPECT_EQ(mResources->GetTexture("logo")->GetPath(), u"en.txt");
    mLocales->SetLocale("en");
    EXPECT_EQ(mResources->GetTexture("logo")->GetPath(), u"en.txt");
    EXPECT_FALSE(mResources->GetTexture("unknown"));
}

TEST_F(ResourceManTest, FlagStacksDecideHowRequestsLoad)
{
    PutTextures({{"a", 1}, {"b", 1}, {"c", 1}});
    Start();
    EXPECT_TRUE(mResources->IsLoadOnRequest());
    EXPECT_FALSE(mResources->IsDeferredLoading());
    // Pops on empty stacks change nothing.
    mResources->PopLoadOnRequest();
    mResources->PopDeferredLoading();
    EXPECT_TRUE(mResources->IsLoadOnRequest());
    EXPECT_FALSE(mResources->IsDeferredLoading());

    mResources->PushLoadOnRequest(false);
    CSharedPtr<CResource> a = mResources->GetTexture("a");
    EXPECT_EQ(a->GetState(), CResource::StateUnloaded);
    // One reference is the registry's, the other is a.
    EXPECT_EQ(a.GetUseCount(), 2);

    mResources->PushLoadOnRequest(true);
    mResources->PushDeferredLoading(true);
    // The gate keeps b's task from finishing, so the checks for a load in progress do not depend
    // on timing.
    Texture("b")->mGate = &mLoadGate;
    EXPECT_EQ(mResources->GetTexture("b")->GetState(), CResource::StateLoading);
    EXPECT_FALSE(mResources->AreDeferredLoadsDone());

    // The deferred stack is empty again and its default applies, so c loads at once although b's
    // task is still held. The other stack holds false, true: its first pop uncovers false, its
    // second brings back the default true.
    mResources->PopDeferredLoading();
    EXPECT_TRUE(mResources->GetTexture("c")->IsLoaded());
    mResources->PopLoadOnRequest();
    EXPECT_FALSE(mResources->IsLoadOnRequest());
    mResources->PopLoadOnRequest();
    EXPECT_TRUE(mResources->IsLoadOnRequest());

    ASSERT_TRUE(Drain());
    EXPECT_TRUE(Texture("b")->IsLoaded());
    EXPECT_TRUE(mResources->AreDeferredLoadsDone());
    // Every load request stamps the frame it came in.
    mTime->Tick();
    mTime->Tick();
    // c is loaded already, so there is nothing to load, but the request still stamps frame 2, two
    // ticks after the start.
    mResources->GetTexture("c");
    EXPECT_EQ(Texture("c")->GetLastUsedFrame(), 2u);
}

TEST_F(ResourceManTest, ShutdownReleasesEveryResourceOnce)
{
    PutTextures({{"a", 1}, {"b", 1}});
    Start();
    CSharedPtr<CResource> kept = mResources->GetTexture("a");
    mResources->GetTexture("b");
    // The loading thread stops first, so that no task can report to a manager that is gone.
    StopTasks();
    mResources.reset();
    CResourceMan::SetInstance(nullptr);
    // A user's reference outlives the manager; the resource stays usable on its own.
    EXPECT_EQ(kept.GetUseCount(), 1);
    EXPECT_EQ(kept->GetRegistry(), nullptr);
    EXPECT_TRUE(kept->IsLoaded());
    kept->Unload();
    EXPECT_FALSE(kept->IsLoaded());
}

} // namespace
} // namespace Engine::Test
