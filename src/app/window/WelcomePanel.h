#pragma once
// What the player area shows when there is nothing to play: the product's name, a line on what
// to do, and the two ways to a channel source (添加播放列表…, 频道来源…), reachable by Tab and
// named for screen readers. A native panel over the player, so that it needs no page from a
// server the person may not have and never shows the web engine's error page.

#include <QWidget>

class QLabel;
class QPushButton;

namespace app {

class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePanel(QWidget* parent = nullptr);

    // The line under the name: what to do now.
    void setHint(const QString& hint);
    QString hint() const;
    QPushButton* addPlaylistButton() const { return addPlaylist_; }
    QPushButton* sourcesButton() const { return sources_; }

signals:
    void addPlaylistChosen();
    void sourcesChosen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* hint_;
    QPushButton* addPlaylist_;
    QPushButton* sources_;
};

// The hints the window gives.
namespace welcome {
inline const QString noList = QStringLiteral("还没有可以观看的频道。添加一个播放列表，或在频道来源中选择一个。");
inline const QString choose = QStringLiteral("双击列表中的频道开始观看。");
} // namespace welcome

} // namespace app
