#pragma once
// A balloon tip that shows an HTML text with its arrow at a screen point. Showing a new tip
// replaces the one on screen.

#include <QPoint>
#include <QString>
#include <QWidget>
#include <optional>

namespace platform {

class BalloonTip : public QWidget {
    Q_OBJECT
public:
    explicit BalloonTip(QWidget* parent = nullptr);
    // timeoutMs -1: the platform's default time on screen.
    void showTip(QPoint screenPoint, const QString& html, int timeoutMs = -1,
                 std::optional<int> icon = {});
    QString html() const { return html_; }
    QPoint anchor() const { return anchor_; }

signals:
    void shown(const QString& html);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString html_;
    QPoint anchor_;
};

} // namespace platform
