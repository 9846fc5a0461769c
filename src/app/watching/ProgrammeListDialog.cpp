/*
 * Shows a channel's programmes as a tree of days with their programmes beneath. open creates the
 * dialog and request asks the service; the answer reaches setProgrammes, which rebuilds the model.
 * Rows that can play back are copied into offered_, and their time cell holds the position there.
 * Activating a row goes through catchupAt to the catchupChosen signal, which the handler made in
 * open turns into playback. The archive has to be set before the programmes, since it is read
 * while the rows are built.
 */
#include "app/watching/ProgrammeListDialog.h"

#include "channels/ChannelService.h"
#include "channels/watching/DisplayText.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace app {

namespace {

// The offset counts from today: with today the 10th, the 12th gives 2 and 后天, and days outside -1
// to 2 get the bare date. setProgrammes looks for 今天 in this text to find the day to open, so the
// two must change together.
QString dayTitle(const QDate& date, const QDate& today)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QString title = chinese.toString(date, QStringLiteral("M月d日 dddd"));
    const qint64 offset = today.daysTo(date);
    if (offset == -1)
        title += QStringLiteral("（昨天）");
    else if (offset == 0)
        title += QStringLiteral("（今天）");
    else if (offset == 1)
        title += QStringLiteral("（明天）");
    else if (offset == 2)
        title += QStringLiteral("（后天）");
    return title;
}

// The row's place in offered_, on its time cell.
constexpr int offerRole = Qt::UserRole + 1;

} // namespace

ProgrammeListDialog::ProgrammeListDialog(const QString& channelName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("programmeList"));
    setWindowTitle(QStringLiteral("节目单 - ") + channels::displayText(channelName));
    setAccessibleName(windowTitle());
    resize(420, 520);

    note_ = new QLabel(QStringLiteral("正在读取节目单……"), this);
    note_->setObjectName(QStringLiteral("programmeListNote"));
    note_->setTextFormat(Qt::PlainText);
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("节目")});
    view_ = new QTreeView(this);
    view_->setObjectName(QStringLiteral("programmeListView"));
    view_->setAccessibleName(QStringLiteral("节目单"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->header()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter belongs to the programme chosen: it plays back, it does not close the list.
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    // Enter, and a double click (days open and close on theirs).
    connect(view_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (const std::optional<channels::CatchupProgramme> programme = catchupAt(index))
            emit catchupChosen(*programme);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    view_->setFocus();
}

// The archive goes in first, so that it is there whenever the answer is shown. The time is read
// when the answer comes and not when it was asked for, so a slow download is still judged by the
// current time.
void ProgrammeListDialog::request(channels::ChannelService& service, int32_t handle)
{
    setCatchup(service.catchupChannel(handle));
    service.requestProgrammes(handle, this, [this](const channels::ChannelService::Programmes& found) {
        setProgrammes(found.programmes, QDateTime::currentSecsSinceEpoch(), found.stillLoading);
    });
}

void ProgrammeListDialog::setProgrammes(const std::vector<channels::Programme>& programmes, qint64 now,
                                        bool stillLoading)
{
    // Rows and offered_ are emptied together, because the positions kept in the old rows mean
    // nothing in a new list. removeRows leaves the column headers, which clear() would drop.
    model_->removeRows(0, model_->rowCount());
    offered_.clear();
    const channels::ProgrammeDays days = channels::programmeDays(programmes, now);
    if (days.days.empty()) {
        // An empty guide ends here with the note showing and the tree empty; the note tells a
        // guide still loading from one with nothing in it.
        note_->setText(stillLoading ? QStringLiteral("节目预告加载中……") : QStringLiteral("暂无节目预告"));
        note_->show();
        return;
    }
    note_->hide();
    const QDate today = QDateTime::fromSecsSinceEpoch(now).date();
    // Where each programme ends needs the one after it, which may stand under the next day.
    std::vector<channels::Programme> byStart;
    for (const channels::ProgrammeDay& day : days.days)
        byStart.insert(byStart.end(), day.programmes.begin(), day.programmes.end());
    // Position in byStart of the programme the nested loops have reached. With 3 programmes on the
    // first day, the first of the second day is 3, so it must advance once for each programme,
    // whether offered or not.
    size_t ordinal = 0;
    QModelIndex onAir;
    for (size_t d = 0; d < days.days.size(); ++d) {
        const channels::ProgrammeDay& day = days.days[d];
        auto* dayItem = new QStandardItem(dayTitle(day.date, today));
        auto* dayCount = new QStandardItem(QStringLiteral("%1 个节目").arg(day.programmes.size()));
        QFont bold = dayItem->font();
        bold.setBold(true);
        dayItem->setFont(bold);
        model_->appendRow({dayItem, dayCount});
        for (size_t i = 0; i < day.programmes.size(); ++i) {
            const channels::Programme& p = day.programmes[i];
            const bool isOnAir = int(d) == days.onAirDay && int(i) == days.onAirIndex;
            auto* time = new QStandardItem(QDateTime::fromSecsSinceEpoch(p.start).toString(QStringLiteral("HH:mm")));
            const QString shown = channels::displayText(p.title);
            auto* title = new QStandardItem(isOnAir ? shown + QStringLiteral("（正在播放）") : shown);
            if (isOnAir) {
                time->setFont(bold);
                title->setFont(bold);
                title->setForeground(QColor(0, 96, 192));
            }
            // Grey comes before offer, which repaints a row that plays back in green; the other
            // way round the green would be lost.
            if (p.start < now && !isOnAir) {
                time->setForeground(QColor(128, 128, 128));
                title->setForeground(QColor(128, 128, 128));
            }
            // This only rules out programmes without a known end or not yet started. offer makes
            // the final choice, and needs the title cell complete because it appends its mark to
            // that text.
            if (const std::optional<qint64> end = channels::programmeEnd(byStart, ordinal); end && p.start < now)
                offer(time, title, {p.start, *end, p.title}, now);
            ++ordinal;
            dayItem->appendRow({time, title});
            // An item has a valid index only once it is in the model, so this has to follow
            // appendRow, and the day must already have been added.
            if (isOnAir)
                onAir = time->index();
        }
    }
    // Today (or the day on air) open, the programme on air chosen and in view.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex day = model_->index(row, 0);
        // The programme on air may belong to yesterday when it runs past midnight; its own day
        // opens then, and today's only when nothing is on air.
        if (onAir.isValid() ? onAir.parent() == day : model_->item(row)->text().contains(QStringLiteral("今天")))
            view_->expand(day);
    }
    // With nothing on air the first day's row becomes current, so the keyboard has a place to
    // start.
    const QModelIndex current = onAir.isValid() ? onAir : model_->index(0, 0);
    view_->setCurrentIndex(current);
    view_->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

// A programme that has ended and whose archive address can be made plays back from its row.
void ProgrammeListDialog::offer(QStandardItem* time, QStandardItem* title, const channels::CatchupProgramme& programme,
                                qint64 now)
{
    // A row refused here keeps its look and gets no role, which is how catchupAt later knows that
    // it does not play back.
    if (!catchup_ || !channels::catchupAddressOf(*catchup_, programme, now).ok())
        return;
    // The size before the push is the position the programme is about to take: 0 for the first one
    // offered. offered_ keeps the guide's title, without the mark or the cut made for display.
    time->setData(qulonglong(offered_.size()), offerRole);
    offered_.push_back(programme);
    title->setText(title->text() + catchupMark);
    title->setToolTip(QStringLiteral("回车或双击：回看这个节目"));
    for (QStandardItem* cell : {time, title})
        cell->setForeground(QColor(0, 110, 60));
}

// Either column works, since the role is read from the time cell of the same row. Day rows and
// programmes not offered carry no role and give nothing, as does an invalid index.
std::optional<channels::CatchupProgramme> ProgrammeListDialog::catchupAt(const QModelIndex& index) const
{
    const QVariant offered = index.siblingAtColumn(0).data(offerRole);
    if (!index.isValid() || !offered.isValid() || offered.toULongLong() >= offered_.size())
        return std::nullopt;
    return offered_[size_t(offered.toULongLong())];
}

// The dialog deletes itself on closing, so the returned pointer is good only until then. The
// handler below holds service by reference, so the service must outlive the dialog.
ProgrammeListDialog* ProgrammeListDialog::open(channels::ChannelService& service, int32_t handle, const QString& name,
                                               QWidget* parent)
{
    auto* dialog = new ProgrammeListDialog(name, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->request(service, handle);
    // The list has done its job once the programme plays; a refusal leaves it open, and the
    // status line says why.
    connect(dialog, &ProgrammeListDialog::catchupChosen, dialog,
            [dialog, &service, handle](const channels::CatchupProgramme& programme) {
                if (service.playCatchup(handle, programme))
                    dialog->accept();
            });
    // The qualified name is needed because the static open of this class hides the inherited one.
    dialog->QDialog::open();
    dialog->view()->setFocus();
    return dialog;
}

} // namespace app
