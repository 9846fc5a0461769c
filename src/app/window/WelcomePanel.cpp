#include "app/window/WelcomePanel.h"

#include "app/startup/AppInfo.h"
#include "app/window/Skin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

WelcomePanel::WelcomePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomePanel"));
    setAccessibleName(QStringLiteral("欢迎"));
    auto* name = new QLabel(programName, this);
    name->setObjectName(QStringLiteral("welcomeName"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    name->setFont(big);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("welcomeHint"));
    hint_->setWordWrap(true);
    hint_->setTextFormat(Qt::PlainText);   // a hint may name a file or a server's reason
    hint_->setAlignment(Qt::AlignHCenter);
    for (QLabel* label : {name, hint_}) {
        label->setAlignment(Qt::AlignHCenter);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, skin::text);
        label->setPalette(palette);
    }

    addPlaylist_ = new QPushButton(QStringLiteral("添加播放列表…"), this);
    addPlaylist_->setObjectName(QStringLiteral("welcomeAddPlaylist"));
    addPlaylist_->setToolTip(QStringLiteral("打开播放列表文件或地址（Ctrl+O）"));
    sources_ = new QPushButton(QStringLiteral("频道来源…"), this);
    sources_->setObjectName(QStringLiteral("welcomeSources"));
    // The skin's colours, and a focus frame that shows on the dark panel.
    setStyleSheet(QStringLiteral(
        "QPushButton { color: rgb(240,248,255); background: rgb(9,82,144); border: 1px solid rgb(8,168,220);"
        " border-radius: 4px; padding: 6px 16px; }"
        "QPushButton:hover { background: rgb(8,120,190); }"
        "QPushButton:pressed { background: rgb(0,38,81); }"
        "QPushButton:focus { border: 2px solid rgb(255,231,169); }"));
    // Enter presses the button with the keyboard, as in a dialog (outside one it takes Space only).
    for (QPushButton* button : {addPlaylist_, sources_})
        button->setAutoDefault(true);
    connect(addPlaylist_, &QPushButton::clicked, this, &WelcomePanel::addPlaylistChosen);
    connect(sources_, &QPushButton::clicked, this, &WelcomePanel::sourcesChosen);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(addPlaylist_);
    buttons->addSpacing(12);
    buttons->addWidget(sources_);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addStretch(2);
    column->addWidget(name);
    column->addSpacing(8);
    column->addWidget(hint_);
    column->addSpacing(16);
    column->addLayout(buttons);
    column->addStretch(3);
    setHint(welcome::noList);
}

void WelcomePanel::setHint(const QString& hint)
{
    hint_->setText(hint);
    // A reader told of the panel hears what to do, not only its name.
    setAccessibleDescription(hint);
}

QString WelcomePanel::hint() const
{
    return hint_->text();
}

void WelcomePanel::paintEvent(QPaintEvent*)
{
    // The skin's own colours, darker than the title band, so that the panel reads as a screen.
    QPainter painter(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, skin::outline);
    fill.setColorAt(1, skin::dark);
    painter.fillRect(rect(), fill);
}

} // namespace app
