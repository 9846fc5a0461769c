#include "channels/controls/ControlsWindow.h"

#include "channels/ServiceTexts.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/BalloonTip.h"

#include <QAbstractButton>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>

namespace channels {

ControlsWindow::ControlsWindow(ChannelControls controls) : controls_(std::move(controls))
{
    // The label shows outside text (channel names, a server's reasons): never as markup.
    if (controls_.status)
        controls_.status->setTextFormat(Qt::PlainText);
}

ControlsWindow::~ControlsWindow() = default;

void ControlsWindow::showStatus(const QString& words)
{
    if (controls_.status)
        controls_.status->setText(words);
}

void ControlsWindow::setLoadControlsEnabled(bool enabled)
{
    // While a load runs, Qt hands the focus on by itself (from the list host it disables, and to
    // the first control that takes it when the window is activated); the search box would take
    // that for the person and drop its keyword. So the box takes the focus only from a click
    // meanwhile, and the list's focus waits on the window itself until the load ends.
    if (controls_.searchBox)
        controls_.searchBox->setFocusPolicy(enabled ? Qt::StrongFocus : Qt::ClickFocus);
    if (!enabled && controls_.listHost) {
        QWidget* window = controls_.listHost->window();
        QWidget* focus = window->focusWidget();
        if (focus && (focus == controls_.listHost || controls_.listHost->isAncestorOf(focus)))
            window->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* control : {static_cast<QWidget*>(controls_.listButton.data()),
                             static_cast<QWidget*>(controls_.searchButton.data()), controls_.listHost.data()}) {
        if (control)
            control->setEnabled(enabled);
    }
}

// Disabling the list host for the load sent Qt's focus on to another control (the search box,
// where taking the focus clears the keyword): it comes back to the list unless the person is in
// the box by choice.
void ControlsWindow::returnFocusToList(bool keepSearchBox, bool boxChosenDuringLoad)
{
    QWidget* host = controls_.listHost;
    if (!host)
        return;
    const QWidget* focus = host->window()->focusWidget();
    if (keepSearchBox && focus && focus == controls_.searchBox.data())
        return;
    const bool strayed = !focus || !focus->isEnabled() || focus == host->window()
        || focus == controls_.listButton.data() || focus == controls_.searchButton.data()
        || (focus == controls_.searchBox.data() && !boxChosenDuringLoad);
    if (strayed)
        host->setFocus(Qt::OtherFocusReason);
}

void ControlsWindow::setSearchFlag(bool searching)
{
    if (controls_.searchButton)
        controls_.searchButton->setProperty("tag", searching ? texts::yes : texts::no);
}

void ControlsWindow::setGroupSentinel(const QString& name)
{
    if (controls_.listHost)
        controls_.listHost->setProperty("tag", name);
}

std::optional<QString> ControlsWindow::searchText() const
{
    if (!controls_.searchBox)
        return std::nullopt;
    return controls_.searchBox->text();
}

void ControlsWindow::setSearchText(const QString& text)
{
    if (controls_.searchBox)
        controls_.searchBox->setText(text);
}

QWidget* ControlsWindow::dialogParent() const
{
    return controls_.listHost ? controls_.listHost->window() : nullptr;
}

platform::MessageAnswer ControlsWindow::showMessage(const platform::MessageRequest& request)
{
    return platform::showMessage(dialogParent(), request);
}

void ControlsWindow::playStream(const QString& address, const QString& name, const platform::StreamHeaders& headers)
{
    if (controls_.player)
        controls_.player->playStream(address, name, headers);
}

void ControlsWindow::playArchive(const QString& address, const QString& name, const platform::StreamHeaders& headers)
{
    if (controls_.player)
        controls_.player->playStream(address, name, headers, platform::StreamUse::Archive);
}

void ControlsWindow::pauseStream(bool paused)
{
    if (controls_.player)
        controls_.player->pauseStream(paused);
}

void ControlsWindow::seekStream(int seconds)
{
    if (controls_.player)
        controls_.player->seekStream(seconds);
}

void ControlsWindow::openInPlayer(const QString& address)
{
    if (controls_.player)
        controls_.player->setAddress(address);
}

void ControlsWindow::stopStream()
{
    if (controls_.player)
        controls_.player->stopStream();
}

void ControlsWindow::preparePlayer()
{
    if (controls_.player)
        controls_.player->preparePlayer();
}

void ControlsWindow::onStreamState(std::function<void(const platform::StreamState&)> listener)
{
    if (controls_.player)
        QObject::connect(controls_.player, &platform::BrowserView::streamStateChanged, &context_, std::move(listener));
}

bool ControlsWindow::bannerShown() const
{
    const platform::BrowserView* banner = controls_.banner;
    if (!banner)
        return true;
    // Shown once its first page has loaded; whether the window itself is on screen yet does
    // not matter.
    return banner->parentWidget() ? banner->isVisibleTo(banner->parentWidget()) : banner->isVisible();
}

void ControlsWindow::showBannerOnce(const QString& address)
{
    if (controls_.banner && !bannerShown())
        controls_.banner->setAddress(address);
}

void ControlsWindow::showTip(std::optional<QPoint> at, const QString& html)
{
    if (controls_.tip)
        controls_.tip->showTip(at.value_or(QCursor::pos()), html, -1);
}

void ControlsWindow::hideTip()
{
    if (controls_.tip)
        controls_.tip->hide();
}

} // namespace channels
