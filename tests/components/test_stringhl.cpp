// SPDX-License-Identifier: MIT
#include "components/stringhl.h"

#include <gtest/gtest.h>

// SplitOff returns the text before the first delimiter and leaves the text after it in its
// argument, so the cases check both. With no delimiter the whole string is returned and the
// argument ends up empty.
TEST(SplitOff, TheThreeCases)
{
    struct Case {
        QString s, delim, result, rest;
    } cases[] = {
        {"12,-5,3", ",", "12", "-5,3"},
        {"12", ",", "12", ""},
        {",x", ",", "", "x"},
        {"999;0;???;???", ";", "999", "0;???;???"},
        {"", ",", "", ""},
    };
    for (auto& c : cases) {
        QString s = c.s;
        EXPECT_EQ(SplitOff(s, c.delim), c.result) << c.s.toStdString();
        EXPECT_EQ(s, c.rest) << c.s.toStdString();
    }
}

class Sections : public ::testing::Test {
protected:
    Sections()
    {
        holder.SetStrings({"stray", "[Big]", "1,2,3", "", "4,5,6", "[Medium]", "7", "[broken", "8",
                           " [Pad]", "9", "[Pad] ", "10", "[Small]", "11", "12"});
    }
    QStringList get(const QString& name)
    {
        // The old entry shows that GetSection replaces what the list held: a missing section must
        // come back empty, not with "old".
        QStringList out{"old"};
        holder.GetSection(name, out);
        return out;
    }
    TStringHolder holder;
};

TEST_F(Sections, LinesUpToTheNextBracketLine)
{
    EXPECT_EQ(get("Big"), (QStringList{"1,2,3", "", "4,5,6"}));
    EXPECT_EQ(get("Medium"), QStringList{"7"}); // "[broken" ends it too
    EXPECT_EQ(get("Small"), (QStringList{"11", "12"}));
    // Header names match in either case.
    EXPECT_EQ(get("sMALL"), (QStringList{"11", "12"}));
}

TEST_F(Sections, MissingOrPaddedHeadersAreNotFound)
{
    EXPECT_TRUE(get("Huge").isEmpty());
    // A blank before or after the brackets spoils the match.
    EXPECT_TRUE(get("Pad").isEmpty());
}

TEST_F(Sections, AssignmentCopiesByContent)
{
    QStringList mine{"[A]", "x", QString(300, u'y')};
    holder.SetStrings(mine);
    mine[1] = "changed";
    EXPECT_EQ(holder.Strings()[1], "x");
    // The 300-character line is stored cut to 255.
    EXPECT_EQ(holder.Strings()[2].size(), 255);
}
