/*
 * Holds the demo IPTV channels as a table that is built on the first call and never changed
 * afterwards. The lookup returns pointers into that same table, so they stay valid while the
 * program runs.
 */
#include "IptvCatalogue.h"

namespace demo {

namespace {

QStringList titles(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* title : list)
        out << QString::fromUtf8(title);
    return out;
}

} // namespace

const QList<IptvChannel>& iptvChannels()
{
    // Every channel needs at least one title, because the guide picks titles by the remainder of a
    // division by their number.
    static const QList<IptvChannel> channels = {
        {QStringLiteral("cctv1"), QStringLiteral("CCTV-1 综合"), QStringLiteral("央视频道"), qRgb(0xc6, 0x28, 0x28), u'C', 440,
         titles({"朝闻天下", "生活圈", "今日说法", "新闻30分", "电视剧：人世间", "动物世界", "新闻联播",
                 "焦点访谈", "黄金档剧场", "晚间新闻", "午夜剧场"})},
        {QStringLiteral("cctv13"), QStringLiteral("CCTV-13 新闻"), QStringLiteral("央视频道"), qRgb(0x15, 0x65, 0xc0), u'N', 523,
         titles({"新闻直播间", "共同关注", "新闻周刊", "环球视线", "东方时空", "国际时讯", "24小时",
                 "新闻1+1", "面对面", "法治在线"})},
        {QStringLiteral("hunan"), QStringLiteral("湖南卫视"), QStringLiteral("卫视频道"), qRgb(0xef, 0x6c, 0x00), u'H', 587,
         titles({"快乐大本营", "天天向上", "电视剧：花千骨", "我是歌手", "快乐中国", "湖南新闻联播",
                 "金鹰独播剧场", "爸爸去哪儿"})},
        {QStringLiteral("zhejiang"), QStringLiteral("浙江卫视"), QStringLiteral("卫视频道"), qRgb(0x2e, 0x7d, 0x32), u'Z', 659,
         titles({"奔跑吧", "中国好声音", "王牌对王牌", "浙江新闻联播", "中国蓝剧场", "梦想改造家",
                 "美丽浙江", "今日评说"})},
    };
    return channels;
}

// Ids are compared exactly, case included: "cctv1" is found, "CCTV1" gives nullptr.
const IptvChannel* findIptvChannel(const QString& id)
{
    for (const IptvChannel& c : iptvChannels()) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

} // namespace demo
