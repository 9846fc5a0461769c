/*
 * Edits one channel source in a form that closes with OK only once the entry passes problemWith().
 * The constructor fills the fields from the source given, and source() builds a new one from the
 * fields, trimmed and with its addresses brought into shape. accept() hands that result to
 * problemWith() and either shows the reason and stays open, or closes. kindChanged() fits the form
 * to a playlist or a service; like source(), it reads the kind from the combo box's item data, so
 * the two agree on it.
 */
#include "app/sources/SourceEditDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

using channels::store::ChannelSource;

namespace {

bool isWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

SourceEditDialog::SourceEditDialog(const ChannelSource& source, QWidget* parent) : QDialog(parent)
{
    // An empty address marks a new source; it decides the title only.
    setWindowTitle(source.address.isEmpty() ? QStringLiteral("添加频道来源") : QStringLiteral("编辑频道来源"));
    setObjectName(QStringLiteral("sourceEditDialog"));

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("sourceKind"));
    kind_->addItem(QStringLiteral("播放列表（M3U）"), int(ChannelSource::Kind::Playlist));
    kind_->addItem(QStringLiteral("频道服务"), int(ChannelSource::Kind::Service));
    // 0 and 1 follow the order of the two addItem calls above; a kind inserted before them must
    // change this line, while the code that reads item data is unaffected.
    kind_->setCurrentIndex(source.kind == ChannelSource::Kind::Playlist ? 0 : 1);

    address_ = new QLineEdit(source.address, this);
    address_->setObjectName(QStringLiteral("sourceAddress"));
    address_->setMinimumWidth(360);
    browse_ = new QPushButton(QStringLiteral("选择文件(&B)…"), this);
    browse_->setObjectName(QStringLiteral("sourceBrowse"));
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(address_, 1);
    addressRow->addWidget(browse_);

    guide_ = new QLineEdit(source.guideAddress, this);
    guide_->setObjectName(QStringLiteral("sourceGuide"));
    // A guide made for another time zone than it says: its programmes moved on by these hours.
    guideShift_ = new QSpinBox(this);
    guideShift_->setObjectName(QStringLiteral("sourceGuideShift"));
    // The range must come before the value: a spin box starts with 0 to 99, so a shift of -3 set
    // first would be clamped to 0.
    guideShift_->setRange(-channels::store::kMaxGuideShiftHours, channels::store::kMaxGuideShiftHours);
    guideShift_->setSuffix(QStringLiteral(" 小时"));
    guideShift_->setValue(source.guideShiftHours);
    guideShift_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // a number, not a line
    guideShift_->setToolTip(QStringLiteral("节目指南的时间与实际相差几个小时：正数推后，负数提前"));
    title_ = new QLineEdit(source.title, this);
    title_->setObjectName(QStringLiteral("sourceTitle"));
    title_->setPlaceholderText(QStringLiteral("可不填"));

    auto* form = form_ = new QFormLayout;
    form->addRow(QStringLiteral("类型(&T)："), kind_);
    // A row holding a layout gets no buddy of its own: the label is made here so that Alt+A works.
    auto* addressLabel = new QLabel(QStringLiteral("地址(&A)："), this);
    addressLabel->setBuddy(address_);
    form->addRow(addressLabel, addressRow);
    // Made without text because its wording depends on the kind; kindChanged() fills it in.
    guideLabel_ = new QLabel(this);
    guideLabel_->setBuddy(guide_);
    form->addRow(guideLabel_, guide_);
    form->addRow(QStringLiteral("节目时间调整(&H)："), guideShift_);
    form->addRow(QStringLiteral("名称(&N)："), title_);
    // Labels made by the form carry the field's name to screen readers through their buddies.
    address_->setAccessibleName(QStringLiteral("地址"));
    guide_->setAccessibleName(QStringLiteral("节目指南地址"));
    guideShift_->setAccessibleName(QStringLiteral("节目时间调整"));
    title_->setAccessibleName(QStringLiteral("名称"));
    kind_->setAccessibleName(QStringLiteral("类型"));

    problem_ = new QLabel(this);
    problem_->setTextFormat(Qt::PlainText);   // it quotes the address as typed
    problem_->setObjectName(QStringLiteral("sourceProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem_->hide();

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &SourceEditDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SourceEditDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(buttons_);

    connect(kind_, &QComboBox::currentIndexChanged, this, &SourceEditDialog::kindChanged);
    connect(browse_, &QPushButton::clicked, this, &SourceEditDialog::chooseFile);
    // The index was set before the signal was connected, so the form is fitted to the first kind
    // by hand. This needs the browse button, the guide label and the form's rows to exist.
    kindChanged();
    address_->setFocus();
}

ChannelSource SourceEditDialog::source() const
{
    ChannelSource source;
    source.kind = ChannelSource::Kind(kind_->currentData().toInt());
    source.title = title_->text().trimmed();
    source.guideAddress = guide_->text().trimmed();
    const QString address = address_->text().trimmed();
    if (source.kind == ChannelSource::Kind::Playlist) {
        source.address = channels::store::normalisedPlaylistAddress(address);
        // Taken for a playlist only. A service keeps the default shift, even if the hidden spin
        // box still holds a number, which is there again when the kind is switched back.
        source.guideShiftHours = guideShift_->value();
    } else {
        // A base address is joined with the service's paths: it must end in "/".
        source.address = address.isEmpty() || address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
        if (!source.guideAddress.isEmpty() && !source.guideAddress.endsWith(QLatin1Char('/')))
            source.guideAddress += QLatin1Char('/');
    }
    return source;
}

// Expects a source as source() returns it and reports the first problem found, address before
// guide. Files are looked up on disk, web addresses are checked by their form only.
QString SourceEditDialog::problemWith(const ChannelSource& source)
{
    if (source.address.isEmpty())
        return QStringLiteral("请填写地址。");
    if (source.kind == ChannelSource::Kind::Service) {
        if (!isWebAddress(source.address))
            return QStringLiteral("频道服务的地址必须是 http 或 https 地址。");
        if (!source.guideAddress.isEmpty() && !isWebAddress(source.guideAddress))
            return QStringLiteral("节目预告服务的地址必须是 http 或 https 地址。");
        return {};
    }
    if (!isWebAddress(source.address)) {
        const QFileInfo file(source.address);
        if (!file.exists())
            return QStringLiteral("找不到文件：%1").arg(source.address);
        // A folder exists too, but cannot be read as a playlist.
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("无法读取文件：%1").arg(source.address);
    }
    if (!source.guideAddress.isEmpty() && !isWebAddress(source.guideAddress)
        && !QFileInfo(channels::store::normalisedPlaylistAddress(source.guideAddress)).isFile())
        return QStringLiteral("节目指南必须是 http 或 https 地址或一个文件。");
    return {};
}

// Overrides the dialog's own accept so that exec() reports Accepted only for a source that passed
// the check.
void SourceEditDialog::accept()
{
    const QString problem = problemWith(source());
    // Set on success as well, which clears the message of an earlier attempt.
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) {
        // The label's accessible name follows its text, so a screen reader gets the reason itself.
        problem_->setAccessibleName(problem);
        address_->setFocus();
        return;
    }
    QDialog::accept();
}

// Changes only what is visible and how it is worded; entered text stays, so switching the kind
// back and forth loses nothing.
void SourceEditDialog::kindChanged()
{
    const bool playlist = ChannelSource::Kind(kind_->currentData().toInt()) == ChannelSource::Kind::Playlist;
    browse_->setVisible(playlist);
    // Hides the row's label together with the field, which hiding the spin box alone would not
    // promise.
    form_->setRowVisible(guideShift_, playlist);
    address_->setPlaceholderText(playlist ? QStringLiteral("https://… 或 文件路径") : QStringLiteral("http://…/"));
    guideLabel_->setText(playlist ? QStringLiteral("节目指南(&G)：") : QStringLiteral("节目预告服务(&G)："));
    guide_->setPlaceholderText(playlist ? QStringLiteral("XMLTV 地址或文件，可不填（先于播放列表自带的读取）")
                                        : QStringLiteral("http://…/"));
}

void SourceEditDialog::chooseFile()
{
    // The chooser opens in the folder of the address entered: lists/a.m3u starts it in lists under
    // the working directory.
    const QString start = QFileInfo(address_->text().trimmed()).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择播放列表"), start,
                                                      QStringLiteral("播放列表 (*.m3u *.m3u8);;所有文件 (*)"));
    // Cancelling the chooser gives an empty name; the address already typed is kept.
    if (file.isEmpty())
        return;
    address_->setText(file);
    // The keyboard goes on from the address chosen: Enter now takes it (from the button that
    // opened the chooser it would open the chooser again).
    address_->setFocus(Qt::OtherFocusReason);
}

} // namespace app
