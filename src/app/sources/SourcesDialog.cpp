/*
 * Shows a copy of the channel sources as rows and lets the person add, edit, remove or open one.
 * Row n of the list widget is sources_[n]; each change goes to sources_ first and then through
 * refill(), which rebuilds the rows and keeps the two in step. Sources are told apart by key(),
 * which marks the current one and finds duplicates. Opening stores the chosen key and accepts the
 * dialog; closing leaves that key empty, while sources() holds the edits either way.
 */
#include "app/sources/SourcesDialog.h"

#include "app/sources/SourceEditDialog.h"
#include "platform/windows/MessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

using channels::store::ChannelSource;

namespace {

// The address gets a second line only when the source has a title; without one the row stays a
// single line.
QString rowText(const ChannelSource& source, bool current)
{
    const QString kind = source.kind == ChannelSource::Kind::Playlist ? QStringLiteral("播放列表")
                                                                       : QStringLiteral("频道服务");
    QString text = source.displayName() + QStringLiteral("（") + kind + QStringLiteral("）");
    if (current)
        text += QStringLiteral(" — 当前");
    if (!source.title.isEmpty())
        text += QLatin1Char('\n') + source.address;
    return text;
}

} // namespace

SourcesDialog::SourcesDialog(QList<ChannelSource> sources, QString currentKey, QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)), currentKey_(std::move(currentKey))
{
    setWindowTitle(QStringLiteral("频道来源"));
    setObjectName(QStringLiteral("sourcesDialog"));

    auto* label = new QLabel(QStringLiteral("频道来源(&S)："), this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("sourceList"));
    list_->setAccessibleName(QStringLiteral("频道来源"));
    list_->setMinimumSize(420, 180);
    label->setBuddy(list_);

    auto* add = new QPushButton(QStringLiteral("添加(&A)…"), this);
    add->setObjectName(QStringLiteral("addSource"));
    edit_ = new QPushButton(QStringLiteral("编辑(&E)…"), this);
    edit_->setObjectName(QStringLiteral("editSource"));
    remove_ = new QPushButton(QStringLiteral("删除(&D)"), this);
    remove_->setObjectName(QStringLiteral("removeSource"));
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit_);
    side->addWidget(remove_);
    side->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(QStringLiteral("打开(&O)"), QDialogButtonBox::AcceptRole);
    open_->setObjectName(QStringLiteral("openSource"));
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeSources"));
    open_->setDefault(true);

    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(middle);
    layout->addWidget(buttons);

    connect(add, &QPushButton::clicked, this, &SourcesDialog::add);
    connect(edit_, &QPushButton::clicked, this, &SourcesDialog::edit);
    connect(remove_, &QPushButton::clicked, this, &SourcesDialog::remove);
    connect(open_, &QPushButton::clicked, this, &SourcesDialog::open);
    connect(close, &QPushButton::clicked, this, &SourcesDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &SourcesDialog::open);
    connect(list_, &QListWidget::currentRowChanged, this, &SourcesDialog::selectionChanged);

    // Comes after the buttons and connections because refill() ends in selectionChanged(), which
    // uses edit_, remove_ and open_. A current key that is not in the list gives a negative index,
    // raised to 0 for the first row.
    refill(std::max(0, channels::store::indexOfSource(sources_, currentKey_)));
    list_->setFocus();
}

void SourcesDialog::refill(int select)
{
    list_->clear();
    for (const ChannelSource& source : sources_) {
        // Passing list_ as the parent appends the item and gives the list its ownership, so
        // clear() above deletes the old rows.
        auto* item = new QListWidgetItem(rowText(source, source.key() == currentKey_), list_);
        // A tip takes text that looks like markup for markup: the address is shown as written.
        item->setToolTip(Qt::convertFromPlainText(source.address, Qt::WhiteSpaceNoWrap));
    }
    // Keeps the selection near where it was: removing row 2 of three asks for 2 with two rows
    // left, and the clamp gives 1. An empty list must skip this, as std::clamp needs an upper
    // bound not below the lower one.
    if (!sources_.isEmpty())
        list_->setCurrentRow(std::clamp(select, 0, int(sources_.size()) - 1));
    // Called directly because filling an empty list with nothing changes no row and sends no
    // signal; the buttons would stay enabled.
    selectionChanged();
}

void SourcesDialog::selectionChanged()
{
    const bool any = list_->currentRow() >= 0;
    edit_->setEnabled(any);
    remove_->setEnabled(any);
    open_->setEnabled(any);
}

// Writes to source only after OK, so on cancel the caller's value is untouched. The result is read
// while the editor, whose widgets hold it, still exists.
bool SourcesDialog::runEditor(ChannelSource& source)
{
    SourceEditDialog editor(source, this);
    if (editor.exec() != QDialog::Accepted)
        return false;
    source = editor.source();
    return true;
}

void SourcesDialog::add()
{
    ChannelSource source;
    source.kind = ChannelSource::Kind::Playlist;
    if (!runEditor(source))
        return;
    const int existing = channels::store::indexOfSource(sources_, source.key());
    if (existing >= 0) {
        sources_[existing] = source;   // the same address again: its name and guide are updated
        refill(existing);
        return;
    }
    sources_ << source;
    refill(int(sources_.size()) - 1);
}

// Works on a copy, so a cancelled or refused edit leaves the row as it was.
void SourcesDialog::edit()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    ChannelSource source = sources_[row];
    const QString oldKey = source.key();
    if (!runEditor(source))
        return;
    // Searched before the row is replaced. An edit that keeps the key finds itself, for example 2
    // for row 2, and is no clash; another row's index means the address belongs to that source,
    // and the edit is dropped.
    const int clash = channels::store::indexOfSource(sources_, source.key());
    if (clash >= 0 && clash != row) {
        platform::showMessage(this, {.text = QStringLiteral("这个来源已经在列表中了。"), .title = windowTitle(),
                                     .icon = platform::MessageIcon::Information});
        return;
    }
    sources_[row] = source;
    // Without this no row would be marked as current after its key changed.
    if (oldKey == currentKey_)
        currentKey_ = source.key();   // the current source moved with its edit
    refill(row);
}

// No is the default answer, so pressing Enter at the question keeps the source. The current source
// may be removed too; currentKey_ then matches no row.
void SourcesDialog::remove()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    const QString question = QStringLiteral("从列表中删除“%1”？\n收藏和观看记录仍会保留。").arg(sources_[row].displayName());
    const platform::MessageRequest ask{.text = question, .title = windowTitle(), .buttons = platform::MessageButtons::YesNo,
                                       .icon = platform::MessageIcon::Question, .defaultAnswer = platform::MessageAnswer::No};
    if (platform::showMessage(this, ask) != platform::MessageAnswer::Yes)
        return;
    sources_.removeAt(row);
    // The same index now points at the source that followed the removed one; refill() clamps it
    // when the last row went.
    refill(row);
}

void SourcesDialog::open()
{
    const int row = list_->currentRow();
    if (row < 0)
        return;
    // Set before accept(), which ends the dialog, so that chosenKey() is ready when the caller
    // goes on.
    chosenKey_ = sources_[row].key();
    accept();
}

} // namespace app
