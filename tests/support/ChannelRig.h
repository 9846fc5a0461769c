#pragma once
// The channel service as the main window holds it, without the window: the controls it drives,
// a real list control in its host, and short time limits so that a peer that says nothing
// costs a test seconds, not minutes.

#include "channels/AppState.h"
#include "channels/ChannelService.h"
#include "channels/ServiceTexts.h"
#include "channels/controls/ControlsWindow.h"
#include "grouplist/GroupListBox.h"
#include "platform/windows/BalloonTip.h"
#include "platform/text/Gbk.h"
#include "platform/web/BrowserView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace tvtest {

// The channel service's answers are GBK bytes.
inline QByteArray gbk(const QString& text)
{
    return platform::encodeGbk(text);
}

struct ChannelRig {
    struct Setup {
        std::chrono::milliseconds stall{1000};
        // The player and banner browsers. Without them the web engine is never started: it has
        // no part in how a download goes, and the service does without them.
        bool browsers = false;
    };

    explicit ChannelRig(const QString& serviceBase, const Setup& setup)
    {
        status = new QLabel(&window);
        listButton = new QPushButton(&window);
        searchButton = new QPushButton(&window);
        searchButton->setProperty("tag", channels::texts::no);
        host = new QWidget(&window);
        host->setGeometry(0, 0, 170, 500);
        searchBox = new QLineEdit(channels::texts::searchHint, &window);
        if (setup.browsers) {
            player = new platform::BrowserView(&window);
            banner = new platform::BrowserView(&window);
            banner->setVisible(false);   // until its first page has loaded
        }
        tip = new platform::BalloonTip(&window);

        app.serviceBase = serviceBase;
        app.guideServiceBase = serviceBase;
        app.channelList.create(host, 0, 1, true);
        service = std::make_unique<channels::ChannelService>(
            app, std::make_unique<channels::ControlsWindow>(
                     channels::ChannelControls{status, listButton, searchButton, host, searchBox, player, banner, tip}));
        platform::HttpOptions quick;
        quick.connectTimeout = std::chrono::milliseconds(2000);
        quick.stallTimeout = setup.stall;
        service->setHttpOptions(quick);
        host->installEventFilter(&enabledWatch);
    }
    explicit ChannelRig(const QString& serviceBase) : ChannelRig(serviceBase, Setup{}) {}

    // Starts a load with start and waits for its end.
    bool load(const std::function<void()>& start, int timeoutMs = 20000)
    {
        QSignalSpy finished(service.get(), &channels::ChannelService::listLoadFinished);
        start();
        return finished.wait(timeoutMs);
    }

    bool controlsEnabled() const
    {
        return listButton->isEnabled() && searchButton->isEnabled() && host->isEnabled();
    }
    int rowCount() const { return app.channelList.listWindow()->count(); }

    // Every channel in the document as "group/name", as the list control reports it, and every
    // empty group as "group/". A document element the control does not know shows as "?".
    QStringList channelNames() const
    {
        QStringList names;
        const platform::XmlElement root = app.channelList.document()->root();
        for (int g = 0; g < root.childCount(); ++g) {
            const platform::XmlElement group = root.child(g);
            if (group.childCount() == 0)
                names << group.attributeText("分组名称") + u'/';
            for (int i = 0; i < group.childCount(); ++i) {
                grouplist::ItemInfo info;
                if (app.channelList.getItemInfo(grouplist::ItemHandle(group.child(i).attributeNumber("项目句柄")), info))
                    names << app.channelList.getGroupName(info.groupHandle) + u'/' + info.name;
                else
                    names << QStringLiteral("?");
            }
        }
        return names;
    }

    // Records the list host's enabled changes: the loader's disabling and enabling.
    struct EnabledWatch : QObject {
        QList<bool> changes;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange)
                changes << static_cast<QWidget*>(watched)->isEnabled();
            return false;
        }
    } enabledWatch;

    channels::AppState app;
    QWidget window;
    QLabel* status;
    QPushButton* listButton;
    QPushButton* searchButton;
    QWidget* host;
    QLineEdit* searchBox;
    platform::BrowserView* player = nullptr;
    platform::BrowserView* banner = nullptr;
    platform::BalloonTip* tip;
    std::unique_ptr<channels::ChannelService> service;   // goes first, before the controls
};

} // namespace tvtest
