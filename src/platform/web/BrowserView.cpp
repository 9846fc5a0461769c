#include "platform/web/BrowserView.h"

#include "platform/web/GuardedPage.h"
#include "platform/web/StreamPlayerPage.h"
#include "platform/web/StreamPlayerScheme.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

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
    registerStreamPlayerScheme();
}

BrowserView::BrowserView(QWidget* parent)
    : QWidget(parent), view_(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    connect(view_, &QWebEngineView::loadFinished, this, &BrowserView::pageLoaded);
}

BrowserView::~BrowserView() = default;

void BrowserView::setAddress(const QString& url)
{
    address_ = url;
    useStreamPlayerSettings(false);   // makes the page first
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

void BrowserView::playStream(const QString& address, const QString& name)
{
    address_ = address;
    useStreamPlayerSettings(true);
    view_->setUrl(streamPlayerPage(address, name));
}

// The page is made when the first address is set, as the engine's view would make its own: a
// browser that never loads anything starts no part of the engine.
void BrowserView::makePage()
{
    if (page_)
        return;
    page_ = new GuardedPage(view_);
    // A channel started from the list leaves the keyboard in the list, where the person is.
    page_->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    view_->setPage(page_);
    installStreamPlayerScheme(page_->profile());
}

// The player page starts playing by itself and stays where it is; it reads no local files
// (its scheme is not a local one, and local content is kept from them besides). Pages loaded
// with setAddress keep the engine's defaults.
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
}

QString BrowserView::address() const
{
    return address_;
}

} // namespace platform
