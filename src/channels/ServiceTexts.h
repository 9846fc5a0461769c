#pragma once
// The words the channel service shows to the user, in one place so that the service and its
// tests agree on every character.

#include "platform/FileReader.h"

#include <QDateTime>
#include <QLocale>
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
inline QString playStopped(const QString& name)
{
    return QStringLiteral("已停止：") + name;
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

// The retry prompt says what went wrong: a server that refused the connection at once or has
// no such list is not one that timed out. What the list is called: 节目列表 (the service's)
// or 播放列表. A search that matched nothing, and a fault of no other kind, keep the timeout
// words the prompt always had.
struct RetryQuestion {
    QString text, title;
};
inline RetryQuestion retryQuestion(platform::FetchFailure failure, bool playlist, bool search, long status = 0)
{
    using platform::FetchFailure;
    const QString list = playlist ? QStringLiteral("播放列表") : QStringLiteral("节目列表");
    const QString again = QStringLiteral("是否重新载入？");
    auto said = [&](const QString& title) { return RetryQuestion{title + again, title}; };
    if (search)
        return {retryText, retryTitle};
    switch (failure) {
    case FetchFailure::Unreachable:
        return said(QStringLiteral("无法连接%1所在的服务器！").arg(list));
    case FetchFailure::NotFound:
        return said(QStringLiteral("找不到%1！").arg(list));
    case FetchFailure::Refused:
        return status > 0 ? said(QStringLiteral("服务器拒绝提供%1（HTTP %2）！").arg(list).arg(status))
                          : said(QStringLiteral("无权读取%1！").arg(list));
    case FetchFailure::Empty:
        return said(QStringLiteral("%1中没有频道！").arg(list));
    case FetchFailure::TooLarge:
        return said(QStringLiteral("%1太大，无法读取！").arg(list));
    default:
        break;
    }
    if (playlist)
        return said(QStringLiteral("播放列表读取失败！"));
    return {retryText, retryTitle};
}
// A playlist's list kept from an earlier read: shown while the source is read again, or left
// standing when it cannot be read, with when it was read.
inline QString listReadAt(const QDateTime& readAt)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(readAt, QStringLiteral("M月d日 HH:mm"));
}
inline QString updatingList(const QDateTime& readAt)
{
    return QStringLiteral("正在更新播放列表……（显示的是 %1 读取的列表）").arg(listReadAt(readAt));
}
inline QString staleList(platform::FetchFailure failure, const QDateTime& readAt)
{
    using platform::FetchFailure;
    QString why;
    switch (failure) {
    case FetchFailure::TimedOut: why = QStringLiteral("读取超时"); break;
    case FetchFailure::Unreachable: why = QStringLiteral("无法连接服务器"); break;
    case FetchFailure::NotFound: why = QStringLiteral("找不到播放列表"); break;
    case FetchFailure::Refused: why = QStringLiteral("服务器拒绝了请求"); break;
    case FetchFailure::Empty: why = QStringLiteral("播放列表中没有频道"); break;
    case FetchFailure::TooLarge: why = QStringLiteral("播放列表太大"); break;
    default: why = QStringLiteral("读取失败"); break;
    }
    return QStringLiteral("播放列表无法更新（%1），显示的是 %2 读取的列表").arg(why, listReadAt(readAt));
}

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
