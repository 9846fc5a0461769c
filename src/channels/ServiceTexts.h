#pragma once
// The words the channel service shows to the user, in one place so that the service and its
// tests agree on every character.

#include "platform/files/FileReader.h"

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
// A channel with several lines: the one being tried (numbers as the line menu counts them).
inline QString tryingLine(size_t line, size_t count)
{
    return QStringLiteral("正在尝试线路 %1/%2……").arg(line).arg(count);
}
inline QString allLinesFailed(const QString& name, size_t count)
{
    return QStringLiteral("播放失败：") + name + QStringLiteral("（%1 条线路都无法播放）").arg(count);
}
// The line playing, over the video: "线路 2/3 · 标签".
inline QString lineShown(size_t line, size_t count, const QString& label)
{
    const QString shown = QStringLiteral("线路 %1/%2").arg(line).arg(count);
    return label.isEmpty() ? shown : shown + QStringLiteral(" · ") + label;
}
inline QString playStopped(const QString& name)
{
    return QStringLiteral("已停止：") + name;
}
inline QString searching(const QString& keyword)
{
    return QStringLiteral("搜索【") + keyword + QStringLiteral("】节目列表读取中...........");
}

// The status line while a playlist's guide is read: which of the source's guides when it has
// several ("2/5"), the share read, or the bytes when the size is not known.
inline QString guideProgress(qint64 done, qint64 total, int guide = 1, int guides = 1)
{
    const QString words = guides > 1 ? QStringLiteral("正在加载节目预告 %1/%2……").arg(guide).arg(guides)
                                     : QStringLiteral("正在加载节目预告……");
    if (total > 0)
        return words + QStringLiteral("%1%").arg(std::clamp<qint64>(done * 100 / total, 0, 100));
    return words + QStringLiteral("%1 MB").arg(double(done) / (1024 * 1024), 0, 'f', 1);
}

inline const QString retryText = QStringLiteral("节目列表读取超时！是否重新载入？");
inline const QString retryTitle = QStringLiteral("节目列表读取超时！");

// Why a load gave no list, as one sentence: a server that refused the connection at once or has
// no such list is not one that timed out. What the list is called: 节目列表 (the service's) or
// 播放列表. size and cap (bytes) say how large a list over the size cap is, when known.
inline QString megabytes(qint64 bytes)
{
    constexpr qint64 mb = 1024 * 1024;
    const bool whole = bytes % mb == 0 || bytes >= 10 * mb;
    return QString::number(double(bytes) / mb, 'f', whole ? 0 : 1);
}
inline QString failureSentence(platform::FetchFailure failure, bool playlist, long status = 0, qint64 size = -1,
                               qint64 cap = 0)
{
    using platform::FetchFailure;
    const QString list = playlist ? QStringLiteral("播放列表") : QStringLiteral("节目列表");
    switch (failure) {
    case FetchFailure::TimedOut:
        return QStringLiteral("%1读取超时！").arg(list);
    case FetchFailure::Unreachable:
        return QStringLiteral("无法连接%1所在的服务器！").arg(list);
    case FetchFailure::NotFound:
        return QStringLiteral("找不到%1！").arg(list);
    case FetchFailure::Refused:
        return status > 0 ? QStringLiteral("服务器拒绝提供%1（HTTP %2）！").arg(list).arg(status)
                          : QStringLiteral("无权读取%1！").arg(list);
    case FetchFailure::Empty:
        return QStringLiteral("%1中没有频道！").arg(list);
    case FetchFailure::TooLarge:
        if (cap > 0 && size > cap)
            return QStringLiteral("%1太大（%2 MB），超过了 %3 MB 的上限！").arg(list, megabytes(size), megabytes(cap));
        if (cap > 0)
            return QStringLiteral("%1超过了 %2 MB 的上限！").arg(list, megabytes(cap));
        return QStringLiteral("%1太大，无法读取！").arg(list);
    default:
        break;
    }
    return playlist ? QStringLiteral("播放列表读取失败！") : retryTitle;
}

// A file or an answer that holds no playlist at all (a picture, a program, a page of prose),
// named by its file name.
inline QString notPlaylist(const QString& name)
{
    return QStringLiteral("这不是播放列表：") + name;
}
// A search, in the playlist here or at the service, that found no channel.
inline QString noMatch(const QString& keyword)
{
    return QStringLiteral("没有找到与【") + keyword + QStringLiteral("】相符的频道");
}

// The retry prompt says what went wrong (failureSentence). A search that matched nothing, and
// a fault of no other kind, keep the timeout words the prompt always had for the service.
struct RetryQuestion {
    QString text, title;
};
inline RetryQuestion retryQuestion(platform::FetchFailure failure, bool playlist, bool search, long status = 0)
{
    if (search)
        return {retryText, retryTitle};
    const QString title = failureSentence(failure, playlist, status);
    return {title + QStringLiteral("是否重新载入？"), title};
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
inline QString staleList(platform::FetchFailure failure, const QDateTime& readAt, bool notPlaylist = false)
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
    if (notPlaylist)
        why = QStringLiteral("读到的不是播放列表");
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
