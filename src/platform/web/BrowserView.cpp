#include "platform/web/BrowserView.h"

#include "platform/Logging.h"
#include "platform/web/ChromiumFlags.h"
#include "platform/web/GuardedPage.h"
#include "platform/web/StreamPlayerPage.h"
#include "platform/web/StreamRelay.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QGuiApplication>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include <utility>

namespace platform {

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's zygote exits at once when started as root with its sandbox on.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without OpenGL (offscreen, no GPU) the engine prints its whole configuration at start-up.
    // QT_LOGGING_RULES still takes precedence over this rule.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // The engine's own media session would be a second player on the desktop's controls (MPRIS)
    // whose Pause freezes the picture behind the program's back: the program is the one player.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            withFeaturesDisabled(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), {"HardwareMediaKeyHandling"}));
    qRegisterMetaType<platform::StreamState>();
}

BrowserView::BrowserView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    declareGlComposition();
    view_ = newView();
}

// The engine draws a page into a GL texture whose widget joins the window only with the first
// page. A window that learns of such a widget after it has been shown turns to GL composition by
// being destroyed and made again, and Qt 6.4 may paint into the new window before it can compose
// (a crash in the backing store's flush, most often under a window manager, which unmaps and
// maps the window meanwhile). A GL widget made with the view and never shown tells the window
// before its first show, so it is made for GL composition once and for all.
void BrowserView::declareGlComposition()
{
    // Where the engine cannot draw with GL (the offscreen platform, an X server without GLX) it
    // draws in software and the window never changes its composition; a GL window there could
    // not be made at all.
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (!platform.startsWith(u"xcb") && !platform.startsWith(u"wayland"))
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    if (!available)
        return;
    auto* declaration = new QOpenGLWidget(this);
    declaration->setObjectName(QStringLiteral("glComposition"));
    declaration->setAttribute(Qt::WA_TransparentForMouseEvents);
    declaration->setFocusPolicy(Qt::NoFocus);
    declaration->hide();
}

// The view shown, or the one the player page waits in out of sight until it takes its place.
QWebEngineView* BrowserView::newView()
{
    auto* view = new QWebEngineView(this);
    layout()->addWidget(view);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
        if (view == view_)
            showMenu(at);
    });
    connect(view, &QWebEngineView::loadFinished, this, [this, view](bool ok) {
        // Nothing may go back to a page or a channel behind the list's back.
        view->history()->clear();
        if (view == preparedView_) {
            qCDebug(lcPlayer) << "the prepared player page" << (ok ? "is ready" : "failed to load");
            preparedReady_ = ok;
            if (ok)
                giveSound(view->page());
            return;
        }
        if (view != view_)
            return;
        playerReady_ = ok && page_ && isStreamPlayerPage(view_->url());
        if (playerReady_)
            giveSound(page_);
        if (playerReady_ && !pendingCall_.isEmpty())
            page_->runJavaScript(std::exchange(pendingCall_, QString()));
        emit pageLoaded(ok);
    });
    return view;
}

BrowserView::~BrowserView()
{
    endStream();
}

void BrowserView::setAddress(const QString& url)
{
    address_ = url;
    endStream();
    useStreamPlayerSettings(false);   // makes the page first
    playerReady_ = false;
    pendingCall_.clear();
    // Tolerant, as a browser's address bar is: a space or a CJK letter in a path is still an address.
    const QUrl target(url, QUrl::TolerantMode);
    if (!target.isValid() || target.isRelative()) {
        // Nothing can be loaded from it; the page being loaded is given up all the same and the
        // owner still hears that this address has been dealt with.
        view_->stop();
        QMetaObject::invokeMethod(this, [this] { emit pageLoaded(false); }, Qt::QueuedConnection);
        return;
    }
    view_->setUrl(target);
}

void BrowserView::playStream(const QString& address, const QString& name, const StreamHeaders& headers,
                             StreamUse use)
{
    address_ = address;
    streamName_ = name;
    endStream();
    StreamRelay* relay = StreamRelay::instance();
    if (!relay) {
        emit streamStateChanged({StreamPhase::Failed, QStringLiteral("播放器无法启动"), {}});
        return;
    }
    session_ = relay->openSession(headers);
    const bool inPlace = playerReady_;
    // The prepared page goes in before anything else: a page made for the view and replaced at
    // once takes the engine's drawing down with it (Qt 6.4).
    const bool prepared = !inPlace && swapInPreparedPlayer();
    useStreamPlayerSettings(true);
    if (prepared && !playerReady_) {
        // Still loading: it has a head start on a page loaded now, and takes the stream once in.
        qCDebug(lcPlayer) << "session" << session_ << "waits for the prepared page";
        pendingCall_ = streamPlayerCall(address, name, session_, use);
        return;
    }
    pendingCall_.clear();
    if (inPlace || prepared) {
        qCDebug(lcPlayer) << "session" << session_ << (inPlace ? "plays in the page as it is" : "plays in the prepared page");
        // The page and its players stay: only the stream changes.
        page_->runJavaScript(streamPlayerCall(address, name, session_, use));
        QMetaObject::invokeMethod(this, [this] { emit pageLoaded(true); }, Qt::QueuedConnection);
        return;
    }
    qCDebug(lcPlayer) << "session" << session_ << "loads the player page";
    view_->setUrl(streamPlayerPage(address, name, session_, use));
}

void BrowserView::pauseStream(bool paused)
{
    if (playerReady_ && session_ != 0)
        page_->runJavaScript(paused ? QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.pause()")
                                    : QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.resume()"));
}

void BrowserView::seekStream(int seconds)
{
    if (playerReady_ && session_ != 0)
        page_->runJavaScript(QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.seekBy(%1)").arg(seconds));
}

// The stream's requests stop upstream at once, whatever the page still does with them.
void BrowserView::endStream()
{
    if (session_ == 0)
        return;
    if (StreamRelay* relay = StreamRelay::instance())
        relay->closeSession(session_);
    session_ = 0;
}

void BrowserView::onPlayerReport(const QJsonObject& report)
{
    if (session_ == 0 || report.value(QStringLiteral("session")).toInt() != session_)
        return;
    const QString word = report.value(QStringLiteral("phase")).toString();
    const std::optional<StreamPhase> phase = streamPhaseFrom(word);
    if (!phase) {
        qCDebug(lcPlayer) << "the page reported a phase it has no word for:" << word;
        return;
    }
    emit streamStateChanged({*phase, report.value(QStringLiteral("reason")).toString(),
                             report.value(QStringLiteral("note")).toString()});
}

// The page is made when the first address is set, as the engine's view would make its own: a
// browser that never loads anything starts no part of the engine.
void BrowserView::makePage()
{
    if (page_)
        return;
    page_ = newPage(view_);
    view_->setPage(page_);
}

GuardedPage* BrowserView::newPage(QWebEngineView* view)
{
    auto* page = new GuardedPage(view);
    // A channel started from the list leaves the keyboard in the list, where the person is.
    page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    page->setAudioMuted(muted_);
    connect(page, &GuardedPage::playerReported, this, &BrowserView::onPlayerReport);
    return page;
}

void BrowserView::preparePlayer()
{
    if (preparedView_ || playerReady_)
        return;
    QUrl idle = streamPlayerPage({}, {}, 0);
    if (idle.isEmpty())
        return;
    idle.setQuery(QStringLiteral("idle=1"));
    // A view of its own, hidden: a page moved from one view into another takes the engine's
    // drawing down with it (Qt 6.4), while a view shown in place of another is plain widgets.
    preparedView_ = newView();
    preparedView_->hide();
    GuardedPage* page = newPage(preparedView_);
    page->keepToStreamPlayer(true);
    page->setBackgroundColor(Qt::black);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    preparedView_->setPage(page);
    page->setUrl(idle);
}

// The prepared view takes the place of the one shown, which goes with its page.
bool BrowserView::swapInPreparedPlayer()
{
    if (!preparedView_)
        return false;
    QWebEngineView* old = view_;
    view_ = std::exchange(preparedView_, nullptr);
    page_ = static_cast<GuardedPage*>(view_->page());
    playerReady_ = std::exchange(preparedReady_, false);
    if (playerReady_)
        giveSound(page_);
    view_->show();
    old->hide();
    old->deleteLater();
    return true;
}

// The player page starts playing by itself and stays where it is; it reads no local files.
// Pages loaded with setAddress keep the engine's defaults.
void BrowserView::useStreamPlayerSettings(bool on)
{
    makePage();
    QWebEngineSettings* settings = page_->settings();
    settings->resetAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls);
    settings->resetAttribute(QWebEngineSettings::PlaybackRequiresUserGesture);
    if (on) {
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    }
    page_->keepToStreamPlayer(on);
    // The player is dark before its first frame, as a television is; other pages keep the
    // engine's white until they paint their own.
    page_->setBackgroundColor(on ? QColor(Qt::black) : QColor(Qt::white));
}

void BrowserView::stopStream()
{
    endStream();
    pendingCall_.clear();
    if (playerReady_)
        page_->runJavaScript(QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.stop()"));
    else if (page_)
        view_->setUrl(QUrl(QStringLiteral("about:blank")));
    emit streamStateChanged({StreamPhase::Stopped, {}, {}});
}

void BrowserView::setVolume(double volume)
{
    if (!std::isfinite(volume))
        return;
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == volume_)
        return;
    volume_ = volume;
    if (playerReady_)
        page_->runJavaScript(soundCall());
    if (preparedView_ && preparedReady_)
        preparedView_->page()->runJavaScript(soundCall());
    emit soundChanged();
}

void BrowserView::setMuted(bool muted)
{
    if (muted == muted_)
        return;
    muted_ = muted;
    // Every page the view has, shown or prepared, so that none is heard out of turn.
    if (page_)
        page_->setAudioMuted(muted);
    if (preparedView_ && preparedView_->page())
        preparedView_->page()->setAudioMuted(muted);
    emit soundChanged();
}

// A number the program made, in a fixed call: nothing from outside is in the script.
QString BrowserView::soundCall() const
{
    return QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.setVolume && window.chengyuPlayer.setVolume(%1)")
        .arg(volume_, 0, 'f', 3);
}

void BrowserView::giveSound(QWebEnginePage* page)
{
    page->setAudioMuted(muted_);
    page->runJavaScript(soundCall());
}

void BrowserView::reload()
{
    if (playerReady_ && session_ != 0)
        page_->runJavaScript(QStringLiteral("window.chengyuPlayer && window.chengyuPlayer.reload()"));
    else if (page_)
        view_->reload();
}

// The program's menu in place of the engine's (whose Back, Forward and View Source, in English,
// would walk the page away from the channel the list shows).
void BrowserView::showMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("重新载入"), this, &BrowserView::reload);
    QAction* mute = menu.addAction(QStringLiteral("静音"));
    mute->setCheckable(true);
    mute->setChecked(isMuted());
    connect(mute, &QAction::toggled, this, &BrowserView::setMuted);
    if (session_ != 0 && !address_.isEmpty()) {
        menu.addAction(QStringLiteral("复制频道地址"), this, [this] {
            QApplication::clipboard()->setText(address_);
        });
    }
    emit menuAboutToShow(&menu);
    menu.exec(view_->mapToGlobal(at));
}

QString BrowserView::address() const
{
    return address_;
}

} // namespace platform
