/*
 * Builds the guide window and keeps its two detail labels in step with the grid. Each change of
 * choice in the grid, and each resize, runs showChosen, which reads the choice afresh and rewrites
 * both labels. A play reported by the grid closes the window. open() makes at most one guide per
 * main window, finding it again by object name, and routes live plays through the window's
 * switcher.
 */
#include "app/guide/GuideWindow.h"

#include "app/guide/GuideGridView.h"
#include "app/guide/GuideSource.h"
#include "app/watching/ActionRegistry.h"
#include "app/watching/ChannelSwitcher.h"
#include "app/watching/Watching.h"
#include "app/window/MainWindow.h"
#include "channels/watching/DisplayText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

QString whenWords(const GuideGridView::Chosen& c)
{
    // Only a past programme depends on catchup: the replay hint appears just when the channel has
    // an archive to play from.
    switch (c.when) {
    case GuideGridView::When::OnAir:
        return QStringLiteral("正在播出，回车播放");
    case GuideGridView::When::Past:
        return c.catchup ? QStringLiteral("已播出，回车回看") : QStringLiteral("已播出");
    case GuideGridView::When::Future:
        return QStringLiteral("未播出");
    }
    return {};
}

} // namespace

GuideWindow::GuideWindow(channels::ChannelService& service, const grouplist::GroupListBox& list, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // open() looks the window up by this name; the two must stay the same, or each call would
    // build another guide.
    setObjectName(QStringLiteral("programmeGuide"));
    setWindowTitle(QStringLiteral("节目指南"));
    setAccessibleName(windowTitle());
    resize(900, 600);
    source_ = new GuideSource(service, list, this);

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("guideDetailTitle"));
    title_->setTextFormat(Qt::PlainText);   // a guide's titles are text, never markup
    QFont big = title_->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title_->setFont(big);
    when_ = new QLabel(this);
    when_->setObjectName(QStringLiteral("guideDetailWhen"));
    when_->setTextFormat(Qt::PlainText);
    for (QLabel* label : {title_, when_})
        label->setMinimumWidth(1);   // a long title is cut, it does not widen the window
    auto* nowButton = new QPushButton(QStringLiteral("现在"), this);
    nowButton->setObjectName(QStringLiteral("guideNow"));
    nowButton->setToolTip(QStringLiteral("回到现在（Home）"));
    nowButton->setFocusPolicy(Qt::NoFocus);   // the grid keeps the keyboard

    // The grid takes the source by reference, so the source is made first.
    grid_ = new GuideGridView(*source_, this);
    connect(grid_, &GuideGridView::chosenChanged, this, &GuideWindow::showChosen);
    // In a guide made by open(), closing also deletes it, but Qt defers that to the event loop, so
    // the grid survives its own signal.
    connect(grid_, &GuideGridView::played, this, &QWidget::close);
    connect(nowButton, &QPushButton::clicked, grid_, [this] {
        // The button replays the Home key, so click and key share the grid's one way back to now.
        // sendEvent delivers before it returns, which lets the event live on the stack.
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(grid_, &home);
    });

    auto* detail = new QVBoxLayout;
    detail->addWidget(title_);
    detail->addWidget(when_);
    auto* top = new QHBoxLayout;
    top->addLayout(detail, 1);
    top->addWidget(nowButton, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    grid_->setFocus();
    // Fills the labels at once, without waiting for the grid's first change of choice.
    showChosen();
}

void GuideWindow::showChosen()
{
    const std::optional<GuideGridView::Chosen> c = grid_->chosen();
    const auto elided = [](QLabel* label, const QString& text) {
        // The text is cut to the label's width, but never to less than 80 pixels, as a label not
        // yet laid out may be narrower. The tooltip keeps the whole text.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(80, label->width())));
        label->setToolTip(text);
    };
    if (!c) {
        elided(title_, QStringLiteral("没有频道"));
        when_->clear();
        return;
    }
    // A channel is chosen but has no programme there: the second line names the channel alone.
    if (!c->programme) {
        elided(title_, QStringLiteral("暂无节目信息"));
        elided(when_, c->channel);
        return;
    }
    const channels::GridProgramme& p = *c->programme;
    // A fixed locale keeps the weekday in Chinese whatever the system's language.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(p.start);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(p.end);
    // The end repeats its date only when it falls on another day: 20:00 to 21:00 ends in "–21:00",
    // while 23:30 on 5 March to 00:15 ends in "–3月6日 00:15".
    const QString times = chinese.toString(start, QStringLiteral("M月d日 ddd HH:mm")) + u'–'
        + (end.date() == start.date() ? end.toString(QStringLiteral("HH:mm"))
                                      : chinese.toString(end, QStringLiteral("M月d日 HH:mm")))
        + (p.endKnown ? QString() : QStringLiteral("（结束时间未知）"));
    elided(title_, channels::displayText(p.title));
    elided(when_, c->channel + QStringLiteral(" · ") + times + QStringLiteral(" · ") + whenWords(*c));
}

void GuideWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showChosen();   // the detail's titles are cut to the width they have now
}

void GuideWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier held is left to the base class, like any other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

GuideWindow* GuideWindow::open(MainWindow& window)
{
    auto* existing = window.findChild<GuideWindow*>(QStringLiteral("programmeGuide"), Qt::FindDirectChildrenOnly);
    // A guide already open is reused as it stands: its place in the grid and its player are not
    // set again.
    GuideWindow* guide = existing ? existing : new GuideWindow(window.service(), window.state().channelList, &window);
    if (!existing) {
        // Closing destroys the guide, so the next open() builds a fresh one that starts at now.
        guide->setAttribute(Qt::WA_DeleteOnClose);
        ChannelSwitcher& switcher = window.watching().switcher();
        guide->source().setPlayer([&switcher](int32_t handle) { switcher.play(handle); });
        int32_t start = switcher.playingHandle();
        grouplist::ItemInfo selected;
        // Handle 0 means nothing is playing, and the list's selected row is taken instead. Without
        // a selection either, openAt receives 0.
        if (start == 0 && window.state().channelList.getSelectedItemInfo(selected))
            start = selected.handle;
        // Shown before openAt, so that the layout has given the grid its size when it is
        // positioned.
        guide->show();
        guide->grid()->openAt(start);
    }
    guide->show();
    guide->raise();
    guide->activateWindow();
    guide->grid()->setFocus();
    return guide;
}

void handleProgrammeGuide(MainWindow& window)
{
    // The guide is built only when the action fires. The pointer open() returns can be dropped,
    // since the main window is the guide's parent.
    window.actions().handle(KeyAction::ProgrammeGuide, &window, [&window] { GuideWindow::open(window); });
}

} // namespace app
