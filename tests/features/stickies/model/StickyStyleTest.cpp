/*
 * Checks that the traits of a style map to their names, labels and shortcut letters, and that
 * changing one trait leaves the others as they were.
 */
#include "features/stickies/model/StickyStyle.h"

#include <gtest/gtest.h>

using namespace pellorin;
using Trait = StickyStyle::Trait;

TEST(StickyStyle, TraitsHaveNamesKeysAndLabels)
{
    EXPECT_EQ(StickyStyle::label(Trait::bold), "Bold Ctrl+B");
    EXPECT_EQ(StickyStyle::label(Trait::italic), "Italic Ctrl+I");
    EXPECT_EQ(StickyStyle::label(Trait::underline), "Underline Ctrl+U");
    // Each raw value must lead back to its own trait. The lookup is exact: "Bold" with a capital
    // finds nothing.
    for (const Trait trait : StickyStyle::traits)
        EXPECT_EQ(StickyStyle::traitNamed(StickyStyle::rawValue(trait)), trait);
    EXPECT_EQ(StickyStyle::traitNamed(u"Bold"), std::nullopt);
    EXPECT_EQ(StickyStyle::traitNamed(u""), std::nullopt);
    EXPECT_EQ(StickyStyle::keyLetter(Trait::underline), u'U');
}

TEST(StickyStyle, SettingATraitKeepsTheOthers)
{
    // The values stand for bold, italic and underline, in that order. The style is const, so each
    // call starts from the same one.
    const StickyStyle italicUnderlined{false, true, true};
    EXPECT_EQ(italicUnderlined.with(Trait::bold, true), (StickyStyle{true, true, true}));
    EXPECT_EQ(italicUnderlined.with(Trait::italic, false), (StickyStyle{false, false, true}));
    EXPECT_TRUE(StickyStyle{}.isPlain());
    EXPECT_TRUE(italicUnderlined.has(Trait::underline));
    EXPECT_FALSE(italicUnderlined.has(Trait::bold));
}
