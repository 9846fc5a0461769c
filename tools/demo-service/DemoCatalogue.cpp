/*
 * Serves a fixed set of channel groups, channels and day schedules from tables compiled into the
 * program. The first call to any of the three public functions builds one shared read-only Data
 * object, and later calls read the same one. A caller usually goes from a group or a channel id to
 * a Channel, then passes that channel's code to schedule(), which looks up the code's format and
 * builds the programme list for it. Schedules belong to formats, not channels, so two channels of
 * the same format show the same day.
 */
#include "DemoCatalogue.h"

#include <QHash>

namespace demo {

namespace {

// Channels whose code the guide does not know: they show "no guide" after a request, while
// channels with an empty code show it without one.
const QString unknownToGuidePrefix = QStringLiteral("hk_");

// Picks which of the fixed day schedules a channel gets. A new value needs its own case in
// scheduleFor(), otherwise it falls through to the general schedule.
enum class Format { General, News, Sports, Film, Drama, Kids, Documentary, Music };

// Turns time and title literals into a list, keeping their order and checking nothing. The pairs
// live only until the caller's full expression ends, so the text is copied into QStrings here
// rather than kept as pointers.
QList<Programme> programmes(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    QList<Programme> list;
    // Times are plain ASCII, so Latin-1 is enough; titles are Chinese and come out right only
    // while the compiler stores these literals as UTF-8.
    for (const auto& [time, title] : entries)
        list.append({QString::fromLatin1(time), QString::fromUtf8(title)});
    return list;
}

// Builds a new list on each call, so a caller may change its copy freely.
QList<Programme> scheduleFor(Format format)
{
    switch (format) {
    // Entries run in broadcast order from morning past midnight, not in order of the time text:
    // here 23:00 is followed by 00:00, 02:00 and 05:00. Sorting by time would move the night
    // programmes to the front.
    case Format::News:
        return programmes({{"06:00", "朝闻天下"}, {"09:00", "新闻直播间"}, {"12:00", "新闻30分"},
                           {"13:00", "新闻直播间"}, {"17:00", "新闻直播间"}, {"18:00", "共同关注"},
                           {"19:00", "新闻联播"}, {"19:30", "焦点访谈"}, {"20:00", "东方时空"},
                           {"21:00", "新闻联播（重播）"}, {"22:00", "国际时讯"}, {"23:00", "24小时"},
                           {"00:00", "午夜新闻"}, {"02:00", "新闻直播间（重播）"}, {"05:00", "早间新闻"}});
    case Format::Sports:
        // Titles can hold digits and colons of their own, as the score 2:1 in the 03:00 entry
        // does, so a time has to be taken from its own field and not searched for in the title.
        return programmes({{"07:00", "体育晨报"}, {"08:30", "健身动起来"}, {"10:00", "体坛快讯"},
                           {"12:00", "体育新闻"}, {"13:30", "中超联赛 第十五轮"}, {"16:00", "篮球公园"},
                           {"18:00", "体育新闻"}, {"19:30", "天下足球"}, {"21:30", "欧洲足球联赛 直播"},
                           {"23:45", "体育世界"}, {"01:00", "NBA常规赛 精选"},
                           {"03:00", "足球之夜 回顾 2:1 精彩瞬间"}, {"05:00", "棋牌乐"}});
    case Format::Film:
        return programmes({{"06:30", "经典电影：地道战"}, {"08:40", "电影：城南旧事"},
                           {"10:45", "电影：我和我的祖国"}, {"13:20", "电影：流浪地球"},
                           {"15:45", "佳片有约"}, {"18:00", "电影：英雄"}, {"20:15", "电影：长津湖"},
                           {"23:30", "午夜剧场：卧虎藏龙"}, {"01:40", "电影：霸王别姬"},
                           {"04:30", "光影星播客"}});
    case Format::Drama:
        return programmes({{"07:00", "电视剧：父母爱情 12"}, {"09:30", "电视剧：父母爱情 13-14"},
                           {"12:30", "剧场：人世间 20"}, {"14:00", "剧场：人世间 21-23"},
                           {"17:30", "电视剧：山海情 5"}, {"19:30", "黄金剧场：繁花 8-9"},
                           {"22:00", "电视剧：觉醒年代 30"}, {"00:10", "电视剧：人世间（重播）"},
                           {"03:00", "电视剧：父母爱情（重播）"}});
    case Format::Kids:
        return programmes({{"06:00", "智慧树"}, {"07:30", "动画：熊出没"}, {"09:00", "动画：喜羊羊与灰太狼"},
                           {"11:00", "大风车"}, {"13:00", "动画：大头儿子和小头爸爸"},
                           {"16:00", "动画：海底小纵队"}, {"18:00", "动画：小猪佩奇"},
                           {"19:30", "动画：西游记"}, {"21:00", "七巧板"}, {"22:00", "晚安故事"}});
    case Format::Documentary:
        return programmes({{"06:00", "自然传奇"}, {"08:00", "纪录片：舌尖上的中国"},
                           {"10:00", "纪录片：航拍中国"}, {"12:00", "探索发现"},
                           {"14:00", "纪录片：河西走廊"}, {"16:30", "人与自然"},
                           {"19:00", "纪录片：故宫"}, {"21:00", "纪录片：大国工匠"},
                           {"23:00", "讲述"}, {"01:00", "纪录片：美丽中国（重播）"}});
    case Format::Music:
        return programmes({{"06:00", "音乐早班车"}, {"08:30", "民歌·中国"}, {"10:30", "精彩音乐汇"},
                           {"13:00", "戏曲采风"}, {"15:00", "京剧：霸王别姬"}, {"18:00", "音乐周刊"},
                           {"20:00", "经典咏流传"}, {"22:30", "CCTV音乐厅"}, {"00:30", "乐享汇（重播）"}});
    // Leaves the switch for the return below, which also catches a value without a case, so every
    // path returns a list. With no default label, compilers can still warn about a missing case.
    case Format::General:
        break;
    }
    return programmes({{"06:00", "早安中国"}, {"08:00", "生活早参考"}, {"09:30", "电视剧：山海情 3-4"},
                       {"12:00", "午间新闻"}, {"12:35", "今日说法"}, {"14:00", "电视剧：人世间 10-12"},
                       {"17:30", "快乐大本营"}, {"19:00", "新闻联播"}, {"19:35", "天气预报"},
                       {"20:00", "黄金剧场：繁花 5-6"}, {"22:00", "综艺：中国好声音"},
                       {"23:40", "晚间新闻"}, {"00:30", "电视剧：山海情（重播）"}, {"03:30", "纪录片：远方的家"}});
}

// One table line. The id and the code are separate keys and may differ: Beijing has id "beijing"
// for findChannel() but code "btv1" for schedule(), and schedule("beijing") is empty.
struct ChannelRow {
    const char* name;
    const char* id;
    const char* code;
    Format format;
};

// The channels member only refers to an array that lives as long as the table it initialises, so
// rows must not be kept after the table is gone.
struct GroupRow {
    const char* name;
    std::initializer_list<ChannelRow> channels;
};

struct Data {
    QList<Group> groups;
    QHash<QString, Format> formats;   // by guide code
};

// The static is initialised once, even if several threads make the first call together, and is
// never changed afterwards. That is what lets the functions below hand out references and pointers
// into it.
const Data& data()
{
    static const Data d = [] {
        const GroupRow table[] = {
            {"央视频道",
             {{"CCTV-1 综合", "cctv1", "cctv1", Format::General},
              {"CCTV-2 财经", "cctv2", "cctv2", Format::News},
              {"CCTV-3 综艺", "cctv3", "cctv3", Format::Music},
              {"CCTV-4 中文国际", "cctv4", "cctv4", Format::News},
              {"CCTV-5 体育", "cctv5", "cctv5", Format::Sports},
              {"CCTV-5+ 体育赛事", "cctv5plus", "cctv5plus", Format::Sports},
              {"CCTV-6 电影", "cctv6", "cctv6", Format::Film},
              {"CCTV-7 国防军事", "cctv7", "cctv7", Format::Documentary},
              {"CCTV-8 电视剧", "cctv8", "cctv8", Format::Drama},
              {"CCTV-9 纪录", "cctv9", "cctv9", Format::Documentary},
              {"CCTV-10 科教", "cctv10", "cctv10", Format::Documentary},
              {"CCTV-11 戏曲", "cctv11", "cctv11", Format::Music},
              {"CCTV-12 社会与法", "cctv12", "cctv12", Format::General},
              {"CCTV-13 新闻", "cctv13", "cctv13", Format::News},
              {"CCTV-14 少儿", "cctv14", "cctv14", Format::Kids},
              {"CCTV-15 音乐", "cctv15", "cctv15", Format::Music}}},
            {"卫视频道",
             {{"湖南卫视", "hunan", "hunan", Format::General},
              {"浙江卫视", "zhejiang", "zhejiang", Format::General},
              {"江苏卫视", "jiangsu", "jiangsu", Format::General},
              {"东方卫视", "dongfang", "dongfang", Format::General},
              {"北京卫视", "beijing", "btv1", Format::General},
              {"安徽卫视", "anhui", "anhui", Format::Drama},
              {"山东卫视", "shandong", "shandong", Format::Drama},
              {"天津卫视", "tianjin", "tianjin", Format::General},
              {"深圳卫视", "shenzhen", "shenzhen", Format::General},
              {"广东卫视", "guangdong", "guangdong", Format::General},
              {"四川卫视", "sichuan", "sichuan", Format::Drama},
              {"重庆卫视", "chongqing", "chongqing", Format::Drama}}},
            {"地方卫视",
             {{"湖北卫视", "hubei", "hubei", Format::General},
              {"河南卫视", "henan", "henan", Format::General},
              {"辽宁卫视", "liaoning", "liaoning", Format::Drama},
              {"黑龙江卫视", "heilongjiang", "heilongjiang", Format::Drama},
              {"东南卫视", "dongnan", "dongnan", Format::General},
              {"江西卫视", "jiangxi", "jiangxi", Format::General},
              {"广西卫视", "guangxi", "guangxi", Format::Drama},
              {"云南卫视", "yunnan", "yunnan", Format::General}}},
            {"体育频道",
             {{"广东体育", "gdsports", "gdty", Format::Sports},
              {"北京体育", "btvsports", "btv6", Format::Sports},
              {"五星体育", "wuxing", "wxty", Format::Sports},
              {"劲爆体育", "jinbao", "jbty", Format::Sports},
              {"高尔夫网球", "golf", "", Format::Sports}}},
            {"电影频道",
             {{"CHC高清电影", "chchd", "chchd", Format::Film},
              {"CHC动作电影", "chcaction", "chcdz", Format::Film},
              {"CHC家庭影院", "chcfamily", "chcjt", Format::Film},
              {"第一剧场", "drama1", "dyjc", Format::Drama}}},
            {"少儿动画",
             {{"金鹰卡通", "jinying", "jykt", Format::Kids},
              {"卡酷少儿", "kaku", "kaku", Format::Kids},
              {"嘉佳卡通", "jiajia", "jjkt", Format::Kids},
              {"优漫卡通", "youman", "ymkt", Format::Kids},
              {"哈哈炫动", "haha", "hhxd", Format::Kids}}},
            {"新闻财经",
             {{"凤凰中文", "phoenixzw", "fhzw", Format::News},
              {"凤凰资讯", "phoenixzx", "fhzx", Format::News},
              {"第一财经", "yicai", "dycj", Format::News},
              {"东方财经", "dfcj", "dfcj", Format::News},
              {"中国教育一台", "cetv1", "cetv1", Format::Documentary}}},
            {"港澳台频道",
             {{"翡翠台", "jade", "hk_jade", Format::General},
              {"明珠台", "pearl", "hk_pearl", Format::General},
              {"澳视澳门", "tdm", "hk_tdm", Format::General},
              {"中天新闻", "ctinews", "hk_cti", Format::News},
              {"东森新闻", "ettv", "hk_ettv", Format::News}}},
            {"纪实科教",
             {{"金鹰纪实", "jyjs", "jyjs", Format::Documentary},
              {"求索纪录", "qiusuo", "qsjl", Format::Documentary},
              {"上海纪实", "shjs", "shjs", Format::Documentary},
              {"世界地理", "world", "", Format::Documentary}}},
        };
        Data built;
        for (const GroupRow& g : table) {
            Group group{QString::fromUtf8(g.name), {}};
            for (const ChannelRow& c : g.channels) {
                const QString code = QString::fromLatin1(c.code);
                group.channels.append({QString::fromUtf8(c.name), QString::fromLatin1(c.id), code});
                // Leaving a code out is what makes its schedule empty. "cctv5" is stored with
                // Sports, while "" and "hk_jade" are skipped, so the format in their rows has no
                // effect. Codes should be unique: a repeated one would take the format of the
                // later row.
                if (!code.isEmpty() && !code.startsWith(unknownToGuidePrefix))
                    built.formats.insert(code, c.format);
            }
            built.groups.append(group);
        }
        return built;
    }();
    return d;
}

} // namespace

const QList<Group>& catalogue()
{
    return data().groups;
}

// Scans the groups in table order and returns the first exact, case-sensitive match on id, or null
// if there is none. The loops go by reference over const lists, so the pointer refers to the
// shared data itself and not to a copy; it stays valid until static objects are destroyed at exit,
// and the caller must not delete it.
const Channel* findChannel(const QString& id)
{
    for (const Group& group : data().groups) {
        for (const Channel& channel : group.channels) {
            if (channel.id == id)
                return &channel;
        }
    }
    return nullptr;
}

// Takes a guide code, not a channel id. For example, "cctv6" finds Film and yields the ten film
// entries starting at 06:30.
QList<Programme> schedule(const QString& code)
{
    const auto it = data().formats.constFind(code);
    // An unlisted code gives an empty list instead of the general schedule, so callers can tell a
    // missing guide from a real one.
    return it == data().formats.constEnd() ? QList<Programme>() : scheduleFor(*it);
}

} // namespace demo
