#pragma once
// 选择节目单频道: the person picks, for one playlist channel, the guide channel its programmes come
// from, out of every channel the source's guides list, narrowed as they type; or says the
// channel uses no chosen guide channel (不使用节目单).

#include "channels/guides/ListedChannelSearch.h"
#include "channels/store/GuideChoices.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

class GuideChannelDialog : public QDialog {
    Q_OBJECT
public:
    GuideChannelDialog(const QString& channelName, std::vector<channels::ListedGuideChannel> listed,
                       const std::optional<channels::store::GuideChoice>& current, QWidget* parent = nullptr);

    // After the dialog was accepted: the guide channel chosen, or nullopt for 不使用节目单.
    std::optional<channels::store::GuideChoice> choice() const { return choice_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void narrow();
    void chooseCurrent();

    std::vector<channels::ListedGuideChannel> listed_;
    channels::ListedChannelSearch search_;
    QLineEdit* keyword_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::optional<channels::store::GuideChoice> current_;
    std::optional<channels::store::GuideChoice> choice_;
};

} // namespace app
