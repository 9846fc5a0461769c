#include "app/startup/UnattendedRun.h"

#include "app/window/MainWindow.h"
#include "channels/AppState.h"
#include "channels/ChannelService.h"
#include "channels/playback/StatusLine.h"
#include "platform/web/BrowserView.h"
#include "platform/windows/MessageBox.h"
#include "platform/xml/Xml.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace app {

namespace {

// How long a screenshot waits for the pages of the two browsers, and then for their first
// frames, before the window is grabbed.
constexpr int pageWaitMs = 10000;
constexpr int settleMs = 1000;

void say(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

platform::MessageAnswer answerUnattended(const platform::MessageRequest& request)
{
    const bool question = request.buttons == platform::MessageButtons::YesNo;
    say(stderr, QStringLiteral("chengyu-tv: %1 %2 (answered %3)\n")
                    .arg(request.title, request.text, question ? QStringLiteral("No") : QStringLiteral("OK")));
    return question ? platform::MessageAnswer::No : platform::MessageAnswer::Ok;
}

// Follows the loads of one run and does its work once they are over. Lives as a child of the
// service, so it goes when the service goes.
class UnattendedRun : public QObject {
public:
    UnattendedRun(const Options& options, MainWindow& window, channels::ChannelService& service,
                  channels::AppState& state)
        : QObject(&service), options_(options), window_(window), service_(service), state_(state)
    {
        connect(&service, &channels::ChannelService::listLoadFinished, this, &UnattendedRun::loadFinished);
    }

private:
    void loadFinished()
    {
        if (done_)
            return;
        // A list refused without a prompt (a file that is no playlist, one over the size cap, a
        // search that found nothing) is said on standard error all the same, with its reason.
        if (!service_.lastLoadHadGroups()) {
            listMissing_ = true;
            say(stderr, QStringLiteral("chengyu-tv: %1\n").arg(service_.statusLine().text()));
        }
        if (!options_.search.isEmpty() && !searched_) {
            searched_ = true;
            // As if the keyword had been typed into the box and the search button pressed.
            window_.编辑框1->setText(options_.search);
            service_.startSearch();
            if (service_.isLoading())
                return;
        }
        done_ = true;
        if (!options_.exportList.isEmpty())
            exportList();
        else if (!options_.printGuide.isEmpty())
            printGuideOnceRead();
        else if (!options_.screenshot.isEmpty())
            waitForPages();
    }

    void finish(bool written)
    {
        QCoreApplication::exit(written && !listMissing_ ? 0 : 1);
    }

    void exportList()
    {
        // Saved through the document itself, which reports failure; nothing touches the file
        // before: an existing file stays as it was when the save fails.
        const platform::XmlDocument* document = state_.channelList.document();
        QString error = QStringLiteral("the list control has no document");
        const bool written = document && document->save(options_.exportList, &error);
        if (!written)
            say(stderr, QStringLiteral("chengyu-tv: cannot write %1: %2\n").arg(options_.exportList, error));
        finish(written);
    }

    // A playlist's tips come from its guide, read after the list: the tip waits for it.
    void printGuideOnceRead()
    {
        if (!service_.isGuideLoading()) {
            printGuide();
            return;
        }
        connect(&service_, &channels::ChannelService::guideLoadFinished, this, &UnattendedRun::printGuide,
                Qt::SingleShotConnection);
    }

    void printGuide()
    {
        connect(&service_, &channels::ChannelService::guideTipShown, this, [this](const QString& html) {
            say(stdout, html + u'\n');
            finish(true);
        });
        const grouplist::ItemHandle handle = state_.channelList.findItemByNumber(options_.printGuide);
        grouplist::ItemInfo channel;
        if (handle != 0 && state_.channelList.getItemInfo(handle, channel))
            service_.showGuideTip(handle, 0, 0);
        else
            service_.showGuideFor(options_.printGuide, QString());
    }

    void waitForPages()
    {
        QElapsedTimer waited;
        waited.start();
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, waited] {
            const bool pagesShown = window_.超文本浏览框1->isVisible() && window_.超文本浏览框2->isVisible();
            if (!pagesShown && waited.elapsed() < pageWaitMs)
                return;
            poll->stop();
            QTimer::singleShot(settleMs, this, &UnattendedRun::saveScreenshot);
        });
        poll->start(100);
    }

    void saveScreenshot()
    {
        const bool written = window_.grab().save(options_.screenshot, "PNG");
        if (!written)
            say(stderr, QStringLiteral("chengyu-tv: cannot write %1\n").arg(options_.screenshot));
        finish(written);
    }

    const Options options_;
    MainWindow& window_;
    channels::ChannelService& service_;
    channels::AppState& state_;
    bool searched_ = false;
    bool done_ = false;
    bool listMissing_ = false;
};

} // namespace

bool startUnattendedRun(const Options& options, MainWindow& window, channels::ChannelService& service,
                        channels::AppState& state)
{
    const bool endsProgram = !options.exportList.isEmpty() || !options.printGuide.isEmpty()
        || !options.screenshot.isEmpty();
    if (!endsProgram && options.search.isEmpty())
        return false;
    if (endsProgram)
        platform::setMessageAnswerer(answerUnattended);
    // Saving the list alone reads no guide and plays nothing.
    if (!options.exportList.isEmpty() && options.printGuide.isEmpty() && options.screenshot.isEmpty())
        service.setGuideAndPlayerWanted(false);
    new UnattendedRun(options, window, service, state);
    return true;
}

} // namespace app
