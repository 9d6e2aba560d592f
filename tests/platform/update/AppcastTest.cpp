/*
 * Feeds literal documents to the appcast parser and checks what it keeps, what it refuses and
 * which item it offers as newer than an installed version. A refused document must give both an
 * empty result and an error text. Lookups for a newer item go by the short version, never by the
 * build number alone.
 */
#include "platform/update/Appcast.h"

#include "AppcastFeed.h"

#include <gtest/gtest.h>

using platform::Appcast;

TEST(Appcast, ReadsItemsEnclosuresAndTheirVersions)
{
    // The first enclosure stands outside any item, and the second item has a version but no
    // enclosure. Both must survive parsing.
    const QByteArray feed = R"(<?xml version="1.0"?>
<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
  <enclosure url="https://x/stray.deb" sparkle:shortVersionString="0.1"/>
  <item>
    <title>Kestrova 2.1</title><link>https://example.com/download</link>
    <sparkle:version>210</sparkle:version>
    <enclosure url="https://x/k-2.1.deb" sparkle:version="210" sparkle:shortVersionString="2.1" length="5"/>
  </item>
  <item><title>No enclosure</title><sparkle:shortVersionString>3.0</sparkle:shortVersionString></item>
</channel></rss>)";
    QString error;
    const auto appcast = Appcast::parse(feed, &error);
    ASSERT_TRUE(appcast) << error.toStdString();
    // The feed's own list counts the stray enclosure and the one inside the first item.
    ASSERT_EQ(appcast->enclosures.size(), 2);
    EXPECT_EQ(appcast->enclosures[0].shortVersionString, "0.1");
    ASSERT_EQ(appcast->items.size(), 2);
    EXPECT_EQ(appcast->items[0].title, "Kestrova 2.1");
    EXPECT_EQ(appcast->items[0].link, "https://example.com/download");
    EXPECT_EQ(appcast->items[0].version, "210");
    EXPECT_EQ(appcast->items[0].enclosures[0].url, "https://x/k-2.1.deb");
    // The enclosure's short version 2.1 wins over the build number 210. The second item has no
    // enclosure and takes 3.0 from its child element.
    EXPECT_EQ(appcast->items[0].displayVersion(), "2.1");
    EXPECT_EQ(appcast->items[1].displayVersion(), "3.0");

    // Both 2.1 and 3.0 are newer than 2.0, and the higher one is chosen.
    EXPECT_EQ(appcast->newestItemNewerThan("2.0")->title, "No enclosure");
    EXPECT_FALSE(appcast->newestItemNewerThan("3.0"));
}

TEST(Appcast, RefusesWhatIsNotAPlainFeed)
{
    // Expanding b would yield ten times the ten characters of a, so 100 from a short reference.
    const QByteArray entities = R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<rss><channel><item><title>&b;</title></item></channel></rss>)";
    const QByteArray external = R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY secret SYSTEM "file:///etc/passwd">]><rss><channel><title>&secret;</title></channel></rss>)";
    struct Case {
        const char* name;
        QByteArray document;
    };
    // The last document is kMaxBytes spaces plus the 11 bytes of its tags, which puts it just over
    // the limit.
    const Case cases[] = {
        {"not XML", "<html><body>Not found</body>"},
        {"plain text", "Service unavailable"},
        {"empty", ""},
        {"internal entities", entities},
        {"external entity", external},
        {"undeclared entity", "<rss><channel><title>&nope;</title></channel></rss>"},
        {"too large", "<rss>" + QByteArray(Appcast::kMaxBytes, ' ') + "</rss>"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        QString error;
        EXPECT_FALSE(Appcast::parse(entry.document, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Appcast, AFeedWithoutEnclosuresOffersNothing)
{
    const auto appcast = Appcast::parse("<rss><channel><title>Kestrova</title></channel></rss>");
    ASSERT_TRUE(appcast);
    EXPECT_TRUE(appcast->enclosures.isEmpty());
    EXPECT_FALSE(appcast->newestItemNewerThan("0.0.1"));

    // An item whose enclosure names no version is never "newer".
    const auto unversioned = Appcast::parse(updatetest::appcast({QString()}));
    // The item still carries build number 100, which would beat 1.0 if it were compared.
    ASSERT_TRUE(unversioned);
    EXPECT_FALSE(unversioned->newestItemNewerThan("1.0")) << "the build number alone is not compared";
}
