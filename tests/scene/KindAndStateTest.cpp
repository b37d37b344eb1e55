/*
 * Checks how scene objects come into being and how whole trees are stored. The first tests go
 * through the table of kinds and through XML, where children that cannot be built or would repeat
 * a name are left out. The later ones write a tree to a memory stream, read it back or copy it,
 * and compare both trees through the text that Describe() makes of them. The last two build
 * damaged or very deep records by hand, so they depend on the exact order in which an object
 * writes its fields.
 */
#include <gtest/gtest.h>

#include "core/XmlAttribute.h"
#include "render/SmoothMaterialImp.h"
#include "scene/GameObjectFactory.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

TEST(ObjectKinds, TagsAndCodesCreateTheirKinds)
{
    struct CCase
    {
        const char* tag;
        int32_t code;
        uint32_t flags;
    };
    for (const CCase& item : {CCase{"OBJECT", 0, 0x1}, CCase{"SPRITE", 4, 0x11}})
    {
        auto byTag = CreateObjectByName(item.tag, "n");
        auto byCode = CreateObjectByKind(item.code, "");
        ASSERT_TRUE(byTag && byCode) << item.tag;
        EXPECT_STREQ(byTag->GetTypeName(), item.tag);
        EXPECT_EQ(byCode->GetKind(), item.code);
        // The flags add up along the class chain: a sprite's 0x11 is the plain object's 0x1 plus
        // its own 0x10.
        EXPECT_EQ(byTag->GetClassFlags(), item.flags);
        EXPECT_EQ(byTag->GetName(), "n");
        // Made ready for use: the box exists.
        EXPECT_FALSE(byTag->GetWorldBounds().IsEmpty());
    }
    EXPECT_EQ(CreateObjectByName("CAMERA", ""), nullptr);
    EXPECT_EQ(CreateObjectByName("TEXTCONTROL", ""), nullptr);
    // Tags are matched by case: SPRITE creates an object above, sprite does not.
    EXPECT_EQ(CreateObjectByName("sprite", ""), nullptr);
    EXPECT_EQ(CreateObjectByKind(13, ""), nullptr);
    EXPECT_EQ(CreateObjectByKind(25, ""), nullptr);
    // The table does hold an entry with code -1, POLYOBJECT below, but that code must not create
    // anything.
    EXPECT_EQ(CreateObjectByKind(-1, ""), nullptr);

    ASSERT_TRUE(FindObjectKind("CAMERA"));
    EXPECT_FALSE(FindObjectKind("CAMERA")->creatableByTag);
    EXPECT_TRUE(FindObjectKind(3)->creatableByCode);
    // The class bit cannot be worked out from the code: code 20 has bit 22 (0x400000) and code 21
    // has bit 21 (0x200000).
    EXPECT_EQ(FindObjectKind(20)->classBit, 0x400000u);
    EXPECT_EQ(FindObjectKind(21)->classBit, 0x200000u);
    EXPECT_EQ(FindObjectKind("POLYOBJECT")->kind, -1);
    // Every code 0..24 but 13 has a creatable entry, and the class bits are distinct.
    uint32_t bits = 0;
    for (const CObjectKind& kind : GetObjectKinds())
    {
        // bits holds the class bits of the entries seen so far, so an overlap is reported under
        // the name of the later kind.
        EXPECT_EQ(bits & kind.classBit, 0u) << kind.typeName;
        bits |= kind.classBit;
    }
    for (int32_t code = 0; code <= 24; ++code)
        EXPECT_EQ(FindObjectKind(code) && FindObjectKind(code)->creatableByCode, code != 13) << code;
}

std::unique_ptr<CGameObject> ReadTree(const std::string& iXml)
{
    pugi::xml_document document;
    EXPECT_TRUE(ParseXml(document, iXml.data(), iXml.size()));
    auto root = CreateObjectByName(document.first_child().name(), "");
    // A root that refuses its element is returned as null, so callers test the pointer before
    // using the tree.
    if (root && !root->ReadXml(document.first_child()))
        root.reset();
    return root;
}

TEST(ObjectXml, ElementsBecomeObjectsAndBadChildrenAreDropped)
{
    auto root = ReadTree(R"X(<OBJECT name="root" position="10;20" on_click="go({0})
second line" mouse_capture="1" unknown="x">
          <SPRITE name="s" size="4;2" default_color="128;255;0;0"><OBJECT name="deep"/></SPRITE>
          <OBJECT/><OBJECT/>
          <CAMERA name="cam"><OBJECT name="lost"/></CAMERA>
          <TEXTCONTROL name="t"/><ANIMATIONS/><INTERNAL/>
          <OBJECT name="s"/>
        </OBJECT>)X");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "root");
    ExpectNear(root->GetPosition(), 10, 20);
    EXPECT_EQ(root->mOnClick.GetValue(), "go({0})\nsecond line");
    EXPECT_FALSE(root->IsMouseCapture()) << "mouse_capture is never read";
    // The element gives no size, so this is the default.
    ExpectNear(root->GetSize(), 1, 1);

    std::vector<std::string> names;
    for (CGameObject* child : root->GetChildren().GetObjects())
        names.push_back(std::string(child->GetTypeName()) + ":" + child->GetName());
    // Of the two nameless objects the second is dropped, as is the later object called s, because
    // their names are taken among the siblings. The camera goes together with its child, and
    // TEXTCONTROL, ANIMATIONS and INTERNAL add no child either.
    EXPECT_EQ(names, (std::vector<std::string>{"SPRITE:s", "OBJECT:"}));
    auto* sprite = dynamic_cast<CSprite*>(root->GetChildren().FindByName("s"));
    ASSERT_TRUE(sprite);
    // Colours are written with alpha first: 128;255;0;0 is red 255 with alpha 128.
    EXPECT_EQ(sprite->GetCurrentMaterial()->GetColor(), CRGBA(255, 0, 0, 128));
    // The sprite has no position of its own, so it sits where its parent does.
    ExpectNear(sprite->GetWorldPosition(), 10, 20);
    EXPECT_TRUE(sprite->GetChildren().FindByName("deep"));

    pugi::xml_document document;
    document.append_child("SPRITE");
    CGameObject object;
    EXPECT_FALSE(object.ReadXml(document.first_child())) << "a tag of another kind";
}

// A tree of every buildable kind, with non-default values at each level.
std::unique_ptr<CGameObject> MixedTree()
{
    auto root = ReadTree(R"X(<OBJECT name="root" angle="0.5" on_click="a()">
          <SPRITE name="s1" position="3;4" default_color="200;1;2;3" default_texrect="0.5;0;1;1">
            <OBJECT name="o1" visible="0"/>
            <SPRITE name="s2" default_type="SMOOTHMATERIAL" default_smooth_factor="0.25"/>
          </SPRITE>
          <OBJECT name="o2" near_than_parent="0"><OBJECT name="o3" hint_text="hint"/></OBJECT>
        </OBJECT>)X");
    // The ids are set in code on the root and one child, so that a lost or swapped id changes the
    // text from Describe().
    root->SetId(11);
    root->GetChildren().FindByName("s1")->SetId(12);
    return root;
}

// Writes an object and its whole subtree as one line, children in list order inside brackets, so
// equal texts mean the same values, nesting and order. The world position is included to show that
// derived state was rebuilt, not just the stored fields.
std::string Describe(CGameObject& iObject)
{
    std::string text = std::string(iObject.GetTypeName()) + " " + iObject.GetName() + " id" +
                       std::to_string(iObject.GetId()) + " " + iObject.mPosition.GetValue().ToText() + " a" +
                       std::to_string(iObject.GetAngle()) + " v" + std::to_string(iObject.IsVisible()) +
                       " n" + std::to_string(iObject.IsNearThanParent()) + " " + iObject.mOnClick.GetValue() +
                       " " + ToNarrow(iObject.GetHintText()) + " " + iObject.GetWorldPosition().ToText();
    if (auto* sprite = dynamic_cast<CSprite*>(&iObject))
    {
        // Sprites add their first material and the type of its implementation; the smooth factor
        // follows only for the smooth kind.
        CMaterial* material = sprite->GetMaterial(0);
        text += " " + material->GetColor().ToText() + " " + material->GetTexRect().ToText() + " " +
                material->GetImp()->GetTypeName();
        if (auto* smooth = dynamic_cast<CSmoothMaterialImp*>(material->GetImp()))
            text += " f" + std::to_string(smooth->mSmoothFactor.GetValue());
    }
    text += " [";
    for (CGameObject* child : iObject.GetChildren().GetObjects())
        text += Describe(*child) + ";";
    return text + "]";
}

TEST(ObjectState, MixedTreeSurvivesARoundTripAndACopy)
{
    auto original = MixedTree();
    CMemoryStream stream(256);
    ASSERT_TRUE(SerializeObject(*original, stream));

    CGameObject loaded;
    // A child that is present before the read, to show that reading replaces the children and does
    // not add to them.
    CGameObject* stale = new CGameObject("stale");
    ASSERT_TRUE(loaded.GetChildren().Add(stale));
    // Writing leaves the position at the end, so the stream must be rewound before it is read.
    stream.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(loaded, stream));
    EXPECT_EQ(Describe(loaded), Describe(*original));
    EXPECT_EQ(loaded.GetChildren().FindByName("stale"), nullptr);

    CGameObject copy;
    copy.CopyFrom(*original);
    // CopyFrom is followed by OnLoaded before the comparison, while DeserializeObject above needs
    // no such call.
    copy.OnLoaded();
    EXPECT_EQ(Describe(copy), Describe(*original));
}

TEST(ObjectState, TreesNestedBeyondAnySceneAreRefusedNotRecursedInto)
{
    // The limit is 256 levels with the root counted: 256 is read, 257 is refused, and 5000 lies
    // far beyond it.
    for (int depth : {200, 256, 257, 5000})
    {
        CMemoryStream stream(256);
        // One record per level, written flat so that writing needs no recursion either.
        CGameObject model;
        for (int level = 0; level < depth; ++level)
        {
            // These writes repeat the order of an object's own record: kind, registry part,
            // properties, animations, attached animations, child count. If that order changes in
            // the object, it must change here too.
            ASSERT_TRUE(stream.WriteValue(uint32_t(model.GetKind())));
            ASSERT_TRUE(model.CRegistryObject::Serialize(stream));
            ASSERT_TRUE(model.GetProperties().Serialize(stream));
            ASSERT_TRUE(model.GetAnimations().Serialize(stream));
            ASSERT_TRUE(model.GetAttachedAnimations().Serialize(stream));
            ASSERT_TRUE(stream.WriteValue(uint32_t(level + 1 < depth ? 1 : 0)));
            if (level + 1 < depth)
            {
                // A child's kind stands twice, once here for the parent, which must know what to
                // create, and once as the first field of the child's own record.
                ASSERT_TRUE(stream.WriteValue(uint32_t(model.GetKind())));
            }
        }
        stream.Seek(0, 0);
        CGameObject root;
        EXPECT_EQ(root.Deserialize(stream), depth <= 256) << depth;
        int read = 0;
        // Walks down the first child of each level in a loop and counts the root too, so a refused
        // read gives 1.
        for (CGameObject* object = &root; object; ++read)
            object = object->GetChildren().IsEmpty() ? nullptr : object->GetChildren().GetObjects()[0];
        EXPECT_EQ(read, depth <= 256 ? depth : 1) << "a refused read keeps no half tree";
    }
}

TEST(ObjectState, AFailedReadStopsAtOnceAndLeavesNoHalfTree)
{
    CPanicCapture panics;
    auto original = MixedTree();
    CMemoryStream stream(256);
    ASSERT_TRUE(original->Serialize(stream));
    // The length is passed explicitly because the record is binary and may hold zero bytes.
    const std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());

    // Every truncation fails cleanly and leaves no children behind.
    for (size_t length = 0; length < bytes.size(); length += 7)
    {
        // Lengths go up by 7, which is no multiple of 4, so successive cuts fall at different
        // offsets within a four-byte value. The full length is never reached, so each read must
        // fail.
        CMemoryStream cut(256, bytes.data(), uint32_t(length));
        CGameObject target;
        EXPECT_FALSE(target.Deserialize(cut)) << length;
        EXPECT_TRUE(target.GetChildren().IsEmpty()) << length;
    }

    // A huge child count: children are read one by one, and the end of data ends it.
    CGameObject lone("lone");
    CMemoryStream head(64);
    ASSERT_TRUE(lone.Serialize(head));
    std::string patched(reinterpret_cast<const char*>(head.GetData()), head.GetSize());
    const uint32_t huge = 0xFFFFFFF0u;
    // The child count is the last field of a record without children, so it is the last four
    // bytes. One complete child is appended after it: the first child reads well and the second
    // meets the end of the data.
    patched.replace(patched.size() - 4, 4, reinterpret_cast<const char*>(&huge), 4);
    CGameObject child("c");
    CMemoryStream childRecord(64);
    ASSERT_TRUE(child.Serialize(childRecord));
    const uint32_t kind = 0;
    patched.append(reinterpret_cast<const char*>(&kind), 4);
    patched.append(reinterpret_cast<const char*>(childRecord.GetData()), childRecord.GetSize());
    CMemoryStream bad(256, patched.data(), uint32_t(patched.size()));
    CGameObject target;
    EXPECT_FALSE(target.Deserialize(bad));
    EXPECT_TRUE(target.GetChildren().IsEmpty()) << "the child read before the failure is destroyed";

    // A child recorded with a kind the factory cannot make, and a record of another kind, fail.
    CMemoryStream other(64, bytes.data(), uint32_t(bytes.size()));
    CSprite sprite;
    // The record begins with the kind of its root, 0, while a sprite is kind 4.
    EXPECT_FALSE(sprite.Deserialize(other));
    const uint32_t camera = 13;
    // Starts again from the unpatched record, this time with a count of one and a child announced
    // as kind 13.
    patched = std::string(reinterpret_cast<const char*>(head.GetData()), head.GetSize());
    const uint32_t one = 1;
    patched.replace(patched.size() - 4, 4, reinterpret_cast<const char*>(&one), 4);
    patched.append(reinterpret_cast<const char*>(&camera), 4);
    patched.append(reinterpret_cast<const char*>(childRecord.GetData()), childRecord.GetSize());
    CMemoryStream cameraStream(256, patched.data(), uint32_t(patched.size()));
    EXPECT_FALSE(target.Deserialize(cameraStream));
}

} // namespace
} // namespace Engine::Test
