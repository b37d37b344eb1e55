/*
 * Checks single properties and the sets that group them, by pushing values through attribute text,
 * binary streams, setters and plain copies and reading them back. A property is built from a name,
 * a current value and a default; the default decides what an XML write leaves out and what a load
 * falls back to. A set holds pointers to properties owned elsewhere and saves them in the order
 * they were added. Streams are rewound before they are read again, and panics are captured where
 * loads are meant to fail.
 */
#include <gtest/gtest.h>

#include "core/PropertySet.h"
#include "core/SimpleProperty.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

using namespace Engine;

namespace
{

// The returned node is a handle into ioDocument, so the document must outlive it. EXPECT is used
// because ASSERT cannot return from a function with a result; after a failed parse the caller goes
// on with an empty node.
pugi::xml_node Element(pugi::xml_document& ioDocument, const char* iXml)
{
    EXPECT_TRUE(ioDocument.load_string(iXml));
    return ioDocument.document_element();
}

} // namespace

TEST(Property, XmlReadingTable)
{
    // One text is read as three types, so each row shows where the parsers part. "1e3" is 1 as an
    // integer, which stops at the "e", but 1000 as a float; " -4x" gives -4 despite the leading
    // space and the trailing letter. Text without a number gives the defaults.
    struct Case
    {
        const char* attribute;
        bool boolValue;
        int32_t intValue;
        float floatValue;
    } cases[] = {
        // text          bool   int    float   (defaults: true, 7, 0.25)
        {"2", true, 2, 2.0f},      {"0", false, 0, 0.0f},     {"abc", true, 7, 0.25f},
        {"1e3", true, 1, 1000.0f}, {" -4x", true, -4, -4.0f}, {"", true, 7, 0.25f},
    };
    for (const Case& c : cases)
    {
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("E");
        element.append_attribute("b") = c.attribute;
        element.append_attribute("i") = c.attribute;
        element.append_attribute("f") = c.attribute;
        // Each starting value differs from its default, so a property that fell back to the
        // default can be told from one that ReadXml left untouched.
        CSimpleProperty<bool> b("b", false, true);
        CSimpleProperty<int32_t> i("i", 0, 7);
        CSimpleProperty<float> f("f", 0, 0.25f);
        b.ReadXml(element);
        i.ReadXml(element);
        f.ReadXml(element);
        EXPECT_EQ(b.GetValue(), c.boolValue) << c.attribute;
        EXPECT_EQ(i.GetValue(), c.intValue) << c.attribute;
        EXPECT_EQ(f.GetValue(), c.floatValue) << c.attribute;
    }
}

TEST(Property, AbsentOrPartialAttributesGiveTheDefault)
{
    pugi::xml_document document;
    // Colour text puts first the field that the constructor takes last: "255;1;2;3" becomes
    // CRGBA(1, 2, 3, 255).
    pugi::xml_node element = Element(document, "<E size='5' name='' color='255;1;2;3' text='caf&#233;'/>");
    CSimpleProperty<CVector2> size("size", {100, 100}, {1, 1});
    size.ReadXml(element);
    // The single field "5" is not kept: the result is the whole default (1, 1), neither (5, 1) nor
    // the earlier (100, 100).
    EXPECT_EQ(size.GetValue(), CVector2(1, 1)) << "a vector needs both fields";
    CSimpleProperty<std::string> name("name", "x", "default");
    name.ReadXml(element);
    EXPECT_EQ(name.GetValue(), "") << "an empty attribute is an empty string";
    CSimpleProperty<std::string> missing("missing", "x", "default");
    missing.ReadXml(element);
    EXPECT_EQ(missing.GetValue(), "default");
    CSimpleProperty<CRGBA> color("color", {}, {});
    color.ReadXml(element);
    EXPECT_EQ(color.GetValue(), CRGBA(1, 2, 3, 255));
    CSimpleProperty<std::u16string> text("text", u"", u"");
    text.ReadXml(element);
    EXPECT_EQ(text.GetValue(), u"caf\u00e9");
}

TEST(Property, WriteXmlOnlyChangedValues)
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("E");
    // Value and default are both 3, so no attribute is written; the other three differ from their
    // defaults.
    CSimpleProperty<int32_t> same("same", 3, 3);
    CSimpleProperty<bool> flag("flag", true, false);
    CSimpleProperty<float> scale("scale", 0.1f, 1.0f);
    CSimpleProperty<CRGBA> color("color", CRGBA(255, 0, 0, 128), CRGBA());
    for (CProperty* p : std::initializer_list<CProperty*>{&same, &flag, &scale, &color})
        p->WriteXml(element);
    EXPECT_FALSE(element.attribute("same"));
    EXPECT_STREQ(element.attribute("flag").value(), "1");
    EXPECT_STREQ(element.attribute("color").value(), "128;255;0;0");
    // The float text reads back to the same value.
    CSimpleProperty<float> back("scale", 0, 1.0f);
    back.ReadXml(element);
    EXPECT_EQ(back.GetValue(), 0.1f);
}

namespace
{

// Five properties of different types in one set. The order of the Add calls is the binary layout,
// so changing it changes which flag byte belongs to which property. The set points at this
// object's own members, so a plain copy of the struct would still point at the source's.
struct CTestSet
{
    CSimpleProperty<int32_t> a{"a", 1, 1};
    CSimpleProperty<std::string> b{"b", "", ""};
    CSimpleProperty<CVector2> c{"c", {}, {}};
    CSimpleProperty<std::u16string> d{"d", u"", u""};
    CSimpleProperty<bool> e{"e", false, false};
    CPropertySet set;
    CTestSet()
    {
        for (CProperty* p : std::initializer_list<CProperty*>{&a, &b, &c, &d, &e})
            set.Add(p);
    }
};

} // namespace

TEST(Property, SetBinaryRoundTripAndSize)
{
    CTestSet source;
    // The explicit length of 8 keeps the zero byte and what follows it; a bare literal would end
    // after "hi".
    source.b.StoreValue(std::string("hi\0there", 8));
    CMemoryStream stream;
    ASSERT_TRUE(source.set.Serialize(stream));
    // count + one flag per property + the one changed string (u32 length + 8 bytes)
    EXPECT_EQ(stream.GetSize(), 4u + 5u + 4u + 8u);

    source.c.StoreValue({3, -4});
    source.d.StoreValue(u"\u00e9t\u00e9");
    source.e.StoreValue(true);
    source.a.StoreValue(-9);
    CMemoryStream full;
    ASSERT_TRUE(source.set.Serialize(full));

    CTestSet target;
    // A value neither saved nor default, so that finding -9 later proves the load replaced it.
    target.a.StoreValue(55);
    full.Seek(0, 0);
    ASSERT_TRUE(target.set.Deserialize(full));
    EXPECT_EQ(target.a.GetValue(), -9);
    EXPECT_EQ(target.b.GetValue(), std::string("hi\0there", 8));
    EXPECT_EQ(target.c.GetValue(), CVector2(3, -4));
    EXPECT_EQ(target.d.GetValue(), u"\u00e9t\u00e9");
    EXPECT_TRUE(target.e.GetValue());

    // Unlisted properties come back as their defaults, not as what they held before the load.
    CTestSet reloaded;
    // The first stream was written while a still held its default of 1, so it carries a value for
    // b alone.
    reloaded.a.StoreValue(55);
    stream.Seek(0, 0);
    ASSERT_TRUE(reloaded.set.Deserialize(stream));
    EXPECT_EQ(reloaded.a.GetValue(), 1);
}

TEST(Property, SetRefusesBadData)
{
    Engine::Test::CPanicCapture panics;
    CTestSet source;
    source.b.StoreValue("text");
    CMemoryStream good;
    ASSERT_TRUE(source.set.Serialize(good));

    // Every truncation fails.
    for (uint32_t length = 0; length < good.GetSize(); ++length)
    {
        CMemoryStream cut(0, good.GetData(), length);
        CTestSet target;
        EXPECT_FALSE(target.set.Deserialize(cut)) << length;
    }
    // A flag byte other than 0 or 1.
    CMemoryStream badFlag(0, good.GetData(), good.GetSize());
    // Byte 4 is the first one after the four-byte count, which makes it the flag of a.
    badFlag.GetData()[4] = 2;
    CTestSet target;
    EXPECT_FALSE(target.set.Deserialize(badFlag));
    // Another layout's count.
    CMemoryStream badCount(0, good.GetData(), good.GetSize());
    badCount.GetData()[0] = 4;
    EXPECT_FALSE(target.set.Deserialize(badCount));
    // A string claiming far more bytes than there are.
    CMemoryStream huge;
    // The count matches the set, a is marked as default and b as stored, so the load gets as far
    // as b's length: 4294967280 bytes, with none following.
    uint32_t count = 5, length = 0xFFFFFFF0u;
    uint8_t no = 0, yes = 1;
    huge.WriteValue(count);
    huge.WriteValue(no);
    huge.WriteValue(yes);
    huge.WriteValue(length);
    huge.Seek(0, 0);
    EXPECT_FALSE(target.set.Deserialize(huge));
    EXPECT_TRUE(panics.Has("Deserialization error"));
}

// A lone bool takes 7 as true, unlike the flag byte in a set, where 2 is refused.
TEST(Property, BoolBinaryReadsNonZeroAsTrue)
{
    uint8_t byte = 7;
    CMemoryStream stream(0, &byte, 1);
    CSimpleProperty<bool> flag("flag", false, false);
    ASSERT_TRUE(flag.Deserialize(stream));
    EXPECT_TRUE(flag.GetValue());
}

namespace
{

struct COwner : IPropertyEventHandler
{
    CSimpleProperty<int32_t> value{"value", 0, 0};
    int changes = 0;
    void Changed(CProperty&) { ++changes; }
    // A setter decides what is kept. It stores with StoreValue, because SetValue would lead back
    // into the setter.
    void Doubling(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue)
    {
        iProperty.StoreValue(iValue * 2);
    }
    void Refusing(CSimpleProperty<int32_t>&, const int32_t&) {}
};

} // namespace

TEST(Property, SetValueGoesThroughSetterAndCallback)
{
    COwner owner;
    owner.value.SetOnChanged(&owner, &COwner::Changed);
    owner.value.SetValue(0);
    EXPECT_EQ(owner.changes, 1) << "the callback runs even without a change";
    owner.value.SetSetter(&owner, &COwner::Doubling);
    owner.value.SetValue(4);
    EXPECT_EQ(owner.value.GetValue(), 8);
    owner.value.SetSetter(&owner, &COwner::Refusing);
    owner.value.SetValue(100);
    EXPECT_EQ(owner.value.GetValue(), 8);
    // One call for each SetValue: 0, 4 and the refused 100. The StoreValue inside Doubling adds
    // none.
    EXPECT_EQ(owner.changes, 3);
    // Loading paths never call back.
    owner.value.Reset();
    owner.value.Clear();
    EXPECT_EQ(owner.changes, 3);
}

TEST(Property, SetAddFindCopy)
{
    CTestSet one;
    // The constructor already added a, so a second Add of it is refused, as is null.
    EXPECT_FALSE(one.set.Add(&one.a));
    EXPECT_FALSE(one.set.Add(nullptr));
    EXPECT_EQ(one.set.Find("c"), &one.c);
    // Lookup is case-sensitive, and a name with a path in front is not taken apart.
    EXPECT_EQ(one.set.Find("C"), nullptr);
    EXPECT_EQ(one.set.Find("x/c"), nullptr);
    EXPECT_EQ(one.a.GetFlags(), 1u << 2);

    CTestSet two;
    two.a.StoreValue(42);
    two.b.StoreValue("copied");
    one.set.CopyFrom(two.set);
    EXPECT_EQ(one.a.GetValue(), 42);
    EXPECT_EQ(one.b.GetValue(), "copied");
}

TEST(Property, ABoundValueLivesInItsStoreForEveryPathAndCopiesKeepTheirOwn)
{
    // Declared before the property so that it outlives the binding. Its (7, 7) differs from the
    // property's (1, 2), which shows that binding copies towards the store.
    CVector2 store(7, 7);
    CSimpleProperty<CVector2> position("position", CVector2(1, 2), CVector2(0, 0));
    position.BindStore(&store);
    // The value it held moves into the store.
    EXPECT_EQ(store, CVector2(1, 2));
    position.SetValue({3, 4});
    EXPECT_EQ(store, CVector2(3, 4));
    // Writing the variable directly shows through GetValue, so the property keeps no separate
    // value while bound.
    store = CVector2(5, 6);
    EXPECT_EQ(position.GetValue(), CVector2(5, 6));

    pugi::xml_document document;
    pugi::xml_node element = document.append_child("OBJECT");
    element.append_attribute("position").set_value("8;9");
    position.ReadXml(element);
    EXPECT_EQ(store, CVector2(8, 9));
    CMemoryStream stream;
    ASSERT_TRUE(position.Serialize(stream));
    // Resetting to (0, 0) first makes sure that the (8, 9) found afterwards came from the stream.
    position.Reset();
    EXPECT_EQ(store, CVector2(0, 0));
    stream.Seek(0, 0);
    ASSERT_TRUE(position.Deserialize(stream));
    EXPECT_EQ(store, CVector2(8, 9));

    // A copy holds the value itself; assigning to the bound one writes its store.
    CSimpleProperty<CVector2> copy(position);
    copy.StoreValue({-1, -1});
    EXPECT_EQ(store, CVector2(8, 9));
    // Assignment carries over the value and leaves the binding as it was: position still writes to
    // store, and copy still has its own value.
    position = copy;
    EXPECT_EQ(store, CVector2(-1, -1));
    EXPECT_EQ(copy.GetValue(), CVector2(-1, -1));
}

TEST(Property, NamesAreSharedAndNestedNamesJoinTheirParents)
{
    // Every property of one name points at one copy of it, however the name was spelled in the code.
    CSimpleProperty<int32_t> first("shared_name", 0, 0);
    CSimpleProperty<float> second(std::string("shared_") + "name", 0.0f, 0.0f);
    // Addresses are compared, not text. The second name is joined at run time, so the match cannot
    // come from two equal literals sharing storage.
    EXPECT_EQ(&first.GetName(), &second.GetName());
    EXPECT_EQ(first.GetName(), "shared_name");
    // Without a parent the full name is the very same string object as the name.
    EXPECT_EQ(&first.GetFullName(), &first.GetName());

    // A property under others is read and written under its ancestors' names joined by "_".
    CSimpleProperty<int32_t> outer("outer", 0, 0), inner("inner", 0, 0), leaf("leaf", 7, 0);
    inner.SetParent(&outer);
    leaf.SetParent(&inner);
    EXPECT_EQ(leaf.GetName(), "leaf");
    EXPECT_EQ(leaf.GetFullName(), "outer_inner_leaf");
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("E");
    leaf.WriteXml(element);
    EXPECT_STREQ(element.attribute("outer_inner_leaf").value(), "7");
    element.attribute("outer_inner_leaf").set_value("9");
    leaf.ReadXml(element);
    EXPECT_EQ(leaf.GetValue(), 9);
    // Detaching drops the prefix at once, so the full name follows the current parents.
    leaf.SetParent(nullptr);
    EXPECT_EQ(leaf.GetFullName(), "leaf");
}
