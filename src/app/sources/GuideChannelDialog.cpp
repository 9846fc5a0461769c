/*
 * Shows the channels the guides list and lets one be picked for a playlist channel, or none. The
 * constructor builds the widgets and fills the list once; after that each change of the keyword
 * runs narrow(), which lays out the rows again from the matches of search_. Each row carries its
 * index into listed_, which stays unchanged while the dialog lives, and chooseCurrent() uses that
 * index to build choice_ before accepting. An unset choice_ means "no guide channel" only after an
 * accept: cancelling leaves it unset too, so the caller must look at the dialog's result first.
 */
#include "app/sources/GuideChannelDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

constexpr int listedRole = Qt::UserRole;   // the row's place in the guides' list

// A channel named News with the id n1 reads "News  (n1)"; the id tells channels of the same name
// apart, and stands alone when the name is empty.
QString rowText(const channels::ListedGuideChannel& channel)
{
    return channel.name.isEmpty() ? channel.id : channel.name + QStringLiteral("  (") + channel.id + u')';
}

} // namespace

// listed_ is declared before search_, so it already holds the moved vector when search_ is built
// from it; the parameter has been emptied by then.
GuideChannelDialog::GuideChannelDialog(const QString& channelName, std::vector<channels::ListedGuideChannel> listed,
                                       const std::optional<channels::store::GuideChoice>& current, QWidget* parent)
    : QDialog(parent), listed_(std::move(listed)), search_(listed_), current_(current)
{
    setObjectName(QStringLiteral("guideChannelDialog"));
    setWindowTitle(QStringLiteral("选择节目单频道"));

    auto* about = new QLabel(this);
    about->setTextFormat(Qt::PlainText);   // a playlist's name is no markup
    about->setWordWrap(true);
    about->setText(listed_.empty() ? QStringLiteral("「%1」的节目单还没有读到任何频道。").arg(channelName)
                                   : QStringLiteral("「%1」的节目取自节目单中的哪个频道：").arg(channelName));

    keyword_ = new QLineEdit(this);
    keyword_->setObjectName(QStringLiteral("guideChannelSearch"));
    keyword_->setPlaceholderText(QStringLiteral("输入频道名称、拼音或编号"));
    keyword_->setAccessibleName(QStringLiteral("搜索节目单频道"));
    keyword_->setClearButtonEnabled(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("guideChannelList"));
    list_->setAccessibleName(QStringLiteral("节目单频道"));
    list_->setUniformItemSizes(true);   // tens of thousands of rows lay out at once

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QPushButton* none = buttons->addButton(QStringLiteral("不使用节目单(&N)"), QDialogButtonBox::ResetRole);
    none->setObjectName(QStringLiteral("noGuideChannel"));
    // Without an earlier choice there is nothing to take back.
    none->setEnabled(current_.has_value());
    connect(buttons, &QDialogButtonBox::accepted, this, &GuideChannelDialog::chooseCurrent);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] {
        choice_.reset();
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(keyword_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(420, 480);

    // Connected once all widgets exist, since narrow() uses keyword_, list_ and ok_ together.
    connect(keyword_, &QLineEdit::textChanged, this, &GuideChannelDialog::narrow);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ok_->setEnabled(row >= 0); });
    connect(list_, &QListWidget::itemActivated, this, &GuideChannelDialog::chooseCurrent);
    connect(keyword_, &QLineEdit::returnPressed, this, &GuideChannelDialog::chooseCurrent);
    keyword_->installEventFilter(this);
    narrow();
    keyword_->setFocus();
}

// The arrows and page keys move in the list while the keyword keeps the keyboard.
bool GuideChannelDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == keyword_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Delivered at once, and the true below keeps the line edit from handling the same key
            // as well.
            QCoreApplication::sendEvent(list_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GuideChannelDialog::narrow()
{
    const std::vector<int> found = search_.matching(keyword_->text());
    list_->clear();
    int currentRow = -1;
    for (const int at : found) {
        const channels::ListedGuideChannel& channel = listed_[size_t(at)];
        auto* item = new QListWidgetItem(rowText(channel), list_);
        // Rows and indexes part ways once the list is narrowed: matches 4 and 9 become rows 0 and
        // 1, but store 4 and 9.
        item->setData(listedRole, at);
        // Compared by id alone; if several entries share it, the first one shown is selected.
        if (currentRow < 0 && current_ && current_->id == channel.id)
            currentRow = list_->count() - 1;
    }
    // The earlier choice wins if it is among the matches. Otherwise a typed keyword selects the
    // first match, so Enter takes it, while an empty keyword selects nothing, so Enter cannot
    // choose a channel by accident.
    list_->setCurrentRow(currentRow >= 0 ? currentRow : (list_->count() > 0 && !keyword_->text().isEmpty() ? 0 : -1));
    // currentRowChanged comes only when the row changes; on a first fill that leaves the row at -1
    // it would not disable the button.
    ok_->setEnabled(list_->currentRow() >= 0);
}

// Also reached by Enter in the keyword field, which the disabled button does not stop; without a
// selected row the dialog stays open.
void GuideChannelDialog::chooseCurrent()
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    const channels::ListedGuideChannel& channel = listed_[size_t(item->data(listedRole).toInt())];
    choice_ = channels::store::GuideChoice{channel.id, channel.name};
    accept();
}

} // namespace app
