#pragma once
// Shared by the fault and shutdown tests: a loopback web server that misbehaves on purpose,
// the controls the channel service drives with a real list control, and a stand-in for the
// user at message boxes.
//
// The player and banner browsers are left out: the web engine has no part in how a download
// fails, and the service does without them.

#include "channels/ChannelService.h"
#include "channels/ServiceTexts.h"
#include "grouplist/GroupListBox.h"
#include "platform/BalloonTip.h"
#include "platform/web/BrowserView.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

#include <httplib.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace faulttest {

inline QByteArray gbk(const QString& text)
{
    return platform::encodeGbk(text);
}

// A server on a free loopback port. Each route answers one way; a route may hold its answer
// (silent) until the server goes. It counts the requests it has seen and the body bytes it
// managed to send.
class FaultServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    FaultServer()
    {
        // Enough workers that answers held back by one test never starve the next.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        port_ = server_.bind_to_any_port("127.0.0.1");
    }
    ~FaultServer()
    {
        release();
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    // Routes are added before start().
    void route(const std::string& pattern, Handler handler)
    {
        server_.Get(pattern, [this, pattern, handler](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ++byRoute_[pattern];
            }
            ++requests_;
            handler(req, res);
        });
    }
    // Accepts the request and says nothing until release() (or a minute has passed).
    void silent(const std::string& pattern)
    {
        route(pattern, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            const int generation = generation_;
            released_.wait_for(lock, std::chrono::seconds(60), [&] { return generation_ != generation; });
            res.status = 200;
        });
    }
    // Streams size bytes made of pattern repeated; stops when the client goes.
    void endless(const std::string& route_, QByteArray pattern, size_t size)
    {
        route(route_, [this, pattern, size](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(size, "text/html", [this, pattern, size](size_t offset, size_t length,
                                                                               httplib::DataSink& sink) {
                const size_t chunk = std::min<size_t>({length, size - offset, 64 * 1024});
                std::string block;
                block.reserve(chunk);
                while (block.size() < chunk)
                    block.append(pattern.constData(), std::min<size_t>(size_t(pattern.size()), chunk - block.size()));
                if (!sink.write(block.data(), block.size()))
                    return false;
                sent_ += chunk;
                return true;
            });
        });
    }
    // Promises length bytes, sends the first part of body, then closes the connection.
    void cutShort(const std::string& route_, QByteArray body, bool chunked)
    {
        route(route_, [body, chunked](const httplib::Request&, httplib::Response& res) {
            auto provider = [body](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write(body.constData(), size_t(body.size()));
                return offset == 0;   // false on the second call: the connection is dropped
            };
            if (chunked)
                res.set_chunked_content_provider("text/html", provider);
            else
                res.set_content_provider(size_t(body.size()) * 10, "text/html",
                                         [provider](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provider(offset, sink);
                                         });
        });
    }
    void start()
    {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets every silent answer held so far go.
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            ++generation_;
        }
        released_.notify_all();
    }

    QString base(const char* prefix = nullptr) const
    {
        QString b = QStringLiteral("http://127.0.0.1:%1/").arg(port_);
        if (prefix)
            b += QLatin1String(prefix) + u'/';
        return b;
    }
    int requests() const { return requests_; }
    // Requests answered by the route of this pattern.
    int requests(const std::string& pattern)
    {
        std::lock_guard lock(mutex_);
        return byRoute_[pattern];
    }
    size_t bytesSent() const { return sent_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<size_t> sent_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    int generation_ = 0;
    std::map<std::string, int> byRoute_;
};

// The main window's controls that the service drives, a real list control in its host, and
// the service with short time limits.
struct Rig {
    explicit Rig(const QString& serviceBase, std::chrono::milliseconds stall = std::chrono::milliseconds(1000))
    {
        status = new QLabel(&window);
        listButton = new QPushButton(&window);
        searchButton = new QPushButton(&window);
        searchButton->setProperty("tag", channels::texts::no);
        host = new QWidget(&window);
        host->setGeometry(0, 0, 170, 500);
        searchBox = new QLineEdit(channels::texts::searchHint, &window);
        tip = new platform::BalloonTip(&window);

        app.serviceBase = serviceBase;
        app.guideServiceBase = serviceBase;
        app.channelList.create(host, 0, 1, true);
        service = std::make_unique<channels::ChannelService>(
            app, channels::ChannelControls{status, listButton, searchButton, host, searchBox, nullptr, nullptr, tip});
        platform::HttpOptions quick;
        quick.connectTimeout = std::chrono::milliseconds(2000);
        quick.stallTimeout = stall;
        service->setHttpOptions(quick);
    }

    bool controlsEnabled() const
    {
        return listButton->isEnabled() && searchButton->isEnabled() && host->isEnabled();
    }
    int rowCount() const { return app.channelList.listWindow()->count(); }

    // Every channel in the document as "group/name", every empty group as "group/".
    QStringList channelNames() const
    {
        QStringList names;
        const platform::XmlElement root = app.channelList.document()->root();
        for (int g = 0; g < root.childCount(); ++g) {
            const platform::XmlElement group = root.child(g);
            const QString groupName = group.attributeText("分组名称");
            if (group.childCount() == 0)
                names << groupName + u'/';
            for (int i = 0; i < group.childCount(); ++i)
                names << groupName + u'/' + group.child(i).attributeText("QQ名称");
        }
        return names;
    }

    channels::AppState app;
    QWidget window;
    QLabel* status;
    QPushButton* listButton;
    QPushButton* searchButton;
    QWidget* host;
    QLineEdit* searchBox;
    platform::BalloonTip* tip;
    std::unique_ptr<channels::ChannelService> service;   // goes first, before the controls
};

// Replaces the user at message boxes while it lives: answers No (or OK) and keeps every
// question.
struct Answerer {
    Answerer()
    {
        previous_ = platform::setMessageAnswerer([this](const platform::MessageRequest& r) {
            asked << r;
            return r.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                : platform::MessageAnswer::Ok;
        });
    }
    ~Answerer() { platform::setMessageAnswerer(previous_); }
    QList<platform::MessageRequest> asked;

private:
    platform::MessageAnswerer previous_;
};

} // namespace faulttest
