#pragma once
// The words the channel service shows to the user, in one place so that the service and its
// tests agree on every character.

#include <QString>

#include <algorithm>

namespace channels::texts {

inline const QString loadingList = QStringLiteral("正在加载节目列表，请稍后........");
inline const QString listLoaded = QStringLiteral("节目列表加载完毕，请点播！");
inline const QString playingPrefix = QStringLiteral("正在播放：");
// What becomes of a played stream, once the player knows: the line follows it.
inline QString playingWithNote(const QString& name, const QString& note)
{
    return note.isEmpty() ? playingPrefix + name : playingPrefix + name + QStringLiteral("（") + note + QStringLiteral("）");
}
inline QString playFailed(const QString& name, const QString& reason)
{
    return QStringLiteral("播放失败：") + name + QStringLiteral("（") + reason + QStringLiteral("）");
}
inline QString playRetrying(const QString& name, const QString& reason)
{
    return QStringLiteral("正在重新连接：") + name + QStringLiteral("（") + reason + QStringLiteral("）");
}
inline QString searching(const QString& keyword)
{
    return QStringLiteral("搜索【") + keyword + QStringLiteral("】节目列表读取中...........");
}

// The status line while a playlist's guide is read: the share read, or the bytes when the size
// is not known.
inline QString guideProgress(qint64 done, qint64 total)
{
    if (total > 0)
        return QStringLiteral("正在加载节目预告……%1%").arg(std::clamp<qint64>(done * 100 / total, 0, 100));
    return QStringLiteral("正在加载节目预告……%1 MB").arg(double(done) / (1024 * 1024), 0, 'f', 1);
}

inline const QString retryText = QStringLiteral("节目列表读取超时！是否重新载入？");
inline const QString retryTitle = QStringLiteral("节目列表读取超时！");
inline const QString searchHint = QStringLiteral("电视频道搜索......");
inline const QString emptyKeywordText = QStringLiteral("请输入您要搜索的电视频道名称！");
inline const QString emptyKeywordTitle = QStringLiteral("温馨提示");

// The values of the two control tags the loader keeps its state in.
inline const QString yes = QStringLiteral("真");
inline const QString no = QStringLiteral("假");
inline const QString noGroup = QStringLiteral("无");

// Service paths, appended to the base addresses as they stand.
inline const QString listPath = QStringLiteral("tv/qqlb.html");
inline const QString searchPath = QStringLiteral("tv/qqtvso.asp?keyword=");
inline const QString bannerPath = QStringLiteral("tv/qq.html");
inline const QString startPagePath = QStringLiteral("tv/qqad.Html");
inline const QString guidePath = QStringLiteral("ext/q_tv.jsp?c=");

} // namespace channels::texts
