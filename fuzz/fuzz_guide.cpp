// The programme guide on hostile bytes at any time of day: parsing ends, the tip body has one
// of its three shapes, and nothing the listings service sends reaches the tip as markup.
#include "FuzzInput.h"

#include "channels/service/GuideParser.h"
#include "channels/service/ServiceText.h"

#include <QDateTime>

namespace {

const QString onAir = QStringLiteral("\r\n正在播放：");
const QString next = QStringLiteral("\r\n\r\n即将播放：");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Input in(data, size);
    // A fixed day; the first bytes choose the second of it.
    const int second = int(in.ConsumeIntegral<uint32_t>() % 86400);
    const QDateTime now(QDate(2024, 3, 1), QTime(0, 0).addSecs(second));
    const QString name = fuzz::text(in, 16);
    const QString text = channels::serviceText(fuzz::rest(in));

    const QString body = channels::guideTipBody(text, now);
    if (body != channels::noGuideBody && !body.isEmpty()) {
        fuzz::check(body.startsWith(onAir), "a guide body starts with the programme on air");
        const qsizetype split = body.indexOf(next, onAir.size());
        fuzz::check(split >= 0, "a guide body names the next programme");
        // The service's lines are escaped: no tag of theirs can open in the tip.
        fuzz::check(!body.contains(u'<') && !body.contains(u'>'), "programme lines are escaped");
        fuzz::check(body.mid(split + next.size()).contains(u':'), "the next programme has a time");
    }
    fuzz::check(channels::guideTipBody(text, now) == body, "the same guide gives the same tip");

    const QString html = channels::guideTipHtml(name, body);
    const QString head = QStringLiteral("<DIV align=center><b><font color=red>双击播放:");
    fuzz::check(html.startsWith(head) && html.endsWith(QStringLiteral("</font></DIV>")), "the tip keeps its frame");
    fuzz::check(!html.mid(head.size(), html.indexOf(QStringLiteral("</font></b>")) - head.size()).contains(u'<'),
                "the channel name is escaped");
    return 0;
}
