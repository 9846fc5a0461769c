// The person's groups above a list: kept channels matched by identity with the list just read,
// listed as that channel when it is there and as unavailable when the source dropped it.
#include "channels/PinnedGroups.h"

#include <QtTest>

using channels::ChannelListEntry;
using channels::PinnedGroup;
using channels::store::ChannelRef;
using channels::store::channelIdentity;

namespace {

using Kind = ChannelListEntry::Kind;

// The index of -1 marks an entry that is no channel of the playlist.
ChannelListEntry group(const QString& name)
{
    return {Kind::Group, name, {}, {}, {}, -1, true, {}};
}

// The group field stays empty here: a channel belongs to the group entry above it in the list, and
// pinnedEntries fills the field in its result. The index stays -1 for lists whose channels have no
// playlist number.
ChannelListEntry channel(const QString& name, const QString& address, const QString& code, qsizetype index = -1)
{
    return {Kind::Channel, name, address, code, QStringLiteral("http://logo/") + name, index, true, {}};
}

// Only the identity decides the match. The name, group and address are what is shown when the
// source no longer has the channel.
ChannelRef kept(const QString& id, const QString& name, const QString& address, const QString& from = {})
{
    return {channelIdentity(id, name, address), name, from, address};
}

// A playlist channel without a tvg-id, kept by its name and group.
ChannelRef keptByName(const QString& name, const QString& group, const QString& address)
{
    // With an empty id the identity comes from name and group; the address has no part in it, so a
    // moved stream is still found.
    return {channels::store::playlistIdentity({}, name, group), name, group, address};
}

// One line per entry: "G name", or "C name|address|code|group|online|index".
QStringList lines(const std::vector<ChannelListEntry>& entries)
{
    // A channel that was not found ends in "|0|-1": offline and without a playlist index.
    QStringList out;
    for (const ChannelListEntry& e : entries)
        out << (e.kind == Kind::Group ? QStringLiteral("G ") + e.name
                                      : QStringLiteral("C %1|%2|%3|%4|%5|%6")
                                            .arg(e.name, e.path, e.code, e.group)
                                            .arg(e.online ? 1 : 0)
                                            .arg(e.channel));
    return out;
}

// A playlist as the loader lists it: tvg-ids as codes, stream addresses as paths.
const std::vector<ChannelListEntry> playlist{
    group(QStringLiteral("央视频道")),
    channel(QStringLiteral("CCTV-1 综合"), QStringLiteral("http://s/1.m3u8"), QStringLiteral("cctv1"), 0),
    channel(QStringLiteral("CCTV-13 新闻"), QStringLiteral("http://s/13.m3u8"), QStringLiteral("cctv13"), 1),
    group(QStringLiteral("卫视频道")),
    channel(QStringLiteral("湖南卫视"), QStringLiteral("http://s/hn.m3u8"), QString(), 2),
    channel(QStringLiteral("CCTV-1 综合"), QStringLiteral("http://mirror/1.m3u8"), QStringLiteral("cctv1"), 3),
};

} // namespace

class TestPinnedGroups : public QObject {
    Q_OBJECT

private slots:
    void matchedByIdentity_data()
    {
        QTest::addColumn<QList<PinnedGroup>>("groups");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing kept: nothing pinned") << QList<PinnedGroup>{{"我的收藏", {}}} << QStringList{};
        // The list has cctv1 twice, at index 0 and at index 3 on a mirror. The first one is taken,
        // and its name, address and group replace the old ones that were kept.
        QTest::newRow("a tvg-id finds the channel renamed and moved")
            << QList<PinnedGroup>{{"我的收藏", {kept("cctv1", "CCTV1", "http://old/1.m3u8", "旧分组")}}}
            << QStringList{"G 我的收藏", "C CCTV-1 综合|http://s/1.m3u8|cctv1|央视频道|1|0"};
        QTest::newRow("without an id: name and group, wherever its lines went")
            << QList<PinnedGroup>{{"我的收藏", {keptByName("湖南卫视", "卫视频道", "http://old/hn.m3u8")}}}
            << QStringList{"G 我的收藏", "C 湖南卫视|http://s/hn.m3u8||卫视频道|1|2"};
        // The address is the very one in the list, yet the group differs, so there is no match and
        // the kept details are shown as unavailable.
        QTest::newRow("the same name in another group is another channel")
            << QList<PinnedGroup>{{"我的收藏", {keptByName("湖南卫视", "央视频道", "http://s/hn.m3u8")}}}
            << QStringList{"G 我的收藏", "C 湖南卫视|http://s/hn.m3u8||央视频道|0|-1"};
        // A kept channel has no field for its code, so the cctv5 in the second line is recovered
        // from the identity. The first was kept by name and group and has none.
        QTest::newRow("gone from the source: kept, unavailable")
            << QList<PinnedGroup>{{"我的收藏", {keptByName("凤凰卫视", "卫视频道", "http://old/fh.m3u8"),
                                             kept("cctv5", "CCTV-5 体育", "http://s/5.m3u8", "央视频道")}}}
            << QStringList{"G 我的收藏", "C 凤凰卫视|http://old/fh.m3u8||卫视频道|0|-1",
                           "C CCTV-5 体育|http://s/5.m3u8|cctv5|央视频道|0|-1"};
        // The names and addresses kept here are empty, so what is printed comes from the list
        // itself. A channel may stand in two groups: cctv1 appears in both, with index 0 each
        // time.
        QTest::newRow("order kept; groups in order; an empty one left out")
            << QList<PinnedGroup>{{"我的收藏", {kept("cctv13", "", ""), kept("cctv1", "", "")}},
                                  {"空", {}},
                                  {"最近观看", {kept("cctv1", "", "")}}}
            << QStringList{"G 我的收藏", "C CCTV-13 新闻|http://s/13.m3u8|cctv13|央视频道|1|1",
                           "C CCTV-1 综合|http://s/1.m3u8|cctv1|央视频道|1|0", "G 最近观看",
                           "C CCTV-1 综合|http://s/1.m3u8|cctv1|央视频道|1|0"};
    }

    void matchedByIdentity()
    {
        QFETCH(QList<PinnedGroup>, groups);
        QFETCH(QStringList, expected);
        QCOMPARE(lines(channels::pinnedEntries(playlist, groups)), expected);
    }

    // The channel is online with index -1, so the index alone does not tell that a channel is
    // unavailable; the online flag does.
    void serviceChannelsByTheirCode()
    {
        // The service's list: guide codes as codes, player pages as paths.
        const std::vector<ChannelListEntry> service{group(QStringLiteral("体育频道")),
                                                    channel(QStringLiteral("CCTV5"), QStringLiteral("tv/play/5.html"),
                                                            QStringLiteral("CCTV5"))};
        // Name and page both differ from the list's, which leaves the code as the only thing to
        // match by.
        const auto pinned = channels::pinnedEntries(service, {{QStringLiteral("我的收藏"),
                                                               {kept("CCTV5", "CCTV-5", "tv/play/old.html")}}});
        QCOMPARE(lines(pinned), (QStringList{"G 我的收藏", "C CCTV5|tv/play/5.html|CCTV5|体育频道|1|-1"}));
        // The group is passed separately because the entry's own field is empty. "x" and "y" show
        // that name and address do not count once there is a code.
        QCOMPARE(channels::entryIdentity(service[1], QStringLiteral("体育频道")), channelIdentity("CCTV5", "x", "y"));
    }
};

// Only values are compared here, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestPinnedGroups)
#include "test_pinned_groups.moc"
