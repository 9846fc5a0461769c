#pragma once
// The grid of 节目指南: channels down, time across, a line at now. Painted from the pure layout
// (channels/grid), for the rows and the time in view only; a row's programmes are asked for when
// it first comes near the view. The keyboard's cursor is a channel and a time (GridCursor.h);
// Enter or a double click plays the programme on air live and a past one offered for 回看 from
// its archive.

#include "channels/grid/GridCursor.h"
#include "channels/grid/GuideGrid.h"
#include "channels/playback/CatchupProgramme.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QTimeZone>
#include <functional>
#include <optional>

namespace app {

class GuideSource;

class GuideGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GuideGridView(GuideSource& source, QWidget* parent = nullptr);

    // The clock and the zone the grid is drawn in; the system's unless a test says otherwise.
    void setClock(std::function<qint64()> clock);
    void setTimeZone(const QTimeZone& zone);
    qint64 now() const { return clock_(); }

    // Opens at now on the channel's row (the first when it is not in the grid).
    void openAt(int32_t handle);

    enum class When { Past, OnAir, Future };
    struct Chosen {
        int32_t handle = 0;
        QString channel;
        std::optional<channels::GridProgramme> programme;   // none: a gap, an empty row
        When when = When::Future;
        bool catchup = false;   // past and offered for 回看
    };
    std::optional<Chosen> chosen() const;
    // "频道, 节目, 12:00–13:00, 正在播出", what a screen reader says of the cell chosen.
    QString chosenName() const;

    const channels::GridCursor& cursor() const { return cursor_; }
    const channels::GridViewport& view() const { return view_; }
    int rowCount() const { return int(rows_.size()); }
    // Where a cell of the view stands on the widget (its viewport's coordinates), for a row and
    // a time; empty when out of view.
    QRect cellRect(int row, qint64 at) const;

    // Plays what is chosen, as Enter does; false when it plays nothing (one to come, a gap).
    bool activate();

    static constexpr int rowHeight = 40;
    static constexpr int headerHeight = 44;
    static constexpr int channelWidth = 180;
    static constexpr double pixelsPerMinute = 4.0;

signals:
    void chosenChanged();
    void played();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void reloadChannels();
    void reloadProgrammes();
    void askForRowsInView();
    void move(channels::GridMove move);
    void setCursor(channels::GridCursor cursor, bool follow);
    void setView(channels::GridViewport view);
    void syncScrollBars();
    channels::GridBounds bounds() const;
    When whenOf(const channels::GridProgramme& p) const;
    bool offersCatchup(int row, const channels::GridProgramme& p) const;
    const std::optional<channels::CatchupChannel>& catchupOf(int32_t handle) const;
    QRect cellsArea() const;
    void announce();

    void paintHeader(QPainter& p, const QRect& area) const;
    void paintChannels(QPainter& p, const channels::GridLayout& layout) const;
    void paintCells(QPainter& p, const channels::GridLayout& layout) const;

    GuideSource& source_;
    std::function<qint64()> clock_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
    std::vector<channels::GridRow> rows_;
    std::vector<bool> asked_;
    unsigned generation_ = 0;   // rows_ laid out anew: answers for the old ones are dropped
    channels::GridCursor cursor_;
    channels::GridViewport view_;
    bool syncing_ = false;
    QPoint wheelRest_;   // a touchpad's part of a notch, kept for the next
    mutable QHash<int32_t, std::optional<channels::CatchupChannel>> catchups_;
};

} // namespace app
