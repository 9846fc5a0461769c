#pragma once
// The one owner of the status line: it knows which kind of words it shows and decides what a new
// message may replace, so that nobody has to read the label back to find out.
//
// - A load's first words (loading, searching) always show: the person just asked for them.
// - A load's last words (loaded, or why not) show unless a channel started playing while the
//   load ran: that channel is newer news than the list it was picked from.
// - What a playing channel becomes (playing, retrying, failed, stopped) shows unless a load the
//   person started since is still running.
// - A guide's progress fills in over a load's words only, and gives them back when it ends.
// - A notice (a favourite added, a store that could not be written) always shows.

#include <QObject>
#include <QString>

namespace channels {

class StatusLine : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Load, Playback, GuideProgress, Notice };

    explicit StatusLine(QObject* parent = nullptr);

    void loadStarted(const QString& words);
    // Further words of a running load (a kept list standing in while the source is read).
    void loadProgress(const QString& words);
    void loadFinished(const QString& words);
    void playStarted(const QString& words);
    void playChanged(const QString& words);
    void guideProgress(const QString& words);
    void guideEnded();
    void notice(const QString& words);

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    bool loadRunning() const { return loadRunning_; }

signals:
    void changed(const QString& text);

private:
    void show(Kind kind, const QString& words);

    Kind kind_ = Kind::None;
    QString text_;
    QString loadWords_;            // the load's words a guide's progress gives back
    bool loadRunning_ = false;
    bool playedDuringLoad_ = false;
};

} // namespace channels
