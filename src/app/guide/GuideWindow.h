#pragma once
// 节目指南, a window of its own: the chosen programme's detail above the grid of every channel's
// programmes. Ctrl+G and the menus open it at now on the channel playing (else the one chosen in
// the list); Escape closes it, and so does a play, which leaves the person at the video.

#include <QWidget>
#include <cstdint>

class QLabel;

namespace channels {
class ChannelService;
}
namespace grouplist {
class GroupListBox;
}

namespace app {

class GuideGridView;
class GuideSource;
class MainWindow;

class GuideWindow : public QWidget {
    Q_OBJECT
public:
    GuideWindow(channels::ChannelService& service, const grouplist::GroupListBox& list, QWidget* parent = nullptr);

    GuideGridView* grid() const { return grid_; }
    GuideSource& source() const { return *source_; }
    QLabel* detailTitle() const { return title_; }
    QLabel* detailWhen() const { return when_; }

    // Opens (or brings forward) the main window's guide at now on the channel playing.
    static GuideWindow* open(MainWindow& window);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChosen();

    GuideSource* source_;
    GuideGridView* grid_;
    QLabel* title_;
    QLabel* when_;
};

// What Ctrl+G and the menus' 节目指南 do, for the window's lifetime.
void handleProgrammeGuide(MainWindow& window);

} // namespace app
