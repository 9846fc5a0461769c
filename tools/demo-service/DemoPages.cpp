/*
 * Builds the body of each answer as text and encodes it to GBK in the last step, so callers get
 * bytes that are ready to send. The channel list and the search share the same line builders,
 * which gives a search answer the form of the full list. The pages are HTML templates whose place
 * markers are filled by QString::arg. The two query helpers at the end go the other way: they turn
 * raw request text into bytes and leave the charset to the caller.
 */
#include "DemoPages.h"

#include "platform/text/Gbk.h"

namespace demo {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString star = QStringLiteral("★");

QString playerPath(const Channel& channel)
{
    return QStringLiteral("tv/play/") + channel.id + QStringLiteral(".html");
}

// The second and third fields stay empty, so a group line splits at the stars into four fields,
// just as a channel line does.
QString groupLine(const Group& group)
{
    return group.name + star + star + star + QStringLiteral("首页") + crlf;
}

// A channel without a guide code keeps its empty field: the line then reads name★path★★直播 and
// still has four fields. The path has no leading slash, so it is relative to the service's base
// address.
QString channelLine(const Channel& channel)
{
    return channel.name + star + playerPath(channel) + star + channel.code + star + QStringLiteral("直播") + crlf;
}

// A text as a JavaScript string literal that is also safe inside a <script> element.
QString jsString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\' || c == u'<' || c == u'>' || c == u'&' || c == u'\'' || c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

// Gives -1 for a character that is no hex digit, which percentDecode can tell apart from the valid
// digit 0.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Shared by the player page and the start page. It must stay plain ASCII, because both read it
// with QString::fromLatin1.
const char* const pageStyle = R"CSS(html,body{margin:0;height:100%;overflow:hidden;background:#000;color:#fff;
font-family:"WenQuanYi Zen Hei","Noto Sans CJK SC",sans-serif}canvas{display:block;width:100%;height:100%})CSS";

} // namespace

// A group's line is written even if the group has no channels; a search leaves such a group out.
QByteArray channelListFile()
{
    QString text;
    for (const Group& group : catalogue()) {
        text += groupLine(group);
        for (const Channel& channel : group.channels)
            text += channelLine(channel);
    }
    return platform::encodeGbk(text);
}

QByteArray searchResultFile(const QString& keyword)
{
    QString text;
    for (const Group& group : catalogue()) {
        // Matches are gathered before the group line is written, because only then is it known
        // whether the group needs one. An empty keyword is contained in every name and so selects
        // every channel.
        QString lines;
        for (const Channel& channel : group.channels) {
            if (channel.name.contains(keyword, Qt::CaseInsensitive))
                lines += channelLine(channel);
        }
        if (!lines.isEmpty())
            text += groupLine(group) + lines;
    }
    return platform::encodeGbk(text);
}

QByteArray guideScript(const QString& code)
{
    // The calls come after the opening tag, never first: the player takes an answer that
    // starts with a call for one without a guide.
    QString text = QStringLiteral("\r\n<script type=\"text/javascript\">\r\n");
    const QList<Programme> programmes = schedule(code);
    // Without programmes the script holds just a JavaScript comment, so there is no document.write
    // call for the player to find.
    if (programmes.isEmpty()) {
        text += QStringLiteral("// 暂无该频道的节目预告\r\n");
    } else {
        text += QStringLiteral("document.write('<b>今日节目</b>');\r\n");
        for (const Programme& p : programmes)
            text += QStringLiteral("document.write('<br>\n") + p.time + u' ' + p.title + QStringLiteral("');\r\n");
    }
    text += QStringLiteral("</script>\r\n");
    return platform::encodeGbk(text);
}

QByteArray playerPage(const Channel& channel)
{
    // Setting the canvas size in draw() also clears it, so every frame is painted from nothing and
    // follows the window's size. The light stripe moves with the frame time t in milliseconds: t /
    // 8 is 125 pixels a second, and the remainder by w brings it back to the left edge. Bars are
    // drawn one pixel too wide to hide seams at fractional positions. In this template a "%"
    // directly before a digit is a place marker.
    const QString page = QStringLiteral(R"PAGE(<!DOCTYPE html>
<html><head><meta charset="gbk"><title>%1</title><style>%2</style></head>
<body><canvas id="card"></canvas>
<script>
var channel = %3;
var canvas = document.getElementById("card"), g = canvas.getContext("2d");
var bars = ["#c0c0c0", "#c0c000", "#00c0c0", "#00c000", "#c000c0", "#c00000", "#0000c0"];
function pad(n) { return (n < 10 ? "0" : "") + n; }
function draw(t) {
  var w = canvas.width = canvas.clientWidth, h = canvas.height = canvas.clientHeight;
  var i, bw = w / bars.length;
  for (i = 0; i < bars.length; i++) { g.fillStyle = bars[i]; g.fillRect(i * bw, 0, bw + 1, h * 0.67); }
  for (i = 0; i < 8; i++) {
    var v = Math.round(i * 255 / 7);
    g.fillStyle = "rgb(" + v + "," + v + "," + v + ")";
    g.fillRect(i * w / 8, h * 0.67, w / 8 + 1, h * 0.13);
  }
  g.fillStyle = "#101040"; g.fillRect(0, h * 0.8, w, h * 0.2);
  g.fillStyle = "rgba(255,255,255,0.35)"; g.fillRect((t / 8) % w, 0, 6, h * 0.67);
  g.strokeStyle = "#fff"; g.lineWidth = 2; g.beginPath();
  g.arc(w / 2, h * 0.36, Math.min(w, h) * 0.27, 0, Math.PI * 2); g.stroke();
  var fs = Math.max(14, Math.round(Math.min(w / 12, h / 10)));
  g.font = "bold " + fs + "px sans-serif"; g.textAlign = "center"; g.textBaseline = "middle";
  g.fillStyle = "rgba(0,0,0,0.75)"; g.fillRect(w * 0.12, h * 0.36 - fs, w * 0.76, fs * 2);
  g.fillStyle = "#fff"; g.fillText(channel, w / 2, h * 0.36);
  var d = new Date();
  g.font = Math.round(fs * 0.8) + "px monospace";
  g.fillText(d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " +
             pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds()), w / 2, h * 0.9);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script></body></html>
)PAGE");
    return platform::encodeGbk(page.arg(channel.name.toHtmlEscaped(), QString::fromLatin1(pageStyle), jsString(channel.name)));
}

QByteArray startPage()
{
    // The script calls tick() once before setInterval, or the clock would stay blank for the first
    // second.
    const QString page = QStringLiteral(R"PAGE(<!DOCTYPE html>
<html><head><meta charset="gbk"><title>澄屿网络电视</title><style>%1
body{background:linear-gradient(#002651,#08a8dc)}
div{position:absolute;top:50%;width:100%;transform:translateY(-50%);text-align:center}
h1{font-size:28px;margin:0 0 12px}p{font-size:14px;margin:4px;opacity:.9}#clock{font:16px monospace}</style></head>
<body><div><h1>澄屿网络电视</h1><p>双击右侧列表中的频道开始观看，单击频道查看节目预告。</p>
<p>本地演示服务：所有频道均为测试画面。</p><p id="clock"></p></div>
<script>
function pad(n) { return (n < 10 ? "0" : "") + n; }
function tick() {
  var d = new Date();
  document.getElementById("clock").textContent = pad(d.getHours()) + ":" + pad(d.getMinutes()) + ":" + pad(d.getSeconds());
}
tick(); setInterval(tick, 1000);
</script></body></html>
)PAGE");
    return platform::encodeGbk(page.arg(QString::fromLatin1(pageStyle)));
}

QByteArray bannerPage()
{
    return platform::encodeGbk(QStringLiteral(
        "<html><head><meta charset=\"gbk\"><style>body{margin:0;background:#0a4a80;color:#fff;"
        "font:12px sans-serif;line-height:20px;white-space:nowrap;overflow:hidden}</style></head>"
        "<body>澄屿网络电视 · 本地演示服务</body></html>"));
}

std::optional<QByteArray> percentDecode(std::string_view text)
{
    QByteArray out;
    out.reserve(qsizetype(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape cut off by the end of the text counts as broken: in "a%4" the second digit
        // lies past the end, so lo is -1 and the whole text is refused.
        const int hi = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the byte "A". The two digits are skipped here and the "%"
        // by the loop's own step.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The first parameter with the name decides: "c=1&c=2" gives "1", and a broken escape there ends
// the search. Names are compared as sent, without decoding.
std::optional<QByteArray> queryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name)
            return percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // The last pair has no "&" after it. Without this break, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

} // namespace demo
